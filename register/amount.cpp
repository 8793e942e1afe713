/*
 * Converts between amount texts, whole fen and the yuan and capital wordings of an amount.
 */
#include "register/amount.h"

#include "wording/capitals.h"

namespace chequeregister {

std::optional<qint64> fenOfAmountText(QStringView amountText)
{
    QByteArray ascii;
    ascii.reserve(amountText.size());
    for (QChar c : amountText) {
        if (!c.isDigit() && c != u'.')
            return std::nullopt;
        // QChar::isDigit accepts digits of any script, so non-ASCII ones are turned away here.
        if (c.unicode() > 127)
            return std::nullopt; // a digit of another script
        ascii += static_cast<char>(c.unicode());
    }
    bool fits = false;
    const qint64 fen = wording::FenString(ascii).toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    return fen;
}

QString yuanText(qint64 fen)
{
    // The remainder is padded to two digits: 5 fen gives "0.05".
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

QString fenInCapitals(qint64 fen)
{
    // Zero is answered directly rather than through AmountInCapitals.
    if (fen == 0)
        return QStringLiteral("零元整");
    return wording::AmountInCapitals(yuanText(fen).toLatin1()).text;
}

} // namespace chequeregister
