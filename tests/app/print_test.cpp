/*
 * Exercises cheque printing end to end. Each test opens the entry window TForm1 on a settings file
 * in a temporary folder, fills in the fields, runs one timer tick by hand and then triggers the
 * print click. It then checks the print form's labels, the messages recorded, the preview count,
 * the settings file and the cheque register. The fixture replaces the report preview with a stub
 * that counts each preview and calls the test's m_onPreview hook, so a test can inspect labels,
 * print or close the preview from inside the click. printOn sends the cheque report to a fake
 * printer, and printFromEveryPreview makes each preview print and then close once idle. Positions
 * follow one rule: a label stands at its base plus four report pixels per offset unit, and a
 * centred label is centred on a fixed box width.
 */
#include "app/form1.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "preview/standardpreview.h"
#include "preview/standardpreviewinterface.h"
#include "printlayout/form2.h"
#include "printlayout/printtable.h"
#include "register/localfile.h"
#include "register/recorder.h"
#include "report/label.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportmessages.h"
#include "report/reportprinter.h"
#include "report/reportrequests.h"
#include "settings/calibrationpanel.h"
#include "tests/report/temporaryfolder.h"
#include "tests/support/fakeprinter.h"
#include "tests/support/previewstub.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Converts a UTF-16 literal to QString; every object name and Chinese text in these tests goes
// through it.
QString u(const char16_t* s)
{
    return QString::fromUtf16(s);
}

using printlayout::TPrintRow;
using TOffsetGroup = settings::TOffsetRow::Group;

// The 25 print table rows. Each row pairs a print label with its right and down offset edits, its
// base position and the mock-up label its caption comes from. Rows 14 to 24 are the eleven grid
// boxes read later.
const std::array<TPrintRow, 25>& kTable = printlayout::printTable();

// The centred labels and the widths of their boxes on the cheque form.
const std::pair<const char16_t*, int> kCentred[] = {{u"PrintLabel23", 29},
                                                    {u"PrintLabel14", 16},
                                                    {u"PrintLabel25", 111},
                                                    {u"PrintLabel21", 40},
                                                    {u"PrintLabel16", 40}};

// Looks up kCentred linearly and returns the label's box width. An unlisted label gets 0, which
// anchorX and the tests treat as left-aligned.
int boxWidth(const char16_t* printLabel)
{
    // The u16string_view comparison compares characters, so a match does not depend on two
    // literals sharing an address.
    for (const auto& [name, width] : kCentred) {
        if (std::u16string_view(name) == printLabel)
            return width;
    }
    return 0;
}

