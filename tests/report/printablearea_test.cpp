/*
 * Checks the two functions behind the printer's outside-the-area reports. printableArea turns a
 * paper size and four unprintable edges, in tenths, into a rectangle. fieldsOutside compares
 * placed fields with that rectangle and names each side that a text-bearing field crosses. The
 * area cases cover negative, NaN, oversized and crossing edges and a paper of size zero; the
 * outside cases cover boxes touching, crossing and enclosing the area.
 */
#include "report/printablearea.h"

#include <gtest/gtest.h>
#include <limits>

using namespace report;

namespace {

constexpr long double kA4Width = 2100;
constexpr long double kA4Length = 2970;
// 18 pt at the sides and 36 pt at top and bottom, in tenths: 18 / 72 × 254.
constexpr TUnprintableEdges kGenericPdf{63.5L, 127, 63.5L, 127};

// Formats a rectangle as left, top, width and height for failure messages, going through double
// for std::to_string.
std::string describe(const TTenthsRect& r)
{
    return "(" + std::to_string(static_cast<double>(r.leftTenths)) + ", " +
           std::to_string(static_cast<double>(r.topTenths)) + ", " +
           std::to_string(static_cast<double>(r.widthTenths)) + ", " +
           std::to_string(static_cast<double>(r.heightTenths)) + ")";
}

} // namespace

TEST(PrintableArea, IsThePaperLessWhatThePrinterReportsAndNeverBeyondThePaper)
{
    constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case
    {
        const char* what;
        long double width;
        long double length;
        TUnprintableEdges edges;
        TTenthsRect area;
    };
    // Width and height are the paper less both edges: 2100 − 2 × 63.5 = 1973, 2970 − 2 × 127 =
    // 2716 and 2100 − 2 × 35.27 = 2029.46.
    const Case cases[] = {
        {"no edges", kA4Width, kA4Length, {}, {0, 0, 2100, 2970}},
        {"Generic PDF queue", kA4Width, kA4Length, kGenericPdf, {63.5L, 127, 1973, 2716}},
        {"10 pt all round",
         kA4Width,
         kA4Length,
         {35.27L, 35.27L, 35.27L, 35.27L},
         {35.27L, 35.27L, 2029.46L, 2899.46L}},
        {"negative edges", kA4Width, kA4Length, {-10, -5, -10, -5}, {0, 0, 2100, 2970}},
        {"edges that are no number", kA4Width, kA4Length, {nan, nan, nan, nan}, {0, 0, 2100, 2970}},
        {"left edge wider than the paper",
         kA4Width,
         kA4Length,
         {2500, 0, 0, 0},
         {2100, 0, 0, 2970}},
        {"edges that cross", kA4Width, kA4Length, {1200, 2000, 1200, 2000}, {1200, 2000, 0, 0}},
        {"no paper (no printer)", 0, 0, kGenericPdf, {0, 0, 0, 0}},
    };
    // Negative and NaN edges count as zero. An edge past the paper is clamped to it, and the size
    // left over never drops below zero, so crossing edges keep their left and top and give width
    // and height 0 (1200 + 1200 > 2100).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TTenthsRect area = printableArea(c.width, c.length, c.edges);
        EXPECT_NEAR(area.leftTenths, c.area.leftTenths, 1e-9L) << describe(area);
        EXPECT_NEAR(area.topTenths, c.area.topTenths, 1e-9L) << describe(area);
        EXPECT_NEAR(area.widthTenths, c.area.widthTenths, 1e-9L) << describe(area);
        EXPECT_NEAR(area.heightTenths, c.area.heightTenths, 1e-9L) << describe(area);
        // isEmpty is compared as well, so an area of size zero has to report itself empty.
        EXPECT_EQ(area.isEmpty(), c.area.isEmpty());
    }
}

