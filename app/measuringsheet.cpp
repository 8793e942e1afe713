/*
 * Draws and prints a one-page A4 sheet from which a printer's placement error can be measured by
 * hand. SheetPen turns positions in tenths of a millimetre from the paper's corner into device
 * units through a report::TReportDevice and draws black strokes and text. rule() builds the top
 * and left millimetre rules from it, and drawMeasuringSheet adds two crosses and the instruction
 * text. printMeasuringSheet sets the printer to portrait A4, or to a custom size of the sheet's
 * own dimensions when A4 is refused, then builds a device moved by the printer's shift and draws
 * the sheet as one document.
 */
#include "app/measuringsheet.h"

#include "platform/emf.h"
#include "platform/printer.h"
#include "report/printersettings.h"
#include "settings/measurement.h"

namespace app {

namespace {

using Sheet = settings::TMeasuringSheet;
using Rules = TSheetRules;

const QColor kInk(Qt::black);

class SheetPen
{
public:
    // The stroke width is converted once, from Rules::strokeWidth tenths to device units, and
    // every line reuses it.
    SheetPen(platform::DeviceCanvas& canvas, const report::TReportDevice& device)
        : m_canvas(canvas), m_device(device), m_width(device.DeviceWidth(Rules::strokeWidth))
    {}

    // A stroke between two points in tenths from the paper's corner.
    void line(int x1, int y1, int x2, int y2)
    {
        // Both ends pass through the device, so its page offset and shift move every mark by the
        // same amount.
        m_canvas.line(m_device.DeviceX(x1), m_device.DeviceY(y1), m_device.DeviceX(x2),
                      m_device.DeviceY(y2), kInk, m_width);
    }

    // Two strokes of 2 × crossArm = 80 tenths (8 mm) that meet at (x, y); that point is the centre
    // the user measures to.
    void cross(int x, int y)
    {
        line(x - Rules::crossArm, y, x + Rules::crossArm, y);
        line(x, y - Rules::crossArm, x, y + Rules::crossArm);
    }