// Each test gets a fresh temporary folder holding myini.ini. The windows live until the test ends
// or a loop resets them, and m_messages records every message shown in the meantime.
class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Every preview the report opens becomes a StubPreview whose callback first increments
        // m_previews and then calls m_onPreview if one is set. The factory captures this, so
        // TearDown must clear it.
        report::registerPreviewFactory([this] {
            return std::make_unique<testsupport::StubPreview>(
                [this](report::TReportPrinter& printer) {
                    ++m_previews;
                    if (m_onPreview)
                        m_onPreview(printer);
                });
        });
    }
    // An empty factory stops later previews from calling back into a destroyed fixture.
    void TearDown() override { report::registerPreviewFactory({}); }

    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }
    // The settings file is stored in GBK; decoding it lets tests search for Chinese sections and
    // keys.
    QString settingsText() const { return platform::fromGbk(testsupport::readFile(path())); }

    // Builds a new entry window on the settings path, replacing any earlier one, and gives it a
    // fresh print form. The window is shown and activated so focus checks work, and focus starts
    // in the amount field Edit3.
    app::TForm1& open()
    {
        m_form = std::make_unique<app::TForm1>(path());
        m_form->Timer1->stop(); // ticks are driven by hand
        m_print = std::make_unique<printlayout::TForm2>();
        m_form->setPrintForm(m_print.get());
        m_form->show();
        // Focus assertions need an active window; qWaitForWindowActive records a failure if
        // activation never happens.
        QApplication::setActiveWindow(m_form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        m_form->Edit3->setFocus();
        return *m_form;
    }

    // Finds an offset edit by object name anywhere under Panel1. A missing name is recorded as a
    // failure together with the name.
    QLineEdit* edit(const char16_t* name) const
    {
        auto* e = m_form->Panel1->findChild<QLineEdit*>(u(name));
        EXPECT_TRUE(e) << QString::fromUtf16(name).toStdString();
        return e;
    }
    // Fetches a label from the print form by name; a missing name is recorded as a failure.
    report::TReportLabel& printLabel(const char16_t* name) const
    {
        report::TReportLabel* l = m_print->printLabel(u(name));
        EXPECT_TRUE(l);
        return *l;
    }
    // Reads the caption of a direct-child QLabel of the entry window, used as the expected text of
    // the matching print label.
    QString mockup(const char16_t* name) const
    {
        return m_form->findChild<QLabel*>(u(name), Qt::FindDirectChildrenOnly)->text();
    }

    // Sets the amount and purpose plus a fixed payee, short name, bank and account. It then runs
    // one tick by hand, since open stops Timer1.
    void fillIn(const QString& amount, const QString& purpose)
    {
        m_form->Edit3->setText(amount);
        m_form->ComboBox1->setEditText(purpose);
        m_form->ComboBox2->setEditText(u(u"某某商贸有限公司"));
        m_form->ComboBox3->setEditText(u(u"某某商贸"));
        m_form->Panel1->Edit7->setText(u(u"中国某某银行北京分行"));
        m_form->Panel1->Edit6->setText(QStringLiteral("6222020200112233"));
        m_form->Timer1Timer();
    }

    // The cheque report prints on `device` instead of a real printer.
    void printOn(testsupport::FakePrinter& device) const
    {
        // Registers a printer maker on the cheque report's requests. Each printer it builds wraps
        // the report and draws onto device, which is captured by reference and so must outlive
        // every print.
        report::TReportRequests::of(*m_print->ChequeReport)
            .setPrinterMaker([&device](report::TCustomReport& r) {
                return std::make_unique<report::TReportPrinter>(&r, device);
            });
    }
    // Each preview prints (打印) and closes (退出) once its page is in the window.
    void printFromEveryPreview()
    {
        report::TReport* chequeReport = m_print->ChequeReport;
        // The hook marks the printer as previewing so the click waits for the window. Once the
        // report is idle, it posts a print request and then the close message, so the page prints
        // before the window goes.
        m_onPreview = [chequeReport](report::TReportPrinter& printer) {
            printer.setPreviewing(true);
            testsupport::whenIdle(chequeReport, [chequeReport, p = &printer] {
                report::postReportMessage(chequeReport, report::CM_PRINTREQUEST, 0);
                report::postReportMessage(chequeReport, report::CM_PREVIEWCLOSED, 0, p);
            });
        };
    }

    // Where a label's text is centred or starts, in report pixels from the band's left.
    static double anchorX(const report::TReportLabel& label, int box)
    {
        // For a centred label the anchor is its midpoint, so a wider caption that starts further
        // left keeps the same anchor. With box 0 the anchor is the left edge.
        return box ? label.left() + label.width() / 2.0 : label.left();
    }

    // Records each message shown, with its text and kind, for the life of the fixture.
    testsupport::MessageRecorder m_messages;
    // Counts previews opened; tests that loop reset it to 0 by hand.
    int m_previews = 0;
    // Empty by default, so the stub preview only counts.
    std::function<void(report::TReportPrinter&)> m_onPreview;
    // Declared before the windows, so the folder is removed only after both windows are destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<app::TForm1> m_form;
    std::unique_ptr<printlayout::TForm2> m_print;
};

// Each offset edit gets its own value counting up from -15, right then down per row, so a
// misplaced label points to the edit that moved it. For example, the first row's edits hold -15
// and -14, which move its label by -60 and -56 report pixels.
TEST_F(PrintTest, EveryLabelStandsAtFourTimesItsOffsetsFromItsBaseWithTheMockupCaption)
{
    app::TForm1& f = open();
    fillIn(QStringLiteral("1234.56"), u(u"货款"));
    // A distinct offset in every edit shows which edit moves which label.
    int value = -15;
    for (const auto& row : settings::TCalibrationPanel::offsetRows()) {
        (f.Panel1->*row.right)->setText(QString::number(value++));
        (f.Panel1->*row.down)->setText(QString::number(value++));
    }
    // guarded reports whether the click finished without an error. The test expects no message and
    // exactly one preview.
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_previews, 1);

    for (const TPrintRow& row : kTable) {
        SCOPED_TRACE(QString::fromUtf16(row.printLabel).toStdString());
        const report::TReportLabel& label = printLabel(row.printLabel);
        // Example of the expected place: offset -3 on base 100 gives 4 × -3 + 100 = 88.
        const int left = 4 * edit(row.rightEdit)->text().toInt() + row.baseLeft;
        const int top = 4 * edit(row.downEdit)->text().toInt() + row.baseTop;
        EXPECT_EQ(label.top(), top);
        // A centred label is centred on its box, whatever its caption's width.
        const int box = boxWidth(row.printLabel);
        // Centred labels get half a pixel of tolerance for the integer rounding of left and width;
        // left-aligned labels must match exactly. For example, box 111 placed at left 60 gives an
        // anchor of 60 + 55.5 = 115.5.
        EXPECT_NEAR(anchorX(label, box), left + box / 2.0, box ? 0.5 : 0.0);
        EXPECT_EQ(label.caption(), mockup(row.captionFrom));
    }
    // These captions come straight from the filled fields: the short name, the payee, the amount
    // with a ￥ prefix and the purpose.
    EXPECT_EQ(printLabel(u"PrintLabel4").caption(), u(u"某某商贸"));
    EXPECT_EQ(printLabel(u"PrintLabel24").caption(), u(u"某某商贸有限公司"));
    EXPECT_EQ(printLabel(u"PrintLabel3").caption(), u(u"￥1234.56"));
    EXPECT_EQ(printLabel(u"PrintLabel1").caption(), u(u"贰零贰肆"));
    EXPECT_EQ(printLabel(u"PrintLabel25").caption(), u(u"货款"));
    EXPECT_EQ(printLabel(u"PrintLabel22").caption(), QStringLiteral("6"));
    // Step 1 ran: the three texts are in the pick lists.
    EXPECT_TRUE(settingsText().contains(u(u"[简称]\r\n某某商贸=1\r\n")));
}

