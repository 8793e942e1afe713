#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace chequeregister {

/// The amount of an amount text (yuan in figures, the point as decimal separator) in whole fen,
/// cut as the cheque's wording cuts it; none for a text with any other character or an amount
/// too large for a 64-bit count of fen.
std::optional<qint64> fenOfAmountText(QStringView amountText);

/// Fen as yuan with two decimals and no grouping: 123450 → "1234.50".
QString yuanText(qint64 fen);

/// Fen in capital numerals as a cheque writes them; 零元整 for nothing.
QString fenInCapitals(qint64 fen);

} // namespace chequeregister
