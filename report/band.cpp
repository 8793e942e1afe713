/*
 * Keeps a band's pixel bounds and its size object (height and width values) in step in both
 * directions. The size object writes its pixels back through the band's setBounds, keeping left
 * and top. The band's setBounds stores new pixels into the size object, except while loading, when
 * only the height is remembered for finishLoading. A band owns its child band and takes its
 * report's zoom when it joins one.
 */
#include "report/band.h"

namespace report {

namespace {

constexpr int newBandHeight = 40;

} // namespace

TReportBandSize::TReportBandSize(TReportCustomBand& band) : TReportControlSize(band, 2)
{}

TReportAxis TReportBandSize::axisOf(std::size_t index) const
{
    return index == HeightIndex ? TReportAxis::Vertical : TReportAxis::Horizontal;
}

void TReportBandSize::pushBounds()
{
    m_control.setBounds(m_control.left(), m_control.top(), pixels(WidthIndex), pixels(HeightIndex));
}

TReportCustomBand::TReportCustomBand(TReportControl* parent, TReportBandType type)
    : TReportBasePanel(nullptr), m_size(*this), m_bandType(type)
{
    // Set before the band joins a parent, so finishLoading can tell an untouched default height
    // from a stored one.
    setBounds(0, 0, 0, newBandHeight);
    setParentControl(parent);
}

TReportCustomBand::~TReportCustomBand()
{
    delete m_childBand.data();
}

void TReportCustomBand::setHasChild(bool on)
{
    if (on == hasChild())
        return;
    if (!on) {
        // The QPointer turns null once the band is deleted, so hasChild() then reads false.
        delete m_childBand.data();
        return;
    }
    if (TReportBasePanel* report = reportPanel())
        m_childBand = new TReportBand(report, rbChild);
}

void TReportCustomBand::setBounds(int left, int top, int width, int height)
{
    if (isLoading()) {
        m_pendingHeight = height;
    } else if (!m_size.parentUpdating()) {
        m_size.storePixels(TReportBandSize::HeightIndex, height);
        m_size.storePixels(TReportBandSize::WidthIndex, width);
    }
    moveTo(left, top, width, height);
}

void TReportCustomBand::finishLoading()
{
    TReportBasePanel::finishLoading();
    m_size.updateParentBounds();
    // The stored height wins only over the untouched default: a pending 120 with height 40 gives
    // setHeight(120); a height already changed by updateParentBounds is kept.
    if (height() == newBandHeight && m_pendingHeight > 0 && m_pendingHeight != newBandHeight)
        setHeight(m_pendingHeight);
}

void TReportCustomBand::reportLinksChanged(TReportBasePanel* oldReport)
{
    TReportBasePanel::reportLinksChanged(oldReport);
    TReportBasePanel* report = reportPanel();
    if (!report || report == oldReport)
        return;
    // Pixels follow the zoom of the report the band is shown in.
    setPanelZoom(report->panelZoom());
    // Zoom is set before updateParentBounds so the pixels come from the new report's zoom.
    m_size.setZoom(report->panelZoom());
    if (!isLoading())
        m_size.updateParentBounds();
    report->bandJoined(*this);
}

} // namespace report
