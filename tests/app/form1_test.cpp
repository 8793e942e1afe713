/*
 * Drives the main cheque-printing window end to end under GoogleTest. Each test builds the window
 * on a settings file in its own temporary folder, feeds it real key, mouse, drop and input-method
 * events, and checks the widgets, the reported messages and the bytes written to that file. The
 * fixture's open() stops the timer, shows and activates the window and focuses the amount field,
 * so every test starts from the same state with no timer ticks. Settings are written and read as
 * GBK. Messages the program reports are read back from a recorder held by the fixture. Later tests
 * cover the calibration panel, the printer shift, the cheque register window and the start-up
 * failure path.
 */
#include "app/form1.h"
#include "app/startup.h"
#include "dateedit/dbdatetimeedit.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/gbk.h"
#include "register/localfile.h"
#include "register/recorder.h"
#include "registerview/registermodel.h"
#include "registerview/registerwindow.h"
#include "report/reporterror.h"
#include "settings/calibrationpanel.h"
#include "settings/inifile.h"
#include "settings/picklists.h"
#include "settings/printershift.h"
#include "tests/support/testsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds the QString straight from a UTF-16 literal, so the Chinese keys and captions are compared
// exactly as written in the test source.
QString u(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Each test gets a fresh temporary folder and message recorder. The form sits in a unique_ptr so
// that a test can destroy it mid-test; otherwise the form goes with the fixture.
class Form1Test : public ::testing::Test
{
protected:
    // ASSERT in SetUp ends the test at once if no temporary folder could be made, so nothing is
    // ever written to an invalid path.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The file does not exist until a test writes it or the form saves. The empty-start test
    // relies on that.
    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }
    void writeSettings(const QString& text)
    {
        // Stores the text as GBK bytes, the encoding the form reads the file in. The \r\n line
        // ends in the tests' texts reach the file unchanged.
        testsupport::writeFile(path(), platform::toGbk(text));
    }
    // Decodes the whole file as GBK, so expected contents can be compared as one string, line ends
    // included.
    QString settingsText() const { return platform::fromGbk(testsupport::readFile(path())); }

    app::TForm1& open()
    {
        // Assigning destroys any earlier form only after the new one has been built. A test that
        // needs the old form gone first must reset m_form itself.
        m_form = std::make_unique<app::TForm1>(path());
        m_form->Timer1->stop(); // ticks are driven by hand
        // The window must be shown and active for QTest key clicks and focus changes to act as a
        // user's would. The EXPECT records a failure but lets the test go on.
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        // Focus on the amount edit is the starting point that the focus-flow test checks first.
        m_form->Edit3->setFocus();
        return *m_form;
    }

    // Gathers the right and down edit of every offset row through pointers to panel members, in
    // the panel's own row order. Tests can then cover every offset without naming each edit.
    std::vector<QLineEdit*> offsetEdits() const
    {
        std::vector<QLineEdit*> edits;
        for (const auto& row : settings::TCalibrationPanel::offsetRows()) {
            edits.push_back(m_form->Panel1->*row.right);
            edits.push_back(m_form->Panel1->*row.down);
        }
        return edits;
    }

    testsupport::MessageRecorder m_messages;
    QTemporaryDir m_dir;
    // Declared after m_dir, so the form is destroyed before the temporary folder is removed.
    // Whatever the form writes while being destroyed therefore still lands inside the folder.
    std::unique_ptr<app::TForm1> m_form;
};

TEST_F(Form1Test, StartsWithItsCaptionsTextsAndGeometry)
{
    app::TForm1& f = open();
    EXPECT_EQ(f.windowTitle(),
              u(u"Quillmark V2015版         完全免费、随身携带的绿色支票打印软件"));
    EXPECT_EQ(f.size(), QSize(874, 535));
    EXPECT_EQ(f.StatusBar1->panelText(0), u(u"  打造最简洁、直观、易用的绿色软件"));
    EXPECT_EQ(f.StatusBar1->panelText(1),
              u(u"  技术问题请联系   QQ:") + app::TForm1::supportNumber());
    EXPECT_EQ(f.Label80->text(), app::TForm1::linkText());
    EXPECT_EQ(f.Label78->text(), u(u"* 适合各个银行(不仅建行)支票打印 *"));

    struct Geometry
    {
        QWidget* widget;
        QRect rect;
    };
    // Each rectangle is in the coordinates of the widget's parent. Controls inside the panel or
    // its group boxes therefore have small positions of their own.
    const Geometry geometry[] = {
        {f.Shape1, {10, 8, 858, 313}},
        {f.Image1, {14, 15, 850, 301}},
        {f.GroupBox1, {10, 328, 858, 169}},
        {f.StatusBar1, {0, 506, 874, 29}},
        {f.Panel1, {40, 8, 761, 401}},
        {f.ComboBox2, {104, 57, 229, 22}},
        {f.ComboBox3, {392, 57, 137, 22}},
        {f.Edit3, {104, 91, 137, 20}},
        {f.ComboBox1, {104, 123, 137, 22}},
        {f.Image2, {328, 104, 130, 36}},
        {f.Image4, {480, 104, 130, 36}},
        {f.Image6, {632, 104, 130, 36}},
        {f.Panel1->Edit7, {107, 24, 134, 20}},
        {f.Panel1->Edit6, {107, 58, 134, 20}},
        {f.Panel1->Button4, {280, 21, 75, 25}},
        {f.Panel1->Button6, {280, 57, 75, 25}},
        {f.Panel1->GroupBox2, {16, 112, 353, 225}},
        {f.Panel1->GroupBox3, {384, 16, 353, 321}},
        {f.Panel1->Image3, {295, 352, 130, 36}},
        {f.Panel1->Image5, {447, 352, 130, 36}},
        {f.Panel1->Edit34, {134, 23, 30, 20}},
        {f.Panel1->UpDown31, {164, 23, 16, 20}},
        {f.Panel1->Edit45, {259, 183, 38, 20}},
        {f.Panel1->Edit1, {147, 23, 30, 20}},
        {f.Panel1->Edit21, {259, 279, 38, 20}},
        {f.Panel1->UpDown18, {297, 279, 16, 20}},
    };
    // The object name streamed into the failure message tells which widget is out of place.
    for (const auto& g : geometry)
        EXPECT_EQ(g.widget->geometry(), g.rect) << g.widget->objectName().toStdString();
    // The register's button lies on no other control of its group.
    for (QWidget* other : f.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children are skipped because they cannot cover the register button, and the
        // button itself is skipped because it always meets its own rectangle.
        if (other != f.Image6 && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(f.Image6->geometry()))
                << other->objectName().toStdString();
        }
    }
    // The panel and the six buttons start hidden. Later tests reach their actions by calling the
    // click slots directly.
    EXPECT_FALSE(f.Panel1->isVisible());
    for (QPushButton* b : {f.Button1, f.Button2, f.Button3, f.Button5, f.Button7, f.Button8})
        EXPECT_FALSE(b->isVisible());
    // The interval survives open()'s stop(), since stopping a QTimer leaves its interval
    // unchanged.
    EXPECT_TRUE(f.Timer1->interval() == 500);
    // The input group, the status bar and the panel lie over the picture and its labels.
    const QObjectList& kids = f.children();
    // A widget later in its parent's child list is stacked above earlier siblings. A larger index
    // therefore means the group box is drawn over the label.
    EXPECT_GT(kids.indexOf(f.GroupBox1), kids.indexOf(f.Label18));
    EXPECT_GT(kids.indexOf(f.Panel1), kids.indexOf(f.Label31));
}

