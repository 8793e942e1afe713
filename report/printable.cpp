/*
 * A printable control keeps its box both as pixel bounds on the control and as tenths of a
 * millimetre in its TReportPrintableSize, which pushes its own pixel values back through
 * pushBounds. setBounds feeds pixel changes into the size unless the size is itself pushing, and
 * re-places band-aligned controls afterwards. While loading, non-zero bounds are parked in
 * m_pending and restored by finishLoading. A run calls BeginOutput, then PrintAt for each band,
 * then EndOutput; PrintAt converts the size's tenths to device pixels and paintFrame fills one
 * rectangle per enabled side.
 */
#include "report/printable.h"

#include "platform/emf.h"
#include "report/reporttarget.h"

namespace report {

TReportPrintableSize::TReportPrintableSize(TReportPrintable& printable)
    : TReportControlSize(printable, 4)
{}

TReportAxis TReportPrintableSize::axisOf(std::size_t index) const
{
    return index == LeftIndex || index == WidthIndex ? TReportAxis::Horizontal
                                                     : TReportAxis::Vertical;
}

void TReportPrintableSize::pushBounds()
{
    // Passes the values in setBounds order (left, top, width, height), not in the Values order
    // (Height, Left, Top, Width).
    m_control.setBounds(pixels(LeftIndex), pixels(TopIndex), pixels(WidthIndex),
                        pixels(HeightIndex));
}

TReportPrintable::TReportPrintable(TReportControl* parent) : TReportControl(nullptr), m_size(*this)
{
    // No parent is attached yet and band alignment is off, so this only stores the starting box.
    setBounds(0, 0, 10, 10);
    setParentControl(parent);
}

void TReportPrintable::setAlignment(TReportAlignment alignment)
{
    m_alignment = alignment;
    // The alignment is always stored, but it moves the control only when band alignment is on.
    if (m_alignToBand)
        realignToBand();
}

void TReportPrintable::setAlignToBand(bool on)
{
    m_alignToBand = on;
    if (on)
        realignToBand();
}

void TReportPrintable::setBounds(int left, int top, int width, int height)
{
    // While loading, a coordinate of 0 counts as "none arrived", so a real 0 cannot replace an
    // earlier pending value.
    if (isLoading()) {
        if (left != 0)
            m_pending.left = left;
        if (top != 0)
            m_pending.top = top;
        if (width != 0)
            m_pending.width = width;
        if (height != 0)
            m_pending.height = height;
        // Moves the control without storing tenths; finishLoading settles the size later.
        moveTo(left, top, width, height);
        return;
    }
    applyBounds(left, top, width, height);
    // Skipped while the size is pushing its own bounds into the control.
    if (m_alignToBand && !m_size.parentUpdating())
        realignToBand();
}

void TReportPrintable::applyBounds(int left, int top, int width, int height)
{
    // A push from the size already comes from its tenths; storing its rounded pixels back would
    // replace them.
    if (!m_size.parentUpdating()) {
        m_size.storePixels(TReportPrintableSize::HeightIndex, height);
        m_size.storePixels(TReportPrintableSize::WidthIndex, width);
        m_size.storePixels(TReportPrintableSize::TopIndex, top);
        m_size.storePixels(TReportPrintableSize::LeftIndex, left);
    }
    moveTo(left, top, width, height);
}

bool TReportPrintable::takesPart() const
{
    // A hidden control counts as taking part even when it is disabled.
    return m_enabled || !isVisible();
}

void TReportPrintable::realignToBand()
{
    const TReportControl* band = parentControl();
    // Without a band, or while loading, the control stays where it is.
    if (!band || isLoading())
        return;
    int left = this->left();
    switch (m_alignment) {
    case taLeftJustify:
        left = 0;
        break;
    case taRightJustify:
        // Example: band width 500 and control width 120 give 380 when right-justified and (500 −
        // 120) / 2 = 190 when centred; integer division truncates toward zero, so a wider control
        // gives a negative left.
        left = band->width() - width();
        break;
    case taCenter:
        left = (band->width() - width()) / 2;
        break;
    }
    // Uses applyBounds rather than setBounds, so this does not call realignToBand again.
    applyBounds(left, top(), width(), height());
}

void TReportPrintable::BeginOutput(TReportOutput& output)
{
    // The output is only borrowed for the run; EndOutput drops it.
    m_output = &output;
    m_printing = true;
}

void TReportPrintable::PrintAt(int ox, int oy)
{
    if (!m_output || !m_output->canvas() || !m_frame.hasAnySide())
        return;
    const TReportDevice& device = m_output->device();
    // Band origin plus the box's own offset, e.g. ox 100 and leftTenths 25 give 125; the right and
    // bottom edges add the width and height before conversion.
    const long double left = ox + m_size.leftTenths();
    const long double top = oy + m_size.topTenths();
    paintFrame(*m_output->canvas(), m_frame, device.DeviceX(left), device.DeviceY(top),
               device.DeviceX(left + m_size.widthTenths()),
               device.DeviceY(top + m_size.heightTenths()), device);
}

void TReportPrintable::EndOutput()
{
    m_printing = false;
    // The output lives for one run only.
    m_output = nullptr;
}

void TReportPrintable::finishLoading()
{
    TReportControl::finishLoading();
    m_size.updateParentBounds();
    // Copied and cleared before setBounds runs, so no pending value outlives loading.
    const TReportPendingBounds pending = m_pending;
    m_pending = {};
    // A coordinate still at 0 takes its pending value: left 0 with pending.left 40 becomes 40,
    // while a non-zero left is kept.
    setBounds(left() == 0 ? pending.left : left(), top() == 0 ? pending.top : top(),
              width() == 0 ? pending.width : width(), height() == 0 ? pending.height : height());
}

void TReportPrintable::reportLinksChanged(TReportBasePanel* oldReport)
{
    TReportControl::reportLinksChanged(oldReport);
    TReportBasePanel* report = reportPanel();
    // Takes the new report's zoom only when the report actually changed; while loading,
    // finishLoading recomputes the pixels instead.
    if (report && report != oldReport) {
        m_size.setZoom(report->panelZoom());
        if (!isLoading())
            m_size.updateParentBounds();
    }
}

void paintFrame(platform::DeviceCanvas& canvas, const TReportFrame& frame, int left, int top,
                int right, int bottom, const TReportDevice& device)
{
    // Points to 0.1 mm to device pixels.
    const auto thickness = [&frame](long double factor) {
        // With factor 1, a 1-point frame gives 254 / 72 ≈ 3.53, which rounds to 4.
        int t = roundHalfEven(factor / 72.0L * 254.0L * frame.width);
        // A width of -1, or a positive width that rounds to 0, still draws one pixel.
        if ((t <= 0 && frame.width > 0) || frame.width == -1)
            t = 1;
        return t;
    };
    // v is the thickness of the left and right sides (horizontal extent); t is that of the top and
    // bottom.
    const int v = thickness(device.horzFactor);
    const int t = thickness(device.vertFactor);
    // The sides overlap at the corners, all in the same colour.
    if (frame.drawTop)
        canvas.fillRect(left, top, right, top + t, frame.color);
    if (frame.drawBottom)
        canvas.fillRect(left, bottom - t, right, bottom, frame.color);
    if (frame.drawLeft)
        canvas.fillRect(left, top, left + v, bottom, frame.color);
    if (frame.drawRight)
        canvas.fillRect(right - v, top, right, bottom, frame.color);
}

} // namespace report
