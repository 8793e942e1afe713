// Recording while printing: the local file (its mode, damage, a newer version) and an office's
// server that goes away and comes back.

#include "register/connection.h"
#include "register/localfile.h"
#include "register/recorder.h"
#include "tests/register/registertesting.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <sys/stat.h>

using namespace registertest;
using chequeregister::Recorder;
using chequeregister::Register;
using chequeregister::RegisterPlace;

namespace {

// The global PostgreSQL environment that OfficeRecording takes its server from.
[[maybe_unused]] ::testing::Environment* const g_postgres =
    ::testing::AddGlobalTestEnvironment(new testsupport::PostgresEnvironment);

// lstat reports on a link itself rather than its target. The mask keeps the permission bits and
// the setuid, setgid and sticky bits. A missing path gives 0, which never equals an expected 0600.
mode_t modeOf(const QString& path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// A fixed printed cheque used by every recording test. 123450 fen is 1234 yuan 50 fen.
ChequeRecord cheque(const QString& payee)
{
    ChequeRecord r;
    r.printedAt = QDateTime(QDate(2024, 5, 9), QTime(10, 30));
    r.issueDate = QDate(2024, 5, 9);
    r.payee = payee;
    r.amountFen = 123450;
    r.amountCapitals = u(u"壹仟贰佰叁拾肆元伍角");
    r.printer = QStringLiteral("quillmark-pdf");
    return r;
}

// The table name is pasted into the SQL, and a query with no row gives -1, which no expected count
// matches.
qint64 count(Register& reg, const QString& table = QStringLiteral("cheques"))
{
    QSqlQuery q = reg.run(QStringLiteral("SELECT count(*) FROM ") + table);
    return q.next() ? q.value(0).toLongLong() : -1;
}

class LocalRecording : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("myini.ini")); }
    // The register path comes from the settings path; the first test checks it is register.db in
    // the same folder.
    QString registerPath() const { return chequeregister::registerPathBeside(settingsPath()); }
    // The Recorder calls this each time to learn where to record. Empty server options mean the
    // local file only.
    Recorder::PlaceSource place() const
    {
        return [this] { return RegisterPlace{registerPath(), QString()}; };
    }

    QTemporaryDir m_dir;
};

TEST_F(LocalRecording, TheFileIsMadeBesideTheSettingsForItsOwnerOnlyWhateverTheUmask)
{
    EXPECT_EQ(registerPath(), m_dir.filePath(QStringLiteral("register.db")));
    // With the umask cleared, nothing inherited narrows the file modes, so the 0600 checked below
    // must come from the recorder itself; the old mask is restored at the end.
    const mode_t previous = ::umask(0);
    {
        // The recorder lives in this scope so the register is still open when the -wal and -shm
        // files are checked.
        Recorder recorder(place());
        // begin stores a pending record with its page and returns its uid; finish then gives that
        // uid its outcome.
        const QString uid = recorder.begin(cheque(u(u"某某公司")), {QByteArray("page")});
        recorder.finish(uid, PrintStatus::Printed);
        EXPECT_TRUE(recorder.takeNotices().isEmpty());
        // The log files exist while the register is open; they hold the same data.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            SCOPED_TRACE(suffix.toStdString());
            EXPECT_EQ(modeOf(registerPath() + suffix), mode_t(0600));
        }
        std::shared_ptr<Register> reg = recorder.open();
        const std::optional<ChequeRecord> r = reg->recordWithUid(uid);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, PrintStatus::Printed);
        EXPECT_EQ(reg->pages(r->id), QList<QByteArray>{QByteArray("page")});
    }
    ::umask(previous);
}

// Settings kept in a configuration folder not made yet: the first print makes it.
TEST_F(LocalRecording, TheFolderOfTheSettingsIsMadeForTheFirstRecord)
{
    // Neither config nor the folder below it exists yet.
    const QString settings = m_dir.filePath(QStringLiteral("config/Quillmark/myini.ini"));
    const QString file = chequeregister::registerPathBeside(settings);
    Recorder recorder([file] { return RegisterPlace{file, QString()}; });
    const QString uid = recorder.begin(cheque(u(u"某某公司")), {});
    recorder.finish(uid, PrintStatus::Printed);
    EXPECT_TRUE(recorder.takeNotices().isEmpty());
    EXPECT_EQ(modeOf(file), mode_t(0600));
    const std::optional<ChequeRecord> r = recorder.open()->recordWithUid(uid);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, PrintStatus::Printed);
}

// A symbolic link sits at the register's path, pointing to a file that does not exist. The
// recorder must report the cheque as not recorded rather than create the target through the link.
TEST_F(LocalRecording, ALinkPlantedWhereTheFileWillBeIsNotFollowed)
{
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QFile::link(victim, registerPath()));
    Recorder recorder(place());
    recorder.begin(cheque(u(u"某某公司")), {});
    const QStringList notices = recorder.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains(u(u"未能记入登记簿"))) << notices.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(victim));
}

