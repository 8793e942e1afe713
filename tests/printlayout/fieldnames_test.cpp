/*
 * Checks that each row of the print table is printed under the name built for it, and that the
 * cheque report uses those names. The first test looks up each table row's label in a fixed list
 * and compares the name the row gets. The second test builds the form and asks its cheque report
 * for the names of two labels and of a band.
 */
#include "printlayout/fieldnames.h"
#include "printlayout/form2.h"
#include "printlayout/printtable.h"
#include "report/report.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

TEST(PrintedFieldNames, AreThePanelsGroupAndRowWithTheGridCellsPlace)
{
    // Keyed by print label and searched linearly, so the table may list its rows in any order.
    const std::pair<std::u16string_view, const char16_t*> expected[] = {
        {u"PrintLabel23", u"存根 年份"},
        {u"PrintLabel14", u"存根 月份"},
        {u"PrintLabel2", u"存根 日期"},
        {u"PrintLabel4", u"存根 收款人"},
        {u"PrintLabel3", u"存根 金额"},
        {u"PrintLabel25", u"存根 用途"},
        {u"PrintLabel1", u"支票 年份"},
        {u"PrintLabel21", u"支票 月份"},
        {u"PrintLabel16", u"支票 日期"},
        {u"PrintLabel24", u"支票 收款人"},
        {u"PrintLabel5", u"支票 人民币大写"},
        {u"PrintLabel15", u"支票 用途"},
        {u"PrintLabel8", u"支票 付款行名称"},
        {u"PrintLabel9", u"支票 出票人账号"},
        {u"PrintLabel6", u"支票 金额小写 (亿)"},
        {u"PrintLabel7", u"支票 金额小写 (千万)"},
        {u"PrintLabel10", u"支票 金额小写 (百万)"},
        {u"PrintLabel11", u"支票 金额小写 (十万)"},
        {u"PrintLabel12", u"支票 金额小写 (万)"},
        {u"PrintLabel13", u"支票 金额小写 (千)"},
        {u"PrintLabel17", u"支票 金额小写 (百)"},
        {u"PrintLabel18", u"支票 金额小写 (十)"},
        {u"PrintLabel19", u"支票 金额小写 (元)"},
        {u"PrintLabel20", u"支票 金额小写 (角)"},
        {u"PrintLabel22", u"支票 金额小写 (分)"},
    };
    // Equal sizes, every row found, and 25 distinct names together make the list and the table
    // match one to one.
    ASSERT_EQ(std::size(expected), printlayout::printTable().size());
    QSet<QString> names;
    for (const printlayout::TPrintRow& row : printlayout::printTable()) {
        const auto match = std::find_if(std::begin(expected), std::end(expected),
                                        [&](const auto& e) { return e.first == row.printLabel; });
        // ASSERT stops the loop at the first row with an unknown label, so a later row never
        // dereferences end.
        ASSERT_NE(match, std::end(expected)) << QString::fromUtf16(row.printLabel).toStdString();
        const QString name = printlayout::printedFieldName(row);
        EXPECT_EQ(name, QString::fromUtf16(match->second));
        names.insert(name);
    }
    // Every field can be told from every other.
    EXPECT_EQ(names.size(), 25);
}

TEST(PrintedFieldNames, TheChequeReportNamesItsLabelsSoAndOtherComponentsByTheirOwnName)
{
    printlayout::TForm2 form;
    const report::TCustomReport& report = *form.ChequeReport;
    EXPECT_EQ(report.fieldName(QStringLiteral("PrintLabel22")),
              QStringLiteral("支票 金额小写 (分)"));
    EXPECT_EQ(report.fieldName(QStringLiteral("PrintLabel25")), QStringLiteral("存根 用途"));
    // ColumnHeaderBand1 has no row in the table, so fieldName falls back to the component's own
    // name.
    EXPECT_EQ(report.fieldName(QStringLiteral("ColumnHeaderBand1")),
              QStringLiteral("ColumnHeaderBand1"));
}
