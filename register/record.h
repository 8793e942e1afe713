#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace chequeregister {

/// How far a cheque's print got. A record is written pending before its job reaches the
/// spooler; one still pending after the print has ended means nobody knows (a crash, a power
/// cut), and the register says so.
enum class PrintStatus
{
    Pending,
    Printed,
    Failed,
    Cancelled,
};

/// The word the database stores for a status ("pending", "printed", ...).
QString statusKey(PrintStatus status);
std::optional<PrintStatus> statusFromKey(QStringView key);

/// One printed cheque as the register keeps it. Texts are stored exactly as printed.
struct ChequeRecord
{
    qint64 id = 0;          // the register's own number; 0 before it is stored
    QString uid;            // unique on every computer: a record waiting to be sent goes once
    QDateTime printedAt;    // when "打印" handed the job on, to the millisecond
    QDate issueDate;        // 出票日期 as printed
    QString payee;          // 收款人, the body
    QString shortName;      // 简称, the stub
    qint64 amountFen = 0;   // whole fen, never a floating-point number
    QString amountCapitals; // 人民币大写 as printed
    QString purpose;
    QString bankName; // 付款行名称
    QString account;  // 出票人账号
    QString printer;  // the queue the job went to
    int copies = 1;   // copies asked of the printer
    QString computer; // the computer that printed, for an office's shared register
    PrintStatus status = PrintStatus::Pending;
    QString failure;       // what the printer said when the print failed
    QString number;        // 支票号码, the number pre-printed on the form; empty until entered
    QDateTime spoiledAt;   // invalid unless spoiled (作废)
    QString spoiledReason; // why it was spoiled

    bool spoiled() const { return spoiledAt.isValid(); }
    /// Counted in the totals: spoiled, failed and cancelled cheques are not cheques drawn.
    bool counted() const
    {
        return !spoiled() && (status == PrintStatus::Printed || status == PrintStatus::Pending);
    }
};

/// The status as the register window shows it.
QString statusText(const ChequeRecord& record);

/// A record with the pictures of its pages, as it waits to be sent to an office's server.
struct WaitingRecord
{
    ChequeRecord record;
    QList<QByteArray> pages;
};

/// The text a waiting record is kept as, and back; none for a text that is not one.
QByteArray waitingJson(const ChequeRecord& record, const QList<QByteArray>& pages);
std::optional<WaitingRecord> waitingFromJson(const QByteArray& json);

} // namespace chequeregister
