#pragma once

#include "register/errors.h"
#include "register/record.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace chequeregister {

enum class Backend
{
    SQLite,
    PostgreSQL,
};

/// One step of the schema: the statements that bring a register from version - 1 to version.
struct Migration
{
    int version;
    std::function<QStringList(Backend)> statements;
};

/// Every step from an empty database to the schema this program writes, oldest first.
const std::vector<Migration>& schemaMigrations();

/// Which records a view of the register shows.
struct Filter
{
    std::optional<QDate> from; // printed on or after this local day
    std::optional<QDate> to;   // printed on or before this local day
    QString text;              // part of the payee, the short name, the purpose or the number
};

/// The records of a filter, and those that count (see ChequeRecord::counted) with their sum.
struct Totals
{
    qint64 records = 0;
    qint64 count = 0;
    qint64 fen = 0;
};

/// Where a page of rows ends, to ask for the next one.
struct RowKey
{
    qint64 printedAtMs = 0;
    qint64 id = 0;
};

/// A record whose cheque number another record already has.
class ENumberTaken : public ERegisterError
{
public:
    explicit ENumberTaken(ChequeRecord other);
    const ChequeRecord& other() const { return m_other; }

private:
    ChequeRecord m_other;
};

/// The register of printed cheques in one database: a SQLite file of this computer or an
/// office's PostgreSQL server, the same schema and the same statements in both. Every write is
/// one transaction. Errors are ERegisterError (EDamagedRegister, ENewerRegister,
/// EServerUnreachable) with a message for the user.
class Register
{
public:
    /// Opens the SQLite file (it must exist: the caller creates it owner-only), in write-ahead
    /// logging so that another running copy of the program records at the same time, and
    /// brings its schema up to date.
    static std::unique_ptr<Register>
    openFile(const QString& path, const std::vector<Migration>& migrations = schemaMigrations());
    /// Connects to a PostgreSQL server with libpq connection options (connectionOptions()) and
    /// brings its schema up to date.
    static std::unique_ptr<Register>
    openServer(const QString& options,
               const std::vector<Migration>& migrations = schemaMigrations());
    ~Register();
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    Backend backend() const { return m_backend; }
    /// The file, or the server's options.
    const QString& location() const { return m_location; }
    int schemaVersion();

    /// Stores a new record (its uid set by the caller) with the pictures of its pages; returns
    /// its id.
    qint64 add(const ChequeRecord& record, const QList<QByteArray>& pages);
    /// A record sent from another register: stored when its uid is new, otherwise its status
    /// replaces one still pending. Sending it again changes nothing.
    void merge(const ChequeRecord& record, const QList<QByteArray>& pages);
    /// The outcome of the print of a pending record; a record that is no longer pending keeps
    /// its status. False when no record has that uid.
    bool setStatus(const QString& uid, PrintStatus status, const QString& failure = QString());
    /// Enters or corrects a record's cheque number: digits only, or empty to clear it.
    /// ENumberTaken when another record has it; ERegisterError for anything but digits.
    void setNumber(qint64 id, const QString& number);
    /// Marks a record spoiled with its reason (not empty); it stays in the register.
    void spoil(qint64 id, const QString& reason, const QDateTime& when);

    std::optional<ChequeRecord> record(qint64 id);
    std::optional<ChequeRecord> recordWithUid(const QString& uid);
    /// The records of a filter, newest first, at most `limit`, after `after` when given.
    QList<ChequeRecord> rows(const Filter& filter, int limit,
                             const std::optional<RowKey>& after = std::nullopt);
    /// Calls `each` for every record of the filter, newest first.
    void forEach(const Filter& filter, const std::function<void(const ChequeRecord&)>& each);
    Totals totals(const Filter& filter);
    /// The pictures of a record's pages, in page order.
    QList<QByteArray> pages(qint64 id);

    // Records waiting in the local file for an office's server.
    /// Keeps a record (with its latest status) until it has been sent.
    void keepWaiting(const ChequeRecord& record, const QList<QByteArray>& pages);
    /// The waiting records, oldest first.
    QList<WaitingRecord> waitingRecords();
    std::optional<WaitingRecord> waitingRecord(const QString& uid);
    void dropWaiting(const QString& uid);

    /// Runs `body` as one write transaction; it is rolled back when `body` throws.
    void write(const std::function<void()>& body);
    /// A statement with positional values; ERegisterError when it fails.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});

private:
    Register(Backend backend, QString location);
    void open(const QString& driver, const std::function<void(QSqlDatabase&)>& configure);
    void migrate(const std::vector<Migration>& migrations);
    int readVersion();
    void writeVersion(int version);
    [[noreturn]] void fail(const QSqlError& error) const;
    QString filterClause(const Filter& filter, QVariantList& values) const;
    void addPages(qint64 id, const QList<QByteArray>& pages);

    Backend m_backend;
    QString m_location;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};

/// Digits only, or empty.
bool validChequeNumber(const QString& number);

} // namespace chequeregister
