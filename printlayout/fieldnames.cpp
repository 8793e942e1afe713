#include "printlayout/fieldnames.h"

#include "settings/calibrationpanel.h"

#include <string_view>

namespace printlayout {

namespace {

// The grid's cells from the left, named by the place of the digit each holds.
constexpr std::pair<std::u16string_view, std::u16string_view> kGridCells[] = {
    {u"PrintLabel6", u"亿"},    {u"PrintLabel7", u"千万"}, {u"PrintLabel10", u"百万"},
    {u"PrintLabel11", u"十万"}, {u"PrintLabel12", u"万"},  {u"PrintLabel13", u"千"},
    {u"PrintLabel17", u"百"},   {u"PrintLabel18", u"十"},  {u"PrintLabel19", u"元"},
    {u"PrintLabel20", u"角"},   {u"PrintLabel22", u"分"},
};

} // namespace

QString printedFieldName(const TPrintRow& row)
{
    const settings::TOffsetRow* offsets =
        settings::TCalibrationPanel::rowOfEdit(QStringView(row.rightEdit));
    // Every row of the print table is moved by a row of the panel; a label no row moves keeps
    // its own name rather than none.
    if (!offsets)
        return QString::fromUtf16(row.printLabel);
    QString name = settings::TCalibrationPanel::rowName(*offsets);
    for (const auto& [label, place] : kGridCells) {
        if (label == row.printLabel) {
            name += QStringLiteral(" (") + QString::fromUtf16(place.data(), place.size()) + u')';
        }
    }
    return name;
}

} // namespace printlayout
