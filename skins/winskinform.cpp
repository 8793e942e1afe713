/*
 * Puts a skin on one top-level widget and takes it off again. TWinSkinForm saves the window's
 * palette, flags, size limits and margins. It then gives matching child controls the skin style
 * and palette. One event-loop turn later it replaces the system decorations with a TSkinFrame
 * child, which paints through paintFrame and turns mouse input into moves, resizes and
 * caption-button actions. An event filter keeps the frame in step with the window, rebuild follows
 * a changed skin, and the destructor undoes each step from the saved state; removeFrame reverses
 * exactly the margins and widening applyFrame stored.
 */
#include "skins/winskinform.h"

#include "platform/screens.h"
#include "skins/framepainter.h"
#include "skins/skindata.h"
#include "skins/skinmanager.h"
#include "skins/skinstyle.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <optional>

namespace skins {

/// The painted frame: a child at the bottom of the window's stack, masked to the frame's ring
/// so the client area stays the window's own.
class TSkinFrame : public QWidget
{
public:
    // Mouse tracking lets hover frames follow the pointer with no button held.
    // WA_NoSystemBackground keeps Qt from clearing the area before the bitmaps are drawn.
    TSkinFrame(QWidget* window, TWinSkinForm* form) : QWidget(window), m_form(form)
    {
        setObjectName(QStringLiteral("SkinFrame"));
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void relayout()
    {
        // The frame covers the whole window but is masked to the ring outside the client
        // rectangle. It is lowered beneath every sibling, so the window's controls stay above it
        // and get their own input. It runs after applyFrame and on every resize.
        QWidget* w = parentWidget();
        setGeometry(w->rect());
        const QRect client = w->rect().marginsRemoved(m_form->frameMargins());
        setMask(QRegion(rect()).subtracted(QRegion(client)));
        lower();
        update();
    }

    /// Where each visible caption button lies, in window coordinates.
    QList<std::pair<QRect, const CaptionButton*>> buttonRects() const
    {
        // This is the same layout paintFrame draws, so a press lands on the button whose glyph is
        // under it.
        return captionButtonRects(m_form->captionButtons(), width(), m_form->windowHints());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SkinDescription* skin = m_form->skin();
        if (!skin)
            return;
        QPainter p(this);
        FrameState state;
        state.size = size();
        state.margins = m_form->frameMargins();
        // Active state, title and icon are read from the window on each paint, since the event
        // filter only asks for a repaint when they change.
        state.active = parentWidget()->isActiveWindow();
        state.title = parentWidget()->windowTitle();
        state.icon = parentWidget()->windowIcon();
        state.hints = m_form->windowHints();
        state.mouse = m_mouse;
        state.pressed = m_pressed;
        paintFrame(p, *skin, m_form->captionButtons(), state);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_mouse = event->position().toPoint();
        update();
    }

    void leaveEvent(QEvent*) override
    {
        // (-1, -1) lies outside every button rectangle, so leaving clears the hover frame.
        m_mouse = QPoint(-1, -1);
        update();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        QWidget* w = parentWidget();
        const QPoint pos = event->position().toPoint();
        m_mouse = pos;
        const QMargins m = m_form->frameMargins();
        // A press on a caption button only records it; the action waits for the release.
        for (const auto& [r, b] : buttonRects()) {
            if (r.contains(pos)) {
                m_pressed = b;
                update();
                return;
            }
        }
        // The icon box matches the one paintFrame draws, and a right click anywhere in the title
        // strip opens the same menu. systemMenu gives null when the data does not skin it, and
        // then nothing opens.
        if (QRect(m.left() + 2, (m.top() - 16) / 2, 16, 16).contains(pos) ||
            (event->button() == Qt::RightButton && pos.y() < m.top())) {
            if (QMenu* menu = m_form->systemMenu())
                menu->popup(event->globalPosition().toPoint());
            return;
        }
        // Moving and resizing need the left button and a native window.
        if (event->button() != Qt::LeftButton || !w->windowHandle())
            return;
        // A window whose minimum equals its maximum is fixed, so pressing its edges only moves it.
        const bool resizable = w->minimumSize() != w->maximumSize();
        Qt::Edges edges;
        if (resizable) {
            if (pos.x() < m.left())
                edges |= Qt::LeftEdge;
            if (pos.x() >= width() - m.right())
                edges |= Qt::RightEdge;
            // Only the top 4 pixels resize from above, since the rest of the title strip drags.
            // The other edges resize across their whole margin.
            if (pos.y() < 4)
                edges |= Qt::TopEdge;
            if (pos.y() >= height() - m.bottom())
                edges |= Qt::BottomEdge;
        }
        // A corner sets two edges, such as left and bottom. The drag itself is handed to the
        // window system.
        if (edges)
            w->windowHandle()->startSystemResize(edges);
        else
            w->windowHandle()->startSystemMove();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The pressed button is cleared first, whatever follows. Its action runs only if the
        // release is inside that same button, so dragging off it cancels.
        const CaptionButton* pressed = std::exchange(m_pressed, nullptr);
        update();
        if (!pressed)
            return;
        for (const auto& [r, b] : buttonRects()) {
            if (b != pressed || !r.contains(event->position().toPoint()))
                continue;
            QWidget* w = parentWidget();
            switch (b->action) {
            case caClose:
                w->close();
                break;
            case caMaximize:
                w->isMaximized() ? w->showNormal() : w->showMaximized();
                break;
            case caMinimize:
                w->showMinimized();
                break;
            case caSystemMenu:
                if (QMenu* menu = m_form->systemMenu())
                    menu->popup(mapToGlobal(r.bottomLeft()));
                break;
            default:
                break;
            }
            return;
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QWidget* w = parentWidget();
        // Double-clicking the title strip toggles maximise only for a window that had a maximise
        // box; while framed, windowHints gives the saved flags.
        if (event->position().y() < m_form->frameMargins().top() &&
            (m_form->windowHints() & Qt::WindowMaximizeButtonHint))
            w->isMaximized() ? w->showNormal() : w->showMaximized();
    }

private:
    TWinSkinForm* m_form;
    QPoint m_mouse{-1, -1};
    // Points into the list captionButtons returns, and is matched by address on release.
    const CaptionButton* m_pressed = nullptr;
};

namespace {

std::optional<TSkinControlType> builtInKind(QWidget* w)
{
    // Order matters. A tool button inside a toolbar counts as the toolbar. Item views, which are
    // scroll areas, become scrollbars before the generic scroll-area test. Labels, which are
    // frames, are decided before the framed-panel test. Frames with no shape are left alone.
    if (qobject_cast<QMenuBar*>(w))
        return xcMainMenu;
    if (qobject_cast<QToolBar*>(w))
        return xcToolbar;
    if (qobject_cast<QToolButton*>(w))
        return qobject_cast<QToolBar*>(w->parentWidget()) ? xcToolbar : xcSpeedButton;
    if (qobject_cast<QComboBox*>(w))
        return xcCombo;
    if (qobject_cast<QCheckBox*>(w))
        return xcCheckBox;
    if (qobject_cast<QRadioButton*>(w))
        return xcRadioButton;
    if (qobject_cast<QProgressBar*>(w))
        return xcProgress;
    if (qobject_cast<QScrollBar*>(w) || qobject_cast<QAbstractItemView*>(w))
        return xcScrollbar;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return xcEdit;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QSlider*>(w) ||
        w->inherits("platform::TUpDown"))
        return xcButton;
    if (w->inherits("platform::TStatusBar") || qobject_cast<QStatusBar*>(w))
        return xcStatusBar;
    if (qobject_cast<QLabel*>(w)) {
        // Labels are not controls of their own; the panels of a status bar go with it.
        QWidget* parent = w->parentWidget();
        if (parent &&
            (parent->inherits("platform::TStatusBar") || qobject_cast<QStatusBar*>(parent)))
            return xcStatusBar;
        return std::nullopt;
    }
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QTabBar*>(w))
        return xcTab;
    if (qobject_cast<QGroupBox*>(w))
        return xcPanel;
    if (qobject_cast<QAbstractScrollArea*>(w))
        return xcScrollbar;
    if (auto* frame = qobject_cast<QFrame*>(w); frame && frame->frameShape() != QFrame::NoFrame)
        return xcPanel;
    return std::nullopt;
}

std::optional<TSkinControlType> skin3rdKind(const QString& kind)
{
    // Names match exactly and case-sensitively. An unknown name gives none, and the control is not
    // skinned.
    static const std::pair<const char*, TSkinControlType> kinds[] = {
        {"combobox", xcCombo},    {"edit", xcEdit},         {"radiobutton", xcRadioButton},
        {"checkbox", xcCheckBox}, {"panel", xcPanel},       {"radiogroup", xcPanel},
        {"checkgroup", xcPanel},  {"trackbar", xcButton},   {"button", xcButton},
        {"tab", xcTab},           {"progress", xcProgress}, {"scrollbar", xcScrollbar},
    };
    for (const auto& [name, type] : kinds)
        if (kind == QLatin1StringView(name))
            return type;
    return std::nullopt;
}

QIcon menuIcon(int which)
{
    // Drawn on white, white then made see-through, as the menu's image list holds them.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    switch (which) {
    case 0: // restore
        p.drawRect(5, 2, 8, 7);
        // The white fill hides the back window's lines behind the front one.
        p.fillRect(3, 6, 9, 8, Qt::white);
        p.drawRect(3, 6, 8, 7);
        break;
    case 1: // maximise
        p.drawRect(3, 3, 10, 10);
        p.drawLine(3, 4, 13, 4);
        break;
    case 2: // minimise
        p.fillRect(4, 11, 8, 2, Qt::black);
        break;
    default: // close
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    }
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

} // namespace

TWinSkinForm::TWinSkinForm(QWidget* window, TSkinData* data)
    : m_window(window), m_windowObject(window), m_data(data), m_skin(data->skin()),
      m_style(TSkinManager::instance(true)->styleFor(data))
{
    // The style comes from the manager for this data and draws with this skin.
    m_style->setSkin(m_skin);
    window->setProperty("skinned", true);
    // Whether the window had its own palette decides what the destructor gives back: that palette,
    // or an empty one so the window inherits again.
    m_hadPalette = window->testAttribute(Qt::WA_SetPalette);
    m_oldPalette = window->palette();
    m_oldAutoFill = window->autoFillBackground();
    window->setPalette(windowPalette());
    window->setAutoFillBackground(true);
    // Buttons and controls are set up at once; the frame comes later, from the event loop.
    rebuildCaptionButtons();
    skinControls();
    window->installEventFilter(this);
    // The frame changes the window's flags, which must not happen inside the activation that
    // attached it.
    QTimer::singleShot(0, this, [this] { applyFrame(); });
}

TWinSkinForm::~TWinSkinForm()
{
    // Nothing is undone when m_dead is set or the window is gone.
    if (m_dead || !m_window)
        return;
    m_window->removeEventFilter(this);
    delete m_systemMenu;
    // Controls are undone first, then the frame (flags, size limits, margins and geometry), then
    // the palette and background.
    unskinControls();
    removeFrame();
    if (m_hadPalette)
        m_window->setPalette(m_oldPalette);
    else
        m_window->setPalette(QPalette());
    m_window->setAutoFillBackground(m_oldAutoFill);
    m_window->setProperty("skinned", QVariant());
    m_window->update();
}

void TWinSkinForm::dropCaptionButtons()
{
    // The frame repaints without buttons; the list stays empty until rebuildCaptionButtons.
    m_buttons.clear();
    if (m_frame)
        m_frame->update();
}

void TWinSkinForm::rebuildCaptionButtons()
{
    m_buttons.clear();
    if (!m_skin || !m_data)
        return;
    // A copy of the skin's list, which captionButtonRects results and TSkinFrame::m_pressed point
    // into.
    m_buttons = m_skin->captionButtons;
}

void TWinSkinForm::rebuild()
{
    if (!m_window || !m_data)
        return;
    // The data may hold a new skin. Style, buttons, palettes, frame and controls follow it in that
    // order.
    m_skin = m_data->skin();
    m_style->setSkin(m_skin);
    rebuildCaptionButtons();
    m_window->setPalette(windowPalette());
    // Only controls still on this style get the new palette; ones restyled elsewhere keep theirs.
    for (const SkinnedControl& c : std::as_const(m_controls))
        if (c.widget && c.widget->style() == m_style)
            c.widget->setPalette(m_style->skinPalette(c.palette));
    // A frame of the same thickness is only repainted: no unmapping, no flicker.
    if (m_framed && frameMarginsOf(*m_skin) == m_margins && m_skin->top.present) {
        m_frame->relayout();
    } else {
        // A new thickness, or a skin with no top side, takes the frame off and puts it back only
        // if there was one. applyFrame leaves the window unframed when the new skin has no top
        // bitmap.
        const bool wasFramed = m_framed;
        removeFrame();
        if (wasFramed)
            applyFrame();
    }
    // Picks up children added since; controls already listed are skipped.
    skinControls();
    for (const SkinnedControl& c : std::as_const(m_controls))
        if (c.widget)
            c.widget->update();
    m_window->update();
}

QMenu* TWinSkinForm::systemMenu()
{
    // No menu is built unless the data skins xcSystemMenu. It is built once, parented to the
    // window, and reused.
    if (!m_window || !m_data || !m_data->SkinControls.contains(xcSystemMenu))
        return nullptr;
    if (m_systemMenu)
        return m_systemMenu;
    auto* menu = new QMenu(m_window);
    menu->setObjectName(QStringLiteral("SkinSystemMenu"));
    QWidget* w = m_window;
    QAction* restore =
        menu->addAction(menuIcon(0), QStringLiteral(" Restore "), w, [w] { w->showNormal(); });
    // Entries follow the hints at the time of building, since the cached menu is not rebuilt.
    if (windowHints() & Qt::WindowMaximizeButtonHint)
        menu->addAction(menuIcon(1), QStringLiteral(" Maximize "), w, [w] { w->showMaximized(); });
    if (windowHints() & Qt::WindowMinimizeButtonHint)
        menu->addAction(menuIcon(2), QStringLiteral(" Minimize "), w, [w] { w->showMinimized(); });
    menu->addSeparator();
    // The text after the tab shows as the shortcut column.
    menu->addAction(menuIcon(3), QStringLiteral(" Close \tShift+F4"), w, [w] { w->close(); });
    // Restore is enabled only for a maximised or minimised window, checked on every showing.
    connect(menu, &QMenu::aboutToShow, menu,
            [restore, w] { restore->setEnabled(w->isMaximized() || w->isMinimized()); });
    m_systemMenu = menu;
    return menu;
}

QPalette TWinSkinForm::windowPalette() const
{
    // Starting from the saved palette keeps rebuilds from stacking changes. Window and Button take
    // the skin's face.
    QPalette p = m_oldPalette;
    if (m_skin) {
        p.setColor(QPalette::Window, m_skin->buttonFace());
        p.setColor(QPalette::Button, m_skin->buttonFace());
    }
    return p;
}

Qt::WindowFlags TWinSkinForm::windowHints() const
{
    // While framed, the window's own flags are frameless; the saved flags keep its real title-bar
    // hints.
    return m_framed ? m_oldFlags : m_window ? m_window->windowFlags() : Qt::WindowFlags();
}

namespace {

/// Changes a window's flags without hiding it. QWidget::setWindowFlags hides a shown window,
/// and one shown again at once never becomes the active window for Qt under some window
/// managers: the system's focus comes back to the same native window, which Qt takes for no
/// change, so focus-in and focus-out events stop reaching its controls.
void setFlagsInPlace(QWidget* w, Qt::WindowFlags flags)
{
    QWindow* handle = w->windowHandle();
    // A hidden window, or one without a native handle, has nothing shown to lose, so the ordinary
    // call is used.
    if (!w->isVisible() || !handle) {
        w->setWindowFlags(flags);
        return;
    }
    // overrideWindowFlags records the flags on the widget without hiding or recreating the native
    // window.
    w->overrideWindowFlags(flags);
    handle->setFlags(flags); // window managers read the new decoration hints of a mapped window
}

} // namespace

void TWinSkinForm::applyFrame()
{
    QWidget* w = m_window;
    // Only an unframed window is framed, and only with a skin whose top side names a bitmap that
    // decoded.
    if (!w || m_framed || !m_skin || !m_skin->top.present || m_skin->top.image.isNull())
        return;
    m_margins = frameMarginsOf(*m_skin);
    const QMargins& m = m_margins;
    // The geometry before framing; the frame grows around it.
    const QRect client = w->geometry();
    m_oldFlags = w->windowFlags();
    m_oldMin = w->minimumSize();
    m_oldMax = w->maximumSize();

    // A message box whose title does not fit grows, its contents moving right by half.
    m_widened = 0;
    const QString cls = TSkinManager::windowClassName(w);
    // A title 200 pixels wide and two 16-pixel buttons need 272, so a 250-wide client widens by
    // 22, 11 on each side. A widening of 23 would split 11 left and 12 right.
    if (cls == u"TMessageForm" || cls == u"#32770") {
        const QFont font = titleFont();
        int buttons = 0;
        for (const CaptionButton& b : m_buttons)
            buttons += b.image.isNull() ? 16 : b.image.width() / std::max(b.frames, 1);
        const int needed = QFontMetrics(font).horizontalAdvance(w->windowTitle()) + buttons + 40;
        m_widened = std::max(0, needed - client.width());
    }

    const QSize grow(m.left() + m.right() + m_widened, m.top() + m.bottom());
    // around adds half the widening to each side's margin, and grow is the total added size.
    const QMargins around = m + QMargins(m_widened / 2, 0, m_widened - m_widened / 2, 0);
    QLayout* layout = w->layout();
    // With a layout, its margins take up the frame. Without one, each direct child is moved in and
    // remembered so removeFrame can move it back.
    if (layout) {
        m_oldLayoutMargins = layout->contentsMargins();
        layout->setContentsMargins(m_oldLayoutMargins + around);
    } else {
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow())
                continue;
            child->move(child->pos() + QPoint(around.left(), around.top()));
            m_shifted.append(child);
        }
        // What is left inside the frame, for controls that keep within the client area.
        m_oldContentsMargins = w->contentsMargins();
        w->setContentsMargins(m_oldContentsMargins + around);
    }
    // Only the window type and the frameless hint: the title and button hints would bring the
    // system's decorations back on some window systems.
    setFlagsInPlace(w, (m_oldFlags & (Qt::WindowType_Mask | Qt::WindowStaysOnTopHint)) |
                           Qt::FramelessWindowHint);
    // A window sized by its layout keeps it so: the layout's margins now hold the frame, and a
    // minimum set here would stop the layout from growing the window when its contents grow.
    if (m_oldMin == m_oldMax)
        w->setFixedSize(m_oldMin + grow);
    else if (!layout && (m_oldMin.width() > 0 || m_oldMin.height() > 0))
        w->setMinimumSize(m_oldMin + grow);
    // The maximum grows too unless it was unbounded, capped at QWIDGETSIZE_MAX. A fixed 300x200
    // window with margins 4, 24, 4, 4 became 308x228 above.
    if (m_oldMin != m_oldMax && m_oldMax.width() < QWIDGETSIZE_MAX)
        w->setMaximumWidth(std::min(m_oldMax.width() + grow.width(), QWIDGETSIZE_MAX));
    if (m_oldMin != m_oldMax && m_oldMax.height() < QWIDGETSIZE_MAX)
        w->setMaximumHeight(std::min(m_oldMax.height() + grow.height(), QWIDGETSIZE_MAX));
    // The frame grows the window around its client, and the whole of it stays on the screen.
    QRect outer(client.x() - around.left(), client.y() - around.top(),
                client.width() + grow.width(), client.height() + grow.height());
    // The outer rectangle keeps the client where it was. keptInside then brings it within the
    // screen's available area and is told whether the window may be resized.
    if (const QScreen* screen = w->screen())
        outer = platform::keptInside(outer, screen->availableGeometry(),
                                     w->minimumSize() != w->maximumSize());
    w->setGeometry(outer);
    // This is set before the frame exists, because the frame's painting reads windowHints, which
    // depends on it.
    m_framed = true;
    auto* frame = new TSkinFrame(w, this);
    m_frame = frame;
    frame->relayout();
    frame->show();
    // The framed width that holdWidth keeps the window at.
    m_heldWidth = outer.width();
    holdWidth();
}

