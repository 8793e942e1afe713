/*
 * Maps each print status to the word the database stores and the text the window shows, using one
 * table. It also turns a record and its page pictures into compact JSON and back, which is the
 * form a record takes while it waits in the local file for an office's server.
 */
#include "register/record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace chequeregister {

namespace {

// One table entry: a status, its stored key and its display text.
struct StatusName
{
    PrintStatus status;
    const char16_t* key;
    const char16_t* text;
};

// Pending comes first because nameOf falls back to it.
constexpr StatusName kStatuses[] = {
    {PrintStatus::Pending, u"pending", u"状态未知"},
    {PrintStatus::Printed, u"printed", u"已打印"},
    {PrintStatus::Failed, u"failed", u"打印失败"},
    {PrintStatus::Cancelled, u"cancelled", u"已取消"},
};

// A linear search of the table; a status that is not in the table gets the Pending entry.
const StatusName& nameOf(PrintStatus status)
{
    for (const StatusName& name : kStatuses) {
        if (name.status == status)
            return name;
    }
    return kStatuses[0];
}

} // namespace

QString statusKey(PrintStatus status)
{
    return QString::fromUtf16(nameOf(status).key);
}

// The match is exact and case-sensitive. An unknown word gives nullopt, so a caller can reject the
// record instead of guessing its status.
std::optional<PrintStatus> statusFromKey(QStringView key)
{
    for (const StatusName& name : kStatuses) {
        if (key == QStringView(name.key))
            return name.status;
    }
    return std::nullopt;
}

// Spoiling takes priority over the print status, so a printed cheque that was later spoiled shows
// as spoiled.
QString statusText(const ChequeRecord& record)
{
    if (record.spoiled())
        return QStringLiteral("已作废");
    return QString::fromUtf16(nameOf(record.status).text);
}

// The millisecond time and the amount are written as strings, because QJsonValue keeps numbers as
// doubles, which hold integers exactly only up to 2^53. Page pictures are stored as Base64
// strings.
QByteArray waitingJson(const ChequeRecord& r, const QList<QByteArray>& pages)
{
    QJsonArray pictures;
    for (const QByteArray& page : pages)
        pictures.append(QString::fromLatin1(page.toBase64()));
    const QJsonObject o{
        {QStringLiteral("uid"), r.uid},
        {QStringLiteral("printedAt"), QString::number(r.printedAt.toMSecsSinceEpoch())},
        {QStringLiteral("issueDate"), r.issueDate.toString(Qt::ISODate)},
        {QStringLiteral("payee"), r.payee},
        {QStringLiteral("shortName"), r.shortName},
        {QStringLiteral("amountFen"), QString::number(r.amountFen)},
        {QStringLiteral("amountCapitals"), r.amountCapitals},
        {QStringLiteral("purpose"), r.purpose},
        {QStringLiteral("bankName"), r.bankName},
        {QStringLiteral("account"), r.account},
        {QStringLiteral("printer"), r.printer},
        {QStringLiteral("copies"), r.copies},
        {QStringLiteral("computer"), r.computer},
        {QStringLiteral("status"), statusKey(r.status)},
        {QStringLiteral("failure"), r.failure},
        {QStringLiteral("pages"), pictures},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<WaitingRecord> waitingFromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    // A missing key reads as an empty string.
    const auto text = [&](const char* key) { return o.value(QLatin1StringView(key)).toString(); };
    bool timeOk = false;
    bool fenOk = false;
    WaitingRecord w;
    ChequeRecord& r = w.record;
    r.uid = text("uid");
    r.printedAt = QDateTime::fromMSecsSinceEpoch(text("printedAt").toLongLong(&timeOk));
    r.issueDate = QDate::fromString(text("issueDate"), Qt::ISODate);
    r.payee = text("payee");
    r.shortName = text("shortName");
    r.amountFen = text("amountFen").toLongLong(&fenOk);
    r.amountCapitals = text("amountCapitals");
    r.purpose = text("purpose");
    r.bankName = text("bankName");
    r.account = text("account");
    r.printer = text("printer");
    // copies is stored as a JSON number; a missing value means one copy.
    r.copies = o.value(QStringLiteral("copies")).toInt(1);
    r.computer = text("computer");
    const std::optional<PrintStatus> status = statusFromKey(text("status"));
    r.failure = text("failure");
    // Only the uid, the time, the amount and the status must be valid. Other fields may be empty,
    // and an unreadable issue date is accepted as invalid. For example, an amountFen of "12a" sets
    // fenOk to false, so the whole text is rejected.
    if (r.uid.isEmpty() || !timeOk || !fenOk || !status)
        return std::nullopt;
    r.status = *status;
    // A record without pages gets an empty list.
    for (const QJsonValue& page : o.value(QStringLiteral("pages")).toArray())
        w.pages.append(QByteArray::fromBase64(page.toString().toLatin1()));
    return w;
}

} // namespace chequeregister
