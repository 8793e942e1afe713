// A cheque printed as a user prints it: the entry window's print picture, the preview, its
// print dialog and "打印" on the private CUPS scheduler's Generic PDF queue. The register keeps
// one record with what the page says and the page itself, placed as it lands on the paper.
//
// The scheduler starts once per process (Qt and CUPS read CUPS_SERVER once); ctest runs every
// case in a process of its own.

#include "app/form1.h"
#include "platform/controls.h"
#include "platform/emf.h"
#include "platform/emfpicture.h"
#include "preview/standardpreview.h"
#include "preview/standardpreviewinterface.h"
#include "printlayout/form2.h"
#include "register/recorder.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportprinter.h"
#include "settings/calibrationpanel.h"
#include "tests/preview/previewrun.h"
#include "tests/support/cupsenvironment.h"
#include "tests/support/fakeprinter.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::CupsScheduler;

namespace {

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::CupsEnvironment);

CupsScheduler* scheduler()
{
    return testsupport::CupsEnvironment::scheduler();
}

QString u(const char16_t* s)
{
    return QString::fromUtf16(s);
}

using previewtest::openPreview;

/// Cancels the print dialog once it is up; true in `seen` when it was.
void cancelDialog(bool& seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            poll->deleteLater();
            dialog->reject();
        }
    });
    poll->start(20);
}

TEST(RegisterOnPaper, APrintedChequeIsRecordedOnceWithThePageThatWentToThePrinter)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    QFile::remove(scheduler()->outputPdf());
    preview::registerStandardPreview();
    testsupport::MessageRecorder messages;
    QTemporaryDir dir;
    printlayout::TForm2 form2;
    app::TForm1 form1(dir.filePath(QStringLiteral("myini.ini")));
    form1.Timer1->stop();
    form1.setPrintForm(&form2);
    form1.show();
    form1.Edit3->setText(QStringLiteral("98765.43"));
    form1.ComboBox1->setEditText(u(u"货款, 第\"2\"期"));
    form1.ComboBox2->setEditText(u(u"北京华信科技有限公司"));
    form1.ComboBox3->setEditText(u(u"华信科技"));
    form1.Panel1->Edit7->setText(u(u"中国工商银行北京分行"));
    form1.Panel1->Edit6->setText(QStringLiteral("0200001234567890123"));
    form1.Timer1Timer();

    bool dialogSeen = false;
    qint64 recordsAfterCancel = -1;
    bool printed = false;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        preview::TReportStandardPreview* window = openPreview();
        if (!window || !window->printer() || window->printer()->status() != report::psComplete ||
            !form2.ChequeReport->available()) {
            if (++ticks > 1500) {
                ADD_FAILURE() << "the preview did not open";
                poll.stop();
            }
            return;
        }
        poll.stop();
        // 打印设置, cancelled: nothing is printed, nothing recorded.
        cancelDialog(dialogSeen);
        window->PrintSetup->click();
        recordsAfterCancel = form1.recorder().open()->totals({}).records;
        // 打印: one job on the default queue, the Generic PDF one. With every offset 0 the
        // amount grid's last cells lie past its right edge: the question is answered yes.
        messages.setAnswer(true);
        window->Print->click();
        printed =
            scheduler()->waitForJobs() && CupsScheduler::waitForFile(scheduler()->outputPdf());
        window->ToolButton2->click(); // 退出
    });
    poll.start(20);
    ASSERT_TRUE(platform::guarded([&] { form1.Image2Click(); }));
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(recordsAfterCancel, 0);
    ASSERT_TRUE(printed);
    ASSERT_EQ(messages.messages().size(), 1U) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.messages().front().kind, platform::MessageKind::Question);
    EXPECT_TRUE(messages.texts().front().startsWith(u(u"下列内容超出打印机")));

    std::shared_ptr<chequeregister::Register> reg = form1.recorder().open();
    const QList<chequeregister::ChequeRecord> rows = reg->rows({}, 10);
    ASSERT_EQ(rows.size(), 1);
    const chequeregister::ChequeRecord& r = rows.front();
    EXPECT_EQ(r.status, chequeregister::PrintStatus::Printed);
    EXPECT_EQ(r.printer, CupsScheduler::genericQueue());
    EXPECT_EQ(r.copies, 1);
    EXPECT_EQ(r.issueDate, QDate(2024, 5, 9));
    EXPECT_EQ(r.payee, u(u"北京华信科技有限公司"));
    EXPECT_EQ(r.shortName, u(u"华信科技"));
    EXPECT_EQ(r.amountFen, 9876543);
    EXPECT_EQ(r.amountCapitals, u(u"玖万捌仟柒佰陆拾伍元肆角叁分"));
    EXPECT_EQ(r.purpose, u(u"货款, 第\"2\"期"));
    EXPECT_EQ(r.bankName, u(u"中国工商银行北京分行"));
    EXPECT_EQ(r.account, QStringLiteral("0200001234567890123"));
    EXPECT_EQ(r.number, QString());

    // The page kept holds every word of the paper, each where it landed: the picture's pixel
    // (0.26 mm at 96 pixels per inch) and a text measured on screen rather than on the printer
    // keep it within half a millimetre.
    const QList<QByteArray> pages = reg->pages(r.id);
    ASSERT_EQ(pages.size(), 1);
    const platform::EmfPicture picture(pages.front());
    const std::vector<testsupport::EmfText> kept = testsupport::emfTexts(picture);
    const std::vector<testsupport::PdfWord> paper = testsupport::pdfWords(scheduler()->outputPdf());
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList keptWords;
    for (const testsupport::EmfText& t : kept)
        keptWords << t.text.split(blanks, Qt::SkipEmptyParts);
    QStringList paperWords;
    for (const testsupport::PdfWord& w : paper)
        paperWords << w.text;
    keptWords.sort();
    paperWords.sort();
    EXPECT_EQ(keptWords, paperWords);
    EXPECT_TRUE(keptWords.contains(u(u"玖万捌仟柒佰陆拾伍元肆角叁分")));

    const double mmPerPixel = 25.4 / 96;
    std::vector<bool> used(paper.size(), false);
    for (const testsupport::EmfText& t : kept) {
        const QStringList words = t.text.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SCOPED_TRACE(t.text.toStdString());
        ASSERT_EQ(t.align & platform::TA_BASELINE, platform::TA_TOP);
        const double x = t.x * mmPerPixel;
        const double y = t.y * mmPerPixel;
        // The paper's words of this text: each the nearest of its spelling not yet taken.
        double left = 1e9;
        double right = -1e9;
        double top = 1e9;
        for (const QString& word : words) {
            std::size_t nearest = paper.size();
            double best = 15;
            for (std::size_t i = 0; i < paper.size(); ++i) {
                const double d = std::hypot(paper[i].x - x, paper[i].y - y);
                if (!used[i] && paper[i].text == word && d < best) {
                    best = d;
                    nearest = i;
                }
            }
            ASSERT_LT(nearest, paper.size()) << word.toStdString();
            used[nearest] = true;
            left = std::min(left, paper[nearest].x);
            right = std::max(right, paper[nearest].right);
            top = std::min(top, paper[nearest].y);
        }
        const quint32 horizontal = t.align & platform::TA_CENTER;
        const double anchor = horizontal == platform::TA_CENTER  ? (left + right) / 2
                              : horizontal == platform::TA_RIGHT ? right
                                                                 : left;
        EXPECT_NEAR(anchor, x, 0.5);
        EXPECT_NEAR(top, y, 0.5);
    }
}

} // namespace
