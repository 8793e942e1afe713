/*
 * Turns register records into CSV text that a spreadsheet opens without changing it. csvText
 * prepares each field, csvColumns gives the header row, and writeCsv writes the byte-order mark,
 * the titles, then one CRLF-ended row for each record the register's forEach hands it, and counts
 * those rows.
 */
#include "register/csv.h"

#include "register/amount.h"

#include <QIODevice>
#include <algorithm>

namespace chequeregister {

// The checks run in a fixed order: digits first, so "0012" becomes ="0012" and is never quoted;
// then the formula guard, then quoting, so the apostrophe ends up inside the quotes. For example,
// "-5, net" becomes "'-5, net" and then "\"'-5, net\"".
QString csvText(const QString& text)
{
    // A spreadsheet reads digits alone as a number: a cheque number loses its leading zeros and
    // an account its digits past the fifteenth. As a formula giving that text, they stay whole.
    if (!text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("=\"%1\"").arg(text);
    QString value = text;
    if (!value.isEmpty()) {
        const QChar first = value.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
            first.category() == QChar::Other_Control)
            value.prepend(u'\'');
    }
    // An empty value needs no quotes and comes back as an empty field.
    const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
                       value.contains(u'\r') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    // Quotes are doubled before the value is wrapped, so a"b becomes "a""b".
    value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + value + u'"';
}

QStringList csvColumns()
{
    return {QStringLiteral("打印时间"),   QStringLiteral("出票日期"), QStringLiteral("支票号码"),
            QStringLiteral("收款人"),     QStringLiteral("简称"),     QStringLiteral("金额"),
            QStringLiteral("金额大写"),   QStringLiteral("用途"),     QStringLiteral("付款行名称"),
            QStringLiteral("出票人账号"), QStringLiteral("打印机"),   QStringLiteral("份数"),
            QStringLiteral("状态"),       QStringLiteral("作废时间"), QStringLiteral("作废原因"),
            QStringLiteral("打印电脑")};
}

qint64 writeCsv(Register& reg, const Filter& filter, QIODevice& out)
{
    qint64 written = 0;
    const auto line = [&](const QStringList& fields) {
        out.write((fields.join(u',') + QStringLiteral("\r\n")).toUtf8());
    };
    // The mark is written once, before the title row, and every line after it is UTF-8.
    out.write("\xEF\xBB\xBF");
    QStringList titles;
    for (const QString& title : csvColumns())
        titles << csvText(title);
    line(titles);
    const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    reg.forEach(filter, [&](const ChequeRecord& r) {
        // The row has sixteen fields in the same order as csvColumns, so a new column means
        // changing both. The spoiled time stays empty for a record that was never spoiled.
        line({r.printedAt.toString(timeFormat), r.issueDate.toString(Qt::ISODate),
              csvText(r.number), csvText(r.payee), csvText(r.shortName), yuanText(r.amountFen),
              csvText(r.amountCapitals), csvText(r.purpose), csvText(r.bankName),
              csvText(r.account), csvText(r.printer), QString::number(r.copies),
              csvText(statusText(r)), r.spoiled() ? r.spoiledAt.toString(timeFormat) : QString(),
              csvText(r.spoiledReason), csvText(r.computer)});
        ++written;
    });
    return written;
}

} // namespace chequeregister
