/*
 * Implements the output target of a report run: StartJob opens a run, each OpenNextPage closes the
 * open page and opens the next, and FinishJob or AbortJob ends it. In page-store mode each page is
 * recorded into a picture and added to the page store. In printer mode, pages inside the
 * first/last range are drawn on the printer's canvas, and pages outside it go into a picture that
 * is discarded. PrintStoredPages later replays the stored pictures onto the printer, moved by the
 * difference between the shift they were drawn with and the current printer's shift. Field
 * placements are kept per page so fieldsOutside can check them against the printable area.
 */
#include "report/reportprinter.h"

#include "platform/emfpicture.h"
#include "platform/emfrecorder.h"
#include "platform/printer.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "report/reportmessages.h"
#include "report/units.h"

#include <algorithm>

namespace report {

namespace {

// A function-local static, created on first use and shared by every printer; it stays empty until
// setProgressWindowFactory stores a factory.
TReportProgressWindowFactory& progressWindowFactory()
{
    static TReportProgressWindowFactory factory;
    return factory;
}

// Same pattern for the shift source; printerShift treats an empty source as no shift.
TPrinterShiftSource& printerShiftSource()
{
    static TPrinterShiftSource source;
    return source;
}

} // namespace

TReportPrinter::TReportPrinter(TCustomReport* parentReport) : TReportPrinter(parentReport, nullptr)
{}

TReportPrinter::TReportPrinter(TCustomReport* parentReport, platform::PrinterObject& printerObject)
    : TReportPrinter(parentReport, &printerObject)
{}

// Both public constructors delegate here; a null `given` means the printer object is chosen from
// the settings, so the parent report's values are copied in first.
TReportPrinter::TReportPrinter(TCustomReport* parentReport, platform::PrinterObject* given)
    : m_parentReport(parentReport), m_settings(std::make_unique<TPrinterSettings>())
{
    if (parentReport) {
        // The values are copied, changed and written back whole through setValues.
        TReportPrinterSettingsBase values = m_settings->values();
        values.useStandardPrinter = parentReport->printerSettings().useStandardPrinter;
        values.memoryLimit = parentReport->printerSettings().memoryLimit;
        m_settings->setValues(values);
    }
    // Priority order: the caller's object, then the application's shared printer, then a printer
    // owned by this object.
    if (given) {
        m_printerObject = given;
    } else if (m_settings->values().useStandardPrinter) {
        m_printerObject = &platform::sharedPrinter();
    } else {
        m_ownPrinter = std::make_unique<platform::Printer>();
        m_printerObject = m_ownPrinter.get();
        // A new printer object holds the default printer with its driver's defaults.
        m_selection = Selection{-1, m_ownPrinter->changes()};
    }
    // A printer just selected is installed: the list was read for that selection.
    m_printersPresent = (m_ownPrinter && !m_ownPrinter->deviceName().isEmpty()) ||
                        !m_printerObject->printers().isEmpty();
    // The settings must know the printer object before ReadFromPrinter can read from it.
    m_settings->setPrinterObject(m_printerObject);
    // Without an installed printer, the settings keep their defaults.
    if (m_printersPresent)
        m_settings->ReadFromPrinter();
    // Before any run, the device's dead edges are the offsets just read, or the defaults.
    m_device.deadLeft = m_settings->exactLeftOffset();
    m_device.deadTop = m_settings->exactTopOffset();
}

TReportPrinter::~TReportPrinter()
{
    // A destructor must not throw: an error ending the document is dropped with the job.
    try {
        // A generating run is marked cancelled and then aborted, so the printer drops its
        // document.
        if (m_status == psGenerating) {
            CancelJob();
            AbortJob();
        }
    } catch (...) {
    }
    // Drops a document still open on the printer in printer mode, whatever the status.
    if (m_printerObject->printing() && m_destination == rdPrinter)
        m_printerObject->abort();
    m_canvas = nullptr;
    m_picture.reset();
    m_pageObjects.clear();
    m_notificationTarget = nullptr;
    m_pageStore.setStream(nullptr);
}

void TReportPrinter::StartJob()
{
    // Checked first: a busy printer keeps its open page and counters.
    if (m_status != psIdle)
        throw EReportError(QStringLiteral("Report printer not ready"));
    // The shift is read once per run, so every page and m_pagesShift agree on it.
    m_shift = printerShift();
    m_picture.reset();
    m_canvas = nullptr;
    m_availablePages = 0;
    m_progress = 0;
    m_cancelled = false;
    if (m_destination == rdPrinter) {
        // Settings go to the printer before printerDevice reads its resolution further down.
        m_settings->ApplyToPrinter();
    }
    m_pagesInRange = 0;
    m_pageCount = 0;
    m_placedFields.clear();
    m_status = psGenerating;
    // Each run gets a fresh stream limited by memoryLimit; m_pagesShift records the shift the
    // stored pictures carry, for drawStoredPages.
    if (m_destination == rdPageStore) {
        m_pageStore.setStream(std::make_unique<TReportStream>(m_settings->values().memoryLimit));
        m_device = TReportDevice::picture().shiftedBy(m_shift);
        m_pagesShift = m_shift;
    } else {
        // The job's device before any page is open.
        m_device = printerDevice(false);
    }
}

void TReportPrinter::placeField(const TPlacedField& field)
{
    // Fields placed before the first page are ignored.
    if (m_pageCount <= 0)
        return;
    // Grows the outer vector to the page count; e.g. with page count 3 and one entry, it resizes
    // to 3 and the field goes to index 2.
    m_placedFields.resize(std::max(m_placedFields.size(), static_cast<std::size_t>(m_pageCount)));
    m_placedFields[static_cast<std::size_t>(m_pageCount - 1)].push_back(field);
}

const std::vector<TPlacedField>& TReportPrinter::placedFields(int n) const
{
    // The static empty vector lets a reference be returned for any n outside 1..size.
    static const std::vector<TPlacedField> none;
    if (n <= 0 || static_cast<std::size_t>(n) > m_placedFields.size())
        return none;
    return m_placedFields[static_cast<std::size_t>(n - 1)];
}

std::optional<TTenthsRect> TReportPrinter::printableArea() const
{
    if (!m_printersPresent)
        return std::nullopt;
    return report::printableArea(paperWidth(), paperLength(), m_settings->unprintableEdges());
}

std::vector<TFieldOutside> TReportPrinter::fieldsOutside(int n) const
{
    const std::optional<TTenthsRect> area = printableArea();
    if (!area)
        return {};
    // The fields land on this printer's paper moved by its shift, as the run drew them.
    std::vector<TPlacedField> placed = placedFields(n);
    for (TPlacedField& field : placed) {
        field.box.leftTenths += m_shift.right;
        field.box.topTenths += m_shift.down;
    }
    return report::fieldsOutside(*area, placed);
}

TReportDevice TReportPrinter::printerDevice(bool firstPageOpen) const
{
    const int dpiX = m_printerObject->deviceCaps(platform::LOGPIXELSX);
    const int dpiY = m_printerObject->deviceCaps(platform::LOGPIXELSY);
    const long double left = m_settings->exactLeftOffset();
    const long double top = m_settings->exactTopOffset();
    // firstPageOpen chooses the page device over the job device; either one is then moved by the
    // run's shift.
    return (firstPageOpen ? TReportDevice::printerPage(dpiX, dpiY, left, top)
                          : TReportDevice::printerJob(dpiX, dpiY, left, top))
        .shiftedBy(m_shift);
}

TDeviceShift TReportPrinter::printerShift() const
{
    const TPrinterShiftSource& source = printerShiftSource();
    // With no source or no printer, the default shift moves nothing.
    if (!source || !m_printersPresent)
        return {};
    return source(m_printerObject->deviceName());
}

void TReportPrinter::openPagePicture()
{
    const TReportDevice picture = TReportDevice::picture();
    // The picture is sized to the landscape-aware paper in picture pixels; m_device switches to
    // the picture device so drawing lands in it.
    m_picture = std::make_unique<platform::EmfRecorder>(picture.DeviceWidth(paperWidth()),
                                                        picture.DeviceHeight(paperLength()),
                                                        reportPixelsPerInch);
    m_canvas = m_picture.get();
    m_device = picture.shiftedBy(m_shift);
    m_pageObjects.clear();
}

void TReportPrinter::openPrinterPage()
{
    // The document begins lazily on the first in-range page, so pages before the range never start
    // it.
    if (!m_printerObject->printing()) {
        m_printerObject->setTitle(m_title);
        m_printerObject->beginDoc();
    }
    m_canvas = m_printerObject->canvas();
    m_device = printerDevice(true);
}

void TReportPrinter::closePagePicture(bool store)
{
    // store=false discards the picture; printer mode uses this for pages outside the range.
    if (m_picture && store)
        m_pageStore.AddPage(m_picture->picture());
    m_canvas = nullptr;
    m_picture.reset();
    m_pageObjects.clear();
}

void TReportPrinter::postPageAvailable()
{
    ++m_availablePages;
    postReportMessage(m_notificationTarget, CM_PAGEAVAILABLE, m_availablePages);
}

void TReportPrinter::OpenNextPage()
{
    if (m_status != psGenerating)
        throw EReportError(QStringLiteral("Illegal call to NewPage"));
    // A positive m_pagesInRange means a page is open; PageInRange still tests that page here,
    // because the counters have not moved yet.
    if (m_pagesInRange > 0) {
        if (m_destination == rdPageStore) {
            closePagePicture(true);
        } else if (PageInRange()) {
            m_canvas = nullptr;
            m_pageObjects.clear();
            // No newPage after the range's last page: e.g. with range 2..3, page 1 is a discarded
            // picture, closing page 2 calls newPage, closing page 3 does not, and page 4 is a
            // picture.
            if (m_printerObject->printing() && m_pageCount != m_lastPage)
                m_printerObject->newPage();
        } else {
            closePagePicture(false);
        }
        postPageAvailable();
    }
    // The counters advance before the open, so PageInRange tests the new page.
    ++m_pageCount;
    ++m_pagesInRange;
    if (m_destination == rdPrinter && PageInRange())
        openPrinterPage();
    else
        openPagePicture();
}

void TReportPrinter::FinishJob()
{
    if (m_status != psGenerating)
        return;
    if (m_destination == rdPrinter) {
        // Discards the picture of an out-of-range last page without storing it.
        closePagePicture(false);
        m_canvas = nullptr;
        m_pageObjects.clear();
        if (m_printerObject->printing()) {
            // A document the spooler refuses still ends the run.
            m_status = psComplete;
            emit documentSubmitting();
            m_printerObject->endDoc();
            emit documentAccepted();
        }
    } else if (m_pageCount > 0) {
        // In page-store mode, the last page is stored only if one was opened.
        closePagePicture(true);
    }
    m_status = psComplete;
    // Resetting the selection makes the next selectPrinter ask the printer again.
    m_selection.reset();
    // This final CM_PAGEAVAILABLE counts the last page.
    postPageAvailable();
    // The store's header is written only after all pages are added.
    if (m_destination == rdPageStore)
        m_pageStore.WriteHeader();
    else if (m_afterPrint)
        m_afterPrint();
}

void TReportPrinter::AbortJob()
{
    // Runs in any status; in page-store mode an open picture is still stored, so the preview keeps
    // it.
    if (m_destination == rdPrinter) {
        closePagePicture(false);
        m_pageObjects.clear();
        m_canvas = nullptr;
        m_printerObject->abort();
    } else if (m_picture) {
        closePagePicture(true);
    }
    m_status = psComplete;
    m_selection.reset();
}

void TReportPrinter::CancelJob()
{
    m_cancelled = true;
}

bool TReportPrinter::PageInRange() const
{
    // A bound of 0 or less means no limit; e.g. first 2 and last 0 give false for page 1 and true
    // for page 5.
    return (m_firstPage <= 0 || m_pageCount >= m_firstPage) &&
           (m_lastPage <= 0 || m_lastPage >= m_pageCount);
}

int TReportPrinter::paperWidth() const
{
    // Landscape swaps the sheet; e.g. a 2100 × 2970 sheet gives a width of 2970.
    return m_settings->orientation() == poLandscape ? m_settings->SheetLength()
                                                    : m_settings->SheetWidth();
}

int TReportPrinter::paperLength() const
{
    return m_settings->orientation() == poLandscape ? m_settings->SheetWidth()
                                                    : m_settings->SheetLength();
}

std::unique_ptr<platform::EmfPicture> TReportPrinter::GetPage(int n)
{
    // Bounds are checked against the pages started; for a page that is started but not yet added,
    // the store gives the answer.
    if ((m_status != psGenerating && m_status != psComplete) || n < 1 || n > m_pageCount)
        return nullptr;
    return m_pageStore.GetPage(n);
}

void TReportPrinter::addPageObject(std::unique_ptr<QObject> object)
{
    m_pageObjects.push_back(std::move(object));
}

void TReportPrinter::setReportLink(TCustomReport* report)
{
    m_reportLink = report;
    // The QPointer clears when the report is destroyed, and reportLink checks it before returning
    // the raw pointer.
    m_reportLinkAlive = report;
}

void TReportPrinter::postProgress(int percent)
{
    m_progress = percent;
    postReportMessage(m_notificationTarget, CM_PROGRESSUPDATE, percent);
}

void TReportPrinter::setPreviewing(bool on)
{
    const bool was = m_previewing;
    m_previewing = on;
    // Only a change from on to off cancels the run and calls the callback.
    if (was && !on) {
        if (m_status == psGenerating)
            CancelJob();
        if (m_afterPreview)
            m_afterPreview();
    }
}

void TReportPrinter::selectPrinter(int index)
{
    if (!m_printersPresent || m_settings->values().useStandardPrinter)
        return;
    // A selection can be reused only with an owned printer whose change counter has not moved
    // since the selection was made; the shared printer records no selection, so it is selected
    // again every time.
    const bool unchanged = m_selection && m_selection->index == index && m_ownPrinter &&
                           m_selection->changes == m_ownPrinter->changes();
    if (!unchanged) {
        m_printerObject->setPrinterIndex(index);
        m_printerObject->resetDevMode();
        if (m_ownPrinter)
            m_selection = Selection{index, m_ownPrinter->changes()};
    }
    // The printer is read even when the selection is reused.
    m_settings->ReadFromPrinter();
}

void TReportPrinter::ApplyPrinterValues(const TCustomReport& report)
{
    const TReportPrinterSettings& wanted = report.printerSettings();
    // Selecting first reads the printer's values, which setValues then overwrites with the
    // report's.
    selectPrinter(wanted.printerIndex);
    // The page decides the paper and the orientation.
    TReportPrinterSettingsBase values = wanted;
    values.paperSize = report.page().paperSize();
    values.orientation = report.page().orientation();
    m_settings->setValues(values);
    // A custom paper is the page's; so is the default paper without a printer, which has no
    // size then: the page is laid out on the report's own paper and the preview still shows it.
    if (m_settings->paperSize() == TReportPaperSize::Custom ||
        (!m_printersPresent && m_settings->SheetWidth() <= 0)) {
        // The page's size in tenths is rounded half to even, e.g. 2100.5 gives 2100.
        m_settings->setSheetWidth(roundHalfEven(report.page().widthTenths()));
        m_settings->setSheetLength(roundHalfEven(report.page().lengthTenths()));
    }
    m_firstPage = wanted.firstPage;
    m_lastPage = wanted.lastPage;
    // Assigns only the TReportPrinterSettingsEvents part of the settings from the report.
    static_cast<TReportPrinterSettingsEvents&>(*m_settings) = report;
}

void TReportPrinter::PrintStoredPages()
{
    // When the linked report is alive and its run was not prepared for metafile printing, the
    // report is asked to generate the pages again instead of having its pictures replayed.
    if (reportLink() && !m_prepared && !m_settings->values().printMetaFile &&
        m_status == psComplete) {
        postReportMessage(reportLink(), CM_PRINTREQUEST, 0, this);
        return;
    }
    // Nothing to print, or nowhere to print it.
    if (m_status != psComplete || !m_printersPresent)
        return;
    // The range is clipped to the pages made; e.g. with last 10 and a page count of 4 it becomes
    // 1..4, and with first 5 and a count of 4 nothing prints.
    const int first = m_firstPage > 0 ? m_firstPage : 1;
    const int last = m_lastPage > 0 ? std::min(m_lastPage, m_pageCount) : m_pageCount;
    if (first > last)
        return;
    m_printerObject->setTitle(m_title);
    if (m_printerObject->printing())
        m_printerObject->abort();
    m_settings->ApplyToPrinter();
    m_printerObject->beginDoc();

    std::unique_ptr<QObject> progressWindow = makeProgressWindow(*this);
    // The notification target points at the progress window and is restored on both paths; the
    // window is destroyed when its pointer leaves scope.
    QPointer<QObject> previousTarget = m_notificationTarget;
    if (progressWindow)
        m_notificationTarget = progressWindow.get();
    try {
        drawStoredPages(first, last);
    } catch (...) {
        m_printerObject->abort();
        m_notificationTarget = previousTarget;
        throw;
    }
    m_notificationTarget = previousTarget;
    if (m_printerObject->printing())
        m_printerObject->endDoc();
}

void TReportPrinter::drawStoredPages(int first, int last)
{
    // The pictures cover the whole sheet; the device's origin is inside its margins. They hold
    // the shift of the printer they were drawn for: only the difference to this one's remains.
    const TDeviceShift shift = printerShift();
    // Only the difference between shifts is applied; e.g. pictures drawn with shift right 3 on a
    // printer now at 5 move by 2.
    const TReportDevice device = printerDevice(true).shiftedBy(
        {shift.right - m_pagesShift.right, shift.down - m_pagesShift.down});
    // The picture spans the parent report's page when there is one, otherwise the paper.
    const long double width = m_parentReport ? m_parentReport->page().widthTenths() : paperWidth();
    const long double length =
        m_parentReport ? m_parentReport->page().lengthTenths() : paperLength();
    for (int p = first; p <= last; ++p) {
        // Handling pending messages between pages lets a cancel arrive.
        processPendingMessages();
        // The share of the range done, so a range from page 2 still ends at 100 %.
        postProgress(
            roundHalfEven(static_cast<long double>(p - first + 1) / (last - first + 1) * 100));
        if (const std::unique_ptr<platform::EmfPicture> page = GetPage(p))
            m_printerObject->drawPicture(*page, device.DeviceX(0), device.DeviceY(0),
                                         device.DeviceX(width), device.DeviceY(length));
        // newPage is called only between pages, never after the last.
        if (p < last)
            m_printerObject->newPage();
        if (m_cancelled) {
            // After the abort, the printing() check in PrintStoredPages skips endDoc.
            m_printerObject->abort();
            return;
        }
    }
}

void TReportPrinter::setPrinterShiftSource(TPrinterShiftSource source)
{
    printerShiftSource() = std::move(source);
}

void TReportPrinter::setProgressWindowFactory(TReportProgressWindowFactory factory)
{
    progressWindowFactory() = std::move(factory);
}

std::unique_ptr<QObject> TReportPrinter::makeProgressWindow(TReportPrinter& printer)
{
    const TReportProgressWindowFactory& factory = progressWindowFactory();
    return factory ? factory(printer) : nullptr;
}

} // namespace report
