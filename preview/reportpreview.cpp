/*
 * Shows one page of a report printer's run in a scrolling view. TReportPreview sizes a
 * TReportPreviewImage sheet from the paper size, the zoom and the printer's axis factors, puts it
 * in a client widget and moves it by the two scroll bars' values. The sheet asks the printer for
 * its page through LoadPage and paints it with a frame, a shadow, the printable area and the
 * fields outside it. The printer sends page-available and progress messages to the view, which
 * reloads the shown page once it is stored and passes both messages to the owner's callbacks.
 * Without a printer, paging does nothing and sizing falls back to a letter sheet.
 */
#include "preview/reportpreview.h"

#include "platform/emfpicture.h"
#include "platform/messages.h"
#include "report/reportmessages.h"
#include "report/reportprinter.h"
#include "report/units.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace preview {

using report::TReportPrinter;

TReportPreviewImage::TReportPreviewImage(QWidget* parent) : QWidget(parent)
{
    resize(100, 50);
}

TReportPreviewImage::~TReportPreviewImage() = default;

// The old picture is dropped before page n is asked for. A page not yet stored leaves the sheet
// blank with m_pageNumber set, so the view's page-available handler can load that same number
// later.
void TReportPreviewImage::LoadPage(int n)
{
    m_pageNumber = n;
    m_picture.reset();
    if (m_printer)
        m_picture = m_printer->GetPage(n);
    repaint();
}

void TReportPreviewImage::paintEvent(QPaintEvent*)
{
    // Until the page arrives the view's background shows through.
    if (!m_picture)
        return;
    const int w = width();
    const int h = height();
    QPainter p(this);
    // The white fill keeps column and row 0 for the frame, and the last three columns and rows for
    // the frame's far side and the two-pixel shadow.
    p.fillRect(QRect(1, 1, w - 4, h - 4), Qt::white);
    // The picture is stretched over the whole widget, so the frame and the shadow are drawn over
    // its edges.
    m_picture->play(p, QRect(0, 0, w, h));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // For example, with w = 104 the frame's right side is column 101, and the shadow bars below
    // fill columns 102–103 and rows h−2 to h−1, each starting 2 pixels in.
    const QPoint frame[] = {{0, 0}, {0, h - 3}, {w - 3, h - 3}, {w - 3, 0}, {0, 0}};
    p.drawPolyline(frame, 5);
    p.fillRect(QRect(w - 2, 2, 2, h - 2), Qt::black);
    p.fillRect(QRect(2, h - 2, w - 2, 2), Qt::black);
    paintPrintableArea(p);
}

void TReportPreviewImage::paintPrintableArea(QPainter& p) const
{
    // Drawn over the page picture on screen only: the stored page stays as printed.
    if (!m_printer || m_printer->paperWidth() <= 0 || m_printer->paperLength() <= 0)
        return;
    const std::optional<report::TTenthsRect> area = m_printer->printableArea();
    if (!area)
        return;
    // The picture fills the sheet, so the page's tenths scale to the sheet's pixels.
    const qreal sx = static_cast<qreal>(width()) / m_printer->paperWidth();
    const qreal sy = static_cast<qreal>(height()) / m_printer->paperLength();
    const auto onSheet = [sx, sy](const report::TTenthsRect& r) {
        return QRectF(static_cast<qreal>(r.leftTenths) * sx, static_cast<qreal>(r.topTenths) * sy,
                      static_cast<qreal>(r.widthTenths) * sx,
                      static_cast<qreal>(r.heightTenths) * sy);
    };
    p.setBrush(Qt::NoBrush);
    // An empty area skips only the dashed outline; the fields outside it are still boxed.
    if (!area->isEmpty()) {
        p.setPen(QPen(printableAreaColor(), 0, Qt::DashLine));
        p.drawRect(onSheet(*area));
    }
    // A cosmetic pen stays 2 pixels wide whatever transform the painter has.
    QPen outline(fieldOutsideColor(), 2);
    outline.setCosmetic(true);
    p.setPen(outline);
    for (const report::TFieldOutside& field : m_printer->fieldsOutside(m_pageNumber))
        p.drawRect(onSheet(field.box));
}

// The sheet is a child of the client widget, which shrinks to leave room for the scroll bars, so a
// sheet scrolled past the client's edges is clipped there.
TReportPreview::TReportPreview(QWidget* parent)
    : QWidget(parent), m_client(new QWidget(this)), m_sheet(new TReportPreviewImage(m_client)),
      m_horz(new QScrollBar(Qt::Horizontal, this)), m_vert(new QScrollBar(Qt::Vertical, this)),
      m_corner(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_sheet->move(0, 0);
    for (QScrollBar* bar : {m_horz, m_vert}) {
        bar->setTracking(true);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        // Each value change, from a drag while tracking or from setValue, moves the sheet at once.
        connect(bar, &QScrollBar::valueChanged, this, [this] { placeSheet(); });
    }
    m_corner->hide();
    resize(250, 250);
}

