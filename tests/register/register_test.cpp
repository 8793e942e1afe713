// The register's database, the same tests on a SQLite file and on a private PostgreSQL server.

#include "register/amount.h"
#include "tests/register/registertesting.h"

#include <QSqlQuery>
#include <algorithm>

using namespace registertest;
using chequeregister::ENewerRegister;
using chequeregister::ENumberTaken;
using chequeregister::ERegisterError;
using chequeregister::Filter;
using chequeregister::Migration;
using chequeregister::Register;
using chequeregister::RowKey;

namespace {

[[maybe_unused]] ::testing::Environment* const g_postgres =
    ::testing::AddGlobalTestEnvironment(new testsupport::PostgresEnvironment);

// Compares every stored field except id, which the register assigns, so a record read back can be
// matched with the one given to add.
void expectSame(const ChequeRecord& got, const ChequeRecord& want)
{
    EXPECT_EQ(got.uid, want.uid);
    EXPECT_EQ(got.printedAt, want.printedAt);
    EXPECT_EQ(got.issueDate, want.issueDate);
    EXPECT_EQ(got.payee, want.payee);
    EXPECT_EQ(got.shortName, want.shortName);
    EXPECT_EQ(got.amountFen, want.amountFen);
    EXPECT_EQ(got.amountCapitals, want.amountCapitals);
    EXPECT_EQ(got.purpose, want.purpose);
    EXPECT_EQ(got.bankName, want.bankName);
    EXPECT_EQ(got.account, want.account);
    EXPECT_EQ(got.printer, want.printer);
    EXPECT_EQ(got.copies, want.copies);
    EXPECT_EQ(got.computer, want.computer);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.failure, want.failure);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.spoiledAt, want.spoiledAt);
    EXPECT_EQ(got.spoiledReason, want.spoiledReason);
}