TEST_F(Form1Test, WithoutSettingsFileEverythingStartsEmptyAndOffsetsZero)
{
    app::TForm1& f = open();
    EXPECT_TRUE(f.Panel1->Edit7->text().isEmpty());
    EXPECT_TRUE(f.Panel1->Edit6->text().isEmpty());
    for (QComboBox* box : {f.ComboBox1, f.ComboBox2, f.ComboBox3})
        EXPECT_EQ(box->count(), 0);
    // With no file, every offset edit still shows 0 rather than staying empty.
    for (QLineEdit* e : offsetEdits())
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    // Opening alone reads but leaves no file behind.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(Form1Test, StartReadsBankAndAccountButNotTheOffsets)
{
    // The account value is padded with spaces, and the expectation below shows they are trimmed.
    // 年份右=7 is present, yet Edit34 must stay 0 at start.
    writeSettings(u(u"[支票打印]\r\n付款行名称=中国某某银行\r\n出票人账户= 6222 \r\n[存根]\r\n"
                    u"年份右=7\r\n[用途]\r\n货款=1\r\n差旅费=1\r\n[收款人]\r\n某某公司=1\r\n"));
    app::TForm1& f = open();
    EXPECT_EQ(f.Panel1->Edit7->text(), u(u"中国某某银行"));
    EXPECT_EQ(f.Panel1->Edit6->text(), u(u"6222"));
    EXPECT_EQ(f.Panel1->Edit34->text(), u(u"0"));
    // Both keys under [用途] become items, in file order.
    EXPECT_EQ(f.ComboBox1->count(), 2);
    EXPECT_EQ(f.ComboBox1->itemText(1), u(u"差旅费"));
    EXPECT_EQ(f.ComboBox2->itemText(0), u(u"某某公司"));
    // The file has no [简称] section, so the abbreviation box has no items.
    EXPECT_EQ(f.ComboBox3->count(), 0);
    EXPECT_TRUE(f.ComboBox1->currentText().isEmpty()) << "loading leaves the field's text alone";
}

TEST_F(Form1Test, ALongTextSetIntoAnEditShowsFromItsFirstCharacter)
{
    const QString bank = u(u"中国工商银行北京市分行海淀区中关村支行");
    // The bank name is long enough that its text is wider than Edit7.
    writeSettings(u(u"[支票打印]\r\n付款行名称=") + bank + QStringLiteral("\r\n"));
    app::TForm1& f = open();
    QTest::keyClicks(f.Edit3, QStringLiteral("12345678901234567890"));
    // Leaving the amount field with Tab reformats its twenty digits and reloads the panel from the
    // file. The reload sets the long bank name again.
    QTest::keyClick(f.Edit3, Qt::Key_Tab); // reformatted and the settings reloaded
    // Doubling the name makes the payee text overflow its box as well.
    f.ComboBox2->setEditText(bank + bank);
    QLineEdit* const edits[] = {f.Panel1->Edit7, f.Edit3, f.ComboBox2->lineEdit()};
    for (QLineEdit* edit : edits) {
        SCOPED_TRACE(edit->text().toStdString());
        // ASSERT guards the premise: if a text fit its field, cursor position 0 would prove
        // nothing, so the test stops there.
        ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
        EXPECT_EQ(edit->cursorPosition(), 0);
        // The caret rectangle's left edge within a few pixels of 0 shows the view itself is
        // scrolled to the start, not merely the cursor index.
        EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8)
            << "scrolled to the start";
    }
    // While the user types, the edit follows the caret as before.
    f.ComboBox2->setFocus();
    // end(false) moves the caret to the end without selecting. After typing, the caret stays at
    // the last character, so the show-from-start rule does not fight the user's typing.
    f.ComboBox2->lineEdit()->end(false);
    QTest::keyClicks(f.ComboBox2->lineEdit(), QStringLiteral("xy"));
    EXPECT_EQ(f.ComboBox2->lineEdit()->cursorPosition(), f.ComboBox2->currentText().size());
}

