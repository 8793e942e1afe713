#pragma once

#include "printlayout/printtable.h"

#include <QString>

namespace printlayout {

/// The name the user knows a printed field by: the calibration panel's group and row that move
/// it ("存根 用途", "支票 付款行名称"), and for a cell of the amount grid, whose eleven cells
/// share one row, the cell's place as well ("支票 金额小写 (分)").
QString printedFieldName(const TPrintRow& row);

} // namespace printlayout
