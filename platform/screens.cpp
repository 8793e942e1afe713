/*
 * Picks the screen a new window opens on and computes window rectangles that fit a screen's
 * available area. openInside centres a new window and cuts it to the area. keptInside clamps an
 * existing frame into the area, one axis at a time. keepFrameOnScreen applies keptInside to a
 * shown widget's frame, then turns the result back into client geometry by removing the decoration
 * margins.
 */
#include "platform/screens.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

QScreen* screenForNewWindow()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

QRect openInside(const QSize& wanted, const QRect& available)
{
    const QSize size = wanted.boundedTo(available.size());
    return QRect(available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                              (available.height() - size.height()) / 2),
                 size);
}

QRect keptInside(const QRect& frame, const QRect& available, bool resizable)
{
    const QSize size = resizable ? frame.size().boundedTo(available.size()) : frame.size();
    const auto along = [](int at, int length, int start, int room) {
        // Example: x 1800 with width 400, in an area starting at 0 and 1920 wide, clamps to 1520.
        // A length equal to or wider than the room starts at the area's start.
        return length >= room ? start : std::clamp(at, start, start + room - length);
    };
    return QRect(along(frame.x(), size.width(), available.x(), available.width()),
                 along(frame.y(), size.height(), available.y(), available.height()), size.width(),
                 size.height());
}

void keepFrameOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame))
        return;
    const QRect client = window.geometry();
    // The margins between frame and client are taken off the fitted frame because setGeometry
    // takes the client rectangle, not the frame.
    const QMargins decorations(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
    const bool resizable = window.minimumSize() != window.maximumSize();
    window.setGeometry(keptInside(frame, available, resizable).marginsRemoved(decorations));
}

} // namespace platform