TEST_F(Form1Test, AmountFieldLetsOnlyDigitsPointsBackspaceAndEnterThrough)
{
    app::TForm1& f = open();
    // The clipboard is primed with 99. A paste that got through would show in the text, and a copy
    // or cut that got through would change the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    struct Stroke
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // Builds a Stroke with defaults, so each row states only the key and what it differs in.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}, QString text = QString()) {
        return Stroke{k, m, std::move(text)};
    };
    const QString del(QChar(0x7f));
    struct Row
    {
        const char* what;
        const char* start;
        std::vector<Stroke> keys;
        const char* result;
    };
    // Each row sets a start text, sends its keys and checks the result. The row with no keys types
    // characters instead.
    const Row rows[] = {
        {"typed characters", "", {}, "12..3"},
        {"Backspace", "12", {key(Qt::Key_Backspace, {}, QStringLiteral("\b"))}, "1"},
        {"Ctrl+V and Ctrl+X",
         "88",
         {key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")),
          key(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"))},
         "88"},
        // Select all works as in every edit; copy, paste and cut after it still do nothing.
        {"Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, then a digit",
         "10010.01",
         {key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")),
          key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03")),
          key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")),
          key(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18")),
          key(Qt::Key_5, {}, QStringLiteral("5"))},
         "5"},
        // As the X server delivers it: Delete with the character 127.
        {"Home, Delete", "123", {key(Qt::Key_Home), key(Qt::Key_Delete, {}, del)}, "23"},
        {"Left, Left, Delete",
         "123",
         {key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Delete, {}, del)},
         "13"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.Edit3->setText(QString::fromLatin1(row.start));
        // Of the typed 1, a, -, comma, space, 2, ., x, ., 3 only digits and points pass, giving
        // 12..3. The filter does not check the number's shape; leaving the field does.
        if (row.keys.empty())
            QTest::keyClicks(f.Edit3, QStringLiteral("1a-, 2.x.3"));
        for (const Stroke& k : row.keys) {
            // Sent as raw presses carrying their exact text, control characters included. The
            // filter sees, for example, \x16 for Ctrl+V just as a key event would bring it.
            QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
            QApplication::sendEvent(f.Edit3, &press);
        }
        EXPECT_EQ(f.Edit3->text(), QString::fromLatin1(row.result));
    }
    // The clipboard still holds 99: neither Ctrl+C nor Ctrl+X copied anything.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("99"));
    // None of the refused keys caused a message.
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(Form1Test, InputMethodAndDroppedTextReachTheAmountOnlyThroughItsFilter)
{
    app::TForm1& f = open();
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(f.Edit3, &query);
    // ImEnabled answered false means the platform input method is not engaged for the amount
    // field.
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << "the input method is off";

    f.Edit3->setText(QStringLiteral("1"));
    QInputMethodEvent commit;
    commit.setCommitString(u(u"汉字０９5"));
    // A commit string still arrives and passes through the same filter. Of 汉字０９5, the Chinese
    // characters and full-width digits are dropped and only the ASCII 5 is kept, so 1 becomes 15.
    QApplication::sendEvent(f.Edit3, &commit);
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("15"));

    struct Drop
    {
        const char16_t* text;
        bool accepted;
        const char* result;
    };
    // A drop with no usable character is refused at drag-enter and leaves 15. For 2a.5 元\n, only
    // 2, . and 5 are inserted at the end, giving 152.5.
    const Drop drops[] = {
        {u"汉字１２", false, "15"},
        {u"2a.5 元\n", true, "152.5"},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(u(d.text).toStdString());
        QMimeData mime;
        mime.setText(u(d.text));
        // The drop point lies near the right edge so the insertion lands after the existing text.
        const QPointF end(f.Edit3->width() - 4, 10);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.Edit3, &enter);
        EXPECT_EQ(enter.isAccepted(), d.accepted);
        if (enter.isAccepted()) {
            QDropEvent drop(end, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(f.Edit3, &drop);
        }
        EXPECT_EQ(f.Edit3->text(), QString::fromLatin1(d.result));
    }
}

TEST_F(Form1Test, EnterInTheAmountMovesToPurposeAndReformatsAndReloads)
{
    // Offsets present in the file before the form opens; 年份下 is absent on purpose.
    writeSettings(u(u"[存根]\r\n年份右=3\r\n金额下=-2\r\n"));
    app::TForm1& f = open();
    QTest::keyClicks(f.Edit3, QStringLiteral("12"));
    // Return moves focus to the purpose box, formats 12 as 12.00 with two decimals and reloads the
    // offsets from the file.
    QTest::keyClick(f.Edit3, Qt::Key_Return);
    EXPECT_TRUE(f.ComboBox1->hasFocus());
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("12.00"));
    EXPECT_EQ(f.Panel1->Edit34->text(), QStringLiteral("3"));
    EXPECT_EQ(f.Panel1->Edit43->text(), QStringLiteral("-2"));
    EXPECT_EQ(f.Panel1->Edit35->text(), QStringLiteral("0")) << "a missing key reads 0";
}

TEST_F(Form1Test, LeavingAnAmountWithTwoPointsReportsAndKeepsTheTextAndSkipsTheReload)
{
    app::TForm1& f = open();
    // A hand-typed panel value: its surviving shows the reload was skipped.
    f.Panel1->Edit34->setText(QStringLiteral("9"));
    QTest::keyClicks(f.Edit3, QStringLiteral("1.2.3"));
    QTest::keyClick(f.Edit3, Qt::Key_Tab);
    // The error names the text as typed, and the field keeps that text for correction.
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("'1.2.3' is not a valid floating point value.")});
    EXPECT_EQ(m_messages.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("1.2.3"));
    EXPECT_EQ(f.Panel1->Edit34->text(), QStringLiteral("9"));
}

