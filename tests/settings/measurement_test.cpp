/*
 * Checks how a measured test sheet becomes a printer shift. settings::measure compares four
 * measured distances, in tenths of a millimetre, with where the two crosses belong and averages
 * the two crosses' deviation. It subtracts that mean, rounded to a whole tenth, from the shift in
 * use, and flags a print scaled beyond the limit. saveQuestion and scaledMessage turn a
 * measurement into text, and readDistance turns each typed box into tenths or into a message
 * naming that box.
 */
#include "settings/measurement.h"

#include <gtest/gtest.h>

namespace {

using settings::TDistanceBox;
using settings::TPrinterShift;

TEST(Measurement, TheNewShiftIsThePresentOneLessTheMeanDeviationOfTheCrosses)
{
    const struct
    {
        const char* what;
        settings::TDistances distances; // tenths: first left, first top, second left, second top
        TPrinterShift present;
        TPrinterShift expected;
        // The unrounded mean deviation in tenths; positive means the crosses printed right of or
        // below where they belong.
        double offsetRight, offsetDown;
    } cases[] = {
        {"exact distances give the present shift back",
         {200, 200, 1900, 2770},
         {13, -7},
         {13, -7},
         0,
         0},
        {"1.0 mm too far right gives a shift 1.0 mm to the left",
         {210, 200, 1910, 2770},
         {0, 0},
         {-10, 0},
         10,
         0},
        {"too high by 0.7 mm on a printer already moved",
         {200, 193, 1900, 2763},
         {13, -7},
         {13, 0},
         0,
         -7},
        {"the crosses disagree: their mean counts", {204, 198, 1902, 2770}, {0, 0}, {-3, 1}, 3, -1},
        {"half a tenth right rounds to the even tenth",
         {201, 200, 1900, 2770},
         {0, 0},
         {0, 0},
         0.5,
         0},
        {"one and a half tenths round to two", {202, 201, 1901, 2772}, {0, 0}, {-2, -2}, 1.5, 1.5},
        {"half a tenth left and up rounds to the even tenth",
         {199, 199, 1900, 2770},
         {5, 5},
         {5, 5},
         -0.5,
         -0.5},
    };
    // Example from the disagreeing crosses: lefts deviate by 4 and 2, so the mean is 3 and the
    // shift is 0 - 3 = -3; tops deviate by -2 and 0, so the mean is -1 and the shift is 0 - (-1) =
    // 1.
    for (const auto& c : cases) {
        // The offset is rounded half to even before it is subtracted: with a present shift of 5,
        // an offset of -0.5 rounds to 0 and the shift stays 5, where rounding 5.5 would give 6.
        const settings::TMeasurement m = settings::measure(c.distances, c.present);
        EXPECT_EQ(m.newShift, c.expected) << c.what;
        EXPECT_DOUBLE_EQ(m.offsetRightTenths, c.offsetRight) << c.what;
        EXPECT_DOUBLE_EQ(m.offsetDownTenths, c.offsetDown) << c.what;
        EXPECT_FALSE(m.scaled) << c.what;
    }
}

TEST(Measurement, AScaleOffByMoreThanThreeTenthsOfAPercentIsRefused)
{
    // The sheet's crosses are 170 mm apart across and 257 mm down.
    const struct
    {
        settings::TDistances distances;
        bool scaled;
    } cases[] = {
        // 97 %, as a driver that fits the page to its printable area prints it.
        {{318, 445, 1967, 2938}, true},  {{200, 200, 1905, 2770}, false}, // 170.5 mm: 0.29 % wide
        {{200, 200, 1906, 2770}, true},                                   // 170.6 mm: 0.35 % wide
        {{200, 200, 1895, 2770}, false}, {{200, 200, 1894, 2770}, true},
        {{200, 200, 1900, 2777}, false}, // 257.7 mm: 0.27 % long
        {{200, 200, 1900, 2778}, true},  // 257.8 mm: 0.31 % long
    };
    // Scale is the measured spacing over 1700 tenths across and 2570 down: 1905 - 200 = 1705 gives
    // 1.0029, which is kept, while 1706 gives 1.0035, which is refused; 1695 and 1694 fall on
    // either side below 1.
    for (const auto& c : cases) {
        const settings::TMeasurement m = settings::measure(c.distances, {});
        EXPECT_EQ(m.scaled, c.scaled) << c.distances[2] << " " << c.distances[3];
    }

    // (1967 - 318) / 1700 = 1649 / 1700 and (2938 - 445) / 2570 = 2493 / 2570 both give 0.97.
    const settings::TMeasurement m = settings::measure(cases[0].distances, {});
    EXPECT_NEAR(m.scaleX, 0.97, 0.0001);
    EXPECT_NEAR(m.scaleY, 0.97, 0.0001);
    const QString message = settings::scaledMessage(m);
    EXPECT_TRUE(message.contains(u"97.0 %")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"缩放")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"实际大小")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"未保存")) << message.toStdString();
}

