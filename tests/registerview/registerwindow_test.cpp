// The register window offscreen: the list, its filters and totals, and what a user does with a
// record.

#include "platform/emfpicture.h"
#include "platform/emfrecorder.h"
#include "register/amount.h"
#include "register/csv.h"
#include "registerview/pageview.h"
#include "registerview/registermodel.h"
#include "registerview/registerwindow.h"
#include "tests/register/registertesting.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace registertest;
using chequeregister::Register;
using chequeregister::RegisterModel;
using chequeregister::RegisterWindow;

namespace {

// 794 × 1123 pixels at 96 per inch is 210 × 297 mm. The text is drawn at (100, 100) so the page
// has ink to count and a word to find.
QByteArray pagePicture(const QString& text)
{
    platform::EmfRecorder page(794, 1123, 96);
    page.setFont({QStringLiteral("宋体"), 40});
    page.setBkMode(platform::BkMode::Transparent);
    page.textOut(100, 100, text);
    return page.picture().bytes();
}

/// Runs `act` on the dialog that opens next, once it is the active modal window.
void onNextDialog(const std::function<void(QDialog&)>& act)
{
    // Polling is needed because the click that opens the dialog blocks in the dialog's own event
    // loop. The timer fires inside that loop.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before act runs, so a dialog that act itself opens is not caught again by this
        // timer.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

// Each test gets a new SQLite register in its own folder. m_messages records what the window tells
// the user, and the tests read it back.
class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_register =
            chequeregister::openRegisterFile(m_dir.filePath(QStringLiteral("register.db")));
    }

    /// A register of sample records, each with its own page.
    void fill(int count)
    {
        // All records are added inside one write() call. Each add returns the new id, which is
        // kept on the record so tests can find its row later.
        m_records = sampleRecords(count);
        m_register->write([&] {
            for (ChequeRecord& r : m_records)
                r.id = m_register->add(r, {pagePicture(r.payee)});
        });
    }

    RegisterWindow& open()
    {
        // The window gets its register through a function; the last test passes one that throws.
        m_window = std::make_unique<RegisterWindow>([this] { return m_register; });
        m_window->show();
        // A false result fails the test, but the window is still returned.
        EXPECT_TRUE(m_window->refresh());
        return *m_window;
    }

    // Searches only the rows loaded so far; returns -1 when the record is filtered out or not
    // fetched yet.
    int rowOf(qint64 id) const
    {
        for (int row = 0; row < m_window->model()->rowCount(); ++row) {
            if (m_window->model()->record(row).id == id)
                return row;
        }
        return -1;
    }

    QString cell(int row, int column) const
    {
        return m_window->model()->index(row, column).data().toString();
    }

    testsupport::MessageRecorder m_messages;
    QTemporaryDir m_dir;
    std::shared_ptr<Register> m_register;
    std::vector<ChequeRecord> m_records;
    std::unique_ptr<RegisterWindow> m_window;
};