// Prints once at zero offsets to record every label's place, then sets the grid's shared edits
// Edit18 and Edit19 to 5 and -2. Only grid rows may move, by 4 × 5 = 20 right and 4 × -2 = -8
// down.
TEST_F(PrintTest, TheGridCellsMoveTogetherWithTheirOneRow)
{
    app::TForm1& f = open();
    fillIn(QStringLiteral("98765.43"), u(u"货款"));
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    std::vector<QPoint> atZero;
    for (const TPrintRow& row : kTable)
        atZero.push_back({printLabel(row.printLabel).left(), printLabel(row.printLabel).top()});

    f.Panel1->Edit18->setText(QStringLiteral("5"));
    f.Panel1->Edit19->setText(QStringLiteral("-2"));
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        const TPrintRow& row = kTable[i];
        SCOPED_TRACE(QString::fromUtf16(row.printLabel).toStdString());
        const report::TReportLabel& label = printLabel(row.printLabel);
        // A row belongs to the grid when its right offset comes from Edit18; every other label
        // must stay where it was.
        const bool grid = std::u16string_view(row.rightEdit) == u"Edit18";
        EXPECT_EQ(QPoint(label.left(), label.top()) - atZero[i],
                  grid ? QPoint(20, -8) : QPoint(0, 0));
        if (grid) {
            // 20 and 8 report pixels are 5.29 and 2.12 mm on the page.
            EXPECT_NEAR(
                static_cast<double>(label.size().tenths(report::TReportPrintableSize::LeftIndex)),
                (row.baseLeft + 20) * 254.0 / 96, 1e-9);
            EXPECT_NEAR(20 * 25.4 / 96, 5.29, 0.005);
        }
    }
}

