/*
 * Drives the application's main form under the skin manager and checks what skinning does to it:
 * the built-in skin covering its controls, delayed skin switches reaching every window, caption
 * buttons on each kind of window, the colours of Shape1 and dragging of the settings panel. The
 * fixture builds a fresh form for each test in a temporary directory and tears the manager down on
 * both sides. The helpers in the second anonymous namespace switch to a store item and wait for a
 * framed window, so each test can loop over kSkins.
 */
#include "app/form1.h"
#include "platform/controls.h"
#include "preview/standardpreview.h"
#include "report/report.h"
#include "report/reportprinter.h"
#include "settings/calibrationpanel.h"
#include "skins/framepainter.h"
#include "skins/skindata.h"
#include "skins/skinmanager.h"
#include "skins/skinstore.h"
#include "skins/winskinform.h"
#include "tests/support/fakeprinter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using skins::TSkinManager;

class SkinSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shuts down whatever manager an earlier test left, so this form is skinned by a fresh
        // one.
        TSkinManager::shutdown();
        ASSERT_TRUE(m_dir.isValid());
        m_form = std::make_unique<app::TForm1>(m_dir.filePath(QStringLiteral("myini.ini")));
        m_form->Timer1->stop();
        // Called by hand; the first test expects the built-in skin to be loaded after it.
        m_form->SkinData1->Loaded();
        activate(m_form.get());
    }
    void TearDown() override
    {
        // The windows go before the manager, which is still alive while they are destroyed.
        m_other.reset();
        m_form.reset();
        TSkinManager::shutdown();
    }

    static void activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // A short wait lets events queued by showing and activating be handled before the test
        // goes on.
        QTest::qWait(20);
    }

    static QString skinOf(QWidget* w)
    {
        const skins::TWinSkinForm* form = TSkinManager::instance(false)->formOf(w);
        // Reports "(none)" both when the manager has no form for the window and when that form has
        // no skin.
        return form && form->skin() ? form->skin()->skinName : QStringLiteral("(none)");
    }

    QTemporaryDir m_dir;
    std::unique_ptr<app::TForm1> m_form;
    std::unique_ptr<QWidget> m_other;
};

TEST_F(SkinSwitchTest, BuiltInSkinAtStartCoversTheControls)
{
    ASSERT_TRUE(m_form->SkinData1->skinLoaded());
    EXPECT_EQ(skinOf(m_form.get()), u"Quillmark");
    const skins::TWinSkinForm* form = TSkinManager::instance(false)->formOf(m_form.get());
    ASSERT_TRUE(form->framed());
    const QWidget* controls[] = {m_form->GroupBox1, m_form->Edit3, m_form->ComboBox1,
                                 m_form->Panel1->Button4};
    for (const QWidget* control : controls)
        EXPECT_TRUE(form->isControlSkinned(control)) << control->objectName().toStdString();
    // The client keeps its size inside the painted frame.
    EXPECT_EQ(m_form->size(), QSize(874, 535).grownBy(form->frameMargins()));
    EXPECT_EQ(m_form->GroupBox1->pos(),
              QPoint(10, 328) + QPoint(form->frameMargins().left(), form->frameMargins().top()));
}

TEST_F(SkinSwitchTest, SkinButtonsSwitchEveryWindowAQuarterSecondLater)
{
    m_other = std::make_unique<QWidget>();
    m_other->resize(200, 100);
    activate(m_other.get());
    ASSERT_EQ(skinOf(m_other.get()), u"Quillmark");
    int changes = 0;
    m_form->SkinData1->OnSkinChanged = [&](QObject*) { ++changes; };

    // The last two presses are the same button, to check that a repeated press still counts as a
    // change.
    const struct
    {
        QPushButton* button;
        const char* skin;
    } presses[] = {{m_form->Panel1->Button4, "Sky"},
                   {m_form->Panel1->Button6, "Night"},
                   {m_form->Panel1->Button6, "Night"}};
    int expectedChanges = 0;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.skin);
        const QString before = skinOf(m_form.get());
        QElapsedTimer clock;
        clock.start();
        press.button->click();
        QTest::qWait(100);
        // Only checked while under 240 ms have passed, so a slow run cannot fail the check that
        // the switch waits.
        if (clock.elapsed() < 240) {
            EXPECT_EQ(skinOf(m_form.get()), before) << "not before the quarter second";
        }
        // Polls for up to two seconds until this press's change arrives, then checks that at least
        // 250 ms went by.
        QTRY_VERIFY_WITH_TIMEOUT(changes == expectedChanges + 1, 2000);
        ++expectedChanges;
        EXPECT_GE(clock.elapsed(), 250);
        EXPECT_EQ(skinOf(m_form.get()), QString::fromLatin1(press.skin));
        EXPECT_EQ(skinOf(m_other.get()), QString::fromLatin1(press.skin));
    }
    // Extra time to catch any late change that would push the count past one per press.
    QTest::qWait(300);
    EXPECT_EQ(changes, 3) << "once per press, a repeated press reapplies";
}

} // namespace