TEST_F(Form1Test, TabAndEnterFollowTheSpecifiedFocusFlow)
{
    app::TForm1& f = open();
    // Maps focus back to the drop-down that owns it, so the checks below compare with the combo
    // boxes themselves.
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        // An editable drop-down's line edit stands for the drop-down.
        if (w && qobject_cast<QComboBox*>(w->parentWidget()))
            return w->parentWidget();
        return w;
    };
    EXPECT_EQ(focused(), f.Edit3);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f.ComboBox1);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f.ComboBox2);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f.DBDateTimeEdit1);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f.ComboBox3);
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Tab wraps from the abbreviation box back to the amount field.
    EXPECT_EQ(focused(), f.Edit3) << "the pictures and hidden buttons take no focus";
    f.ComboBox2->setFocus();

    // Enter in the payee box keeps focus there, while Enter in the abbreviation box and in the
    // purpose box moves to the payee.
    QTest::keyClick(f.ComboBox2, Qt::Key_Return);
    EXPECT_EQ(focused(), f.ComboBox2) << "Enter in the payee stays there";
    f.ComboBox3->setFocus();
    QTest::keyClick(f.ComboBox3, Qt::Key_Return);
    EXPECT_EQ(focused(), f.ComboBox2);
    f.ComboBox1->setFocus();
    f.ComboBox1->setEditText(u(u"货款"));
    QTest::keyClick(f.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(focused(), f.ComboBox2);
    // An editable QComboBox by default inserts the typed text on Enter. Here the purpose list
    // stays empty.
    EXPECT_EQ(f.ComboBox1->count(), 0) << "Enter never adds to the list";
}

TEST_F(Form1Test, SettingsButtonReloadsAndTogglesThePanelCloseOnlyHides)
{
    writeSettings(u(u"[存根]\r\n年份右=5\r\n"));
    app::TForm1& f = open();
    // The click slots are called directly instead of clicking the pictures.
    f.Image4Click();
    EXPECT_TRUE(f.Panel1->isVisible());
    EXPECT_EQ(f.Panel1->Edit34->text(), QStringLiteral("5"));
    f.Panel1->Edit34->setText(QStringLiteral("8"));
    // Closing the panel with the settings button reloads too, so the unsaved 8 gives way to the
    // file's 5.
    f.Image4Click();
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_EQ(f.Panel1->Edit34->text(), QStringLiteral("5")) << "closing with 设置 reloads too";
    f.Image4Click();
    f.Panel1->Edit34->setText(QStringLiteral("8"));
    // The close button only hides the panel: the typed 8 stays in the edit, and nothing is written
    // to the file.
    f.Image5Click();
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_EQ(f.Panel1->Edit34->text(), QStringLiteral("8"));
    EXPECT_FALSE(settingsText().contains(u(u"年份右=8")));
}

TEST_F(Form1Test, SaveWritesThirtyTwoKeysInOrderAndConfirms)
{
    app::TForm1& f = open();
    f.Button7Click(); // no file: every offset becomes "0"
    settings::TCalibrationPanel& p = *f.Panel1;
    // Each edit holds its own number, so a swapped pair of edits shows in the file.
    const std::pair<QLineEdit*, int> numbered[] = {
        {p.Edit1, 1},   {p.Edit2, 2},   {p.Edit4, 4},   {p.Edit5, 5},   {p.Edit8, 8},
        {p.Edit9, 9},   {p.Edit10, 10}, {p.Edit11, 11}, {p.Edit12, 12}, {p.Edit13, 13},
        {p.Edit14, 14}, {p.Edit15, 15}, {p.Edit16, 16}, {p.Edit17, 17}, {p.Edit18, 18},
        {p.Edit19, 19}, {p.Edit20, 20}, {p.Edit21, 21}, {p.Edit34, 34}, {p.Edit35, 35},
        {p.Edit36, 36}, {p.Edit37, 37}, {p.Edit38, 38}, {p.Edit39, 39}, {p.Edit40, 40},
        {p.Edit41, 41}, {p.Edit42, 42}, {p.Edit43, 43}, {p.Edit44, 44}, {p.Edit45, 45},
    };
    // Every offset edit gets its own number, so any key written from the wrong edit shows in the
    // expected text.
    for (const auto& [edit, number] : numbered)
        edit->setText(QString::number(number));
    p.Edit7->setText(u(u"中国某某银行某某支行"));
    p.Edit6->setText(QStringLiteral("1234567890123"));
    // One rename into myini.ini shows that the save wrote a separate file and replaced the
    // settings with it in one step.
    testsupport::FolderWatch watch(m_dir.path());
    f.Image3Click();
    EXPECT_EQ(m_messages.texts(), QStringList{u(u"设置保存成功")});
    EXPECT_EQ(watch.renamesInto(QStringLiteral("myini.ini")), 1) << "one replacement a save";

    // 2 keys in [支票打印], 12 in [存根] and 18 in [支票] make the 32. In [存根], 月份 and 收款人 take their down
    // value from the lower-numbered edit (月份右=37, 月份下=36). In [支票], all right keys come before all
    // down keys.
    const QString expected =
        u(u"[支票打印]\r\n付款行名称=中国某某银行某某支行\r\n出票人账户=1234567890123\r\n"
          u"[存根]\r\n"
          u"年份右=34\r\n年份下=35\r\n月份右=37\r\n月份下=36\r\n日期右=38\r\n日期下=39\r\n"
          u"收款人右=41\r\n收款人下=40\r\n金额右=42\r\n金额下=43\r\n用途右=44\r\n"
          u"用途下=45\r\n"
          u"[支票]\r\n"
          u"年份右=1\r\n月份右=5\r\n日期右=8\r\n付款行名称右=11\r\n出票人账号右=12\r\n"
          u"收款人右=14\r\n人民币大写右=16\r\n金额小写右=18\r\n用途右=20\r\n"
          u"年份下=2\r\n月份下=4\r\n日期下=9\r\n付款行名称下=10\r\n出票人账号下=13\r\n"
          u"收款人下=15\r\n人民币大写下=17\r\n金额小写下=19\r\n用途下=21\r\n");
    EXPECT_EQ(settingsText(), expected);

    // Edits changed after the save come back from the file with the next reload.
    f.Panel1->Edit18->setText(QStringLiteral("77"));
    // The reload takes Edit18 back to the saved value, discarding the unsaved 77.
    f.Button7Click();
    EXPECT_NE(f.Panel1->Edit18->text(), QStringLiteral("77"));
}

