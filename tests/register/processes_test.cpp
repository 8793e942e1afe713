// Recording in processes of their own: killed at any moment, two at once, without a writable
// folder, with a full disk.

#include "register/connection.h"
#include "register/localfile.h"
#include "tests/register/registertesting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <sys/stat.h>

using namespace registertest;
using chequeregister::Register;

namespace {

// The same global PostgreSQL environment as in the other register tests; gtest owns it and sets it
// up once before any test.
[[maybe_unused]] ::testing::Environment* const g_postgres =
    ::testing::AddGlobalTestEnvironment(new testsupport::PostgresEnvironment);

/// What a writer said: the uids it saw pending and printed, and its notices.
struct Said
{
    QStringList pending;
    QStringList printed;
    QStringList notices;
};

// Splits the writer's stdout into lines and files each line under its first word; the rest after
// the first space becomes the entry. Lines with any other first word are ignored. For example,
// "printed 甲-3" adds "甲-3" to printed.
Said parse(const QByteArray& output)
{
    Said said;
    for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        if (word == QStringLiteral("pending"))
            said.pending << rest;
        else if (word == QStringLiteral("printed"))
            said.printed << rest;
        else if (word == QStringLiteral("notice"))
            said.notices << rest;
    }
    return said;
}

// --office is added only when the options are non-empty, so a SQLite run gives the writer nothing
// but the local file.
QStringList writerArguments(const QString& local, const QString& office, int count,
                            const QString& prefix)
{
    QStringList args{QStringLiteral("--local"),  local,
                     QStringLiteral("--count"),  QString::number(count),
                     QStringLiteral("--prefix"), prefix};
    if (!office.isEmpty())
        args << QStringLiteral("--office") << office;
    return args;
}

class Writers : public RegisterTest
{
protected:
    // Only the PostgreSQL instance passes the server options on to the writers; the SQLite
    // instance records into filePath alone.
    QString office() const { return GetParam() == Backend::PostgreSQL ? m_options : QString(); }
    // Opens the register the writer processes used, on the server or in the file, so their results
    // can be checked from this process.
    std::unique_ptr<Register> registerOfWriters()
    {
        if (GetParam() == Backend::PostgreSQL)
            return Register::openServer(chequeregister::connectionOptions(m_options));
        return chequeregister::openRegisterFile(filePath());
    }
};

// Twelve rounds, each of which starts a writer asked for 100000 cheques, far more than it can
// record before the kill, and SIGKILLs it mid-run. The surviving register is then checked for
// integrity and against every uid a writer reported as printed.
TEST_P(Writers, KilledAtAnyMomentNoRecordMarkedPrintedIsLostAndNoneIsHalfWritten)
{
    // A fixed seed gives the same sequence of kill delays on every run, so a failure can be
    // reproduced.
    std::mt19937 random(2024);
    QSet<QString> printed;
    int kills = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.start(
            QStringLiteral(QUILLMARK_REGISTER_WRITER),
            writerArguments(filePath(), office(), 100000, QStringLiteral("第%1轮").arg(round)));
        ASSERT_TRUE(writer.waitForStarted());
        // The kill comes at a random moment once recording is under way, however slowly the
        // writer started on a busy machine.
        QByteArray output;
        // Output is collected until the first "printed " line appears, giving up after 30 seconds
        // without new output.
        while (!output.contains("printed ") && writer.waitForReadyRead(30000))
            output += writer.readAllStandardOutput();
        ASSERT_TRUE(output.contains("printed ")) << "the writer recorded nothing";
        // Waits 0 to 299 ms past the first printed cheque, so the kill lands at varying points
        // inside later recordings.
        QThread::msleep(random() % 300);
        // A kill is counted only if the writer was still running; the check after the loop
        // requires all twelve rounds to have been killed.
        if (writer.state() == QProcess::Running) {
            writer.kill(); // SIGKILL
            ++kills;
        }
        writer.waitForFinished();
        // Output the writer flushed before dying is added to what was already read, so no printed
        // line from this round is missed.
        const Said said = parse(output + writer.readAllStandardOutput());
        // Being killed must not have made the writer report a recording failure before it died.
        EXPECT_TRUE(said.notices.isEmpty()) << said.notices.join(u'|').toStdString();
        for (const QString& uid : said.printed)
            printed << uid;
    }
    EXPECT_EQ(kills, 12);
    ASSERT_GE(printed.size(), 12);

    std::unique_ptr<Register> reg = registerOfWriters();
    if (GetParam() == Backend::SQLite) {
        QSqlQuery check = reg->run(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    }
    int pending = 0;
    qint64 rows = 0;
    reg->forEach({}, [&](const ChequeRecord& r) {
        ++rows;
        // A kill may leave a record pending but never in any other state, and each record must
        // have its single page stored with it.
        EXPECT_TRUE(r.status == PrintStatus::Printed || r.status == PrintStatus::Pending);
        if (r.status == PrintStatus::Pending)
            ++pending;
        EXPECT_EQ(reg->pages(r.id).size(), 1);
    });
    // Every uid a writer announced as printed must be stored as printed. So the status has to be
    // durable before the writer prints that line.
    for (const QString& uid : printed) {
        const std::optional<ChequeRecord> r = reg->recordWithUid(uid);
        ASSERT_TRUE(r) << uid.toStdString();
        EXPECT_EQ(r->status, PrintStatus::Printed);
    }
    // A kill leaves at most the one record whose print it interrupted pending.
    EXPECT_LE(pending, 12);
    EXPECT_GE(rows, printed.size());
}