// Applies the filter in the test's own code as the register is expected to. The date bounds are
// inclusive on the day printed. An empty text keeps every record, and otherwise a case-insensitive
// substring of payee, short name, purpose or number keeps it.
bool matches(const ChequeRecord& r, const Filter& f)
{
    const QDate day = r.printedAt.date();
    if ((f.from && day < *f.from) || (f.to && day > *f.to))
        return false;
    if (f.text.isEmpty())
        return true;
    for (const QString* field : {&r.payee, &r.shortName, &r.purpose, &r.number}) {
        if (field->contains(f.text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Newest first; the register's own numbers break ties in the order the records were added.
std::vector<ChequeRecord> expectedRows(std::vector<ChequeRecord> records, const Filter& f)
{
    std::vector<ChequeRecord> kept;
    for (ChequeRecord& r : records) {
        if (matches(r, f))
            kept.push_back(std::move(r));
    }
    // The newer printing time comes first, and at equal times the larger id first. For example,
    // two records printed at the same moment with ids 5 and 9 are listed 9 then 5.
    std::stable_sort(kept.begin(), kept.end(), [](const ChequeRecord& a, const ChequeRecord& b) {
        return a.printedAt != b.printedAt ? a.printedAt > b.printedAt : a.id > b.id;
    });
    return kept;
}

class Database : public RegisterTest
{};

TEST_P(Database, KeepsEveryFieldAndPagePictureExactly)
{
    std::unique_ptr<Register> reg = open();
    // A new register is created at the last migration's version.
    EXPECT_EQ(reg->schemaVersion(), chequeregister::schemaMigrations().back().version);
    const std::vector<ChequeRecord> records = sampleRecords(40);
    for (int i = 0; i < int(records.size()); ++i) {
        // Page pictures are binary: every byte value, zeros included.
        QByteArray picture;
        // The picture is 600+i bytes long. Because 7 is odd, b*7+i takes every value from 0 to 255
        // over any 256 consecutive b. The second page has i%3 zero bytes, so every third record
        // also stores an empty page.
        for (int b = 0; b < 600 + i; ++b)
            picture += char((b * 7 + i) & 0xff);
        const qint64 id = reg->add(records[i], {picture, QByteArray(i % 3, '\0')});
        ASSERT_GT(id, 0);
        const std::optional<ChequeRecord> back = reg->record(id);
        ASSERT_TRUE(back);
        SCOPED_TRACE(records[i].payee.toStdString());
        expectSame(*back, records[i]);
        EXPECT_EQ(reg->pages(id), (QList<QByteArray>{picture, QByteArray(i % 3, '\0')}));
    }
    // Read again through a new connection: nothing lived only in the first one.
    reg.reset();
    // Read back through a new connection after the first is dropped.
    reg = open();
    for (const ChequeRecord& r : records) {
        const std::optional<ChequeRecord> back = reg->recordWithUid(r.uid);
        ASSERT_TRUE(back);
        expectSame(*back, r);
    }
    // An unknown uid gives an empty optional rather than an error.
    EXPECT_FALSE(reg->recordWithUid(QStringLiteral("no such record")));
}

TEST_P(Database, FiltersTotalsAndPagesMatchTheRecordsOnAFewHundredRows)
{
    std::unique_ptr<Register> reg = open();
    std::vector<ChequeRecord> records = sampleRecords(320);
    // Ids are stored into the records so expectedRows can sort ties by id.
    reg->write([&] {
        for (ChequeRecord& r : records)
            r.id = reg->add(r, {});
    });

    const struct
    {
        // Texts with %, _, a quote, a backslash, a character outside GBK and a line break must all
        // match literally, just as QString::contains does in matches.
        const char* what;
        Filter filter;
    } cases[] = {
        {"everything", {}},
        {"a date range", {QDate(2024, 4, 1), QDate(2024, 4, 30), {}}},
        {"from a day on", {QDate(2024, 5, 20), std::nullopt, {}}},
        {"up to a day", {std::nullopt, QDate(2024, 3, 2), {}}},
        {"one day", {QDate(2024, 4, 15), QDate(2024, 4, 15), {}}},
        {"a purpose", {std::nullopt, std::nullopt, u(u"货款")}},
        {"Latin letters in another case", {std::nullopt, std::nullopt, QStringLiteral("sERVICE")}},
        {"other letters in another case", {std::nullopt, std::nullopt, u(u"éMILE")}},
        {"a short name", {std::nullopt, std::nullopt, u(u"简称3")}},
        {"a number's digits", {std::nullopt, std::nullopt, QStringLiteral("1232")}},
        {"a percent sign is a character", {std::nullopt, std::nullopt, QStringLiteral("0%")}},
        {"an underscore is a character", {std::nullopt, std::nullopt, QStringLiteral("纯_")}},
        {"a quote", {std::nullopt, std::nullopt, QStringLiteral("\"yes\"")}},
        {"a backslash", {std::nullopt, std::nullopt, QStringLiteral("\\反")}},
        {"outside GBK", {std::nullopt, std::nullopt, u(u"𠀁")}},
        {"a line break", {std::nullopt, std::nullopt, u(u"行\n第")}},
        {"range and text", {QDate(2024, 3, 10), QDate(2024, 5, 10), u(u"房租")}},
        {"nothing", {std::nullopt, std::nullopt, u(u"没有这个收款人")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ChequeRecord> want = expectedRows(records, c.filter);
        // Page by page as the window fetches them.
        QStringList paged;
        // Keyset paging: each call returns up to 37 rows after the key, which is the millisecond
        // time and id of the previous page's last row. A short page ends the loop, and when the
        // total is a multiple of 37 a final empty page does.
        std::optional<RowKey> after;
        for (;;) {
            const QList<ChequeRecord> page = reg->rows(c.filter, 37, after);
            for (const ChequeRecord& r : page)
                paged << r.uid;
            if (page.size() < 37)
                break;
            after = RowKey{page.back().printedAt.toMSecsSinceEpoch(), page.back().id};
        }
        QStringList all;
        reg->forEach(c.filter, [&](const ChequeRecord& r) { all << r.uid; });
        QStringList wanted;
        qint64 count = 0;
        qint64 fen = 0;
        for (const ChequeRecord& r : want) {
            wanted << r.uid;
            // Totals count records and fen only for counted() records, but the records total
            // includes every row the filter keeps.
            if (r.counted()) {
                ++count;
                fen += r.amountFen;
            }
        }
        EXPECT_EQ(paged, wanted);
        EXPECT_EQ(all, wanted);
        const chequeregister::Totals totals = reg->totals(c.filter);
        EXPECT_EQ(totals.records, qint64(want.size()));
        EXPECT_EQ(totals.count, count);
        EXPECT_EQ(totals.fen, fen);
    }
    // The table is not empty-handed: most filters select something, spoiled ones exist.
    EXPECT_GT(expectedRows(records, cases[1].filter).size(), 50u);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const ChequeRecord& r) { return r.spoiled(); }));
}

TEST_P(Database, AChequeNumberIsDigitsOnlyAndBelongsToOneRecord)
{
    std::unique_ptr<Register> reg = open();
    std::vector<ChequeRecord> records = sampleRecords(3);
    for (ChequeRecord& r : records) {
        r.number.clear();
        r.id = reg->add(r, {});
    }
    // Leading zeros are kept, because the number is stored as text.
    reg->setNumber(records[0].id, QStringLiteral("00123456"));
    EXPECT_EQ(reg->record(records[0].id)->number, QStringLiteral("00123456"));

    const struct
    {
        const char* number;
        bool taken;
    } refused[] = {
        {"123a", false}, {"12 34", false}, {"-12", false}, {"１２", false}, {"00123456", true}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.number);
        try {
            reg->setNumber(records[1].id, QString::fromUtf8(c.number));
            ADD_FAILURE() << "accepted";
        } catch (const ENumberTaken& e) {
            EXPECT_TRUE(c.taken);
            EXPECT_EQ(e.other().id, records[0].id);
            // The message names the record that has the number.
            EXPECT_TRUE(e.message().contains(records[0].payee));
            EXPECT_TRUE(e.message().contains(
                records[0].printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
            EXPECT_TRUE(e.message().contains(chequeregister::yuanText(records[0].amountFen)));
        } catch (const ERegisterError& e) {
            EXPECT_FALSE(c.taken) << e.message().toStdString();
        }
        // Whichever refusal happened, record 1 must still have no number.
        EXPECT_EQ(reg->record(records[1].id)->number, QString());
    }
    // Its own number again is no conflict; a cleared number is free for another record.
    reg->setNumber(records[0].id, QStringLiteral("00123456"));
    reg->setNumber(records[0].id, QString());
    reg->setNumber(records[1].id, QStringLiteral("00123456"));
    EXPECT_EQ(reg->record(records[1].id)->number, QStringLiteral("00123456"));
    EXPECT_EQ(reg->record(records[0].id)->number, QString());
    // Two records without a number are no conflict either.
    reg->setNumber(records[2].id, QString());
}

TEST_P(Database, ASpoiledChequeStaysListedButLeavesTheTotals)
{
    std::unique_ptr<Register> reg = open();
    std::vector<ChequeRecord> records = sampleRecords(2);
    for (ChequeRecord& r : records) {
        r.status = PrintStatus::Printed;
        r.spoiledAt = {};
        r.spoiledReason.clear();
        r.id = reg->add(r, {});
    }
    const chequeregister::Totals before = reg->totals({});
    EXPECT_EQ(before.count, 2);

    // A reason of only spaces is refused.
    EXPECT_THROW(reg->spoil(records[0].id, QStringLiteral("  "), QDateTime::currentDateTime()),
                 ERegisterError);
    const QDateTime when(QDate(2024, 5, 9), QTime(11, 0));
    reg->spoil(records[0].id, u(u"金额写错\n重开一张"), when);
    const std::optional<ChequeRecord> spoiled = reg->record(records[0].id);
    ASSERT_TRUE(spoiled);
    EXPECT_TRUE(spoiled->spoiled());
    EXPECT_EQ(spoiled->spoiledAt, when);
    EXPECT_EQ(spoiled->spoiledReason, u(u"金额写错\n重开一张"));
    EXPECT_EQ(chequeregister::statusText(*spoiled), u(u"已作废"));
    // A spoiled cheque still appears among the rows; only the totals drop its count and amount.
    EXPECT_EQ(reg->rows({}, 10).size(), 2);
    const chequeregister::Totals after = reg->totals({});
    EXPECT_EQ(after.count, 1);
    EXPECT_EQ(after.fen, before.fen - records[0].amountFen);
    // Spoiled once: the first reason stays.
    EXPECT_THROW(reg->spoil(records[0].id, QStringLiteral("again"), when), ERegisterError);
    EXPECT_EQ(reg->record(records[0].id)->spoiledReason, u(u"金额写错\n重开一张"));
}

TEST_P(Database, OnlyAPendingRecordTakesAPrintsOutcomeAndARecordSentTwiceIsStoredOnce)
{
    std::unique_ptr<Register> reg = open();
    ChequeRecord r = sampleRecords(1).front();
    r.status = PrintStatus::Pending;
    r.spoiledAt = {};
    reg->add(r, {QByteArray("page")});
    // The first outcome replaces pending. A later setStatus still returns true for a known uid but
    // changes nothing. Only an unknown uid returns false.
    EXPECT_TRUE(reg->setStatus(r.uid, PrintStatus::Printed));
    EXPECT_TRUE(reg->setStatus(r.uid, PrintStatus::Failed, QStringLiteral("late")));
    EXPECT_EQ(reg->recordWithUid(r.uid)->status, PrintStatus::Printed);
    EXPECT_FALSE(reg->setStatus(QStringLiteral("unknown"), PrintStatus::Printed));

    // Sent from a computer's waiting records: pending first, then again with its outcome.
    ChequeRecord sent = sampleRecords(2, 99).back();
    sent.status = PrintStatus::Pending;
    // merge of the same uid three times (pending, then cancelled, then cancelled again) leaves one
    // row with the latest status and a single page.
    reg->merge(sent, {QByteArray("sent page")});
    sent.status = PrintStatus::Cancelled;
    reg->merge(sent, {QByteArray("sent page")});
    reg->merge(sent, {QByteArray("sent page")});
    QSqlQuery count =
        reg->run(QStringLiteral("SELECT count(*) FROM cheques WHERE uid = ?"), {sent.uid});
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
    const std::optional<ChequeRecord> back = reg->recordWithUid(sent.uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, PrintStatus::Cancelled);
    EXPECT_EQ(reg->pages(back->id), QList<QByteArray>{QByteArray("sent page")});
}

TEST_P(Database, AnOlderRegisterIsBroughtUpToDateAndANewerOneIsLeftAlone)
{
    std::vector<Migration> older = chequeregister::schemaMigrations();
    ChequeRecord r = sampleRecords(1).front();
    {
        std::unique_ptr<Register> reg = open(older);
        reg->add(r, {});
    }
    // A later version's step: a column and an index more.
    std::vector<Migration> later = older;
    // The backend argument is ignored; both statements run on either database.
    later.push_back({older.back().version + 1, [](Backend) {
                         return QStringList{
                             QStringLiteral("ALTER TABLE cheques ADD COLUMN note TEXT"),
                             QStringLiteral("CREATE INDEX cheques_by_payee ON cheques (payee)")};
                     }});
    {
        std::unique_ptr<Register> reg = open(later);
        EXPECT_EQ(reg->schemaVersion(), later.back().version);
        expectSame(*reg->recordWithUid(r.uid), r);
        reg->run(QStringLiteral("UPDATE cheques SET note = 'kept'"));
    }
    // Opened again at the same version: nothing runs twice.
    EXPECT_NO_THROW(open(later));
    try {
        // An older program must refuse the newer register with ENewerRegister, whose message names
        // the newer version.
        open(older);
        ADD_FAILURE() << "an older program opened a newer register";
    } catch (const ENewerRegister& e) {
        EXPECT_TRUE(e.message().contains(QString::number(later.back().version)));
    }
    std::unique_ptr<Register> reg = open(later);
    // The refused open by the older program left the later column and its data in place.
    QSqlQuery note = reg->run(QStringLiteral("SELECT note FROM cheques"));
    ASSERT_TRUE(note.next());
    EXPECT_EQ(note.value(0).toString(), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(On, Database, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