TEST_F(Form1Test, EachMissingOffsetKeyReadsZeroForItsOwnBoxAlone)
{
    struct Case
    {
        const char* what;
        const char16_t* file;
        // Pairs a pointer to a panel edit with the text it must show. Any edit not listed must
        // read 0.
        std::vector<std::pair<QLineEdit * settings::TCalibrationPanel::*, const char*>> expected;
    };
    using P = settings::TCalibrationPanel;
    const Case cases[] = {
        {"no [存根] section: the [支票] values stay",
         u"[支票]\r\n用途下=6\r\n金额小写右=-3\r\n",
         {{&P::Edit21, "6"}, {&P::Edit18, "-3"}}},
        {"no 年份右 in [存根]",
         u"[存根]\r\n金额下=4\r\n[支票]\r\n用途下=6\r\n",
         {{&P::Edit43, "4"}, {&P::Edit21, "6"}}},
        {"no 金额下 in [存根]",
         u"[存根]\r\n年份右=1\r\n[支票]\r\n用途下=6\r\n",
         {{&P::Edit34, "1"}, {&P::Edit21, "6"}}},
        // A key that is present keeps what it holds, usable or not: printing names it.
        {"a key with an empty value",
         u"[存根]\r\n年份右=\r\n金额下=4\r\n",
         {{&P::Edit34, ""}, {&P::Edit43, "4"}}},
    };
    app::TForm1& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten and reloaded in the same form, so a value left over from an
        // earlier case would fail the check.
        writeSettings(u(c.file));
        f.Button7Click();
        for (const auto& row : P::offsetRows()) {
            // Checks both edits of every row, not just those the case names.
            for (QLineEdit* P::*edit : {row.right, row.down}) {
                QString want = QStringLiteral("0");
                for (const auto& [stored, text] : c.expected) {
                    if (stored == edit)
                        want = QString::fromLatin1(text);
                }
                EXPECT_EQ((f.Panel1->*edit)->text(), want)
                    << (f.Panel1->*edit)->objectName().toStdString();
            }
        }
    }
}

TEST_F(Form1Test, TypingIntoAnOffsetLetsInOnlyAWholeNumberWithinTheArrowsRange)
{
    app::TForm1& f = open();
    f.Panel1->show();
    QLineEdit* edit = f.Panel1->Edit45;
    edit->setFocus();
    // Traces: the point in 1.5 is refused (15). 101 stops at 10, since a third digit would exceed
    // 100. 99999 stops at 99. The plus in +3 is dropped. -0 stays as typed. A minus after a digit
    // is refused (5).
    const std::pair<const char*, const char*> typed[] = {
        {"1.5", "15"},   {"abc", ""}, {"-100", "-100"}, {"101", "10"},
        {"99999", "99"}, {"+3", "3"}, {"-0", "-0"},     {"5-", "5"},
    };
    for (const auto& [keys, result] : typed) {
        SCOPED_TRACE(keys);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(result));
    }
    // Pasted text is held to the same rule.
    edit->setText(QStringLiteral("7"));
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1.5"));
    // A paste of 1.5 over the selection is refused whole and leaves 7; typing the same keys would
    // give 15.
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

TEST_F(Form1Test, SaveRefusesAnOffsetThatCannotPrintNamesItsFieldAndSavesNothing)
{
    writeSettings(u(u"[支票打印]\r\n付款行名称=旧银行\r\n"));
    // Kept so each refused case can show the file was left byte for byte.
    const QByteArray before = testsupport::readFile(path());
    using P = settings::TCalibrationPanel;
    struct Case
    {
        QLineEdit* P::*edit;
        const char16_t* text;
        const char16_t* field; // empty: saved
    };
    const Case cases[] = {
        {&P::Edit45, u"1.5", u"存根 用途 下"},
        {&P::Edit18, u"", u"支票 金额小写 右"},
        {&P::Edit34, u"abc", u"存根 年份 右"},
        {&P::Edit10, u"101", u"支票 付款行名称 下"},
        {&P::Edit37, u"99999", u"存根 月份 右"},
        {&P::Edit45, u"-100", u""},
        {&P::Edit45, u"+3", u""},
    };
    app::TForm1& f = open();
    f.Panel1->show();
    // Away from the amount field first: leaving it reloads the panel.
    f.Panel1->Edit7->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // The original file is restored and reloaded before each case, so cases do not build on
        // each other.
        testsupport::writeFile(path(), before);
        f.Button7Click();
        f.Panel1->Edit7->setText(u(u"新银行"));
        QLineEdit* edit = f.Panel1->*c.edit;
        edit->setText(u(c.text)); // as a hand-edited file or a half-typed number leaves it
        m_messages.clear();
        f.Image3Click();
        // Rows without a field name must save: -100 is the lower limit, and +3 is written with its
        // sign as typed.
        if (*c.field == 0) {
            EXPECT_EQ(m_messages.texts(), QStringList{u(u"设置保存成功")});
            EXPECT_TRUE(settingsText().contains(u(u"新银行")));
            EXPECT_TRUE(
                settingsText().contains(u(u"用途下=") + u(c.text) + QStringLiteral("\r\n")));
            continue;
        }
        // The message names section, field and direction, and quotes the refused text.
        EXPECT_EQ(m_messages.texts(),
                  QStringList{u(c.field) + u(u" 的偏移应为 -100 到 100 之间的整数（现为“") +
                              u(c.text) + u(u"”），设置未保存")});
        EXPECT_EQ(testsupport::readFile(path()), before);
        // Focus moves to the offending edit so the user can correct it.
        EXPECT_TRUE(edit->hasFocus());
    }
}

