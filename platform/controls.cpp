/*
 * Small widgets and edit helpers built on Qt widgets. TImage draws its picture and reports a left
 * click only when the press and the release both land on it. TUpDown keeps a clamped position that
 * it reads from, and writes back into, an associated edit, which it also watches through an event
 * filter for the Up and Down keys. TStatusBar places label panels from fixed widths on every
 * resize. The free functions give a QLineEdit a painted border, a first-line-only validator and a
 * caret that goes back to the start.
 */
#include "platform/controls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QValidator>
#include <algorithm>

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    // With auto size on, a null picture leaves the size as it was rather than shrinking the
    // control to nothing.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void TImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TImage::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // Turning auto size on takes the current picture's size at once; turning it off keeps whatever
    // size the control has.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Smooth filtering is only worth its cost when the image is scaled; unscaled, it is drawn
    // pixel for pixel from the top-left corner and clipped by the control.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
    if (m_stretch)
        painter.drawImage(rect(), m_picture);
    else
        painter.drawImage(QPoint(0, 0), m_picture);
}

TShape::TShape(QWidget* parent) : QWidget(parent)
{}

void TShape::setBrushColour(const QColor& colour)
{
    m_brush = colour;
    update();
}

void TShape::setPenColour(const QColor& colour)
{
    m_pen = colour;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_brush);
    painter.setPen(m_pen);
    // The outline rectangle is one pixel smaller on the right and bottom so a one-pixel pen stays
    // inside the widget: for a 50x20 shape the line reaches column 49 and row 19.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    // Any press other than a left one clears the flag, so a left press, then a right press, then a
    // left release gives no click.
    m_pressed = event->button() == Qt::LeftButton;
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared on every release, whichever button, so one press gives at most one
    // click, and releasing outside the control cancels it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        // Auto-repeat makes a held arrow emit clicked again and again, each emission one step.
        b->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    resize(16, 20);
}

void TUpDown::setAssociate(QLineEdit* edit)
{
    // The filter comes off the previous edit so that edit keeps its own Up and Down keys once
    // another edit, or none, takes its place.
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
}

void TUpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    // The current position is pulled into the new range: position 50 under setRange(0, 10) becomes
    // 10.
    m_position = std::clamp(m_position, m_min, m_max);
}

void TUpDown::step(int direction)
{
    // The edit's text is the truth when it holds a number; otherwise the last position is.
    if (m_associate) {
        bool ok = false;
        const int typed = m_associate->text().trimmed().toInt(&ok);
        if (ok)
            m_position = std::clamp(typed, m_min, m_max);
    }
    // With range 0..10, an edit holding " 12 " gives 10, and plus one is clamped to 10 again, so
    // the edit shows "10". An edit holding "abc" keeps the last position, say 4, and shows "5".
    m_position = std::clamp(m_position + direction, m_min, m_max);
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

// The up arrow takes the upper half, the down arrow the rest.
void TUpDown::resizeEvent(QResizeEvent*)
{
    // Integer halving gives the odd pixel to the down arrow: at height 21 the up arrow gets 10
    // rows and the down arrow 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from reaching the edit itself; every other event, and
            // these keys sent to any other watched object, pass on.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TStatusBar::TStatusBar(const std::vector<int>& panelWidths, QWidget* parent)
    : QWidget(parent), m_widths(panelWidths)
{
    setFocusPolicy(Qt::NoFocus);
    // One sunken label per width. Plain text means a panel never treats what it is given as
    // markup.
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        m_panels.push_back(panel);
    }
    layoutPanels();
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    // at() throws std::out_of_range for an index outside the panels.
    m_panels.at(static_cast<std::size_t>(index))->setText(text);
}

QString TStatusBar::panelText(int index) const
{
    return m_panels.at(static_cast<std::size_t>(index))->text();
}

void TStatusBar::setPanelAlignment(int index, Qt::Alignment alignment)
{
    // Vertical centring is always added, so callers pass only the horizontal part.
    m_panels.at(static_cast<std::size_t>(index))->setAlignment(alignment | Qt::AlignVCenter);
}

void TStatusBar::resizeEvent(QResizeEvent*)
{
    layoutPanels();
}

void TStatusBar::layoutPanels()
{
    int x = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        const bool last = i + 1 == m_panels.size();
        // With widths {100, 50} on a bar 400 wide, the first panel spans 0..100 and the last
        // 100..400. On a bar 120 wide the last panel keeps its 50 and reaches past the right edge.
        // Panels start at y 2, and their height is clamped at 0.
        const int w = last ? std::max(m_widths[i], width() - x) : m_widths[i];
        m_panels[i]->setGeometry(x, 2, w, std::max(0, height() - 2));
        x += w;
    }
}

namespace {

class FirstLineOnly : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        // Either a carriage return or a line feed ends the first line, so "ab\r\ncd" and "ab\ncd"
        // both keep "ab", and a caret at 5 moves to 2. The result is always Acceptable: input is
        // cut, never refused.
        const auto breakAt = std::find_if(input.cbegin(), input.cend(),
                                          [](QChar c) { return c == u'\r' || c == u'\n'; });
        const qsizetype lineBreak = breakAt - input.cbegin();
        if (lineBreak < input.size()) {
            input.truncate(lineBreak);
            pos = std::min(pos, int(lineBreak));
        }
        return Acceptable;
    }
};

} // namespace

namespace {

class FlatBorder : public QObject
{
public:
    // Parented to the edit, the filter is deleted with it.
    FlatBorder(QLineEdit* edit, const QColor& colour) : QObject(edit), m_colour(colour) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The edit paints itself first, the line goes over its edge.
        auto* edit = static_cast<QLineEdit*>(watched);
        // Returning true after this stops the same paint event from being handled again and
        // painted over the line.
        edit->event(event);
        QPainter painter(edit);
        painter.setPen(m_colour);
        painter.drawRect(edit->rect().adjusted(0, 0, -1, -1));
        return true;
    }

private:
    QColor m_colour;
};

} // namespace

void setFlatBorder(QLineEdit* edit, const QColor& colour)
{
    edit->setFrame(false);
    // A one-pixel margin keeps the text clear of the line drawn over the edit's edge, and the
    // white base fills the space the frame used to take.
    edit->setTextMargins(1, 1, 1, 1);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    edit->setPalette(palette);
    edit->installEventFilter(new FlatBorder(edit, colour));
}

void applyEditRules(QLineEdit* edit)
{
    edit->setValidator(new FirstLineOnly(edit));
    // Setting a text leaves the caret at its end; without the focus the caret is the
    // program's alone, so it goes back to the start, where the platform's edits put it.
    // The window's focus widget, not hasFocus(): a window the system has not activated (a
    // frameless skinned one, say) still types into its focus widget, and its caret is the user's.
    const auto toStart = [edit] {
        const QWidget* focus = edit->window()->focusWidget();
        const bool typedInto =
            focus && (focus == edit || focus == edit->focusProxy() || focus->focusProxy() == edit);
        // The check on the current position also ends the loop this starts: moving the caret to 0
        // emits cursorPositionChanged again, which then finds it already at 0.
        if (!typedInto && edit->cursorPosition() != 0)
            edit->setCursorPosition(0);
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, toStart);
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, toStart);
}

int textWidth(const QFont& font, const QString& text)
{
    // horizontalAdvance is the distance the pen moves across the text, which can differ from the
    // width the drawn glyphs cover.
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace platform