namespace {

// The skins to go through: the built-in one, then store items 0 and 1.
const int kSkins[] = {-1, 0, 1};

void switchTo(app::TForm1& form, int item)
{
    // A negative item keeps the skin already applied; since kSkins starts with -1, that is the
    // built-in skin from SetUp.
    if (item < 0)
        return;
    int changes = 0;
    form.SkinData1->OnSkinChanged = [&](QObject*) { ++changes; };
    form.SkinData1->LoadSkinItem(form.SkinStore1, item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 3000)) << "no skin change";
    // Cleared because the handler captures the local counter by reference, which is gone after
    // return.
    form.SkinData1->OnSkinChanged = nullptr;
}

skins::TWinSkinForm* framedForm(QWidget* window)
{
    skins::TWinSkinForm* form = nullptr;
    const bool framed = QTest::qWaitFor(
        [&] {
            form = TSkinManager::instance(false)->formOf(window);
            return form && form->framed();
        },
        3000);
    EXPECT_TRUE(framed) << "the window got no skinned frame";
    // On timeout the failure is recorded and null returned, so callers must assert on the result.
    return framed ? form : nullptr;
}

} // namespace

TEST_F(SkinSwitchTest, EveryCaptionButtonHasAPlaceOfItsOwnAndDoesWhatItsGlyphSays)
{
    testsupport::FakePrinter device;
    report::TReport chequeReport;
    report::TReportPrinter printer(&chequeReport, device);
    for (const int item : kSkins) {
        SCOPED_TRACE(testing::Message() << "skin item " << item);
        switchTo(*m_form, item);
        // The preview destroys itself when closed.
        QPointer<preview::TReportStandardPreview> preview =
            new preview::TReportStandardPreview(&printer);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quillmark"),
                        QStringLiteral("设置保存成功"), QMessageBox::Ok);
        struct Kind
        {
            const char* name;
            QWidget* window;
            QList<int> actions; // the caption buttons it shows
        };
        const Kind kinds[] = {
            {"entry window", m_form.get(), {skins::caClose, skins::caMinimize}},
            {"preview", preview.data(), {skins::caClose, skins::caMaximize, skins::caMinimize}},
            {"message box", &box, {skins::caClose}},
        };
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            activate(kind.window);
            skins::TWinSkinForm* form = framedForm(kind.window);
            ASSERT_TRUE(form);
            auto* frame = kind.window->findChild<QWidget*>(QStringLiteral("SkinFrame"));
            ASSERT_TRUE(frame);
            const auto placed = skins::captionButtonRects(form->captionButtons(), frame->width(),
                                                          form->windowHints());
            // Compared after sorting, so each expected list must be written in the order std::sort
            // gives.
            QList<int> actions;
            for (const auto& [rect, button] : placed) {
                actions << button->action;
                // Every pair of placed rectangles is checked; a button is only allowed to meet its
                // own rectangle.
                for (const auto& [other, otherButton] : placed)
                    EXPECT_TRUE(otherButton == button || !rect.intersects(other))
                        << "two caption buttons share a place";
            }
            std::sort(actions.begin(), actions.end());
            EXPECT_EQ(actions, kind.actions);
            // A click on each glyph; the close button last, and not on the entry window.
            for (const auto& [rect, button] : placed) {
                const int action = button->action;
                if (action == skins::caClose)
                    continue;
                QTest::mouseClick(frame, Qt::LeftButton, {}, rect.center());
                if (action == skins::caMaximize) {
                    EXPECT_TRUE(kind.window->isMaximized()) << "maximise did not maximise";
                } else if (action == skins::caMinimize) {
                    EXPECT_TRUE(kind.window->isMinimized()) << "minimise did not minimise";
                }
                // Each click's effect is undone and the frame awaited again, so the next glyph is
                // clicked on a normal, framed window.
                kind.window->showNormal();
                activate(kind.window);
                framedForm(kind.window);
            }
            // The entry window is kept open because the fixture's form serves every later skin
            // item.
            if (kind.window != m_form.get()) {
                // Places the buttons afresh for the close click, since the window was maximised
                // and restored in between.
                for (const auto& [rect, button] : skins::captionButtonRects(
                         form->captionButtons(), frame->width(), form->windowHints()))
                    if (button->action == skins::caClose)
                        QTest::mouseClick(frame, Qt::LeftButton, {}, rect.center());
                EXPECT_FALSE(kind.window->isVisible()) << "close did not close";
            }
        }
        delete preview.data();
    }
}

