#pragma once

#include "settings/printershift.h"

#include <QString>
#include <QStringView>
#include <array>
#include <variant>

namespace settings {

/// The measuring sheet: an A4 page with two crosses, each this far in from its two nearest
/// edges. All in tenths of a millimetre from the paper's top-left corner.
struct TMeasuringSheet
{
    static constexpr int paperWidth = 2100;
    static constexpr int paperLength = 2970;
    static constexpr int crossInset = 200;
    static constexpr int firstCrossX = crossInset;
    static constexpr int firstCrossY = crossInset;
    static constexpr int secondCrossX = paperWidth - crossInset;
    static constexpr int secondCrossY = paperLength - crossInset;
};

/// The four boxes of the measurement, in the order the dialog shows them.
enum class TDistanceBox
{
    FirstLeft,  // upper-left cross, from the paper's left edge
    FirstTop,   // upper-left cross, from the top edge
    SecondLeft, // lower-right cross, from the left edge
    SecondTop   // lower-right cross, from the top edge
};
inline constexpr std::array<TDistanceBox, 4> kDistanceBoxes{
    TDistanceBox::FirstLeft, TDistanceBox::FirstTop, TDistanceBox::SecondLeft,
    TDistanceBox::SecondTop};

/// How the user knows a box: "右下十字到上边".
QString distanceBoxName(TDistanceBox box);

/// A box's text read as a distance in tenths, or what the user is told about it: not a number
/// of millimetres with one decimal, negative, or farther than the paper reaches that way.
std::variant<int, QString> readDistance(TDistanceBox box, QStringView text);

/// The four distances in tenths, indexed by TDistanceBox.
using TDistances = std::array<int, 4>;

/// What one measured sheet says about its printer.
struct TMeasurement
{
    /// Where the crosses landed from where the sheet put them, on average (tenths; right and
    /// down positive). Half tenths are possible.
    double offsetRightTenths = 0;
    double offsetDownTenths = 0;
    /// Distance between the crosses against the nominal one (1 = 100 %).
    double scaleX = 1;
    double scaleY = 1;
    /// Set when either scale is more than 0.3 % from 100 %: the printer scales the page, and no
    /// shift makes up for that.
    bool scaled = false;
    /// The present shift less the offset, rounded to tenths (halves to the even neighbour).
    TPrinterShift newShift;
};

/// The measurement of a sheet printed with the shift `present`.
TMeasurement measure(const TDistances& distances, TPrinterShift present);

/// What the user is told when the printer scales the page; nothing is saved then.
QString scaledMessage(const TMeasurement& measurement);
/// The question before saving: the offset found and the new shift for the printer.
QString saveQuestion(const TMeasurement& measurement, const QString& printerName);

} // namespace settings
