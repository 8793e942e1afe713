/*
 * Paints a skinned window frame and places its caption buttons. frameMarginsOf takes each side's
 * thickness from its active bitmap. paintFrame fills the button face and draws the four sides
 * through drawSkinElement, then the icon, the elided title and each button in its normal,
 * mouse-over or pressed frame. Painting and hit-testing both use captionButtonRects, so a click
 * finds the button drawn under it.
 */
#include "skins/framepainter.h"

#include "platform/fonts.h"
#include "skins/skinstyle.h"

#include <QPainter>
#include <algorithm>

namespace skins {

namespace {

// One frame of the strip: a 48x14 image of 3 frames gives 16x14. A button without a bitmap still
// takes a 16x14 slot.
QSize buttonSize(const CaptionButton& b)
{
    if (b.image.isNull())
        return {16, 14};
    return {b.image.width() / std::max(b.frames, 1), b.image.height()};
}

constexpr int kButtonGap = 2;

} // namespace

QFont titleFont()
{
    // One face for the Latin and the Chinese characters of a title: a window font without
    // Chinese would make Qt look for a second one, which was a noticeable part of the start.
    return platform::songti(12, true);
}

QMargins frameMarginsOf(const SkinDescription& skin)
{
    const auto thickness = [](const FrameSide& s, bool across) {
        const QImage f = s.frame(true);
        return f.isNull() ? 0 : across ? f.height() : f.width();
    };
    return QMargins(thickness(skin.left, false), thickness(skin.top, true),
                    thickness(skin.right, false), thickness(skin.bottom, true));
}

QList<std::pair<QRect, const CaptionButton*>>
captionButtonRects(const QList<CaptionButton>& buttons, int width, Qt::WindowFlags hints)
{
    QList<std::pair<QRect, const CaptionButton*>> rects;
    for (const CaptionButton& b : buttons) {
        if ((b.visibility == 1 || b.action == caMaximize) &&
            !(hints & Qt::WindowMaximizeButtonHint))
            continue;
        if ((b.visibility == 2 || b.action == caMinimize) &&
            !(hints & Qt::WindowMinimizeButtonHint))
            continue;
        const QSize size = buttonSize(b);
        const bool fromLeft = b.align == 0;
        // Right-aligned buttons measure x to their right side: on a window 300 wide, x 20 and 16
        // pixels wide give left 264.
        QRect r(fromLeft ? b.x : width - b.x - size.width(), b.y, size.width(), size.height());
        // Away from its edge, past every button it would cover.
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [placed, other] : std::as_const(rects)) {
                if (!r.intersects(placed))
                    continue;
                // Each move puts the button strictly further from its edge, past the button it
                // covered. From the left, a button over one at 10..25 goes to 28. The outer loop
                // repeats until a pass moves nothing, because the new place may cover another
                // button placed earlier.
                r.moveLeft(fromLeft ? placed.right() + 1 + kButtonGap
                                    : placed.left() - kButtonGap - r.width());
                moved = true;
            }
        }
        rects.append({r, &b});
    }
    return rects;
}

void paintFrame(QPainter& p, const SkinDescription& skin, const QList<CaptionButton>& buttons,
                const FrameState& state)
{
    const QMargins& m = state.margins;
    const int width = state.size.width();
    const int height = state.size.height();
    p.fillRect(QRect(QPoint(0, 0), state.size), skin.buttonFace());
    // Sides across the window keep topHeight and botHeight pixels at their left and right ends.
    // Sides down the window keep them at top and bottom. The middle tiles when the side does not
    // stretch.
    const auto side = [&](const FrameSide& s, const QRect& r, bool across) {
        SkinElement e;
        e.image = s.frame(state.active);
        e.tile = !s.stretch;
        if (across) {
            e.leftWidth = s.topHeight;
            e.rightWidth = s.botHeight;
        } else {
            e.topHeight = s.topHeight;
            e.bottomHeight = s.botHeight;
        }
        drawSkinElement(&p, r, e, 0);
    };
    side(skin.left, QRect(0, m.top(), m.left(), height - m.top() - m.bottom()), false);
    side(skin.right, QRect(width - m.right(), m.top(), m.right(), height - m.top() - m.bottom()),
         false);
    side(skin.bottom, QRect(0, height - m.bottom(), width, m.bottom()), true);
    side(skin.top, QRect(0, 0, width, m.top()), true);

    const QList<std::pair<QRect, const CaptionButton*>> placed =
        captionButtonRects(buttons, width, state.hints);
    // Icon, then the title between it and the caption buttons.
    const QRect iconRect(m.left() + 2, (m.top() - 16) / 2, 16, 16);
    if (!state.icon.isNull())
        state.icon.paint(&p, iconRect);
    // The title ends before the right frame and textRightClip, or 4 pixels before the leftmost
    // right-aligned button, whichever is further left.
    int rightEnd = width - m.right() - skin.textRightClip;
    for (const auto& [r, b] : placed)
        if (b->align != 0)
            rightEnd = std::min(rightEnd, r.left() - 4);
    const int textLeft = iconRect.right() + 6 + skin.textShift;
    const QRect text(textLeft, skin.textShiftVert, rightEnd - textLeft, m.top());
    p.setFont(titleFont());
    p.setPen(skin.colour(state.active ? QStringLiteral("TitleTextActive")
                                      : QStringLiteral("TitleTextNoActive"),
                         state.active ? Qt::white : Qt::lightGray));
    const Qt::Alignment align = skin.textAlignment == 1   ? Qt::AlignHCenter
                                : skin.textAlignment == 2 ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    // When buttons crowd the title the width can go negative; eliding to 0 then draws nothing.
    p.drawText(text, int(align | Qt::AlignVCenter),
               p.fontMetrics().elidedText(state.title, Qt::ElideRight, std::max(text.width(), 0)));

    for (const auto& [r, b] : placed) {
        if (b->image.isNull())
            continue;
        // Frame 2 shows only while the pressed button is still under the mouse, 1 shows on
        // mouse-over, and 0 otherwise. Clamping to frames - 1 makes a one-frame button look the
        // same in every state.
        const int frame = state.pressed == b && r.contains(state.mouse) ? 2
                          : r.contains(state.mouse)                     ? 1
                                                                        : 0;
        const int fw = b->image.width() / std::max(b->frames, 1);
        p.drawImage(r.topLeft(),
                    b->image.copy(std::min(frame, b->frames - 1) * fw, 0, fw, r.height()));
    }
}

} // namespace skins
