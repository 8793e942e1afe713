/*
 * Checks the wording of the print-area warning: distances given in tenths of a millimetre come
 * back as millimetre text with one decimal, and the print question names the printer, each field,
 * and every side that field crosses.
 */
#include "preview/printareawarning.h"

#include <gtest/gtest.h>

using report::TPaperSide;

TEST(PrintAreaWarning, DistancesReadInMillimetresWithOneDecimal)
{
    // Each pair is tenths of a millimetre and the text expected: 53 gives "5.3 mm", 52.5 gives
    // "5.2 mm" but 53.5 gives "5.4 mm", and 0.4 gives "0.1 mm", so a nonzero overhang never reads
    // as zero.
    const std::pair<long double, const char*> cases[] = {
        {53, "5.3 mm"},   {52.5L, "5.2 mm"},  {53.5L, "5.4 mm"}, {31.7L, "3.2 mm"},
        {0.4L, "0.1 mm"}, {1600, "160.0 mm"}, {0, "0.0 mm"},
    };
    for (const auto& [tenths, text] : cases) {
        SCOPED_TRACE(static_cast<double>(tenths));
        EXPECT_EQ(preview::millimetresText(tenths), QString::fromUtf8(text));
    }
}

TEST(PrintAreaWarning, TheQuestionNamesEachFieldWithEverySideItCrosses)
{
    const std::vector<report::TFieldOutside> fields{
        {QStringLiteral("支票 金额小写 (分)"), {}, {{TPaperSide::Right, 58.9L}}},
        {QStringLiteral("存根 用途"), {}, {{TPaperSide::Left, 3}, {TPaperSide::Bottom, 12.04L}}},
    };
    EXPECT_EQ(preview::fieldsOutsideQuestion(QStringLiteral("quillmark-pdf"), fields),
              QStringLiteral("下列内容超出打印机“quillmark-pdf”的可打印区域，打印出来会缺失：\n"
                             "\n"
                             "支票 金额小写 (分)：右边超出 5.9 mm\n"
                             "存根 用途：左边超出 0.3 mm，下边超出 1.2 mm\n"
                             "\n"
                             "仍然打印吗？"));
}