// Writes a settings file with every offset 1 except one bad value, loads it and prints. The click
// must fail with the integer error, labels must have moved only as far as reading got, no preview
// may open, and focus must go to the bad edit.
TEST_F(PrintTest, AnOffsetThatIsNotAWholeNumberStopsThePrintAtItsLabelAndTakesTheFocus)
{
    struct Case
    {
        const char16_t* edit;
        const char16_t* section;
        const char16_t* key;
        const char16_t* text;   // as the file holds it
        std::size_t failingRow; // index in the print table
        bool leftAlreadySet;    // the down offset failed, the right one was read
    };
    // The cases cover a decimal, an empty value, letters and a quoted text. They fail on a right
    // offset, on a down offset, inside the grid and at the very first label.
    const Case cases[] = {
        {u"Edit14", u"支票", u"收款人右", u"1.5", 9, false}, // payee, right
        {u"Edit43", u"存根", u"金额下", u"", 4, true},       // stub amount, down
        {u"Edit19", u"支票", u"金额小写下", u"x", 14, true}, // grid, down: fails at its first cell
        {u"Edit34", u"存根", u"年份右", u"\"+ 1\"", 0, false}, // the first label
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.edit).toStdString());
        // A hand-edited file: every offset 1 but the one.
        QString file;
        // Builds the stub section, then the body section, listing each row's right and down keys
        // with CRLF line ends.
        for (const TOffsetGroup group : {TOffsetGroup::Stub, TOffsetGroup::Body}) {
            const QString section = settings::TCalibrationPanel::sectionOf(group);
            file += u'[' + section + QStringLiteral("]\r\n");
            for (const auto& row : settings::TCalibrationPanel::offsetRows()) {
                if (row.group != group)
                    continue;
                for (const char16_t* key : {row.rightKey, row.downKey}) {
                    // Only the case's key in the case's section gets the bad text.
                    const bool bad = section == u(c.section) && u(key) == u(c.key);
                    file += u(key) + u'=' + (bad ? u(c.text) : QStringLiteral("1")) +
                            QStringLiteral("\r\n");
                }
            }
        }
        // Stored as GBK, the same encoding settingsText decodes.
        testsupport::writeFile(path(), platform::toGbk(file));
        app::TForm1& f = open();
        // After Button7Click the edits show the file's values, so shown holds the text the error
        // message must quote.
        f.Button7Click();
        fillIn(QStringLiteral("12.00"), u(u"货款"));
        const QString shown = edit(c.edit)->text(); // the file's quotes are not part of it
        // Earlier messages are cleared so that only the click's message is compared.
        m_messages.clear();

        EXPECT_FALSE(platform::guarded([&] { f.Image2Click(); }));
        // The message quotes the edit's text exactly, so the empty case expects ''.
        EXPECT_EQ(m_messages.texts(),
                  QStringList{QStringLiteral("'") + shown +
                              QStringLiteral("' is not a valid integer value.")});
        for (std::size_t i = 0; i < std::size(kTable); ++i) {
            const TPrintRow& row = kTable[i];
            SCOPED_TRACE(QString::fromUtf16(row.printLabel).toStdString());
            const report::TReportLabel& label = printLabel(row.printLabel);
            // Labels are read in table order, right offset before down. Each earlier row moved 4
            // on both axes. The failing row moved left only when its down offset was the bad one.
            // Later rows stay at base. For example, in the Edit43 case rows 0 to 3 moved (4, 4)
            // and row 4 moved (4, 0).
            const bool leftMoved = i < c.failingRow || (i == c.failingRow && c.leftAlreadySet);
            EXPECT_EQ(label.left(), row.baseLeft + (leftMoved ? 4 : 0));
            EXPECT_EQ(label.top(), row.baseTop + (i < c.failingRow ? 4 : 0));
            // Captions stay empty because the failure stops the print before any caption is set.
            EXPECT_TRUE(label.caption().isEmpty());
        }
        EXPECT_EQ(m_previews, 0);
        // The user is shown the box that holds the text.
        EXPECT_TRUE(f.Panel1->isVisible());
        EXPECT_TRUE(edit(c.edit)->hasFocus());
        EXPECT_EQ(edit(c.edit)->text(), shown);
        // The pick lists were written before the offsets were read.
        EXPECT_TRUE(settingsText().contains(u(u"[用途]\r\n货款=1\r\n")));
        // Destroys the window and deletes the file so the next case starts from its own file.
        m_form.reset();
        QFile::remove(path());
    }
}