TEST_F(Window, ListsNewestFirstAPageAtATimeWithTheTotalsOfWhatItShows)
{
    // 450 is more than one page, so the first refresh loads only PageSize rows.
    fill(450);
    RegisterWindow& w = open();
    RegisterModel& model = *w.model();
    EXPECT_EQ(model.rowCount(), RegisterModel::PageSize);
    // Scrolling to the end fetches the rest.
    while (model.canFetchMore({}))
        model.fetchMore({});
    ASSERT_EQ(model.rowCount(), 450);
    // Not strict, because sampleRecords gives several records the same moment.
    for (int row = 1; row < model.rowCount(); ++row)
        ASSERT_GE(model.record(row - 1).printedAt, model.record(row).printedAt);

    const ChequeRecord& newest = model.record(0);
    EXPECT_EQ(cell(0, RegisterModel::PrintedColumn),
              newest.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(cell(0, RegisterModel::IssueDateColumn), newest.issueDate.toString(Qt::ISODate));
    EXPECT_EQ(cell(0, RegisterModel::AmountColumn),
              u(u"￥") + chequeregister::yuanText(newest.amountFen));
    EXPECT_EQ(cell(0, RegisterModel::StatusColumn), chequeregister::statusText(newest));
    // A payee on several lines shows on one, all of it in the tip.
    for (int row = 0; row < model.rowCount(); ++row) {
        const ChequeRecord& r = model.record(row);
        if (r.payee.contains(u'\n')) {
            EXPECT_FALSE(cell(row, RegisterModel::PayeeColumn).contains(u'\n'));
            EXPECT_TRUE(model.index(row, RegisterModel::PayeeColumn)
                            .data(Qt::ToolTipRole)
                            .toString()
                            .startsWith(r.payee));
            break;
        }
    }

    // The expected totals use the same counted() rule as the label, so spoiled records are left
    // out.
    qint64 count = 0;
    qint64 fen = 0;
    for (const ChequeRecord& r : m_records) {
        if (r.counted()) {
            ++count;
            fen += r.amountFen;
        }
    }
    const QString totals = w.TotalsLabel->text();
    EXPECT_TRUE(totals.contains(QStringLiteral("共 %1 张").arg(count))) << totals.toStdString();
    EXPECT_TRUE(totals.contains(u(u"￥") + chequeregister::yuanText(fen)));
    EXPECT_TRUE(totals.contains(chequeregister::fenInCapitals(fen)));
}

TEST_F(Window, FiltersByTheDatePrintedAndATextAsTheUserTypes)
{
    fill(300);
    RegisterWindow& w = open();
    // Lower-case "service" finds records holding "Service", so the search ignores case.
    QTest::keyClicks(w.FindEdit, QStringLiteral("service"));
    // The list waits for a pause in the typing.
    EXPECT_NE(w.model()->filter().text, QStringLiteral("service"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.model()->filter().text == QStringLiteral("service"); }));
    int rows = 0;
    for (const ChequeRecord& r : m_records)
        rows += r.purpose.contains(QStringLiteral("Service"));
    ASSERT_GT(rows, 0);
    // Only a page is loaded at first, so the expected row count is capped at PageSize.
    EXPECT_EQ(w.model()->rowCount(), std::min(rows, RegisterModel::PageSize));
    for (int row = 0; row < w.model()->rowCount(); ++row)
        EXPECT_TRUE(w.model()->record(row).purpose.contains(QStringLiteral("Service")));

    w.FromDate->setDate(QDate(2024, 4, 1));
    w.ToDate->setDate(QDate(2024, 4, 10));
    EXPECT_FALSE(w.model()->filter().from); // the dates apply once ticked
    w.DateFilter->setChecked(true);
    ASSERT_TRUE(w.model()->filter().from);
    // Taken from the register with the window's filter, so the label covers every match, not just
    // the loaded page.
    const chequeregister::Totals totals = m_register->totals(w.currentFilter());
    EXPECT_TRUE(w.TotalsLabel->text().contains(QStringLiteral("共 %1 张").arg(totals.count)));
    for (int row = 0; row < w.model()->rowCount(); ++row) {
        const QDate day = w.model()->record(row).printedAt.date();
        EXPECT_TRUE(day >= QDate(2024, 4, 1) && day <= QDate(2024, 4, 10));
    }

    QTest::mouseClick(w.ClearButton, Qt::LeftButton);
    EXPECT_EQ(w.model()->filter().text, QString());
    EXPECT_FALSE(w.model()->filter().from);
    // With no filter the first page is full again.
    EXPECT_EQ(w.model()->rowCount(), RegisterModel::PageSize);
}

TEST_F(Window, AChequeNumberIsDigitsOnlyAndADuplicateIsRefusedNamingItsRecord)
{
    fill(3);
    RegisterWindow& w = open();
    // The number is kept as text, leading zeros included.
    ASSERT_TRUE(w.enterNumber(0, QStringLiteral("00012345")));
    const ChequeRecord first = w.model()->record(0);
    EXPECT_EQ(cell(0, RegisterModel::NumberColumn), QStringLiteral("00012345"));

    // The refusal shows exactly one message, naming the record that already holds the number by
    // payee and print time.
    EXPECT_FALSE(w.enterNumber(1, QStringLiteral("00012345")));
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(first.payee));
    EXPECT_TRUE(m_messages.texts().front().contains(
        first.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    EXPECT_NE(cell(1, RegisterModel::NumberColumn), QStringLiteral("00012345"));

    // Through the button: letters never reach the number.
    w.List->selectRow(2);
    // The edit drops letters and '-', so typing 98a7-6 leaves 9876.
    onNextDialog([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("AskText"));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("98a7-6"));
        EXPECT_EQ(edit->text(), QStringLiteral("9876"));
        dialog.accept();
    });
    const qint64 id = w.model()->record(2).id;
    QTest::mouseClick(w.NumberButton, Qt::LeftButton);
    EXPECT_EQ(m_register->record(id)->number, QStringLiteral("9876"));
    // After the update the selection stays on the same record.
    EXPECT_EQ(w.model()->record(w.selectedRow()).id, id);
}