TEST_P(Writers, TwoProgramsRecordingAtOnceLoseNothing)
{
    // The first writer makes the register, so both start on a finished schema.
    std::unique_ptr<Register> made = registerOfWriters();
    // The register is closed again before the writers start, so this process holds no connection
    // while they run.
    made.reset();
    QProcess a;
    QProcess b;
    a.start(QStringLiteral(QUILLMARK_REGISTER_WRITER),
            writerArguments(filePath(), office(), 150, QStringLiteral("甲")));
    b.start(QStringLiteral(QUILLMARK_REGISTER_WRITER),
            writerArguments(filePath(), office(), 150, QStringLiteral("乙")));
    // Each writer gets up to two minutes to record its 150 cheques alongside the other.
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    const Said saidA = parse(a.readAllStandardOutput());
    const Said saidB = parse(b.readAllStandardOutput());
    EXPECT_TRUE(saidA.notices.isEmpty()) << saidA.notices.join(u'|').toStdString();
    EXPECT_TRUE(saidB.notices.isEmpty()) << saidB.notices.join(u'|').toStdString();
    EXPECT_EQ(saidA.printed.size(), 150);
    EXPECT_EQ(saidB.printed.size(), 150);

    std::unique_ptr<Register> reg = registerOfWriters();
    QSet<QString> uids;
    reg->forEach({}, [&](const ChequeRecord& r) {
        uids << r.uid;
        EXPECT_EQ(r.status, PrintStatus::Printed);
    });
    // 300 distinct uids means the two writers neither lost a record nor overwrote one of the
    // other's.
    EXPECT_EQ(uids.size(), 300);
    for (const QString& uid : saidA.printed + saidB.printed)
        EXPECT_TRUE(uids.contains(uid));
    // The wide date range covers every record. The text filter on the writer's prefix must count
    // exactly that writer's 150 cheques.
    EXPECT_EQ(reg->totals({QDate(2000, 1, 1), QDate(2100, 1, 1), QStringLiteral("甲")}).count, 150);
}