// Makes the settings file unwritable in two ways. The print must still finish with exactly one
// error naming the path and the system error, using the offsets from the stored text.
TEST_F(PrintTest, ASettingsFileThatCannotBeWrittenIsReportedOnceAndThePrintGoesOn)
{
    const QString stored = u(u"[存根]\r\n日期右=3\r\n[支票]\r\n金额小写下=-2\r\n");
    // The unlock steps restore these permissions so the temporary folder can be removed
    // afterwards.
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    struct Case
    {
        const char* what;
        std::function<void()> lock;
        std::function<void()> unlock;
        int reason;
    };
    const Case cases[] = {
        {"a read-only file in a read-only folder",
         [&] {
             // An owner-read-only file in a folder without write permission allows neither
             // rewriting nor replacing the file, giving EACCES.
             QFile::setPermissions(path(), QFile::ReadOwner);
             QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
         },
         [&] {
             QFile::setPermissions(m_dir.path(), writable);
             QFile::setPermissions(path(), writable);
         },
         EACCES},
        // A directory where the settings file must be: no write can succeed, even as root.
        {"a directory in its place",
         [&] {
             // Puts a directory at the settings path, so any write fails with EISDIR.
             QFile::remove(path());
             QDir().mkpath(path());
         },
         [&] { QDir(path()).removeRecursively(); }, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(path(), platform::toGbk(stored));
        app::TForm1& f = open();
        f.Button7Click();
        fillIn(QStringLiteral("12.00"), u(u"货款"));
        m_messages.clear();
        m_previews = 0;
        c.lock();
        const bool printed = platform::guarded([&] { f.Image2Click(); });
        // Read while still locked. A directory leaves left empty, and the content check below is
        // then skipped.
        const QString left = QFileInfo(path()).isFile() ? settingsText() : QString();
        c.unlock();
        EXPECT_TRUE(printed);
        EXPECT_EQ(m_messages.texts(),
                  QStringList{QStringLiteral("Unable to write to ") + path() + u'\n' +
                              platform::systemErrorText(c.reason) + u'.'});
        EXPECT_EQ(m_messages.messages()[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(m_previews, 1);
        // 12 is four times the stored 3 and -8 four times the stored -2, so the offsets were read
        // even though the write failed.
        EXPECT_EQ(printLabel(u"PrintLabel2").left(), 126 + 12);
        EXPECT_EQ(printLabel(u"PrintLabel22").top(), 69 - 8);
        EXPECT_EQ(printLabel(u"PrintLabel3").caption(), u(u"￥12.00"));
        if (!left.isEmpty()) {
            // A file that could still be read must be unchanged.
            EXPECT_EQ(left, stored);
        }
        m_form.reset();
        QFile::remove(path());
    }
}

// Text typed after the last tick and an unsaved offset change must both be printed. The amount is
// formatted to two decimals, focus stays in Edit3 and the offsets are not reloaded from the file.
TEST_F(PrintTest, PrintingStraightFromTheAmountFieldFormatsAndRefreshesButReloadsNothing)
{
    app::TForm1& f = open();
    fillIn(QStringLiteral("12"), u(u"货款"));
    f.Button7Click();
    // Typed after the last tick, and an offset changed without saving: printing shows the
    // amount as leaving the field would, the new purpose, and the offset as it stands.
    f.Edit3->setText(QStringLiteral("345"));
    f.ComboBox1->setEditText(u(u"差旅费"));
    f.Panel1->Edit38->setText(QStringLiteral("3"));
    ASSERT_TRUE(f.Edit3->hasFocus());

    // A real mouse click delivered to Image2 through Qt's events, unlike calling Image2Click
    // directly, so the focus in Edit3 must survive it.
    QTest::mouseClick(f.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(65, 18));
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_previews, 1);
    EXPECT_TRUE(f.Edit3->hasFocus());
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("345.00"));
    EXPECT_EQ(f.Panel1->Edit38->text(), QStringLiteral("3")); // not reloaded
    EXPECT_EQ(printLabel(u"PrintLabel2").left(), 126 + 12);
    EXPECT_EQ(printLabel(u"PrintLabel3").caption(), u(u"￥345.00"));
    EXPECT_EQ(printLabel(u"PrintLabel5").caption(), u(u"叁佰肆拾伍元整"));
    EXPECT_EQ(printLabel(u"PrintLabel15").caption(), u(u"差旅费"));
    // The eleven grid boxes, rows 14 to 24, are filled from the right: five empty boxes, the ￥
    // sign, then the digits of 345.00.
    const char16_t* boxes[] = {u"", u"", u"", u"", u"", u"￥", u"3", u"4", u"5", u"0", u"0"};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        EXPECT_EQ(printLabel(kTable[14 + i].printLabel).caption(), u(boxes[i])) << i;
}

// Amounts too large for the boxes, or negative ones, are refused with one message, no preview and
// no write of the pick lists. The message shows the amount formatted to two decimals.
TEST_F(PrintTest, AnAmountTheBoxesCannotHoldOrANegativeOneIsRefusedBeforeAnythingIsWritten)
{
    const QString tooLarge = u(u"金额 %1 超出小写金额栏的位数，无法打印；小写金额栏最大可填 "
                               u"999999999.99");
    const QString negative = u(u"金额 %1 为负数，无法打印");
    struct Case
    {
        const char* typed;
        const QString* refusal; // null: printed
        const char* refusedAs;
    };
    // 999999999.995 rounds up to 1000000000.00 and so overflows, while 999999999.99 is the largest
    // amount accepted. Leading zeros are accepted, and the spaces around " -0.5 " do not hide the
    // sign.
    const Case cases[] = {
        {"1234567890", &tooLarge, "1234567890.00"},
        {"999999999.995", &tooLarge, "1000000000.00"},
        {"999999999.99", nullptr, nullptr},
        {"000000001234567.8", nullptr, nullptr},
        {"-5", &negative, "-5.00"},
        {" -0.5 ", &negative, "-0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        app::TForm1& f = open();
        fillIn(QString::fromLatin1(c.typed), u(u"货款"));
        m_messages.clear();
        m_previews = 0;
        ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
        const bool refused = c.refusal != nullptr;
        EXPECT_EQ(m_messages.texts(),
                  refused ? QStringList{c.refusal->arg(QString::fromLatin1(c.refusedAs))}
                          : QStringList{});
        EXPECT_EQ(m_previews, refused ? 0 : 1);
        // The purpose reaches the settings file only when the print goes ahead.
        EXPECT_EQ(settingsText().contains(u(u"货款")), !refused);
        m_form.reset();
        QFile::remove(path());
    }
}

// A blank amount leaves every grid box empty, including the sign box, and leaves the capitals
// empty, while the amount label shows ￥ alone.
TEST_F(PrintTest, AnAmountLeftBlankPrintsNoSignInTheBoxes)
{
    app::TForm1& f = open();
    fillIn(QString(), u(u"货款"));
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    EXPECT_EQ(m_previews, 1);
    for (std::size_t i = 14; i < std::size(kTable); ++i)
        EXPECT_EQ(printLabel(kTable[i].printLabel).caption(), QString()) << i;
    EXPECT_EQ(printLabel(u"PrintLabel5").caption(), QString());
    EXPECT_EQ(printLabel(u"PrintLabel3").caption(), u(u"￥"));
    // The mock-up keeps showing where the figures go.
    EXPECT_EQ(f.Label31->text(), u(u"￥"));
}

// Edit44 = 2 moves the purpose label by 8, so its centre 52 + 8 + 111 / 2 = 115.5 must hold after
// short, long and repeated captions.
TEST_F(PrintTest, ACentredFieldKeepsItsCentreWhateverThePreviousCaption)
{
    app::TForm1& f = open();
    f.Panel1->Edit44->setText(QStringLiteral("2"));
    // Bound once, because the same label object is reused by every print.
    const report::TReportLabel& purpose = printLabel(u"PrintLabel25");
    const double centre = 52 + 8 + 111 / 2.0;
    // Short, long, short again, and the same text twice: one centre every time.
    const char16_t* purposes[] = {u"货款", u"办公用品及耗材采购费用", u"货", u"货", u"差旅费"};
    for (const char16_t* text : purposes) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        fillIn(QStringLiteral("100.00"), u(text));
        ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
        EXPECT_EQ(purpose.caption(), u(text));
        EXPECT_NEAR(purpose.left() + purpose.width() / 2.0, centre, 0.5);
    }
}

// The hook captures the amount label while the preview is open and closes the window 100 ms later.
// The click must not return before that; afterwards the report printer is released and focus is
// back in Edit3.
TEST_F(PrintTest, ThePreviewShowsTheFilledLabelsAndTheClickEndsWhenItCloses)
{
    app::TForm1& f = open();
    fillIn(QStringLiteral("1234.56"), u(u"货款"));
    f.Panel1->Edit42->setText(QStringLiteral("2"));
    report::TReport* chequeReport = m_print->ChequeReport;
    bool closing = false;
    QString amountAtPreview;
    int leftAtPreview = 0;
    m_onPreview = [&](report::TReportPrinter& printer) {
        amountAtPreview = printLabel(u"PrintLabel3").caption();
        leftAtPreview = printLabel(u"PrintLabel3").left();
        // The window stays open until it closes itself a little later.
        printer.setPreviewing(true);
        QTimer::singleShot(100, chequeReport, [&closing, chequeReport, p = &printer] {
            closing = true;
            report::postReportMessage(chequeReport, report::CM_PREVIEWCLOSED, 0, p);
        });
    };
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    EXPECT_EQ(m_previews, 1);
    EXPECT_TRUE(closing); // the click waited for the window
    EXPECT_EQ(amountAtPreview, u(u"￥1234.56"));
    // The 8 is four times Edit42's 2.
    EXPECT_EQ(leftAtPreview, 52 + 8);
    EXPECT_EQ(report::TReportRequests::of(*chequeReport).reportPrinter(),
              nullptr); // released with the window
    EXPECT_TRUE(f.Edit3->hasFocus());
}

TEST_F(PrintTest, OnThePrinterEveryCentredFieldKeepsItsCentreChequeAfterCheque)
{
    // Printed from the preview on a 600-dpi printer whose printable area starts 100 dots in:
    // printing re-measures each text on the printer and leaves that width in the label, which
    // must not move the next cheque's text.
    testsupport::FakePrinter device;
    app::TForm1& f = open();
    printOn(device);
    printFromEveryPreview();
    f.Panel1->Edit44->setText(QStringLiteral("2"));
    f.Panel1->Edit5->setText(QStringLiteral("-1"));
    struct Field
    {
        const char16_t* mockup;
        int centreLeft; // base left + 4 × offset, report pixels
        int box;
    };
    // Each centreLeft already includes its offset: the 8 comes from Edit44 = 2 and the -4 from
    // Edit5 = -1.
    const Field fields[] = {{u"Label13", 51, 29},
                            {u"Label14", 92, 16},
                            {u"Label17", 52 + 8, 111},
                            {u"Label9", 390 - 4, 40},
                            {u"Label10", 450, 40}};
    const char16_t* purposes[] = {u"货款", u"办公用品及耗材采购费用", u"货", u"差旅费"};
    for (std::size_t n = 0; n < std::size(purposes); ++n) {
        SCOPED_TRACE(QString::fromUtf16(purposes[n]).toStdString());
        fillIn(QStringLiteral("100.00"), u(purposes[n]));
        ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
        // One new page per click shows each preview printed exactly once.
        ASSERT_EQ(device.pages().size(), n + 1);
        const auto texts = testsupport::emfTexts(device.pages().back());
        for (const Field& field : fields) {
            const QString text = mockup(field.mockup);
            SCOPED_TRACE(text.toStdString());
            const auto at =
                std::find_if(texts.begin(), texts.end(),
                             [&](const testsupport::EmfText& t) { return t.text == text; });
            ASSERT_NE(at, texts.end());
            // 10 mm margin + the box's centre, in dots from the printable area's edge; the
            // truncating half-width division allows half a report pixel (3.1 dots), placing
            // on whole dots half a dot more.
            const double centre =
                (100 + (field.centreLeft + field.box / 2.0) * 254.0 / 96) * 600 / 254 - 100;
            // Worked example: Label17's centre is 60 + 55.5 = 115.5 report pixels, which is 305.6
            // tenths of a millimetre. Adding the 100 margin gives 405.6, times 600 / 254 gives
            // 958.1 dots, and minus 100 gives 858.1. The tolerance is 600 / 96 / 2 + 0.5 = 3.625
            // dots.
            EXPECT_NEAR(at->x, centre, 600.0 / 96 / 2 + 0.5);
        }
    }
}

// Checks four outcomes of printing from the preview against the register. A printed job and a job
// the spooler refuses are each recorded with their status and the page bytes the preview showed. A
// job stopped by BeforePrint, or one whose queue fails at begin, records nothing.
TEST_F(PrintTest, EachJobThatGoesToThePrinterIsRecordedWithWhatThePagePrintsAndItsOutcome)
{
    testsupport::FakePrinter device;
    enum Way
    {
        Prints,
        SpoolerRefuses,
        RefusedBeforeTheRun,
        QueueGone
    };
    const struct
    {
        const char* what;
        Way way;
        std::optional<chequeregister::PrintStatus> recorded; // none: nothing went to the printer
        int errors;                                          // shown by the default error report
    } cases[] = {
        {"printed", Prints, chequeregister::PrintStatus::Printed, 0},
        {"refused by the spooler", SpoolerRefuses, chequeregister::PrintStatus::Failed, 1},
        {"refused before the run", RefusedBeforeTheRun, std::nullopt, 0},
        {"a queue that has gone", QueueGone, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::TForm1& f = open();
        report::TReport* chequeReport = m_print->ChequeReport;
        report::TReportRequests& requests = report::TReportRequests::of(*chequeReport);
        printOn(device);
        // A purpose containing a comma and quotes checks that the register stores it verbatim.
        fillIn(QStringLiteral("1234.56"), u(u"货款,\"特别\""));
        QByteArray shown;
        m_onPreview = [&](report::TReportPrinter& printer) {
            printer.setPreviewing(true);
            // Inside the open preview, this copies page 1's bytes, then changes the payee and
            // ticks, so the record must come from the page rather than the window. It then arms
            // the case's failure, prints, clears BeforePrint and closes the preview.
            testsupport::whenIdle(chequeReport, [&, p = &printer] {
                const std::unique_ptr<platform::EmfPicture> page = p->GetPage(1);
                ASSERT_TRUE(page);
                shown = page->bytes();
                // The entry window changes while the preview is open: the register keeps
                // what the page says.
                f.ComboBox2->setEditText(u(u"另一家公司"));
                f.Timer1Timer();
                if (c.way == QueueGone)
                    device.failNextBegin();
                if (c.way == SpoolerRefuses)
                    device.failNextEnd();
                if (c.way == RefusedBeforeTheRun)
                    chequeReport->setBeforePrint([](QObject*, bool& print) { print = false; });
                // guarded keeps an error from Print inside this callback; the error still appears
                // in the default error report counted by c.errors.
                platform::guarded([&] { requests.Print(); });
                chequeReport->setBeforePrint({});
                report::postReportMessage(chequeReport, report::CM_PREVIEWCLOSED, 0, p);
            });
        };
        const std::size_t pagesBefore = device.pages().size();
        m_messages.clear();
        ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
        // Only a successful job adds a page to the device.
        EXPECT_EQ(device.pages().size(), pagesBefore + (c.way == Prints ? 1 : 0));
        EXPECT_EQ(m_messages.texts().size(), c.errors)
            << m_messages.texts().join(u'|').toStdString();

        std::shared_ptr<chequeregister::Register> reg = f.recorder().open();
        const QList<chequeregister::ChequeRecord> rows = reg->rows({}, 10);
        ASSERT_EQ(rows.size(), c.recorded ? 1 : 0);
        if (c.recorded) {
            const chequeregister::ChequeRecord& r = rows.front();
            EXPECT_EQ(r.status, *c.recorded);
            EXPECT_EQ(r.payee, u(u"某某商贸有限公司"));
            EXPECT_EQ(r.shortName, u(u"某某商贸"));
            // 1234.56 is stored as 123456 fen.
            EXPECT_EQ(r.amountFen, 123456);
            EXPECT_EQ(r.amountCapitals, u(u"壹仟贰佰叁拾肆元伍角陆分"));
            EXPECT_EQ(r.purpose, u(u"货款,\"特别\""));
            EXPECT_EQ(r.bankName, u(u"中国某某银行北京分行"));
            EXPECT_EQ(r.account, QStringLiteral("6222020200112233"));
            EXPECT_EQ(r.issueDate, QDate(2024, 5, 9));
            EXPECT_EQ(r.printer, QStringLiteral("Fake"));
            EXPECT_EQ(r.copies, 1);
            EXPECT_EQ(r.failure.isEmpty(), c.way == Prints);
            // The register holds exactly the page bytes seen in the preview, not a page rebuilt
            // from the changed window.
            EXPECT_EQ(reg->pages(r.id), QList<QByteArray>{shown});
        }
        // The register is released before the window, then every file is removed so the next case
        // starts with an empty register.
        reg.reset();
        m_form.reset();
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }
}

// With a directory at the register path, the cheque must still print once, followed by exactly one
// message saying it was not recorded.
TEST_F(PrintTest, ARegisterThatCannotBeWrittenLetsTheChequePrintAndSaysSoOnce)
{
    testsupport::FakePrinter device;
    app::TForm1& f = open();
    // A folder where the register file must be: nothing can be recorded, even as root.
    ASSERT_TRUE(QDir().mkpath(chequeregister::registerPathBeside(path())));
    printOn(device);
    printFromEveryPreview();
    fillIn(QStringLiteral("100.00"), u(u"货款"));
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    EXPECT_EQ(device.pages().size(), 1u);
    ASSERT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_messages.texts().front().contains(u(u"这张支票未能记入登记簿，打印照常进行")));
}

// Uses the real standard preview with a memory limit of 1, so the page goes to a temporary file. A
// poll waits for the preview's page to complete, then closes the entry window. The preview must
// close too, the click must return, the printer must be released and the temporary file must be
// gone.
TEST_F(PrintTest, ClosingTheEntryWindowClosesThePreviewAndEndsThePrintClick)
{
    TemporaryFolder temp;
    preview::registerStandardPreview();
    testsupport::FakePrinter device;
    app::TForm1& f = open();
    fillIn(QStringLiteral("1234.56"), u(u"货款"));
    report::TReport* chequeReport = m_print->ChequeReport;
    printOn(device);
    chequeReport->printerSettings().memoryLimit = 1; // the page lies in a temporary file
    QPointer<QWidget> previewWindow;
    int filesWhileOpen = -1;
    QTimer poll;
    // Every 10 ms, looks for a visible standard preview whose printer has completed while the
    // report is available. Only then does it stop polling and act.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<preview::TReportStandardPreview*>(w);
            if (!window || !window->isVisible() || !window->printer() ||
                window->printer()->status() != report::psComplete || !chequeReport->available())
                continue;
            poll.stop();
            previewWindow = window;
            // The page's file is held open, its name already gone from the folder.
            filesWhileOpen = temp.filesHeldWithoutName();
            f.close(); // as the user closes the entry window
        }
    });
    poll.start(10);
    ASSERT_TRUE(platform::guarded([&] { f.Image2Click(); }));
    // Resets the progress window factory to empty after the click.
    report::TReportPrinter::setProgressWindowFactory({});

    ASSERT_TRUE(previewWindow) << "no preview opened";
    EXPECT_EQ(filesWhileOpen, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(previewWindow->isVisible()) << "the preview outlived the entry window";
    EXPECT_EQ(report::TReportRequests::of(*chequeReport).reportPrinter(), nullptr);
    // No named file is left and none is held without a name, so the page file was closed together
    // with the preview.
    EXPECT_TRUE(temp.files().isEmpty()) << temp.files().join(u' ').toStdString();
    EXPECT_EQ(temp.filesHeldWithoutName(), 0);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

} // namespace
