/*
 * Turns a report's bands into pages on a TReportTarget. GenerateReport clamps impossible margins
 * and runs a TReportRun. Its execute starts the job, lets every printable begin output, and hands
 * the title, detail and summary bands to the controller, which emits each once when the report has
 * no data source. Every band passes through EmitBand, RenderBand and printBand. These call
 * EnsureRoom and StartNewColumn, which open pages through StartNewPage and FinishPage, so headers
 * and footers are emitted from inside the walk. The run keeps the pen in m_x and m_y, counts
 * columns and pages, and pushes page and column numbers into the report's function constants as
 * they change.
 */
#include "report/reportrun.h"

#include "report/band.h"
#include "report/label.h"
#include "report/report.h"
#include "report/reporterror.h"

namespace report {

namespace {

// RenderBand ignores forceNewPage on these bands and turns forceNewColumn on them into a plain
// room check.
bool isPageFurniture(TReportBandType type)
{
    return type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbOverlay;
}

// A function the environment does not define is null here and is skipped, so the run works without
// PAGENUMBER, COLUMNNUMBER or REPORTTITLE.
void setConstant(TReportEvConstant* constant, const QVariant& value)
{
    if (constant)
        constant->value = value;
}

} // namespace

void GenerateReport(TCustomReport& report, TReportTarget& target, bool /*composite*/)
{
    // An unavailable report returns before its margins are touched.
    if (!report.available())
        return;
    TReportPage& page = report.page();
    // e.g. width 2100 with margins 1200 and 1000 gives -100, so both become 0; a result of exactly
    // 0 keeps them.
    if (page.widthTenths() - page.leftMarginTenths() - page.rightMarginTenths() < 0) {
        page.setTenths(TReportPage::LeftMarginIndex, 0);
        page.setTenths(TReportPage::RightMarginIndex, 0);
    }
    if (page.lengthTenths() - page.topMarginTenths() - page.bottomMarginTenths() < 0) {
        page.setTenths(TReportPage::TopMarginIndex, 0);
        page.setTenths(TReportPage::BottomMarginIndex, 0);
    }
    TReportRun run(report, target);
    // The guard lives until this function returns, so it covers execute whether that finishes or
    // throws.
    const TCustomReport::TRunGuard busy(report, run);
    run.execute();
}

TReportRun::TReportRun(TCustomReport& report, TReportTarget& target)
    : m_report(report), m_target(target)
{}

void TReportRun::placeField(TPlacedField field)
{
    // The target receives the report's mapped name, not the name the band was designed with.
    field.name = m_report.fieldName(field.name);
    m_target.placeField(field);
}

int TReportRun::textHeight(platform::DeviceCanvas& canvas, const platform::CanvasFont& font)
{
    // A hit returns without setting the font on the canvas, so callers cannot rely on this call to
    // select it.
    for (const MeasuredHeight& m : m_textHeights) {
        if (m.canvas == &canvas && m.font == font)
            return m.height;
    }
    canvas.setFont(font);
    const int height = canvas.textExtent(QStringLiteral("W")).height();
    m_textHeights.push_back({&canvas, font, height});
    return height;
}

void TReportRun::cancel()
{
    m_cancelled = true;
    m_target.CancelJob();
}

bool TReportRun::cancelled() const
{
    return m_cancelled || m_target.cancelled();
}

void TReportRun::execute()
{
    // The data sets of the owner form and a background picture control would be collected
    // here; the engine has neither data access nor picture controls.
    if (const TReportBeforePrintEvent& beforePrint = m_report.beforePrint()) {
        // A handler that clears printReport stops the run before StartJob, so no job is opened or
        // ended.
        bool printReport = true;
        beforePrint(&m_report, printReport);
        if (!printReport)
            return;
    }
    // Handlers raised during the run read the report's values in tenths. The run itself reads
    // tenths by name and does not depend on this.
    const TReportUnit units = m_report.units();
    try {
        m_report.setUnits(TReportUnit::Native);
        generate();
    } catch (...) {
        // Units and controls come back also when the run breaks off, so the report can run
        // again; the job ends as it would have.
        m_report.setUnits(units);
        // A failure before output began, such as one in StartJob, ends the job without any
        // EndOutput.
        if (m_outputBegun) {
            for (TReportPrintable* printable : allPrintables())
                printable->EndOutput();
        }
        endJob();
        throw;
    }
    m_report.setUnits(units);
    for (TReportPrintable* printable : allPrintables())
        printable->EndOutput();
    endJob();
}

void TReportRun::endJob()
{
    // A run cancelled at any point, even after its last page, aborts the job instead of finishing
    // it.
    if (cancelled())
        m_target.AbortJob();
    else
        m_target.FinishJob();
}

void TReportRun::generate()
{
    const TReportPage& page = m_report.page();
    m_target.ApplyPrinterValues(m_report);
    m_target.setTitle(m_report.reportTitle());
    m_target.setCompression(m_report.options().testFlag(TReportOption::Compression));
    m_target.StartJob();
    // m_y of -1 makes SpaceLeft return 0, so the first band's room check always opens a page.
    m_y = -1;
    m_pageCount = 0;
    // Starting on the last column sends the first StartNewColumn into its new-page branch, which
    // sets column 1 and opens page 1.
    m_column = page.columns();

    // Reserves every enabled page footer with its child chain; e.g. a 150 footer with a 50 child
    // reserves 200. SpaceLeft and FinishPage subtract it.
    m_pageFooterSpace = 0;
    for (const TReportCustomBand* band : m_report.bandList()) {
        if (band->bandType() == rbPageFooter && band->enabled())
            m_pageFooterSpace += bandChainHeight(*band, true);
    }

    m_x = roundHalfEven(page.leftMarginTenths());

    TReportEvEnvironment& functions = m_report.functions();
    m_pageNumber = functions.find(QStringLiteral("PAGENUMBER"));
    m_columnNumber = functions.find(QStringLiteral("COLUMNNUMBER"));
    m_reportTitle = functions.find(QStringLiteral("REPORTTITLE"));
    setConstant(m_reportTitle, m_report.reportTitle());

    // Set before the loop, so a BeginOutput that throws still leads to EndOutput on every
    // printable.
    m_outputBegun = true;
    for (TReportPrintable* printable : allPrintables())
        printable->BeginOutput(*this);

    TReportController& controller = m_report.controller();
    controller.setHeader(m_report.bandOfType(rbTitle));
    controller.setDetail(m_report.bandOfType(rbDetail));
    controller.setFooter(m_report.bandOfType(rbSummary));
    controller.setOnNeedData(m_report.onNeedData());
    RunController();

    m_x = roundHalfEven(page.leftMarginTenths());
    // Lets FinishPage leave out the page footer on the last page unless LastPageFooter is set.
    m_finalPage = true;
    if (!cancelled())
        FinishPage();
}

QList<TReportPrintable*> TReportRun::allPrintables() const
{
    // Band controls come first, in band order, then the report's own printables; BeginOutput and
    // EndOutput follow this order.
    QList<TReportPrintable*> result;
    for (const TReportCustomBand* band : m_report.bandList()) {
        for (TReportControl* child : band->childControls()) {
            if (auto* printable = qobject_cast<TReportPrintable*>(child))
                result.append(printable);
        }
    }
    result.append(m_report.printables());
    return result;
}

long double TReportRun::bandChainHeight(const TReportCustomBand& band, bool viaChildren) const
{
    long double height = 0;
    QList<const TReportCustomBand*> seen;
    // The seen list stops at the first repeated band, so a cycle counts each band once; e.g. a 100
    // band linked to a 40 band linked back gives 140.
    for (const TReportCustomBand* b = &band; b && !seen.contains(b);
         b = viaChildren ? b->childBand() : b->linkBand()) {
        seen.append(b);
        height += b->size().heightTenths();
    }
    return height;
}

long double TReportRun::paperLength() const
{
    return m_report.page().orientation() == poLandscape ? m_target.SheetWidth()
                                                        : m_target.SheetLength();
}

int TReportRun::SpaceLeft() const
{
    if (m_y == -1)
        return 0;
    const TReportPage& page = m_report.page();
    // Unlike paperLength, a landscape page of custom paper size keeps the sheet length.
    const long double length =
        page.orientation() == poLandscape && page.paperSize() != TReportPaperSize::Custom
            ? m_target.SheetWidth()
            : m_target.SheetLength();
    // e.g. length 2970, bottom margin 100, footer space 200 and m_y 2500 leave 170. A negative
    // result means the pen is already inside the footer area.
    return roundHalfEven(length - page.bottomMarginTenths() - m_pageFooterSpace - m_y);
}

void TReportRun::RunController()
{
    TReportController& controller = m_report.controller();
    // Without printIfEmpty nothing prints: no page opens and FinishPage returns at once.
    if (!controller.dataSet() && !controller.onNeedData()) {
        if (controller.printIfEmpty())
            PrintOnce();
        return;
    }
    // Records, groups and sub-details need the data-access layer, which the engine lacks.
    throw EReportError(QStringLiteral("This report needs data, which the engine cannot read"));
}

void TReportRun::PrintOnce()
{
    TReportController& controller = m_report.controller();
    EmitBand(controller.header());
    EmitBand(controller.detail());
    EmitBand(controller.footer());
}

void TReportRun::EmitBand(TReportCustomBand* band)
{
    // A band already being emitted higher up is skipped, e.g. a column header whose own room check
    // starts a column that would emit it again.
    if (!band || m_emitting.contains(band))
        return;
    m_emitting.append(band);
    // Pops the band on every exit, including an exception out of RenderBand.
    struct Pop
    {
        QList<const TReportCustomBand*>& list;
        ~Pop() { list.removeLast(); }
    } pop{m_emitting};

    if (band->alignToBottom()) {
        // With no footer on the last page the summary may sit on the bottom margin; the zero lasts
        // for the rest of the run.
        if (band->bandType() == rbSummary &&
            !m_report.options().testFlag(TReportOption::LastPageFooter))
            m_pageFooterSpace = 0;
        const long double l = paperLength();
        const long double h = band->size().heightTenths();
        const long double b = m_report.page().bottomMarginTenths();
        const long double f = m_pageFooterSpace;
        // Each term is rounded on its own. E.g. paper 2970, band 200, bottom margin 100, footer
        // 150 and m_y 1000: 1970 ≥ 450, so m_y becomes 2970 - 200 - 250 = 2520. When the band does
        // not fit, m_y stays and the room check decides.
        if (roundHalfEven(l) - m_y >= roundHalfEven(h + b + f))
            m_y = roundHalfEven(l) - roundHalfEven(h) - roundHalfEven(b + f);
    }
    RenderBand(*band);
}

void TReportRun::RenderBand(TReportCustomBand& band)
{
    // A handler may turn printing off; afterPrint still runs and child bands are still emitted.
    bool print = band.enabled();
    if (print && band.beforePrint())
        band.beforePrint()(&band, print);
    const TReportBandType type = band.bandType();

    if (print) {
        if (band.forceNewPage() && !m_bandOverflow && !isPageFurniture(type) && m_pageCount > 0) {
            // A band right after the title shares the title's page: the break is skipped once.
            if (m_titleJustPrinted) {
                m_titleJustPrinted = false;
            } else {
                // Steps through the remaining columns, each emitting its column header, until the
                // wrap to column 1 opens a page. From column 1 of 3 that is three calls.
                do {
                    StartNewColumn();
                } while (m_column != 1);
            }
        } else if (band.forceNewColumn()) {
            if (isPageFurniture(type) || m_pageCount == 0) {
                EnsureRoom(band);
            } else if (m_column == 1 && !m_pendingColumn) {
                m_pendingColumn = true;
            } else {
                m_pendingColumn = false;
                StartNewColumn();
            }
        } else {
            EnsureRoom(band);
        }

        // A band kept on one page is measured by its own height; stretching controls do not
        // report theirs ahead of printing.
        if (band.keepOnOnePage() && roundHalfEven(band.size().heightTenths()) > SpaceLeft())
            StartNewColumn();

        // A zero-height band prints nothing but still runs afterPrint and its children.
        if (band.height() != 0)
            printBand(band);
        if (type == rbTitle)
            m_titleJustPrinted = true;
    }

    if (band.afterPrint())
        band.afterPrint()(&band, print);

    if (TReportCustomBand* child = band.childBand()) {
        // A page footer's child always fits in EnsureRoom this way. Afterwards its type is set to
        // rbChild whatever it was before.
        if (type == rbPageFooter)
            child->setBandType(rbPageFooter);
        EmitBand(child);
        child->setBandType(rbChild);
    }
    // Cleared after each band so an overflow never suppresses the next band's page break.
    m_bandOverflow = false;
}

void TReportRun::printBand(TReportCustomBand& band)
{
    int x = m_x;
    int y = m_y;
    const long double width = band.size().widthTenths();
    const long double height = band.size().heightTenths();
    QList<TReportPrintable*> controls;
    for (TReportControl* child : band.childControls()) {
        auto* printable = qobject_cast<TReportPrintable*>(child);
        if (printable && printable->enabled())
            controls.append(printable);
    }
    if (!band.transparentBand()) {
        const TReportDevice& device = m_target.device();
        // The device rectangle excludes its right and bottom edge, hence the -1; fillRect is
        // passed the exclusive corner.
        const int right = device.DeviceX(x + width);
        const int bottom = device.DeviceY(y + height);
        const QRect rect(QPoint(device.DeviceX(x), device.DeviceY(y)),
                         QPoint(right - 1, bottom - 1));
        band.setDeviceRect(rect);
        if (platform::DeviceCanvas* canvas = m_target.canvas())
            canvas->fillRect(rect.left(), rect.top(), right, bottom, band.color());
    }
    band.setExpansion(0);
    bool firstPass = true;
    for (;;) {
        bool allFinished = true;
        bool progressed = false;
        for (TReportPrintable* control : std::as_const(controls)) {
            // Later passes print only controls with lines left, at the top of the new column.
            if (!firstPass && control->finished())
                continue;
            auto* label = qobject_cast<TReportCustomLabel*>(control);
            const int before = label ? label->nextLine() : 0;
            control->PrintAt(x, y);
            if (!control->finished())
                allFinished = false;
            // Only the first pass or a label whose next line advanced counts. A non-label control
            // that stays unfinished never counts as progress on its own.
            if (firstPass || (label && label->nextLine() != before))
                progressed = true;
        }
        if (band.frame().hasAnySide() && m_target.canvas()) {
            const TReportDevice& device = m_target.device();
            paintFrame(*m_target.canvas(), band.frame(), device.DeviceX(x), device.DeviceY(y),
                       device.DeviceX(x + width), device.DeviceY(y + height + band.expansion() + 1),
                       device);
        }
        if (allFinished)
            break;
        if (!progressed) {
            // A line taller than a whole column would start pages for ever: drop it.
            for (TReportPrintable* control : std::as_const(controls))
                control->setFinished(true);
            break;
        }
        // Headers emitted by the column change see the overflow and ignore their forceNewPage.
        m_bandOverflow = true;
        StartNewColumn();
        m_bandOverflow = false;
        band.setExpansion(0);
        x = m_x;
        y = m_y;
        firstPass = false;
    }
    // e.g. a 300 band that expanded by 120 in its last column leaves m_y 420 below that column's
    // start.
    m_y = y + roundHalfEven(height + band.expansion());
}

void TReportRun::EnsureRoom(TReportCustomBand& band)
{
    const TReportPage& page = m_report.page();
    // Row-by-row pages with several columns never move a band for lack of room.
    if (page.printOrder() == TReportPrintOrder::RowByRow && page.columns() > 1)
        return;
    const int h = roundHalfEven(bandChainHeight(band, false));
    // A page footer always fits, as does a chain taller than the usable length, which never could
    // fit. E.g. page 2970 with margins 100 and 100 leaves 2770, so a 3000 chain prints where it
    // is.
    const bool fits =
        band.bandType() == rbPageFooter || SpaceLeft() >= h ||
        h > page.lengthTenths() - (page.topMarginTenths() + page.bottomMarginTenths());
    // Before the first page nothing fits, so the first band opens page 1.
    if (fits && m_pageCount > 0) {
        if (band.bandType() == rbDetail)
            m_bandOverflow = false;
        return;
    }
    // Set for a detail band while the change below emits its headers, so a header with
    // forceNewPage does not break again; RenderBand clears it at its end.
    m_bandOverflow = band.bandType() == rbDetail;
    StartNewColumn();
}

void TReportRun::StartNewColumn()
{
    const TReportPage& page = m_report.page();
    const int leftMargin = roundHalfEven(page.leftMarginTenths());
    if (m_column == page.columns()) {
        m_column = 1;
        m_x = leftMargin;
        StartNewPage();
    } else {
        int columnWidth = 0;
        // Without a detail band the usable width is shared. E.g. usable 1900, 3 columns and
        // spacing 50 give (1900 - 100) / 3 = 600 by integer division, so m_x steps by 650.
        if (const TReportCustomBand* detail = m_report.bandOfType(rbDetail)) {
            columnWidth = roundHalfEven(detail->size().widthTenths());
        } else {
            const int usable = roundHalfEven(page.widthTenths() -
                                             (page.leftMarginTenths() + page.rightMarginTenths()));
            const int space = roundHalfEven(page.columnSpaceTenths());
            columnWidth = (usable - (page.columns() - 1) * space) / page.columns();
        }
        m_x += columnWidth + roundHalfEven(page.columnSpaceTenths());
        // New columns start at the column top, below the page header and, on page 1, below the
        // title.
        m_y = m_columnTop;
        ++m_column;
    }
    setConstant(m_columnNumber, m_column);
    // Column 1 of page 1 gets no column header from here; every other column start does.
    if (!(m_column == 1 && m_pageCount == 1))
        EmitBand(m_report.bandOfType(rbColumnHeader));
}

void TReportRun::StartNewPage()
{
    // Before page 1 FinishPage does nothing.
    FinishPage();
    ++m_pageCount;
    setConstant(m_pageNumber, m_pageCount);
    m_target.OpenNextPage();
    const TReportPage& page = m_report.page();
    m_y = roundHalfEven(page.topMarginTenths());
    m_titleJustPrinted = false;
    if (m_report.onStartPage())
        m_report.onStartPage()(&m_report);
    if (m_pageCount > 1 || m_report.options().testFlag(TReportOption::FirstPageHeader))
        EmitBand(m_report.bandOfType(rbPageHeader));
    // On page 1 the title's height is reserved so later columns start below it; the title itself
    // prints after the page opens.
    m_columnTop = m_y;
    if (m_pageCount == 1) {
        if (const TReportCustomBand* title = m_report.bandOfType(rbTitle))
            m_columnTop += roundHalfEven(title->size().heightTenths());
    }
}

void TReportRun::FinishPage()
{
    if (m_pageCount <= 0)
        return;
    const TReportPage& page = m_report.page();
    // The footer starts above the bottom margin by the reserved space, measured from the page
    // length, not the sheet.
    m_y = roundHalfEven(page.lengthTenths() - page.bottomMarginTenths() - m_pageFooterSpace);
    m_x = roundHalfEven(page.leftMarginTenths());
    if (!(m_finalPage && !m_report.options().testFlag(TReportOption::LastPageFooter)))
        EmitBand(m_report.bandOfType(rbPageFooter));
    // The report's own printables draw once per page, at the origin.
    for (TReportPrintable* printable : m_report.printables())
        printable->PrintAt(0, 0);
    if (m_report.frame().hasAnySide() && m_target.canvas()) {
        const TReportDevice& device = m_target.device();
        paintFrame(*m_target.canvas(), m_report.frame(), device.DeviceX(page.leftMarginTenths()),
                   device.DeviceY(page.topMarginTenths()),
                   device.DeviceX(page.widthTenths() - page.rightMarginTenths()),
                   device.DeviceY(page.lengthTenths() - page.bottomMarginTenths()), device);
    }
    if (m_report.onEndPage())
        m_report.onEndPage()(&m_report);
}

} // namespace report