    // Text whose cell's top-left (or top centre) lies at the point; `height` in tenths.
    void text(int x, int y, int height, const QString& words, quint32 align = platform::TA_LEFT)
    {
        // The pixel height comes from tenths through the device; for example, a height of 25 is a
        // 2.5 mm cell.
        m_canvas.setFont(
            {.face = QStringLiteral("宋体"), .pixelHeight = m_device.DeviceHeight(height)});
        // TA_TOP is always added so that y is the top of the cell, and the caller's flag picks
        // left or centre alignment.
        m_canvas.setTextAlign(align | platform::TA_TOP);
        m_canvas.textOut(m_device.DeviceX(x), m_device.DeviceY(y), words);
    }

private:
    platform::DeviceCanvas& m_canvas;
    const report::TReportDevice& m_device;
    int m_width;
};

// A rule along the top edge (top = true) or the left edge, with a tick every 10 tenths from
// firstTick to last inclusive and a number every 100.
void rule(SheetPen& pen, bool top)
{
    const int last = top ? Rules::lastTopTick : Rules::lastLeftTick;
    const int base = top ? Rules::topRuleY : Rules::leftRuleX;
    if (top)
        pen.line(Rules::firstTick, base, last, base);
    else
        pen.line(base, Rules::firstTick, base, last);
    // On the top rule, `at` runs 300, 310 … 1800, which is 151 ticks.
    for (int at = Rules::firstTick; at <= last; at += 10) {
        const int length = Rules::tickLength(at);
        if (top)
            pen.line(at, base, at, base + length);
        else
            pen.line(base, at, base + length, at);
        // Only centimetre ticks are numbered, in millimetres: at = 300 is labelled "30".
        if (at % 100 != 0)
            continue;
        const QString mm = QString::number(at / 10);
        // Top labels are centred under the tick at 150 + 40 + 5 = 195; left labels start 10 tenths
        // past the tick's end and 12 above it, so they sit beside it.
        if (top)
            pen.text(at, base + length + 5, 25, mm, platform::TA_CENTER);
        else
            pen.text(base + length + 10, at - 12, 25, mm);
    }
}

} // namespace

// The 100 test comes first because every multiple of 100 is also one of 50: 400 gives 40, 350
// gives 30, 310 gives 20.
int TSheetRules::tickLength(int tenths)
{
    if (tenths % 100 == 0)
        return 40;
    return tenths % 50 == 0 ? 30 : 20;
}

QString measuringInstruction()
{
    return QStringLiteral("请用直尺量出纸的左边和上边到每个十字中心的距离（毫米，精确到一位小数），"
                          "在设置中点“输入测量值”，把四个数填进去。");
}

void drawMeasuringSheet(platform::DeviceCanvas& canvas, const report::TReportDevice& device,
                        const QString& printerName, const QDate& date)
{
    SheetPen pen(canvas, device);
    canvas.setTextColor(kInk);
    canvas.setBkMode(platform::BkMode::Transparent);
    pen.cross(Sheet::firstCrossX, Sheet::firstCrossY);
    pen.cross(Sheet::secondCrossX, Sheet::secondCrossY);
    rule(pen, true);
    rule(pen, false);

    constexpr int left = 400;
    constexpr int lineHeight = 80;
    int y = 600;
    pen.text(left, y, 60, measuringSheetTitle());
    // The 6 mm title takes the room of two lines.
    y += 2 * lineHeight;
    pen.text(left, y, 40, QStringLiteral("打印机：") + printerName);
    y += lineHeight;
    pen.text(left, y, 40, QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy-MM-dd")));
    y += 2 * lineHeight;
    // The instruction in lines short enough for the sheet.
    const QString words = measuringInstruction();
    constexpr int perLine = 30;
    // The split is by count, 30 QChars to a line and not by measured width; the last piece may be
    // shorter, and y moves down once for each piece.
    for (qsizetype at = 0; at < words.size(); at += perLine, y += lineHeight)
        pen.text(left, y, 40, words.mid(at, perLine));
    y += lineHeight;
    // The expected positions are given in whole millimetres, because integer division drops the
    // tenths.
    pen.text(left, y, 40,
             QStringLiteral("十字应在：左上 %1 mm、%2 mm；右下 %3 mm、%4 mm")
                 .arg(Sheet::firstCrossX / 10)
                 .arg(Sheet::firstCrossY / 10)
                 .arg(Sheet::secondCrossX / 10)
                 .arg(Sheet::secondCrossY / 10));
}

QString measuringSheetTitle()
{
    return QStringLiteral("打印位置测量页");
}

void printMeasuringSheet(platform::PrinterObject& printer, report::TDeviceShift shift,
                         const QDate& date, const QString& title)
{
    report::TPrinterSettings settings;
    settings.setPrinterObject(&printer);
    settings.ReadFromPrinter();
    settings.setOrientation(report::poPortrait);
    // When A4 cannot be set, the paper becomes a custom size of the sheet's own width and length.
    if (!settings.setPaperSize(report::TReportPaperSize::A4)) {
        settings.setPaperSize(report::TReportPaperSize::Custom);
        settings.setSheetWidth(Sheet::paperWidth);
        settings.setSheetLength(Sheet::paperLength);
    }
    // The settings are applied before the device is built, so the offsets read next belong to the
    // chosen paper.
    settings.ApplyToPrinter();
    // The printer's resolution and physical page offsets place the corner, and then the stored
    // shift moves every mark with it.
    const report::TReportDevice device =
        report::TReportDevice::printerPage(printer.deviceCaps(platform::LOGPIXELSX),
                                           printer.deviceCaps(platform::LOGPIXELSY),
                                           settings.exactLeftOffset(), settings.exactTopOffset())
            .shiftedBy(shift);
    printer.setTitle(title);
    printer.beginDoc();
    // A throw while drawing aborts the document and rethrows, so no open job is left behind;
    // endDoc runs only after a complete drawing.
    try {
        drawMeasuringSheet(*printer.canvas(), device, printer.deviceName(), date);
    } catch (...) {
        printer.abort();
        throw;
    }
    printer.endDoc();
}

} // namespace app