TEST_F(Window, SpoilingNeedsAReasonAndTakesTheChequeOutOfTheTotals)
{
    fill(4);
    for (const ChequeRecord& r : m_records) {
        // Sets all four records printed and unspoiled, so every one counts whatever sampleRecords
        // drew.
        m_register->run(QStringLiteral("UPDATE cheques SET status = 'printed', spoiled_at = NULL "
                                       "WHERE id = ?"),
                        {r.id});
    }
    RegisterWindow& w = open();
    const QString before = w.TotalsLabel->text();
    EXPECT_TRUE(before.contains(QStringLiteral("共 4 张"))) << before.toStdString();
    w.List->selectRow(1);
    const ChequeRecord chosen = w.model()->record(1);
    // Becomes true if Ok was enabled with no text or with only blanks; it must stay false.
    bool okWhileEmpty = true;
    onNextDialog([&](QDialog& dialog) {
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        okWhileEmpty = ok->isEnabled();
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("AskText"));
        QTest::keyClicks(text, u(u"  "));
        okWhileEmpty = okWhileEmpty || ok->isEnabled();
        // The text is added after the two blanks, so the stored "金额写错" shows the reason is
        // trimmed.
        text->insertPlainText(u(u"金额写错"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(w.SpoilButton, Qt::LeftButton);
    EXPECT_FALSE(okWhileEmpty);
    const std::optional<ChequeRecord> spoiled = m_register->record(chosen.id);
    ASSERT_TRUE(spoiled && spoiled->spoiled());
    EXPECT_EQ(spoiled->spoiledReason, u(u"金额写错"));
    const int row = rowOf(chosen.id);
    EXPECT_EQ(cell(row, RegisterModel::StatusColumn), u(u"已作废"));
    EXPECT_TRUE(w.model()
                    ->index(row, RegisterModel::PayeeColumn)
                    .data(Qt::FontRole)
                    .value<QFont>()
                    .strikeOut());
    // Four printed records minus one spoiled leaves three.
    EXPECT_TRUE(w.TotalsLabel->text().contains(QStringLiteral("共 3 张")));
    EXPECT_TRUE(
        w.TotalsLabel->text().contains(chequeregister::fenInCapitals(m_register->totals({}).fen)));
    // The spoiled record is still selected, and it cannot be spoiled twice.
    EXPECT_FALSE(w.SpoilButton->isEnabled());
}

TEST_F(Window, ExportsTheRowsItShows)
{
    fill(120);
    RegisterWindow& w = open();
    // applyFilter sets the filter at once instead of waiting for the pause in typing.
    w.FindEdit->setText(u(u"货款"));
    w.applyFilter();
    const QString path = m_dir.filePath(QStringLiteral("导出.csv"));
    ASSERT_TRUE(w.exportTo(path));
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    // writeCsv with the same filter gives the expected bytes and row count. 0 < rows < 120 shows
    // the filter both matched and left out records.
    const qint64 rows = chequeregister::writeCsv(*m_register, w.currentFilter(), expected);
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 120);
    EXPECT_EQ(testsupport::readFile(path), expected.data());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(QStringLiteral("已将 %1 条记录").arg(rows)));

    // A folder that is not there: told, nothing half-written left behind.
    m_messages.clear();
    // The export to a missing folder fails and shows one message.
    EXPECT_FALSE(w.exportTo(m_dir.filePath(QStringLiteral("没有的文件夹/导出.csv"))));
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(u(u"无法导出")));
}

TEST_F(Window, ARecordOpensItsPagePictureAndADamagedPictureDoesNotStopTheView)
{
    // Both records come from the same seed. Their print times make the good one the newest, so it
    // lands in row 0.
    ChequeRecord good = sampleRecords(2)[0];
    ChequeRecord damaged = sampleRecords(2)[1];
    good.printedAt = QDateTime(QDate(2024, 5, 9), QTime(9, 0));
    damaged.printedAt = QDateTime(QDate(2024, 5, 8), QTime(9, 0));
    m_register->add(good, {pagePicture(QStringLiteral("PAGE"))});
    QByteArray broken = pagePicture(QStringLiteral("PAGE"));
    // Cutting the last 30 bytes leaves a picture the view cannot read in full.
    broken.truncate(broken.size() - 30);
    m_register->add(damaged, {broken});
    RegisterWindow& w = open();

    const auto inkOf = [](const QImage& image) {
        int ink = 0;
        // A 2-pixel border is skipped so the sheet's edge does not count as ink; a pixel counts
        // when its gray is below 128.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    std::vector<int> inks;
    for (int row : {0, 1}) {
        w.showPages(row);
        auto* view = w.findChild<chequeregister::PageView*>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->pageCount(), 1);
        EXPECT_TRUE(
            view->windowTitle().contains(chequeregister::oneLine(w.model()->record(row).payee)));
        inks.push_back(inkOf(view->sheet()));
        // Zooming to 200 must still yield a sheet, even for the damaged picture.
        view->setZoom(200);
        EXPECT_GT(view->sheet().width(), 0);
        // Deleting the view makes findChild return the next row's view instead of this one.
        delete view;
    }
    // The good page shows its text; the damaged one says so on its sheet instead.
    EXPECT_GT(inks[0], 20);
    EXPECT_GT(inks[1], 20);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(Window, ARegisterThatCannotBeOpenedIsToldAndListsNothing)
{
    // A register source that throws stands for a server that cannot be reached.
    m_window = std::make_unique<RegisterWindow>([]() -> std::shared_ptr<Register> {
        throw chequeregister::ERegisterError(QStringLiteral("服务器不在"));
    });
    EXPECT_FALSE(m_window->refresh());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(QStringLiteral("服务器不在")));
    // After the failed refresh the list is empty and export is disabled.
    EXPECT_EQ(m_window->model()->rowCount(), 0);
    EXPECT_FALSE(m_window->ExportButton->isEnabled());
}

} // namespace
