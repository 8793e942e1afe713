/*
 * Wraps the system's print queues through Qt print support. The free functions list the queues and
 * pick one by index. Printer keeps the selected queue's QPrinterInfo, a high-resolution QPrinter
 * and the queue's name together, and select rebuilds all three at once. A document is recorded
 * rather than drawn: beginDoc opens a PageRecorder, newPage and endDoc move recorders into
 * m_pages, and only endDoc opens a QPainter on the printer and replays every page, so abort only
 * has to drop recorders. sharedPrinter makes one process-wide instance, which a Qt post routine
 * deletes.
 */
#include "platform/printer.h"

#include "platform/emfpainter.h"
#include "platform/emfpicture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <functional>

namespace platform {

bool printersInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString printerNameAt(int index)
{
    const QStringList names = printerNames();
    // Any index other than -1 selects strictly by position, so -2 or names.size() gives an empty
    // name rather than the default.
    if (index != -1)
        return index >= 0 && index < names.size() ? names.at(index) : QString();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // The system default counts only when it is also listed; otherwise the first listed printer,
    // or empty when none is listed.
    if (!preferred.isEmpty() && names.contains(preferred))
        return preferred;
    return names.isEmpty() ? QString() : names.first();
}

PrinterObject::~PrinterObject() = default;

Printer::Printer()
{
    select(QString());
}

Printer::~Printer()
{
    // Dropping the recorded pages means a Printer destroyed in the middle of a document sends
    // nothing to the spooler.
    abort();
}

void Printer::select(const QString& name)
{
    QPrinterInfo info =
        name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    // The fallback applies only to the default: a named printer that cannot be found leaves info
    // null, so m_name becomes empty and the QPrinter is built without printer info.
    if (info.isNull() && name.isEmpty()) {
        // A system without a default printer still prints on its first one.
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (!names.isEmpty())
            info = QPrinterInfo::printerInfo(names.first());
    }
    m_name = info.isNull() ? QString() : info.printerName();
    // Every select discards earlier device-mode writes along with the old QPrinter; m_pristine
    // records that fresh state so resetDevMode can skip a rebuild.
    m_info = std::make_unique<QPrinterInfo>(info);
    m_printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                              : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    m_pristine = true;
    ++m_changes;
}

QStringList Printer::printers() const
{
    return QPrinterInfo::availablePrinterNames();
}

int Printer::printerIndex() const
{
    return m_name.isEmpty() ? -1 : printers().indexOf(m_name);
}

void Printer::setPrinterIndex(int index)
{
    if (printing())
        return;
    if (index == -1) {
        select(QString());
        return;
    }
    const QStringList names = printers();
    if (index >= 0 && index < names.size())
        select(names.at(index));
}

QString Printer::deviceName() const
{
    return m_name;
}

QString Printer::driverName() const
{
    return m_info->makeAndModel().left(63);
}

QString Printer::portName() const
{
    return m_info->location();
}

DEVMODE Printer::devMode() const
{
    if (m_name.isEmpty())
        return {};
    return devModeFromPrinter(*m_printer, *m_info);
}

void Printer::setPrinter(const QString& device, const DEVMODE& devMode)
{
    if (printing())
        return;
    // A device name that is not listed skips the selection, and the device mode is then written to
    // the printer already selected.
    if (!device.isEmpty() && device != m_name && printers().contains(device))
        select(device);
    if (!m_name.isEmpty()) {
        applyDevMode(devMode, *m_printer);
        m_pristine = false;
        ++m_changes;
    }
}

void Printer::resetDevMode()
{
    // A new Qt printer asks the scheduler for the driver's description: skip it when nothing
    // has been written since the last one.
    if (!printing() && !m_name.isEmpty() && !m_pristine)
        select(m_name);
}

int Printer::deviceCaps(DeviceCap index) const
{
    if (m_name.isEmpty())
        return 0;
    const int dpi = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    // The painter's origin is the corner of the paint rectangle, whatever margins Qt applies.
    const QRect paint = layout.paintRectPixels(dpi);
    const QRect full = layout.fullRectPixels(dpi);
    switch (index) {
    case HORZRES:
        return paint.width();
    case VERTRES:
        return paint.height();
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case PHYSICALWIDTH:
        return full.width();
    case PHYSICALHEIGHT:
        return full.height();
    case PHYSICALOFFSETX:
        return paint.left() - full.left();
    case PHYSICALOFFSETY:
        return paint.top() - full.top();
    }
    return 0;
}

QList<qint16> Printer::paperCodes() const
{
    QList<qint16> codes;
    for (const QPageSize& size : m_info->supportedPageSizes()) {
        const int code = size.windowsId();
        // Sizes without a Windows id (0) and codes outside the positive qint16 range are skipped;
        // a code shared by several Qt sizes is listed once.
        if (code > 0 && code <= 0x7fff && !codes.contains(static_cast<qint16>(code)))
            codes.append(static_cast<qint16>(code));
    }
    return codes;
}

/// The drawing calls of one page, measured against the printer and played onto it later.
class Printer::PageRecorder final : public DeviceCanvas
{
public:
    using Call = std::function<void(QPainter&, DeviceCanvas&)>;

    // The default font is set up front so textExtent can measure before the first setFont.
    explicit PageRecorder(QPaintDevice& device) : m_device(device), m_font(toQFont({})) {}