TEST(Measurement, TheQuestionNamesThePrinterTheOffsetAndTheNewShift)
{
    // Lefts deviate by 10 and 10, giving 1.0 mm; tops by -7 and -6, giving -0.65 mm. The new shift
    // is 13 - 10 = 3 and -7 - round(-6.5) = -7 - (-6) = -1, since -6.5 rounds to the even -6.
    const settings::TMeasurement m = settings::measure({210, 193, 1910, 2764}, {13, -7});
    const QString question = settings::saveQuestion(m, QStringLiteral("Office"));
    EXPECT_TRUE(question.contains(u"向右 1.0 mm，向下 -0.65 mm")) << question.toStdString();
    EXPECT_TRUE(question.contains(u"“Office”的新偏移：向右 0.3 mm，向下 -0.1 mm"))
        << question.toStdString();
}

// Each refusal must name its box as distanceBoxName gives it, so the user knows which field to
// correct. Values are at most one decimal, not negative, and no larger than the limits the
// messages state: 210.0 mm across and 297.0 mm down.
TEST(MeasuredDistance, ABoxThatCannotBeReadIsNamedInItsMessage)
{
    const struct
    {
        TDistanceBox box;
        const char16_t* text;
        std::optional<int> tenths;
        const char16_t* says; // part of the message when refused
    } cases[] = {
        {TDistanceBox::FirstLeft, u"20.5", 205, nullptr},
        {TDistanceBox::FirstTop, u" 20 ", 200, nullptr},
        {TDistanceBox::SecondLeft, u"210", 2100, nullptr},
        {TDistanceBox::SecondTop, u"277.0", 2770, nullptr},
        {TDistanceBox::SecondTop, u"297.0", 2970, nullptr},
        {TDistanceBox::FirstLeft, u"", std::nullopt, u"请填写"},
        {TDistanceBox::FirstTop, u"abc", std::nullopt, u"应为毫米数"},
        {TDistanceBox::SecondLeft, u"20.55", std::nullopt, u"一位小数"},
        {TDistanceBox::SecondLeft, u"20,5", std::nullopt, u"一位小数"},
        {TDistanceBox::SecondTop, u"-1.0", std::nullopt, u"负数"},
        {TDistanceBox::SecondLeft, u"210.1", std::nullopt, u"宽度（210.0 mm）"},
        {TDistanceBox::FirstTop, u"297.1", std::nullopt, u"长度（297.0 mm）"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto read = settings::readDistance(c.box, text);
        if (c.tenths) {
            ASSERT_TRUE(std::holds_alternative<int>(read)) << text.toStdString();
            EXPECT_EQ(std::get<int>(read), *c.tenths) << text.toStdString();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << text.toStdString();
        const QString& message = std::get<QString>(read);
        EXPECT_TRUE(message.contains(settings::distanceBoxName(c.box))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf16(c.says))) << message.toStdString();
    }
}

} // namespace