TEST_F(Form1Test, ThePrinterShiftIsSavedInItsOwnSectionAndRefusedWhenItIsNoShift)
{
    app::TForm1& f = open();
    settings::TCalibrationPanel& p = *f.Panel1;
    f.Image4Click(); // opens the panel for the printer in use
    // The tests' machine has no printer: nothing to shift, nothing to measure.
    EXPECT_TRUE(p.shiftPrinter().isEmpty());
    EXPECT_FALSE(p.ShiftRightEdit->isEnabled());
    EXPECT_FALSE(p.SheetButton->isEnabled());

    // The shift row sits in the panel's free space, over none of the panel's own controls.
    const QWidget* const placed[] = {p.Label7,  p.Edit7,  p.Label6, p.Edit6,     p.Button4,
                                     p.Button6, p.Image3, p.Image5, p.GroupBox2, p.GroupBox3};
    // Every direct child not in the panel's original list counts as part of the added shift row.
    for (const QWidget* added : p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (std::find(std::begin(placed), std::end(placed), added) != std::end(placed))
            continue;
        EXPECT_TRUE(p.rect().contains(added->geometry())) << added->objectName().toStdString();
        for (const QWidget* own : placed)
            EXPECT_FALSE(own->geometry().intersects(added->geometry()))
                << added->objectName().toStdString() << " over " << own->objectName().toStdString();
    }

    // Away from the amount field first: leaving it reloads the panel for the printer in use.
    p.show();
    p.Edit7->setFocus();
    const QString printer = QStringLiteral("Office[2]");
    p.setShiftPrinter(printer);
    // With no shift stored for this printer, the edit shows 0.0.
    p.reloadShiftFrom(settings::TIniFile(path()));
    EXPECT_EQ(p.ShiftRightEdit->text(), QStringLiteral("0.0"));
    f.Image3Click();
    EXPECT_FALSE(settingsText().contains(u(u"打印机"))) << "a printer never moved has no section";

    p.ShiftRightEdit->setText(QStringLiteral("1.3"));
    p.ShiftDownEdit->setText(QStringLiteral("-0.7"));
    m_messages.clear();
    testsupport::FolderWatch watch(m_dir.path());
    f.Image3Click();
    EXPECT_EQ(m_messages.texts(), QStringList{u(u"设置保存成功")});
    EXPECT_EQ(watch.renamesInto(QStringLiteral("myini.ini")), 1) << "the shift in the same save";
    // The edits hold millimetres with one decimal, while the stored shift is in tenths: 1.3
    // becomes 13 and -0.7 becomes -7.
    EXPECT_EQ(settings::readPrinterShift(settings::TIniFile(path()), printer),
              (settings::TPrinterShift{13, -7}));
    // The offsets are saved in the same write as the shift.
    EXPECT_TRUE(settingsText().contains(u(u"年份右=0")));

    const QByteArray before = testsupport::readFile(path());
    // 1.25 has two decimals, the empty text is no number, and 100.1 lies beyond the range. Each is
    // refused with the file's bytes left as they were.
    for (const char16_t* text : {u"1.25", u"", u"100.1"}) {
        p.ShiftDownEdit->setText(u(text)); // as a hand-edited file leaves it
        m_messages.clear();
        f.Image3Click();
        EXPECT_EQ(m_messages.texts(),
                  QStringList{u(u"打印机偏移向下应为 -100.0 到 100.0 之间的毫米数，最多一位小数"
                                u"（现为“") +
                              u(text) + u(u"”），设置未保存")});
        EXPECT_EQ(testsupport::readFile(path()), before);
        EXPECT_TRUE(p.ShiftDownEdit->hasFocus());
    }
    // Reloading shows the last good save, -0.7.
    p.reloadShiftFrom(settings::TIniFile(path()));
    EXPECT_EQ(p.ShiftDownEdit->text(), QStringLiteral("-0.7"));

    // Typing lets in only what a shift can become.
    p.ShiftRightEdit->clear();
    p.ShiftRightEdit->setFocus();
    // The letter is refused, and so is the second decimal digit, so -1a2.34 becomes -12.3.
    QTest::keyClicks(p.ShiftRightEdit, QStringLiteral("-1a2.34"));
    EXPECT_EQ(p.ShiftRightEdit->text(), QStringLiteral("-12.3"));
}

// Clicks whatever the window shows at that point of a control, as a mouse would.
void clickAt(QWidget* control, QPoint point)
{
    // childAt finds the topmost widget at that point of the window. A click lands on whatever
    // covers the control there, which checks that the arrows are really on top.
    QWidget* window = control->window();
    const QPoint inWindow = control->mapTo(window, point);
    QWidget* target = window->childAt(inWindow);
    ASSERT_TRUE(target);
    // The point is mapped back into the found widget's own coordinates, as a real click would
    // arrive.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
}

TEST_F(Form1Test, UpDownArrowsAndKeysStepWithinMinusAndPlusHundred)
{
    app::TForm1& f = open();
    f.Panel1->show();
    QLineEdit* edit = f.Panel1->Edit18;
    edit->setFocus();
    edit->setText(QStringLiteral("99"));
    // Each Up adds 1 but stops at 100: 99 becomes 100, then stays 100.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    edit->setText(QStringLiteral("-100"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("-100"));

    // The upper half of the 16 x 20 arrows steps up, the lower half down.
    struct Click
    {
        QPoint at;
        const char* before;
        const char* after;
    };
    // y below 10 is in the upper half and steps up, while 11 and 18 step down. x runs from 3 to 12
    // to show the whole width works. Steps stop at 100 and -100.
    const Click clicks[] = {
        {{8, 2}, "0", "1"},       {{8, 8}, "1", "2"},         {{8, 11}, "2", "1"},
        {{8, 18}, "1", "0"},      {{3, 5}, "99", "100"},      {{12, 5}, "100", "100"},
        {{3, 15}, "-99", "-100"}, {{12, 15}, "-100", "-100"},
    };
    // associate() is the edit each arrow pair steps, so both pairs go through the same checks.
    for (platform::TUpDown* arrows : {f.Panel1->UpDown31, f.Panel1->UpDown15}) {
        for (const Click& c : clicks) {
            SCOPED_TRACE(c.at.y());
            arrows->associate()->setText(QString::fromLatin1(c.before));
            clickAt(arrows, c.at);
            EXPECT_EQ(arrows->associate()->text(), QString::fromLatin1(c.after));
        }
    }
}

