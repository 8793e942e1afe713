/*
 * Turns the four ruler readings taken from a measuring sheet into a verdict about the printer and
 * a corrected shift. readDistance checks one box's text with millimetreTenths and the paper's
 * size. measure averages the two crosses' offsets on each axis and compares their spacing with the
 * nominal spacing to find the scale. It then subtracts the rounded offset from the shift the sheet
 * was printed with. scaledMessage and saveQuestion word the result for the user; distances and
 * shifts stay integer tenths, and only offsets and scales are doubles.
 */
#include "settings/measurement.h"

#include <cstdlib>

namespace settings {

namespace {

using S = TMeasuringSheet;

// Nominal cross spacing: 1900 - 200 = 1700 tenths across and 2770 - 200 = 2570 tenths down.
constexpr int kNominalDistanceX = S::secondCrossX - S::firstCrossX;
constexpr int kNominalDistanceY = S::secondCrossY - S::firstCrossY;
// A scale this far from 100 % (in thousandths) is the driver's doing, not the paper feed's.
constexpr int kScaleToleranceThousandths = 3;

bool horizontal(TDistanceBox box)
{
    return box == TDistanceBox::FirstLeft || box == TDistanceBox::SecondLeft;
}

// Twice a value in tenths halved, a half going to the even neighbour.
int halfToEven(int twice)
{
    // Integer division truncates toward zero, so an odd input needs the correction below: 3 gives
    // 2, 5 gives 2, -3 gives -2 and -1 gives 0.
    const int half = twice / 2;
    if (twice % 2 == 0 || half % 2 == 0)
        return half;
    return twice < 0 ? half - 1 : half + 1;
}

bool withinTolerance(int measured, int nominal)
{
    // Kept in integers as |measured - nominal| × 1000 against 3 × nominal. With a nominal of 1700
    // the limit is 5.1, so a spacing from 1695 to 1705 passes and 1694 does not.
    return std::abs(measured - nominal) * 1000 <= kScaleToleranceThousandths * nominal;
}

QString percent(double scale)
{
    return QString::number(scale * 100, 'f', 1) + QStringLiteral(" %");
}

QString millimetres(double tenths)
{
    // Whole tenths show one decimal and half tenths two: 12.0 gives "1.2" and 14.5 gives "1.45".
    return QString::number(tenths / 10, 'f', tenths == static_cast<int>(tenths) ? 1 : 2);
}

QString shiftWords(TPrinterShift shift)
{
    return QStringLiteral("向右 %1 mm，向下 %2 mm")
        .arg(shiftText(shift.rightTenths), shiftText(shift.downTenths));
}

} // namespace

QString distanceBoxName(TDistanceBox box)
{
    switch (box) {
    case TDistanceBox::FirstLeft:
        return QStringLiteral("左上十字到左边");
    case TDistanceBox::FirstTop:
        return QStringLiteral("左上十字到上边");
    case TDistanceBox::SecondLeft:
        return QStringLiteral("右下十字到左边");
    case TDistanceBox::SecondTop:
        return QStringLiteral("右下十字到上边");
    }
    return QString();
}

std::variant<int, QString> readDistance(TDistanceBox box, QStringView text)
{
    const QString name = distanceBoxName(box);
    const QStringView trimmedText = text.trimmed();
    if (trimmedText.isEmpty())
        return QStringLiteral("请填写“%1”的距离（毫米，一位小数）").arg(name);
    const std::optional<int> tenths = millimetreTenths(trimmedText);
    if (!tenths)
        return QStringLiteral("“%1”应为毫米数，最多一位小数（现为“%2”）")
            .arg(name, trimmedText.toString());
    if (*tenths < 0)
        return QStringLiteral("“%1”不能是负数（现为“%2”）").arg(name, trimmedText.toString());
    // Left-edge boxes are checked against the 2100 width and top-edge boxes against the 2970
    // length; a distance equal to the limit still passes.
    const int paper = horizontal(box) ? S::paperWidth : S::paperLength;
    if (*tenths > paper)
        return QStringLiteral("“%1”是 %2 mm，比纸的%3（%4 mm）还远")
            .arg(name, shiftText(*tenths),
                 horizontal(box) ? QStringLiteral("宽度") : QStringLiteral("长度"),
                 shiftText(paper));
    return *tenths;
}

TMeasurement measure(const TDistances& d, TPrinterShift present)
{
    const auto at = [&](TDistanceBox box) { return d[static_cast<std::size_t>(box)]; };
    // Summing both crosses' deviations gives twice the mean offset, kept exact in integers.
    // Example: FirstLeft 215 and SecondLeft 1914 give 15 + 14 = 29, an offset of 14.5.
    // halfToEven(29) is 14, so the right shift drops by 14.
    const int twiceRight = (at(TDistanceBox::FirstLeft) - S::firstCrossX) +
                           (at(TDistanceBox::SecondLeft) - S::secondCrossX);
    const int twiceDown = (at(TDistanceBox::FirstTop) - S::firstCrossY) +
                          (at(TDistanceBox::SecondTop) - S::secondCrossY);
    const int distanceX = at(TDistanceBox::SecondLeft) - at(TDistanceBox::FirstLeft);
    const int distanceY = at(TDistanceBox::SecondTop) - at(TDistanceBox::FirstTop);

    TMeasurement m;
    m.offsetRightTenths = twiceRight / 2.0;
    m.offsetDownTenths = twiceDown / 2.0;
    m.scaleX = static_cast<double>(distanceX) / kNominalDistanceX;
    m.scaleY = static_cast<double>(distanceY) / kNominalDistanceY;
    m.scaled = !withinTolerance(distanceX, kNominalDistanceX) ||
               !withinTolerance(distanceY, kNominalDistanceY);
    // The offset is subtracted: print that landed 1.4 mm to the right is moved that much to the
    // left.
    m.newShift = {present.rightTenths - halfToEven(twiceRight),
                  present.downTenths - halfToEven(twiceDown)};
    return m;
}

QString scaledMessage(const TMeasurement& m)
{
    return QStringLiteral(
               "两个十字之间的距离不对：横向是应有的 %1，纵向是应有的 %2。打印机把页面缩放了，"
               "移动打印位置弥补不了。\n\n"
               "请在打印机的“打印首选项”（或打印对话框的“属性”）里找到“适合页面”、"
               "“缩放以适合纸张”或“缩放”一类的选项，改为“实际大小”或 100 %，"
               "再打印一张测量页重新测量。\n\n偏移未保存。")
        .arg(percent(m.scaleX), percent(m.scaleY));
}

QString saveQuestion(const TMeasurement& m, const QString& printerName)
{
    return QStringLiteral("十字平均偏离应有位置：向右 %1 mm，向下 %2 mm"
                          "（比例：横向 %3，纵向 %4）。\n\n"
                          "打印机“%5”的新偏移：%6。\n\n保存吗？")
        .arg(millimetres(m.offsetRightTenths), millimetres(m.offsetDownTenths), percent(m.scaleX),
             percent(m.scaleY), printerName, shiftWords(m.newShift));
}

} // namespace settings