TEST_F(SkinSwitchTest, Shape1KeepsWhiteAndBlackInEverySkin)
{
    for (const int item : kSkins) {
        SCOPED_TRACE(testing::Message() << "skin item " << item);
        switchTo(*m_form, item);
        // Grabs the whole form, so points in Shape1's coordinates are mapped to the form before
        // reading pixels.
        const QImage window = m_form->grab().toImage();
        const auto at = [&](int x, int y) {
            return QColor(window.pixel(m_form->Shape1->mapTo(m_form.get(), QPoint(x, y))));
        };
        // The outline, then the white ring between it and the cheque picture, on all sides.
        for (const QPoint outline : {QPoint(0, 0), QPoint(857, 100), QPoint(400, 312)}) {
            EXPECT_EQ(at(outline.x(), outline.y()), QColor(Qt::black)) << outline.x();
        }
        for (const QPoint ring : {QPoint(2, 3), QPoint(855, 100), QPoint(400, 310)}) {
            EXPECT_EQ(at(ring.x(), ring.y()), QColor(Qt::white)) << ring.x();
        }
    }
}

TEST_F(SkinSwitchTest, TheSettingsPanelIsDraggedOnlyWithinTheClientArea)
{
    const skins::TWinSkinForm* form = framedForm(m_form.get());
    ASSERT_TRUE(form);
    settings::TCalibrationPanel* panel = m_form->Panel1;
    panel->show();
    // The client area is the form minus the painted frame, and the form's contentsRect must match
    // it.
    const QRect client = m_form->rect().marginsRemoved(form->frameMargins());
    EXPECT_EQ(m_form->contentsRect(), client);
    const QPoint grip(4, 4); // the panel's own background
    // The press must land on the panel's background, not on a child, or the drag would not start.
    ASSERT_EQ(panel->childAt(grip), nullptr);
    struct Drag
    {
        QPoint by;
        QPoint corner; // which corner of the client the panel meets
    };
    // Each move of 2000 pixels carries the panel far past the client, so it must stop at the named
    // corner.
    const Drag drags[] = {{{-2000, -2000}, client.topLeft()},
                          {{2000, 2000}, client.bottomRight()},
                          {{-2000, 2000}, client.bottomLeft()}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.by.x());
        QTest::mousePress(panel, Qt::LeftButton, {}, grip);
        // Sent directly with the left button held, which the mouse helpers cannot express for a
        // move.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + d.by),
                         QPointF(panel->mapToGlobal(grip + d.by)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        // Released at the grip in the panel's new place: mapFromParent of its own position is (0,
        // 0).
        QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromParent(panel->pos()) + grip);
        EXPECT_TRUE(client.contains(panel->geometry())) << "the panel left the client area";
        const QRect g = panel->geometry();
        // Picks the panel corner that should meet the client: a move of (-2000, 2000) picks
        // bottomLeft, any move with x of 0 or more picks bottomRight.
        const QPoint corner =
            d.by.x() < 0 ? (d.by.y() < 0 ? g.topLeft() : g.bottomLeft()) : g.bottomRight();
        EXPECT_EQ(corner, d.corner);
    }
}