TReportPreview::~TReportPreview()
{
    detachPrinter();
}

void TReportPreview::detachPrinter()
{
    // Both are cleared only while this view is still the printer's target, so a printer since
    // attached to another view keeps that view's connection.
    if (m_printer && m_printer->notificationTarget() == this) {
        // Clearing the flag first lets the printer stop a run that is still generating.
        m_printer->setPreviewing(false);
        m_printer->setNotificationTarget(nullptr);
    }
}

void TReportPreview::forgetPrinter()
{
    m_printer = nullptr;
    m_sheet->setPrinter(nullptr);
}

void TReportPreview::AttachPrinter(TReportPrinter* printer)
{
    detachPrinter();
    m_printer = printer;
    m_sheet->setPrinter(printer);
    if (printer) {
        printer->setNotificationTarget(this);
        printer->setPreviewing(true);
    }
    // When page 1 is already shown, or the printer has no pages yet, this call returns without
    // loading anything; the LoadPage call after it loads page 1 in either case.
    setPageNumber(1);
    m_sheet->LoadPage(1);
    // The sheet now waits for page 1 whatever was shown before, so its page-available
    // message must be recognised as the shown page's.
    m_pageNumber = 1;
    update();
}

void TReportPreview::setPageNumber(int page)
{
    // Page 1 of a printer that has stored no pages is refused here; it is loaded later through the
    // page-available message.
    if ((page == m_pageNumber && m_sheet->picture()) || page <= 0 || !m_printer ||
        page > m_printer->pageCount())
        return;
    m_sheet->LoadPage(page);
    m_pageNumber = page;
    // A new page is always shown from its top left corner.
    m_vert->setValue(0);
    m_horz->setValue(0);
}

void TReportPreview::setZoom(int zoom)
{
    if (zoom < MinZoom || zoom > MaxZoom)
        return;
    m_zoomState = report::zsZoomOther;
    m_zoom = zoom;
    LayoutImage();
}

void TReportPreview::LayoutImage()
{
    int w;
    int h;
    if (m_printer) {
        // The sheet's size is the paper size ÷ 100 × zoom percent × the axis factor, plus 4 for
        // the frame and the shadow. For example, a width of 2100 at zoom 50 with a factor of 0.1
        // gives 105, so w = 109.
        w = report::roundHalfEven(m_printer->paperWidth() / 100.0L * m_zoom *
                                  m_printer->HorzFactor()) +
            4;
        h = report::roundHalfEven(m_printer->paperLength() / 100.0L * m_zoom *
                                  m_printer->VertFactor()) +
            4;
    } else {
        // A letter sheet, its millimetres taken as pixels.
        w = report::roundHalfEven(215.9L / 100 * m_zoom) + 4;
        h = report::roundHalfEven(279.4L / 100 * m_zoom) + 4;
    }
    m_sheet->resize(w, h);
    // An axis is centred only while the sheet fits in it. For example, a 600-pixel view and a
    // 220-pixel sheet give x = 190; a larger sheet starts at 0 and the bar scrolls the rest.
    m_sheetPos = QPoint(w < width() ? (width() - w) / 2 : 0, h < height() ? (height() - h) / 2 : 0);
    layoutScrollBars();
    // The ranges are set before the values go back to 0. setValue signals only on a change, so
    // placeSheet is called explicitly.
    m_horz->setValue(0);
    m_vert->setValue(0);
    placeSheet();
}

namespace {

// view ÷ page × percent, rounded; a page of no size (no printer installed) gives a value the
// zoom refuses.
int fitZoom(int view, long double page, int percent)
{
    if (page <= 0)
        return 0;
    // For example, a view of 800 pixels, a page of 1000 and 95 % give a zoom of 76.
    return report::roundHalfEven(view / page * percent);
}

} // namespace

void TReportPreview::ZoomToFit()
{
    int zw;
    int zh;
    if (m_printer) {
        // Each axis fits at 95 % of the view; the smaller zoom keeps the whole page in view. For
        // example, 86 across and 44 down give 44.
        zw = fitZoom(width(), m_printer->DeviceWidth(m_printer->paperWidth()), 95);
        zh = fitZoom(height(), m_printer->DeviceHeight(m_printer->paperLength()), 95);
    } else {
        zw = fitZoom(width(), 215.9L, 95);
        zh = fitZoom(height(), 279.4L, 95);
    }
    // setZoom ignores a zoom outside the allowed range, such as 0 for a page of no size, and keeps
    // the old zoom.
    setZoom(std::min(zw, zh));
    LayoutImage();
    // This is set last because setZoom resets the state to zsZoomOther.
    m_zoomState = report::zsZoomToFit;
}