TEST(FieldsOutside, NameEverySideABoxReachesPastAndHowFar)
{
    const TTenthsRect generic = printableArea(kA4Width, kA4Length, kGenericPdf);
    const TTenthsRect whole = printableArea(kA4Width, kA4Length, {});
    using S = TPaperSide;
    struct Case
    {
        const char* what;
        TTenthsRect area;
        TTenthsRect box;
        std::vector<TOverhang> overhangs; // empty: inside
    };
    // With the Generic PDF area the right edge is 2100 − 63.5 = 2036.5 and the bottom is 127 +
    // 2716 = 2843. Touching them exactly, as 2000 + 36.5 and 2800 + 43 do, is still inside. Past
    // the right: 2010 + 58.2 − 2036.5 = 31.7; past the bottom: 2850 − 2843 = 7. In the last case
    // the 3000 edge leaves an area at 2100 with width 0, so a box at 500 overhangs only the left,
    // by 1600.
    const Case cases[] = {
        {"well inside", generic, {933.4375L, 129.1L, 100, 45}, {}},
        {"touching the right and bottom edges", generic, {2000, 2800, 36.5L, 43}, {}},
        {"touching the left and top edges", generic, {63.5L, 127, 10, 10}, {}},
        {"past the right edge", generic, {2010, 282.6L, 58.2L, 45}, {{S::Right, 31.7L}}},
        {"past the left and top edges",
         generic,
         {50, 100, 30, 40},
         {{S::Left, 13.5L}, {S::Top, 27}}},
        {"past the bottom edge", generic, {500, 2840, 100, 10}, {{S::Bottom, 7}}},
        {"beyond the paper with no edges", whole, {2127, 282.6L, 21.2L, 45}, {{S::Right, 48.2L}}},
        {"wider than the area on both sides",
         generic,
         {0, 300, 2100, 45},
         {{S::Left, 63.5L}, {S::Right, 63.5L}}},
        {"anywhere, when the edges leave no area",
         printableArea(kA4Width, kA4Length, {3000, 0, 0, 0}),
         {500, 500, 100, 45},
         {{S::Left, 1600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One text-bearing field per call, so at most one entry can come back.
        const std::vector<TFieldOutside> outside =
            fieldsOutside(c.area, {{QStringLiteral("field"), c.box, true}});
        if (c.overhangs.empty()) {
            EXPECT_TRUE(outside.empty());
            continue;
        }
        ASSERT_EQ(outside.size(), 1u);
        EXPECT_EQ(outside[0].name, QStringLiteral("field"));
        // The entry carries the field's name and its box as given.
        EXPECT_EQ(outside[0].box, c.box);
        ASSERT_EQ(outside[0].overhangs.size(), c.overhangs.size());
        // Overhangs come in the order the cases list them, left and top before right and bottom.
        for (std::size_t i = 0; i < c.overhangs.size(); ++i) {
            EXPECT_EQ(outside[0].overhangs[i].side, c.overhangs[i].side);
            EXPECT_NEAR(outside[0].overhangs[i].tenths, c.overhangs[i].tenths, 1e-9L);
        }
    }
}

TEST(FieldsOutside, AFieldWithoutTextIsNeverOutsideAndTheOthersKeepTheirOrder)
{
    const TTenthsRect area = printableArea(kA4Width, kA4Length, kGenericPdf);
    // Starts at 2200, past the 2100-tenth paper.
    const TTenthsRect farRight{2200, 300, 20, 45};
    const std::vector<TPlacedField> fields{
        {QStringLiteral("empty far right"), farRight, false},
        {QStringLiteral("second"), farRight, true},
        {QStringLiteral("inside"), {500, 500, 20, 45}, true},
        {QStringLiteral("first"), {10, 300, 20, 45}, true},
    };
    // The field without text is skipped even though it lies far right, and the rest come back in
    // input order, not sorted by position.
    const std::vector<TFieldOutside> outside = fieldsOutside(area, fields);
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0].name, QStringLiteral("second"));
    EXPECT_EQ(outside[1].name, QStringLiteral("first"));
}
