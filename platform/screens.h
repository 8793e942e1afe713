#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace platform {

/// The screen a new window opens on: the active window's, else the primary screen.
QScreen* screenForNewWindow();

/// Where a window of the `wanted` size opens on a screen whose available area is `available`:
/// cut to that area and centred in it, so its title bar and tool bars are on the screen.
QRect openInside(const QSize& wanted, const QRect& available);

/// `frame` moved into `available`; a `resizable` window is also cut to it, one of a fixed size
/// larger than the area keeps its size and starts at the area's top left.
QRect keptInside(const QRect& frame, const QRect& available, bool resizable);

/// Moves a window that is up so that its frame (a window manager's decorations included) lies
/// inside its screen's available area, cutting it to that area when it can be resized.
void keepFrameOnScreen(QWidget& window);

} // namespace platform
