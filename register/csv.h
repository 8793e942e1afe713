#pragma once

#include "register/register.h"

#include <QByteArray>
#include <QStringList>

class QIODevice;

namespace chequeregister {

/// One field of a CSV row: quoted when it holds a comma, a quote, a line break or blanks at
/// its ends, quotes doubled. A text a spreadsheet would take for a formula (starting with =,
/// +, -, @ or a control character) gets a leading apostrophe, so opening an export never runs
/// what someone typed as a payee. Digits alone (a cheque number, an account) become a formula
/// giving them as text, so the spreadsheet keeps every digit.
QString csvText(const QString& text);

/// The records of a filter as CSV that a spreadsheet in a Chinese locale opens as it should:
/// UTF-8 with a byte-order mark (without one it would read the file as GBK and lose what GBK
/// cannot hold), commas, CRLF line ends, amounts as numbers with two decimals, dates and times
/// in the ISO form spreadsheets read as dates. Newest first, as the window lists them. Returns
/// how many records were written.
qint64 writeCsv(Register& reg, const Filter& filter, QIODevice& out);

/// The column titles of the export.
QStringList csvColumns();

} // namespace chequeregister
