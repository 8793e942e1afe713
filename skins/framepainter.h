#pragma once

#include "skins/skindescription.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <utility>

class QPainter;

namespace skins {

/// The face of window titles.
QFont titleFont();

/// The thickness of the painted frame on each side: the size of its active bitmap across.
QMargins frameMarginsOf(const SkinDescription& skin);

/// Where each caption button a window shows lies, in window coordinates, on a window `width`
/// wide with these hints: a button whose box the window lacks is left out, and one that would
/// cover a button placed before it moves along its edge past that button, so every button shown
/// has a place of its own and a click on its glyph reaches it.
QList<std::pair<QRect, const CaptionButton*>>
captionButtonRects(const QList<CaptionButton>& buttons, int width, Qt::WindowFlags hints);

/// What a window's frame is painted with.
struct FrameState
{
    QSize size;
    QMargins margins;
    bool active = true;
    QString title;
    QIcon icon;
    Qt::WindowFlags hints;
    QPoint mouse{-1, -1};                   // for the mouse-over frame of a caption button
    const CaptionButton* pressed = nullptr; // the button held down
};

/// The frame's four sides, the icon, the title and the caption buttons.
void paintFrame(QPainter& painter, const SkinDescription& skin, const QList<CaptionButton>& buttons,
                const FrameState& state);

} // namespace skins