void TWinSkinForm::holdWidth()
{
    // Dialogs that size themselves (on showing, on a style or layout change) keep their own
    // width formula; hold them to ours.
    QWidget* w = m_window;
    // Only a framed window narrower than the held width is widened; a wider one is left alone. A
    // fixed-width window gets a new fixed width, and any other is resized.
    if (!w || !m_framed || w->width() >= m_heldWidth)
        return;
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(m_heldWidth);
    else
        w->resize(m_heldWidth, w->height());
}

void TWinSkinForm::removeFrame()
{
    QWidget* w = m_window;
    if (!w || !m_framed)
        return;
    delete m_frame;
    const QMargins& m = m_margins;
    const QRect outer = w->geometry();
    // The same growth applyFrame added, from the margins and widening it stored.
    const QSize grow(m.left() + m.right() + m_widened, m.top() + m.bottom());
    if (QLayout* layout = w->layout())
        layout->setContentsMargins(m_oldLayoutMargins);
    else
        w->setContentsMargins(m_oldContentsMargins);
    for (const QPointer<QWidget>& child : std::as_const(m_shifted))
        if (child)
            child->move(child->pos() - QPoint(m.left() + m_widened / 2, m.top()));
    m_shifted.clear();
    // Back to the saved flags, which bring the system's decorations back.
    setFlagsInPlace(w, m_oldFlags);
    // Given back as they were set: a layout keeps governing the minimum it governed.
    if (!w->layout() || m_oldMin == m_oldMax)
        w->setMinimumSize(m_oldMin);
    w->setMaximumSize(m_oldMax);
    // The client rectangle again: an outer x of 100 with a left margin of 4 and a widening of 22
    // gives x 115.
    w->setGeometry(outer.x() + m.left() + m_widened / 2, outer.y() + m.top(),
                   outer.width() - grow.width(), outer.height() - grow.height());
    m_framed = false;
    m_margins = QMargins();
    m_widened = 0;
}