    void setFont(const CanvasFont& font) override
    {
        // The font is kept at once for textExtent on this page, while the call itself is queued so
        // it replays in order with the drawing.
        m_font = toQFont(font);
        add([font](QPainter&, DeviceCanvas& c) { c.setFont(font); });
    }
    void setTextColor(QColor color) override
    {
        add([color](QPainter&, DeviceCanvas& c) { c.setTextColor(color); });
    }
    void setBkColor(QColor color) override
    {
        add([color](QPainter&, DeviceCanvas& c) { c.setBkColor(color); });
    }
    void setBkMode(BkMode mode) override
    {
        add([mode](QPainter&, DeviceCanvas& c) { c.setBkMode(mode); });
    }
    void setTextAlign(quint32 flags) override
    {
        add([flags](QPainter&, DeviceCanvas& c) { c.setTextAlign(flags); });
    }
    void textOut(int x, int y, const QString& text) override
    {
        // Arguments are captured by value, so the recorded call does not depend on the caller's
        // data after it returns.
        add([x, y, text](QPainter&, DeviceCanvas& c) { c.textOut(x, y, text); });
    }
    void fillRect(int left, int top, int right, int bottom, QColor color) override
    {
        add([=](QPainter&, DeviceCanvas& c) { c.fillRect(left, top, right, bottom, color); });
    }
    void line(int x1, int y1, int x2, int y2, QColor color, int width) override
    {
        add([=](QPainter&, DeviceCanvas& c) { c.line(x1, y1, x2, y2, color, width); });
    }
    void stretchDraw(int left, int top, int right, int bottom, const QImage& image) override
    {
        add([=](QPainter&, DeviceCanvas& c) { c.stretchDraw(left, top, right, bottom, image); });
    }
    QSize textExtent(const QString& text) const override
    {
        // The same metrics the painter on the printer will use.
        const QFontMetrics fm(m_font, &m_device);
        // Height is ascent plus descent, without the font's leading.
        return {fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
    }

    void add(Call call) { m_calls.push_back(std::move(call)); }
    void play(QPainter& painter) const
    {
        // Each page replays onto its own PainterCanvas over the painter shared by the whole
        // document.
        PainterCanvas canvas(painter);
        for (const Call& call : m_calls)
            call(painter, canvas);
    }

private:
    QPaintDevice& m_device;
    QFont m_font;
    std::vector<Call> m_calls;
};

void Printer::checkQueue() const
{
    // Without a scheduler Qt quietly turns a printer into a nameless PDF file; a queue that has
    // gone would swallow the document. Neither is a printer.
    if (m_name.isEmpty() || !printers().contains(m_name) ||
        m_printer->outputFormat() != QPrinter::NativeFormat)
        throw EPrinterError(QStringLiteral("Printer selected is not valid"));
}

void Printer::beginDoc()
{
    // Both checks throw before a recorder exists, so a failed beginDoc leaves printing() false.
    if (printing())
        throw EPrinterError(QStringLiteral("Printing in progress"));
    checkQueue();
    m_pages.clear();
    m_page = std::make_unique<PageRecorder>(*m_printer);
}

void Printer::newPage()
{
    if (!printing())
        return;
    // An empty recorder still becomes a page, so newPage without drawing gives a blank sheet at
    // endDoc.
    m_pages.push_back(std::move(m_page));
    m_page = std::make_unique<PageRecorder>(*m_printer);
}

void Printer::endDoc()
{
    if (!printing())
        return;
    m_pages.push_back(std::move(m_page));
    // Once the open page is moved out, m_page is null and printing() is false, so a throw from
    // printPages leaves no document open and the recorders die with the local vector.
    std::vector<std::unique_ptr<PageRecorder>> pages = std::move(m_pages);
    m_pages.clear();
    printPages(std::move(pages));
}

void Printer::printPages(std::vector<std::unique_ptr<PageRecorder>> pages)
{
    // Checked again because the queue may have gone between beginDoc and endDoc.
    checkQueue();
    m_printer->setDocName(title());
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        throw EPrinterError(
            formatMessage(QStringLiteral("Printer \"%s\" cannot start printing"), {m_name}));
    bool ok = true;
    // The loop stops at the first page the printer refuses; the remaining pages are never played.
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
        if (i > 0)
            ok = m_printer->newPage();
        if (ok)
            pages[i]->play(painter);
    }
    // end is called even after a failure, so the device is closed before the error is thrown.
    ok = painter.end() && ok;
    // The printer state can report a failure that begin, newPage and end did not return.
    if (!ok || m_printer->printerState() == QPrinter::Error)
        throw EPrinterError(
            formatMessage(QStringLiteral("Printer \"%s\" did not take the document"), {m_name}));
}

void Printer::abort()
{
    m_page.reset();
    m_pages.clear();
}

DeviceCanvas* Printer::canvas()
{
    return m_page.get();
}

void Printer::drawPicture(const EmfPicture& picture, int left, int top, int right, int bottom)
{
    if (!printing())
        return;
    m_page->add([picture, left, top, right, bottom](QPainter& painter, DeviceCanvas&) {
        // The rectangle turns right and bottom into a size: left 100, top 200, right 400, bottom
        // 600 gives a 300 by 400 rectangle.
        picture.play(painter, QRect(left, top, right - left, bottom - top));
    });
}

namespace {

Printer* g_sharedPrinter = nullptr;

void releaseSharedPrinter()
{
    delete g_sharedPrinter;
    g_sharedPrinter = nullptr;
}

} // namespace

Printer& sharedPrinter()
{
    if (!g_sharedPrinter) {
        // The post routine is registered only when the instance is created.
        g_sharedPrinter = new Printer;
        // Before the application's plug-ins go, which the Qt printer still uses.
        qAddPostRoutine(releaseSharedPrinter);
    }
    return *g_sharedPrinter;
}

} // namespace platform
