#pragma once

#include "report/device.h"

#include <QDate>
#include <QString>

namespace platform {
class DeviceCanvas;
class PrinterObject;
} // namespace platform

namespace app {

/// The measuring sheet's marks, in tenths of a millimetre from the paper's top-left corner: the
/// crosses are those of settings::TMeasuringSheet; the rules run along the top and left edges,
/// one tick a millimetre, clear of the crosses.
struct TSheetRules
{
    static constexpr int crossArm = 40;   // from the centre to each end of a cross's stroke
    static constexpr int strokeWidth = 2; // every line of the sheet
    static constexpr int topRuleY = 150;  // the top rule's line; its ticks hang below it
    static constexpr int leftRuleX = 150; // the left rule's line; its ticks point right
    static constexpr int firstTick = 300; // both rules start here
    static constexpr int lastTopTick = 1800;
    static constexpr int lastLeftTick = 2700;
    /// A tick's length: longer every 5 and every 10 millimetres.
    static int tickLength(int tenths);
};

/// The words the sheet tells the user.
QString measuringInstruction();

/// Draws the sheet for `printerName` on an open page of a device that places the paper's
/// corner (and the printer's shift) as `device` says.
void drawMeasuringSheet(platform::DeviceCanvas& canvas, const report::TReportDevice& device,
                        const QString& printerName, const QDate& date);

/// The sheet's title, in the printer's queue too.
QString measuringSheetTitle();

/// Prints one measuring sheet on the printer `printer` has selected: A4, portrait, every mark
/// moved by `shift`, as a document called `title`. platform::EPrinterError when the printer
/// does not take it.
void printMeasuringSheet(platform::PrinterObject& printer, report::TDeviceShift shift,
                         const QDate& date, const QString& title = measuringSheetTitle());

} // namespace app