bool TWinSkinForm::shouldSkinControl(QWidget* c) const
{
    // Windows, the frame and the frame's children are never skinned. Neither is anything inside a
    // calendar, searched up to the window.
    if (c->isWindow() || c == m_frame || (m_frame && m_frame->isAncestorOf(c)))
        return false;
    // The month calendar keeps the system look, wherever it sits.
    for (QWidget* p = c; p && p != m_window; p = p->parentWidget())
        if (qobject_cast<QCalendarWidget*>(p))
            return false;
    return true;
}

void TWinSkinForm::skinControls()
{
    if (!m_window || !m_data)
        return;
    // Compared against the short class name upper-cased.
    static const QStringList notSkinned = {
        QStringLiteral("TDBCOMBOBOXX"), QStringLiteral("TREPORTPREVIEW"),
        QStringLiteral("TFRDESIGNERPAGE"), QStringLiteral("TFRPBOX")};
    for (QWidget* c : m_window->findChildren<QWidget*>()) {
        if (!shouldSkinControl(c))
            continue;
        // A tag whose last two digits equal DisableTag opts out. Controls already listed are
        // skipped, so rebuilds add none twice.
        if (TSkinManager::tagOf(c) % 100 == m_data->DisableTag || isControlSkinned(c))
            continue;
        // A control the handler takes is recorded, so it is not offered again. Its style is not
        // touched, and unskinControls passes over it.
        if (m_data->OnSkinControl && m_data->OnSkinControl(m_data, c)) {
            m_controls.append({c, c->palette(), c->testAttribute(Qt::WA_SetPalette), {}});
            continue;
        }
        const QString cls = TSkinManager::shortClassName(c);
        if (notSkinned.contains(cls.toUpper()))
            continue;
        std::optional<TSkinControlType> kind;
        const QString listed = m_data->skin3rdKind(cls);
        // A class the data lists goes by that kind alone, even an unknown one.
        if (!listed.isEmpty())
            kind = skin3rdKind(listed); // a listed class never falls to the built-in rules
        else
            kind = builtInKind(c);
        if (!kind || !m_data->SkinControls.contains(*kind))
            continue;
        // Tabs are skinned only when the skin has a Tabs element.
        if (*kind == xcTab && !m_skin->element(QStringLiteral("Tabs")).present)
            continue;
        if (auto* bar = qobject_cast<QStatusBar*>(c))
            bar->setSizeGripEnabled(false);
        // A bare frame with its own style sheet is a drawn shape, not a panel.
        if (*kind == xcPanel && !qobject_cast<QGroupBox*>(c) && !c->styleSheet().isEmpty())
            continue;
        // The palette, whether it was set, and the style sheet are saved before anything changes.
        m_controls.append({c, c->palette(), c->testAttribute(Qt::WA_SetPalette), c->styleSheet()});
        // The sheet is cleared, since with one set Qt draws the widget through a style-sheet style
        // instead of m_style.
        if (!c->styleSheet().isEmpty())
            c->setStyleSheet(QString());
        c->setStyle(m_style);
        c->setPalette(m_style->skinPalette(c->palette()));
        c->setProperty("skinKind", int(*kind));
    }
}

