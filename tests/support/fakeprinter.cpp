/*
 * Implements PrinterObject over an in-memory device instead of a spooler, and logs each document
 * call. beginDoc creates an EmfRecorder for the first page; newPage stores the current page in
 * m_document and starts a fresh one; endDoc moves the stored pages to m_pages, while abort
 * discards them. printing() simply tests whether a page recorder exists, so every document call
 * checks it first. The failure switches each fire once. emfTexts walks the records of an EMF
 * picture to pull out its text outputs together with the alignment in force.
 */
#include "tests/support/fakeprinter.h"

#include "platform/emfrecorder.h"

#include <QtEndian>

namespace testsupport {

platform::DEVMODE FakePrinter::defaultDevMode()
{
    using namespace platform;
    DEVMODE dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                  DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_COLLATE;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = 9;
    // Paper width and length are in tenths of a millimetre: 2100 x 2970 is 210 x 297 mm.
    dm.dmPaperWidth = 2100;
    dm.dmPaperLength = 2970;
    dm.dmCopies = 1;
    dm.dmDefaultSource = DMBIN_AUTO;
    dm.dmPrintQuality = 600;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dmCollate = DMCOLLATE_FALSE;
    return dm;
}

FakePrinter::FakePrinter() : FakePrinter(Device{})
{}

FakePrinter::FakePrinter(const Device& device) : m_device(device), m_current(device.devMode)
{}

// With m_installed false there are no printer names, the index is -1, the device mode is empty,
// every capability is 0 and beginDoc throws.
std::unique_ptr<FakePrinter> FakePrinter::none()
{
    auto printer = std::make_unique<FakePrinter>();
    printer->m_installed = false;
    return printer;
}

FakePrinter::~FakePrinter() = default;

QStringList FakePrinter::printers() const
{
    return m_installed ? QStringList{m_device.name} : QStringList{};
}

void FakePrinter::setPrinterIndex(int index)
{
    // There is only ever one printer, so only index 0 or "none" (-1) restores the device's default
    // mode; any other index is ignored.
    if (index == -1 || index == 0)
        resetDevMode();
}

platform::DEVMODE FakePrinter::devMode() const
{
    if (!m_installed)
        return {};
    platform::DEVMODE dm = m_current;
    // The name always comes from the device, whatever name the last setPrinter call carried.
    dm.dmDeviceName = m_device.name;
    return dm;
}

void FakePrinter::setPrinter(const QString&, const platform::DEVMODE& devMode)
{
    // Both fields are updated: written() keeps what was last set even after a later resetDevMode,
    // while m_current drives devMode().
    m_written = devMode;
    m_current = devMode;
    ++m_writes;
}

void FakePrinter::resetDevMode()
{
    m_current = m_device.devMode;
}

int FakePrinter::deviceCaps(platform::DeviceCap index) const
{
    if (!m_installed)
        return 0;
    switch (index) {
    case platform::HORZRES:
        // With the default device the fallback gives 4961 - 2 * 100 = 4761.
        return m_device.printableWidth > 0 ? m_device.printableWidth
                                           : m_device.width - 2 * m_device.offsetX;
    case platform::VERTRES:
        return m_device.printableHeight > 0 ? m_device.printableHeight
                                            : m_device.height - 2 * m_device.offsetY;
    case platform::LOGPIXELSX:
    case platform::LOGPIXELSY:
        return m_device.dpi;
    case platform::PHYSICALWIDTH:
        return m_device.width;
    case platform::PHYSICALHEIGHT:
        return m_device.height;
    case platform::PHYSICALOFFSETX:
        return m_device.offsetX;
    case platform::PHYSICALOFFSETY:
        return m_device.offsetY;
    }
    return 0;
}

void FakePrinter::beginDoc()
{
    // This check comes first, so calling begin while a document is open throws without using up a
    // pending failNextBegin.
    if (printing())
        throw platform::EPrinterError(QStringLiteral("Printing in progress"));
    if (!m_installed || m_failBegin) {
        // The flag is cleared before throwing, so only the next begin fails.
        m_failBegin = false;
        throw platform::EPrinterError(QStringLiteral("Printer selected is not valid"));
    }
    m_calls << QStringLiteral("begin");
    m_titles << title();
    m_document.clear();
    // Each page is the paper size less the offset on both sides, 4761 x 6816 device pixels by
    // default.
    m_page = std::make_unique<platform::EmfRecorder>(m_device.width - 2 * m_device.offsetX,
                                                     m_device.height - 2 * m_device.offsetY,
                                                     m_device.dpi);
}

void FakePrinter::closePage()
{
    // m_page must exist here; both callers check printing() before calling this.
    m_document.push_back(m_page->picture());
}

void FakePrinter::newPage()
{
    if (!printing())
        return;
    m_calls << QStringLiteral("page");
    closePage();
    m_page = std::make_unique<platform::EmfRecorder>(m_device.width - 2 * m_device.offsetX,
                                                     m_device.height - 2 * m_device.offsetY,
                                                     m_device.dpi);
}

void FakePrinter::endDoc()
{
    if (!printing())
        return;
    if (m_failEnd) {
        m_failEnd = false;
        // The document is discarded and the log shows "abort" rather than "end", so m_pages keeps
        // only the documents that ended.
        abort();
        throw platform::EPrinterError(
            QStringLiteral("Printer \"%1\" did not take the document").arg(m_device.name));
    }
    m_calls << QStringLiteral("end");
    closePage();
    m_page.reset();
    // Pages reach pages() only when a document ends, so an aborted document leaves no trace there.
    for (auto& page : m_document)
        m_pages.push_back(std::move(page));
    m_document.clear();
}

void FakePrinter::abort()
{
    if (!printing())
        return;
    m_calls << QStringLiteral("abort");
    m_page.reset();
    m_document.clear();
}

platform::DeviceCanvas* FakePrinter::canvas()
{
    // Null while no document is open.
    return m_page.get();
}

void FakePrinter::drawPicture(const platform::EmfPicture& picture, int left, int top, int right,
                              int bottom)
{
    if (!printing())
        return;
    // The picture is only logged with its target rectangle and size; it is not drawn onto the
    // page.
    m_calls << QStringLiteral("picture %1 %2 %3 %4 %5x%6")
                   .arg(left)
                   .arg(top)
                   .arg(right)
                   .arg(bottom)
                   .arg(picture.size().width())
                   .arg(picture.size().height());
}

std::vector<EmfText> emfTexts(const platform::EmfPicture& picture)
{
    // These are the standard EMF record types for setting the text alignment and for
    // wide-character text output.
    constexpr quint32 EMR_SETTEXTALIGN = 22;
    constexpr quint32 EMR_EXTTEXTOUTW = 84;
    quint32 align = 0;
    const QByteArray& bytes = picture.bytes();
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    std::vector<EmfText> texts;
    // The picture checked every record when it was made, so the walk stays inside it.
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const quint32 type = u32(at);
        const quint32 size = u32(at + 4);
        // A record shorter than its own 8-byte header would stop the walk from advancing, so it
        // ends the walk instead.
        if (size < 8)
            break;
        if (type == EMR_SETTEXTALIGN && size >= 12)
            align = u32(at + 8);
        if (type == EMR_EXTTEXTOUTW) {
            // In EXTTEXTOUTW the embedded EMRTEXT begins at byte 36 with the reference point,
            // followed by the character count and the offset of the string from the start of the
            // record.
            const auto x = static_cast<qint32>(u32(at + 36));
            const auto y = static_cast<qint32>(u32(at + 40));
            const quint32 chars = u32(at + 44);
            const quint32 offset = u32(at + 48);
            // The count is in UTF-16 units, and each unit is read little-endian.
            QString text(static_cast<qsizetype>(chars), Qt::Uninitialized);
            for (quint32 i = 0; i < chars; ++i)
                text[i] =
                    QChar(qFromLittleEndian<quint16>(bytes.constData() + at + offset + 2 * i));
            texts.push_back({x, y, text, align});
        }
        at += size;
    }
    return texts;
}

} // namespace testsupport
