#pragma once

#include "report/printablearea.h"

#include <QString>
#include <vector>

namespace preview {

/// A distance in tenths of a millimetre as the user reads it: millimetres with one decimal,
/// "5.3 mm"; anything above 0 reads at least "0.1 mm".
QString millimetresText(long double tenths);

/// The question asked before printing a page some of whose fields lie outside the printable
/// area of the printer: each field by name with how far it reaches past which side, then
/// whether to print anyway.
QString fieldsOutsideQuestion(const QString& printerName,
                              const std::vector<report::TFieldOutside>& fields);

} // namespace preview