void TWinSkinForm::unskinControls()
{
    for (const SkinnedControl& c : std::as_const(m_controls)) {
        // Controls deleted since, or restyled elsewhere, are skipped.
        if (!c.widget || c.widget->style() != m_style)
            continue;
        c.widget->setStyle(nullptr);
        // An empty palette when the control had none of its own, so it inherits again.
        c.widget->setPalette(c.hadPalette ? c.palette : QPalette());
        if (!c.styleSheet.isEmpty())
            c.widget->setStyleSheet(c.styleSheet);
        c.widget->setProperty("skinKind", QVariant());
    }
    m_controls.clear();
    // The style also reached children of the skinned controls; none may keep it once it goes.
    if (m_window)
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (w->style() == m_style)
                w->setStyle(nullptr);
}

bool TWinSkinForm::isControlSkinned(const QWidget* control) const
{
    // Linear in the number of skinned controls, and called for every child by skinControls.
    for (const SkinnedControl& c : m_controls)
        if (c.widget == control)
            return true;
    return false;
}

QList<QWidget*> TWinSkinForm::skinnedControls() const
{
    QList<QWidget*> list;
    for (const SkinnedControl& c : m_controls)
        if (c.widget)
            list.append(c.widget);
    return list;
}

bool TWinSkinForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only while framed. On resize the width is held first, then the mask follows the new size.
    if (watched == m_window && m_frame) {
        switch (event->type()) {
        case QEvent::Resize:
            holdWidth();
            m_frame->relayout();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
        case QEvent::WindowIconChange:
            m_frame->update();
            break;
        default:
            break;
        }
    }
    // No event is consumed here.
    return QObject::eventFilter(watched, event);
}

} // namespace skins