INSTANTIATE_TEST_SUITE_P(On, Writers, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

/// A folder the user may read but not write: made by root, run as nobody.
TEST(RecordingFaults, AFolderTheUserCannotWritePrintsOnAndSaysEachChequeWasNotRecorded)
{
    // Only root can switch the writer to another uid, so without root the test stops here.
    ASSERT_EQ(::geteuid(), 0u) << "the test needs root to run the writer as another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder is rwx for its owner and r-x for others, so another user can enter it
    // but create nothing in it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    // One folder without a register, one whose register nobody may write beside.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    const QString existing = dir.filePath(QStringLiteral("existing"));
    // Both folders are root-owned with mode 0755, so the unprivileged writer cannot create a file
    // in either.
    for (const QString& folder : {fresh, existing}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    const QString existingFile = existing + QStringLiteral("/register.db");
    // The register in "existing" is created and closed at once, then made writable by everyone.
    // The file itself can be written, but no new file such as a -wal or -shm log can be created
    // beside it.
    chequeregister::openRegisterFile(existingFile).reset();
    ASSERT_EQ(::chmod(QFile::encodeName(existingFile).constData(), 0666), 0);

    for (const QString& folder : {fresh, existing}) {
        SCOPED_TRACE(folder.toStdString());
        QProcess writer;
        // setpriv sets the real and effective uid and gid and drops supplementary groups before it
        // execs the writer, so the writer runs without root's rights.
        writer.start(QStringLiteral("setpriv"),
                     QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups"),
                                 QStringLiteral(QUILLMARK_REGISTER_WRITER)} +
                         writerArguments(folder + QStringLiteral("/register.db"), QString(), 3,
                                         QStringLiteral("只读")));
        ASSERT_TRUE(writer.waitForFinished(60000));
        // Printing must go on regardless: exit code 0, with stderr shown if not.
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        const Said said = parse(writer.readAllStandardOutput());
        // Each of the three cheques is printed, and each gets its own notice that it was not
        // recorded.
        EXPECT_EQ(said.printed.size(), 3);
        ASSERT_EQ(said.notices.size(), 3);
        for (const QString& notice : said.notices)
            EXPECT_TRUE(notice.contains(u(u"未能记入登记簿"))) << notice.toStdString();
    }
    // A failed first record in the fresh folder must leave no register file behind.
    EXPECT_FALSE(QFileInfo::exists(fresh + QStringLiteral("/register.db")));
}

TEST(RecordingFaults, AFullDiskPrintsOnSaysTheChequeWasNotRecordedAndKeepsTheRecordsBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("register.db"));
    QProcess first;
    // The first writer records five cheques normally, without a file limit, so there are known
    // records to keep.
    first.start(QStringLiteral(QUILLMARK_REGISTER_WRITER),
                writerArguments(path, QString(), 5, QStringLiteral("之前")));
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_EQ(parse(first.readAllStandardOutput()).printed.size(), 5);

    // Files may grow only a little: the write-ahead log fills up after a cheque or two.
    QProcess full;
    // --file-limit caps how large the writer may make files, so recording fails partway through
    // the six cheques.
    full.start(QStringLiteral(QUILLMARK_REGISTER_WRITER),
               writerArguments(path, QString(), 6, QStringLiteral("满了")) +
                   QStringList{QStringLiteral("--file-limit"), QStringLiteral("32768")});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 0);
    const Said said = parse(full.readAllStandardOutput());
    EXPECT_EQ(said.printed.size(), 6);
    // At least one notice is required; checking the word on every notice ensures none is about
    // something else.
    ASSERT_FALSE(said.notices.isEmpty());
    for (const QString& notice : said.notices)
        EXPECT_TRUE(notice.contains(u(u"未能记入登记簿"))) << notice.toStdString();

    std::unique_ptr<Register> reg = chequeregister::openRegisterFile(path);
    // The failed writes must leave the file whole, as SQLite's integrity check sees it.
    QSqlQuery check = reg->run(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    check.finish();
    // With no date bounds and the first writer's prefix as text, all five earlier cheques must
    // still be counted.
    EXPECT_EQ(reg->totals({std::nullopt, std::nullopt, QStringLiteral("之前")}).count, 5);
    // Every cheque is either in the register as printed or the user was told about it.
    int printed = 0;
    reg->forEach({std::nullopt, std::nullopt, QStringLiteral("满了")},
                 [&](const ChequeRecord& r) { printed += r.status == PrintStatus::Printed; });
    // Each of the six cheques is either stored as printed or had a notice, never both and never
    // neither. For example, 4 printed records plus 2 notices make 6.
    EXPECT_EQ(printed + said.notices.size(), 6);
}

} // namespace