TEST_F(Form1Test, PickListsGrowOnAddAndOnCloseWithoutDuplicates)
{
    writeSettings(u(u"[收款人]\r\nAcme Ltd=1\r\n"));
    app::TForm1& f = open();
    f.ComboBox1->setEditText(u(u"货款"));
    // ACME LTD differs from the stored Acme Ltd only in letter case and is not added again.
    f.ComboBox2->setEditText(QStringLiteral("ACME LTD"));
    f.ComboBox3->setEditText(u(u"某某科技"));
    testsupport::FolderWatch watch(m_dir.path());
    // Printing stores the current purpose, payee and abbreviation in the file.
    f.Button8Click();
    EXPECT_EQ(watch.renamesInto(QStringLiteral("myini.ini")), 1) << "one replacement a print";
    EXPECT_EQ(f.ComboBox1->count(), 0) << "the lists shown change only at the next start";
    f.ComboBox1->setEditText(u(u"差旅费"));
    f.ComboBox3->setEditText(u(u"未打印的简称"));
    // At close, the purpose 差旅费 is stored, but the abbreviation 未打印的简称 is not; the expected file
    // has only 某某科技 under [简称].
    f.close();
    EXPECT_EQ(watch.renamesInto(QStringLiteral("myini.ini")), 1) << "one replacement at the end";

    // The sections from the file keep their place; new sections and entries follow in the order
    // they were first stored.
    EXPECT_EQ(settingsText(), u(u"[收款人]\r\nAcme Ltd=1\r\n[用途]\r\n货款=1\r\n差旅费=1\r\n"
                                u"[简称]\r\n某某科技=1\r\n"));
    const settings::TPickLists lists = settings::loadPickLists(path());
    // Loaded back, the payee list holds one entry in its stored spelling.
    EXPECT_EQ(lists.payees, QStringList{QStringLiteral("Acme Ltd")});
}

TEST_F(Form1Test, PastedLineBreaksAreCutAndAnEntryTheFileCannotHoldIsReportedOnce)
{
    app::TForm1& f = open();
    QApplication::clipboard()->setText(u(u"某某公司\r\n第二行"));
    f.ComboBox2->setFocus();
    // Pasting keeps only the text before the first line break.
    f.ComboBox2->lineEdit()->paste();
    EXPECT_EQ(f.ComboBox2->currentText(), u(u"某某公司"));
    // setText is cut at the line break too, not only a paste.
    f.Panel1->Edit7->setText(u(u"某某银行\n"));
    EXPECT_EQ(f.Panel1->Edit7->text(), u(u"某某银行"));

    // A purpose in square brackets, which the file cannot hold as a key, is refused.
    f.ComboBox1->setEditText(u(u"[张三]"));
    f.ComboBox3->setEditText(u(u"某某"));
    f.Button8Click();
    f.close();
    // Exactly one message, though both printing and closing tried to store the entry.
    EXPECT_EQ(m_messages.texts(), QStringList{settings::pickEntryRefusedMessage(u(u"[张三]"))});
    EXPECT_TRUE(m_messages.texts().front().contains(u(u"[张三]")));
    // No [用途] section appears, since its only entry was refused.
    EXPECT_EQ(settingsText(), u(u"[收款人]\r\n某某公司=1\r\n[简称]\r\n某某=1\r\n"));
}

TEST_F(Form1Test, EveryWayTheProgramEndsWritesThePurposeAndPayeeOnce)
{
    struct Way
    {
        const char* what;
        std::function<void(app::TForm1&)> end;
    };
    const Way ways[] = {
        {"closed", [](app::TForm1& f) { f.close(); }},
        {"destroyed without a close event", [](app::TForm1&) {}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Each way starts without a settings file, so the expected text holds only what this form
        // wrote.
        QFile::remove(path());
        app::TForm1& f = open();
        f.ComboBox1->setEditText(u(u"货款"));
        f.ComboBox2->setEditText(u(u"某某公司"));
        way.end(f);
        // reset destroys the form. For the second way no close event ever came, so the write must
        // happen on destruction, and only once.
        m_form.reset();
        EXPECT_EQ(settingsText(), u(u"[用途]\r\n货款=1\r\n[收款人]\r\n某某公司=1\r\n"));
    }
}

TEST_F(Form1Test, APrintFormThatCannotBeCreatedIsReportedAndTheProgramEnds)
{
    // The print-form factory throws. runProgram reports the error's text as an error message and
    // returns 1.
    const int result = app::runProgram(path(), []() -> std::unique_ptr<QWidget> {
        throw report::EReportError(QStringLiteral("The cheque layout has no component \"X\""));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("The cheque layout has no component \"X\"")});
    EXPECT_EQ(m_messages.messages()[0].kind, platform::MessageKind::Error);
}

TEST_F(Form1Test, AFailedWriteReportsTheFullPathAndWritesNothingMore)
{
    app::TForm1& f = open();
    // A reload first, with no file yet, so the panel holds values to save.
    f.Button7Click();
    // A directory where the settings file must be: no write can succeed, even as root.
    ASSERT_TRUE(QDir().mkpath(path()));
    f.Panel1->Edit7->setText(QStringLiteral("bank"));
    // guarded returns false when the call inside ended in an error. The message gives the full
    // path and the system text for EISDIR.
    EXPECT_FALSE(platform::guarded([&] { f.Image3Click(); }));
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Unable to write to ") + path() +
                                              u'\n' + platform::systemErrorText(EISDIR) + u'.'});
    // The failed save did not replace the directory.
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Opening the panel and saving without an edit gives back every byte of the file, those of a
// bank name that is no GBK included.
TEST_F(Form1Test, ASaveWithoutEditsKeepsTheBytesOfEveryValue)
{
    // Raw bytes used as they stand, spliced between GBK-encoded key names.
    const QByteArray bank = QByteArray::fromHex("817fff8041a1");
    const QByteArray account = QByteArray::fromHex("d6d0b9fa81");
    app::TForm1& f = open();
    f.Button7Click();
    f.Image3Click(); // every key in the file
    QByteArray bytes = testsupport::readFile(path());
    // The first save wrote these three lines with empty values. Replacing them keeps the rest of
    // the file as that save wrote it.
    const QByteArray firstLines = platform::toGbk(u"[支票打印]\r\n付款行名称=\r\n出票人账户=\r\n");
    ASSERT_TRUE(bytes.startsWith(firstLines));
    bytes.replace(0, firstLines.size(),
                  platform::toGbk(u"[支票打印]\r\n付款行名称=") + bank +
                      platform::toGbk(u"\r\n出票人账户=") + account + "\r\n");
    testsupport::writeFile(path(), bytes);

    // Opening the panel and saving with no edit must leave the file byte for byte the same.
    f.Image4Click();
    f.Image3Click();
    EXPECT_EQ(testsupport::readFile(path()), bytes);
    f.Panel1->Edit34->setText(QStringLiteral("5"));
    f.Image3Click();
    // After a real change, the file up to the end of the account value is still the same bytes.
    EXPECT_TRUE(testsupport::readFile(path()).startsWith(
        bytes.first(bytes.indexOf(account) + account.size())));
    // Three saves, each confirmed by one message, and nothing else reported.
    EXPECT_EQ(m_messages.texts().size(), 3);
}