TEST_F(LocalRecording, ADamagedFileIsKeptAsItWasAndANewRegisterStartsBesideIt)
{
    // A register truncated in the middle of its pages, made with a few hundred records.
    QByteArray truncated;
    {
        // A real register with 400 records, each with a 3000-byte page, so cutting it in half
        // leaves a file that breaks off in the middle of its data.
        QTemporaryDir other;
        const QString path = other.filePath(QStringLiteral("register.db"));
        {
            std::unique_ptr<Register> reg = chequeregister::openRegisterFile(path);
            reg->write([&] {
                for (const ChequeRecord& r : sampleRecords(400))
                    reg->add(r, {QByteArray(3000, 'p')});
            });
        }
        truncated = testsupport::readFile(path);
        truncated.truncate(truncated.size() / 2);
    }
    QByteArray foreign;
    {
        // A sound SQLite database made through openFile without the register's setup and holding
        // an unrelated table, so it is readable but not a register.
        QTemporaryDir other;
        const QString path = other.filePath(QStringLiteral("other.db"));
        std::unique_ptr<Register> reg = Register::openFile(path, {});
        reg->run(QStringLiteral("CREATE TABLE accounts (name TEXT)"));
        reg.reset();
        foreign = testsupport::readFile(path);
    }
    QByteArray header = truncated.left(8192);
    // Overwrites the first 100 bytes, the SQLite file header, while the rest of the first 8192
    // bytes stays real data.
    header.replace(0, 100, QByteArray(100, '\x5a'));
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArrayLiteral("这不是数据库\n")},
        {"random bytes", QByteArray(5000, '\xa7')},
        {"a damaged header", header},
        {"cut in the middle", truncated},
        {"another program's database", foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, so exactly one damaged copy can be found
        // afterwards.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        testsupport::writeFile(registerPath(), c.bytes);

        Recorder recorder(place());
        const QString uid = recorder.begin(cheque(u(u"某某公司")), {});
        recorder.finish(uid, PrintStatus::Printed);
        const QStringList notices = recorder.takeNotices();
        ASSERT_EQ(notices.size(), 1);
        // The message says where the old file is now; it is there, byte for byte.
        const QStringList kept =
            QDir(m_dir.path()).entryList({QStringLiteral("register.damaged-*.db")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        const QString keptPath = m_dir.filePath(kept.front());
        EXPECT_TRUE(notices.front().contains(keptPath)) << notices.front().toStdString();
        // The moved file must hold exactly the bytes written before the recorder ran.
        EXPECT_EQ(testsupport::readFile(keptPath), c.bytes);
        // The new register has the cheque, and the next print says nothing more.
        EXPECT_EQ(recorder.open()->recordWithUid(uid)->status, PrintStatus::Printed);
        // The new register takes further cheques without another notice, and it holds exactly the
        // two cheques recorded since.
        recorder.finish(recorder.begin(cheque(u(u"另一家")), {}), PrintStatus::Printed);
        EXPECT_TRUE(recorder.takeNotices().isEmpty());
        EXPECT_EQ(count(*recorder.open()), 2);
    }
}

TEST_F(LocalRecording, ARegisterOfALaterVersionIsNeitherChangedNorMoved)
{
    {
        std::unique_ptr<Register> reg = chequeregister::openRegisterFile(registerPath());
        reg->add(cheque(u(u"某某公司")), {});
        reg->run(QStringLiteral("PRAGMA user_version = 99"));
    }
    const QByteArray before = testsupport::readFile(registerPath());
    Recorder recorder(place());
    recorder.finish(recorder.begin(cheque(u(u"另一家")), {}), PrintStatus::Printed);
    const QStringList notices = recorder.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains(u(u"较新版本"))) << notices.front().toStdString();
    // The file is unchanged byte for byte and nothing was moved aside as damaged; only the notice
    // naming a newer version is given.
    EXPECT_EQ(testsupport::readFile(registerPath()), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.damaged-*")}).size(), 0);
}

class OfficeRecording : public LocalRecording
{
protected:
    // Each test gets a fresh database on the shared server, so its counts start at zero.
    void SetUp() override
    {
        LocalRecording::SetUp();
        testsupport::PostgresServer& server = testsupport::PostgresEnvironment::server();
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        m_options = server.newDatabase();
        ASSERT_FALSE(m_options.isEmpty()) << server.error().toStdString();
    }
    // Restarts the shared server after every test, so a test that stopped it and then failed does
    // not leave it down for the next one.
    void TearDown() override { testsupport::PostgresEnvironment::server().start(); }

    Recorder::PlaceSource officePlace() const
    {
        return [this] { return RegisterPlace{registerPath(), m_options}; };
    }
    std::unique_ptr<Register> server() const
    {
        return Register::openServer(chequeregister::connectionOptions(m_options));
    }
    // Counts the rows in the local file's waiting table, the records kept here until the server
    // can take them.
    qint64 waiting()
    {
        std::unique_ptr<Register> local = chequeregister::openRegisterFile(registerPath());
        return count(*local, QStringLiteral("waiting"));
    }

    QString m_options;
};

TEST_F(OfficeRecording, WhileTheServerIsAwayPrintingGoesOnAndEachRecordIsSentOnceWhenItIsBack)
{
    testsupport::PostgresServer& pg = testsupport::PostgresEnvironment::server();
    Recorder recorder(officePlace());
    const QString first = recorder.begin(cheque(u(u"第一家")), {QByteArray("p1")});
    recorder.finish(first, PrintStatus::Printed);
    EXPECT_TRUE(recorder.takeNotices().isEmpty());
    EXPECT_EQ(server()->recordWithUid(first)->status, PrintStatus::Printed);
    // The office register needs no local file until something must wait.
    EXPECT_FALSE(QFileInfo::exists(registerPath()));

    // The server goes away between the pending record and the print's outcome, then stays
    // away for two more cheques: told once, every record kept here.
    const QString second = recorder.begin(cheque(u(u"第二家")), {QByteArray("p2")});
    // The server stops after the second cheque's pending record was stored on it, but before its
    // outcome is sent.
    ASSERT_TRUE(pg.stop()) << pg.error().toStdString();
    recorder.finish(second, PrintStatus::Printed);
    const QString third = recorder.begin(cheque(u(u"第三家")), {QByteArray("p3")});
    recorder.finish(third, PrintStatus::Failed, QStringLiteral("paper jam"));
    const QString fourth = recorder.begin(cheque(u(u"第四家")), {QByteArray("p4")});
    recorder.finish(fourth, PrintStatus::Printed);
    const QStringList notices = recorder.takeNotices();
    // Only one notice for the three cheques recorded while the server was away.
    ASSERT_EQ(notices.size(), 1) << notices.join(u'|').toStdString();
    EXPECT_TRUE(notices.front().contains(u(u"暂存在本机"))) << notices.front().toStdString();
    // Three waiting rows: the second cheque's outcome and the third and fourth cheques.
    EXPECT_EQ(waiting(), 3);
    EXPECT_EQ(modeOf(registerPath()), mode_t(0600));
    // The recorder cannot open the office register while the server is down, and it says so with
    // ERegisterError.
    EXPECT_THROW(recorder.open(), chequeregister::ERegisterError);

    // Back: the next print sends what waited, once, with the outcomes.
    ASSERT_TRUE(pg.start()) << pg.error().toStdString();
    const QString fifth = recorder.begin(cheque(u(u"第五家")), {QByteArray("p5")});
    recorder.finish(fifth, PrintStatus::Printed);
    // The single notice reports that the waiting records were sent; sendWaiting then finds nothing
    // left to send.
    EXPECT_EQ(recorder.takeNotices().size(), 1); // the records were sent
    EXPECT_EQ(recorder.sendWaiting(), 0);
    EXPECT_EQ(waiting(), 0);
    std::unique_ptr<Register> reg = server();
    // Five rows on the server: the second cheque, first stored pending and later sent with its
    // outcome, is stored once.
    EXPECT_EQ(count(*reg), 5);
    const struct
    {
        const QString& uid;
        PrintStatus status;
        const char* page;
    } want[] = {{first, PrintStatus::Printed, "p1"},
                {second, PrintStatus::Printed, "p2"},
                {third, PrintStatus::Failed, "p3"},
                {fourth, PrintStatus::Printed, "p4"},
                {fifth, PrintStatus::Printed, "p5"}};
    for (const auto& w : want) {
        const std::optional<ChequeRecord> r = reg->recordWithUid(w.uid);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, w.status) << r->payee.toStdString();
        EXPECT_EQ(reg->pages(r->id), QList<QByteArray>{QByteArray(w.page)});
    }
    // The failure text given with a failed print reaches the server with the record.
    EXPECT_EQ(reg->recordWithUid(third)->failure, QStringLiteral("paper jam"));
}

TEST_F(OfficeRecording, ASettingThatCannotBeUsedIsToldAndTheRecordWaits)
{
    // Options for a host that does not exist. The notice must name the .pgpass file, and the
    // record is kept in the local file.
    m_options = QStringLiteral("host=/nowhere dbname=cheques password=secret");
    Recorder recorder(officePlace());
    recorder.finish(recorder.begin(cheque(u(u"某某公司")), {}), PrintStatus::Printed);
    const QStringList notices = recorder.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains(QStringLiteral(".pgpass")))
        << notices.front().toStdString();
    EXPECT_EQ(waiting(), 1);
}

} // namespace
