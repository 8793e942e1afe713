// A cheque whose amount grid reaches past the edge a queue can print on: "打印" in the preview
// names the cells with how far they reach, figured here from the queue's own margins and the
// label's box, and the page goes to the queue only when the user says so.
//
// The scheduler starts once per process; ctest runs every case in a process of its own, so a
// case may make another queue the default before anything reads it.

#include "app/form1.h"
#include "platform/gbk.h"
#include "preview/printareawarning.h"
#include "preview/standardpreview.h"
#include "preview/standardpreviewinterface.h"
#include "printlayout/form2.h"
#include "report/label.h"
#include "report/page.h"
#include "report/report.h"
#include "report/reportprinter.h"
#include "settings/calibrationpanel.h"
#include "tests/preview/previewrun.h"
#include "tests/support/cupsenvironment.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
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

using previewtest::openPreview;

// What one click of "打印" asked and what it left behind.
struct EdgeRun
{
    QString question;
    bool previewStayedOpen = false;
    long double pastTenths = 0; // the 分 cell's right edge beyond the queue's printable area
};

// How far from the paper's left edge a queue prints at most, in tenths of a millimetre, as the
// print system describes the queue (18 pt in from the right on the Generic PDF driver).
long double printableRightTenths(const QString& queue)
{
    QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
    return printer.pageLayout().paintRect(QPageLayout::Millimeter).right() * 10.0L;
}

// The cheque with `settings` printed from the preview on the default queue, `queue`; `yes`
// answers the question.
EdgeRun printPastTheEdge(const QString& settings, const QString& queue, bool yes)
{
    EdgeRun run;
    preview::registerStandardPreview();
    testsupport::MessageRecorder messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("myini.ini"));
    testsupport::writeFile(path, platform::toGbk(settings));
    printlayout::TForm2 form2;
    app::TForm1 form1(path);
    form1.Timer1->stop();
    form1.setPrintForm(&form2);
    form1.show();
    // The offsets the file leaves out are 0.
    form1.Button7Click();
    for (QLineEdit* e : form1.Panel1->findChildren<QLineEdit*>()) {
        if (e->text().isEmpty() && e != form1.Panel1->Edit7 && e != form1.Panel1->Edit6)
            e->setText(QStringLiteral("0"));
    }
    form1.Edit3->setText(QStringLiteral("12345678.90"));
    form1.ComboBox1->setEditText(QString::fromUtf16(u"办公用品费用"));
    form1.ComboBox2->setEditText(QString::fromUtf16(u"北京远航科技有限公司"));
    form1.ComboBox3->setEditText(QString::fromUtf16(u"远航科技"));
    form1.Timer1Timer();

    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        preview::TReportStandardPreview* window = openPreview();
        if (!window || !window->printer() || window->printer()->status() != report::psComplete) {
            if (++ticks > 1500) {
                ADD_FAILURE() << "the preview did not open";
                poll.stop();
            }
            return;
        }
        poll.stop();
        const auto* cell = form2.findChild<report::TReportLabel*>(QStringLiteral("PrintLabel22"));
        const report::TReportPage& page = form2.ChequeReport->page();
        // The cell's box as the report holds it, in tenths from the page's left margin.
        const long double right =
            page.leftMarginTenths() + cell->size().leftTenths() + cell->size().widthTenths();
        run.pastTenths = right - printableRightTenths(queue);
        messages.setAnswer(yes);
        window->Print->click();
        run.previewStayedOpen = window->isVisible();
        window->ToolButton2->click(); // 退出
    });
    poll.start(20);
    EXPECT_TRUE(platform::guarded([&] { form1.Image2Click(); }));
    // The one question, and nothing else.
    EXPECT_EQ(messages.messages().size(), 1U) << messages.texts().join(u'|').toStdString();
    for (const auto& m : messages.messages()) {
        if (m.kind == platform::MessageKind::Question)
            run.question = m.text;
    }
    return run;
}

// The distance the question gives for the 分 cell, in tenths of a millimetre; -1 without one.
long double statedTenths(const QString& question)
{
    const QRegularExpression line(
        QString::fromUtf16(u"支票 金额小写 \\(分\\)：右边超出 ([0-9]+)\\.([0-9]) mm\n"));
    const QRegularExpressionMatch m = line.match(question);
    return m.hasMatch() ? m.captured(1).toInt() * 10 + m.captured(2).toInt() : -1;
}

// The message gives tenths of a millimetre. The print system's two readings of a queue's
// right edge differ by up to 0.3 pt (a driver's paper of 595 pt against A4's 595.3 pt).
constexpr long double kTenth = 1;

const QString kFiveRight = QString::fromUtf16(
    u"[支票打印]\r\n付款行名称=中国某某银行北京分行\r\n出票人账户=110123456789\r\n"
    u"[支票]\r\n金额小写右=5\r\n");

} // namespace

TEST(EdgeOnPaper, OnTheGenericQueueTheCellsPastItsEdgeAreNamedAndNoPrintsNothing)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    QFile::remove(scheduler()->outputPdf());
    const EdgeRun run = printPastTheEdge(kFiveRight, CupsScheduler::genericQueue(), false);
    EXPECT_TRUE(run.question.startsWith(QString::fromUtf16(u"下列内容超出打印机“") +
                                        CupsScheduler::genericQueue()))
        << run.question.toStdString();
    // The cell starts 212.7 mm from the paper's left edge, beyond the paper itself.
    EXPECT_GT(run.pastTenths, 2127 - printableRightTenths(CupsScheduler::genericQueue()));
    EXPECT_NEAR(statedTenths(run.question), run.pastTenths, kTenth) << run.question.toStdString();
    EXPECT_TRUE(run.previewStayedOpen);
    // Whatever was handed to the queue has been written by now.
    EXPECT_TRUE(scheduler()->waitForJobs());
    EXPECT_FALSE(QFile::exists(scheduler()->outputPdf()));
}

TEST(EdgeOnPaper, AnsweringYesPrintsThePageAsWithoutTheQuestion)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    QFile::remove(scheduler()->outputPdf());
    const EdgeRun run = printPastTheEdge(kFiveRight, CupsScheduler::genericQueue(), true);
    EXPECT_GT(statedTenths(run.question), 0) << run.question.toStdString();
    EXPECT_TRUE(scheduler()->waitForJobs());
    EXPECT_TRUE(CupsScheduler::waitForFile(scheduler()->outputPdf()));
}

TEST(EdgeOnPaper, WithEveryOffsetZeroTheCupsPdfQueueGivesTheDistanceToATenth)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    ASSERT_EQ(scheduler()->run(QStringLiteral("lpadmin"),
                               {QStringLiteral("-d"), CupsScheduler::fullQueue()}),
              0);
    const EdgeRun run =
        printPastTheEdge(QString::fromUtf16(u"[支票打印]\r\n付款行名称=中国某某银行北京分行\r\n"),
                         CupsScheduler::fullQueue(), false);
    EXPECT_TRUE(run.question.contains(u'“' + CupsScheduler::fullQueue() + u'”'))
        << run.question.toStdString();
    ASSERT_GT(run.pastTenths, 0);
    EXPECT_NEAR(statedTenths(run.question), run.pastTenths, kTenth) << run.question.toStdString();
    // That "no" prints nothing is shown on the generic queue: cups-pdf writes into a folder other
    // tests' queues share.
    EXPECT_TRUE(run.previewStayedOpen);
}
