#pragma once

#include "settings/inifile.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace settings {

/// How far everything printed on one printer is moved, in tenths of a millimetre: right and
/// down are positive. It makes up for the way that printer feeds the paper.
struct TPrinterShift
{
    int rightTenths = 0;
    int downTenths = 0;

    friend bool operator==(const TPrinterShift&, const TPrinterShift&) = default;
};

/// A shift moves the print at most this far either way (tenths).
inline constexpr int kShiftLimitTenths = 1000;

/// The tenths of a length in millimetres with an optional sign and at most one decimal ("1.3",
/// "-0.7", "2", ".5"); none for any other text.
std::optional<int> millimetreTenths(QStringView text);

/// The tenths of a shift text (as millimetreTenths reads it) within the limit; none otherwise.
std::optional<int> shiftTenths(QStringView text);
/// Tenths as a shift text, always with one decimal: 13 is "1.3", -7 is "-0.7".
QString shiftText(int tenths);

/// The section that holds a printer's shift. Names the file could not hold, or could confuse
/// with another's, are written in a safe form; two queues never share a section.
QString printerShiftSection(const QString& printerName);

/// Keys of a printer's section.
QString shiftRightKey();
QString shiftDownKey();

/// The stored shift of a printer; a printer without a section (or a key) is not moved.
/// platform::EConvertError, naming the printer, when a stored value is not a shift text.
TPrinterShift readPrinterShift(const TIniFile& ini, const QString& printerName);
/// Both keys of the printer's section, for a write of the file that holds more.
QList<TIniFile::Value> printerShiftValues(const QString& printerName, TPrinterShift shift);
/// Both keys of the printer's section in one write; an error of the file as
/// TIniFile::WriteStrings raises it.
void writePrinterShift(TIniFile& ini, const QString& printerName, TPrinterShift shift);

} // namespace settings