// Registered as the https handler, so a click on the link records the URL instead of launching
// anything.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(Form1Test, TheLinkLabelOpensItsAddress)
{
    app::TForm1& f = open();
    UrlCatcher catcher;
    // The handler is looked up by the slot name, so open must remain a slot.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(f.Label80, Qt::LeftButton);
    // Unset before the check, so a failing assertion leaves no handler registered for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(app::TForm1::linkAddress())});
}

TEST_F(Form1Test, ThePanelFollowsTheMouseAndStaysInsideTheWindow)
{
    app::TForm1& f = open();
    f.Image4Click();
    settings::TCalibrationPanel* panel = f.Panel1;
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 35), panel->mapToGlobal(QPointF(25, 35)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    // Pressed at 5,5 and moved to 25,35, the panel moves by 20,30 from its start at 40,8, reaching
    // 60,38.
    EXPECT_EQ(panel->pos(), QPoint(60, 38));
    QMouseEvent far(QEvent::MouseMove, QPointF(-500, 900), panel->mapToGlobal(QPointF(-500, 900)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &far);
    // A far move is clamped into the window: x to 0 and y to 535 minus the panel's 401, which is
    // 134.
    EXPECT_EQ(panel->pos(), QPoint(0, 535 - 401));
    QTest::mouseRelease(panel, Qt::LeftButton);
    const QPoint rest = panel->pos();
    QMouseEvent after(QEvent::MouseMove, QPointF(50, 50), panel->mapToGlobal(QPointF(50, 50)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &after);
    EXPECT_EQ(panel->pos(), rest) << "released: no more moving";

    // Presses on the panel's child controls, its two captions among them, start no move.
    for (QWidget* child :
         {static_cast<QWidget*>(panel->Label7), static_cast<QWidget*>(panel->Label6),
          static_cast<QWidget*>(panel->GroupBox2)}) {
        SCOPED_TRACE(child->metaObject()->className());
        const QPoint before = panel->pos();
        QTest::mousePress(child, Qt::LeftButton, {}, QPoint(3, 3));
        QMouseEvent drag(QEvent::MouseMove, QPointF(40, 40), panel->mapToGlobal(QPointF(40, 40)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &drag);
        QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(panel->pos(), before);
    }
}

} // namespace

#include "form1_test.moc"

namespace {

TEST_F(Form1Test, TheRegisterButtonOpensTheRegisterBesideTheSettingsFile)
{
    app::TForm1& f = open();
    // The register file sits in the settings file's folder, and no office server is set.
    EXPECT_EQ(f.registerPlace().localFile, m_dir.filePath(QStringLiteral("register.db")));
    EXPECT_EQ(f.registerPlace().officeSetting, QString());
    chequeregister::ChequeRecord cheque;
    cheque.printedAt = QDateTime(QDate(2024, 5, 9), QTime(10, 0));
    cheque.payee = u(u"某某商贸有限公司");
    cheque.amountFen = 123456;
    // begin and then finish record one printed cheque in the local register.
    f.recorder().finish(f.recorder().begin(cheque, {}), chequeregister::PrintStatus::Printed);

    QTest::mouseClick(f.Image6, Qt::LeftButton);
    chequeregister::RegisterWindow* window = f.registerWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u(u"支票登记簿"));
    ASSERT_EQ(window->model()->rowCount(), 1);
    EXPECT_EQ(window->model()->record(0).payee, cheque.payee);
    // Clicked again, the same window shows what is in the register now.
    f.recorder().finish(f.recorder().begin(cheque, {}), chequeregister::PrintStatus::Printed);
    QTest::mouseClick(f.Image6, Qt::LeftButton);
    // The second click reuses the same window, which now shows both records.
    EXPECT_EQ(f.registerWindow(), window);
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(Form1Test, AnOfficeServerThatCannotBeReachedIsToldAndOpensNoWindow)
{
    // The value after 数据库= itself contains = signs; the expectation below shows the whole rest of
    // the line is kept.
    writeSettings(u(u"[登记簿]\r\n数据库=host=/nonexistent dbname=cheques\r\n"));
    app::TForm1& f = open();
    EXPECT_EQ(f.registerPlace().officeSetting, QStringLiteral("host=/nonexistent dbname=cheques"));
    QTest::mouseClick(f.Image6, Qt::LeftButton);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(u(u"无法打开支票登记簿")))
        << m_messages.texts().front().toStdString();
    // The window was either never created or is hidden.
    EXPECT_TRUE(!f.registerWindow() || !f.registerWindow()->isVisible());
}

} // namespace