void TReportPreview::ZoomToWidth()
{
    if (m_printer)
        setZoom(fitZoom(width(), m_printer->DeviceWidth(m_printer->paperWidth()), 90));
    else
        setZoom(fitZoom(width(), 215.9L, 95));
    LayoutImage();
    m_zoomState = report::zsZoomToWidth;
}

// Runs on each resize and focus-in; a fixed zoom keeps its percent and is only laid out again.
void TReportPreview::ApplyZoomState()
{
    if (m_zoomState == report::zsZoomToFit)
        ZoomToFit();
    else if (m_zoomState == report::zsZoomToWidth)
        ZoomToWidth();
    LayoutImage();
}

int TReportPreview::horzRange() const
{
    return m_sheetPos.x() + m_sheet->width();
}

int TReportPreview::vertRange() const
{
    return m_sheetPos.y() + m_sheet->height();
}

QSize TReportPreview::clientSize() const
{
    return m_client->size();
}

void TReportPreview::layoutScrollBars()
{
    // The bar thickness is taken from the current style.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int rangeX = horzRange();
    const int rangeY = vertRange();
    // A bar shows when its range exceeds the client; one bar showing shrinks the other axis.
    bool needV = rangeY > height();
    bool needH = rangeX > width() - (needV ? barWidth : 0);
    // A horizontal bar takes height from the vertical axis. For example, in a 500 × 500 view with
    // 16-pixel bars, rangeX 600 and rangeY 490, needH turns on and then needV does too, since 490
    // > 484.
    if (needH && !needV)
        needV = rangeY > height() - barWidth;
    const int cw = std::max(0, width() - (needV ? barWidth : 0));
    const int ch = std::max(0, height() - (needH ? barWidth : 0));
    m_client->setGeometry(0, 0, cw, ch);
    m_vert->setGeometry(cw, 0, barWidth, ch);
    m_horz->setGeometry(0, ch, cw, barWidth);
    m_corner->setGeometry(cw, ch, barWidth, barWidth);
    m_vert->setVisible(needV);
    m_horz->setVisible(needH);
    m_corner->setVisible(needV && needH);

    struct Axis
    {
        QScrollBar* bar;
        int range;
        int visible;
    };
    for (const Axis& a : {Axis{m_horz, rangeX, cw}, Axis{m_vert, rangeY, ch}}) {
        // Smooth scrolling: nine tenths of the client a page, a tenth of that a line.
        const int page = a.visible * 9 / 10;
        // The maximum is the far edge minus the visible part, and 0 when the sheet fits.
        a.bar->setRange(0, std::max(0, a.range - a.visible));
        a.bar->setPageStep(std::max(1, page));
        a.bar->setSingleStep(std::max(1, page / 10));
    }
}

void TReportPreview::placeSheet()
{
    // The sheet's position is its centred place minus the current scroll offsets.
    m_sheet->move(m_sheetPos - QPoint(m_horz->value(), m_vert->value()));
}

bool TReportPreview::event(QEvent* event)
{
    if (event->type() == report::CM_PAGEAVAILABLE) {
        // For this message wParam holds the page number.
        const int n = static_cast<int>(static_cast<report::TReportMessage*>(event)->wParam());
        // A page the store cannot give back is reported like any handler's error; the owner
        // hears of the page all the same.
        platform::guarded([&] {
            // The sheet is reloaded only when the message is for the shown page, no picture is
            // held yet, and the sheet's page number is within the store's page count.
            if (n == m_pageNumber && m_printer && !m_sheet->picture() &&
                m_sheet->pageNumber() <= m_printer->pageStore().pageCount())
                m_sheet->LoadPage(m_sheet->pageNumber());
        });
        if (m_onPageAvailable)
            platform::guarded([&] { m_onPageAvailable(this, n); });
        // Both report messages are consumed here and never reach QWidget::event.
        return true;
    }
    if (event->type() == report::CM_PROGRESSUPDATE) {
        const int p = static_cast<int>(static_cast<report::TReportMessage*>(event)->wParam());
        if (m_onProgressUpdate)
            platform::guarded([&] { m_onProgressUpdate(this, p); });
        return true;
    }
    return QWidget::event(event);
}

void TReportPreview::resizeEvent(QResizeEvent*)
{
    ApplyZoomState();
}

void TReportPreview::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ApplyZoomState();
}

void TReportPreview::wheelEvent(QWheelEvent* event)
{
    // The wheel scrolls the vertical bar unless only the horizontal bar is visible.
    QScrollBar* bar = m_vert->isVisible() || !m_horz->isVisible() ? m_vert : m_horz;
    QApplication::sendEvent(bar, event);
}

} // namespace preview
