#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/profile.h"
#include "settings/calibrationpanel.h"
#include "settings/inifile.h"
#include "tests/support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A settings file of about a megabyte with the counter between the filler lines, so that a write
// takes long enough to be interrupted half-way.
struct CounterFile
{
    QByteArray prefix;
    QByteArray suffix;

    CounterFile()
    {
        QByteArray filler;
        for (int i = 0; i < 12000; ++i)
            filler +=
                platform::toGbk(QStringLiteral("收款人%1=1\r\n").arg(i, 5, 10, QLatin1Char('0')));
        prefix =
            platform::toGbk(u"[收款人]\r\n") + filler + platform::toGbk(u"[支票打印]\r\n计数=");
        suffix = "\r\n" + platform::toGbk(u"[用途]\r\n") + filler;
    }

    // The counter when bytes is one whole state of the file, -1 otherwise.
    qlonglong counterOf(const QByteArray& bytes) const
    {
        if (bytes.size() <= prefix.size() + suffix.size() || !bytes.startsWith(prefix) ||
            !bytes.endsWith(suffix))
            return -1;
        const QByteArray digits =
            bytes.mid(prefix.size(), bytes.size() - prefix.size() - suffix.size());
        bool ok = false;
        const qlonglong counter = digits.toLongLong(&ok);
        return ok && QByteArray::number(counter) == digits ? counter : -1;
    }
};

TEST(SettingsFileUnderKill, AWriterKilledAtAnyMomentNeverLeavesAPartFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("myini.ini"));
    const CounterFile file;
    testsupport::writeFile(path, file.prefix + "0" + file.suffix);

    QRandomGenerator random(9);
    qlonglong last = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(QUILLMARK_INI_WRITER), {path, QStringLiteral("count")});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().constData();

        // Readers see one whole state at every moment, old or new.
        const int readsBeforeKill = random.bounded(1, 8);
        for (int read = 0; read < readsBeforeKill; ++read) {
            const qlonglong counter = file.counterOf(testsupport::readFile(path));
            ASSERT_GE(counter, last) << "round " << round;
            last = counter;
            QThread::usleep(random.bounded(200, 5000));
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const qlonglong counter = file.counterOf(testsupport::readFile(path));
        ASSERT_GE(counter, last) << "round " << round;
        last = counter;
        const settings::TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("计数"), QString()),
                  QString::number(counter));
    }
    // Every round wrote at least once before it was killed.
    EXPECT_GE(last, 20);

    // A lock or temporary file left by a killed writer neither blocks the next write nor
    // outlives it.
    settings::TIniFile ini(path);
    ini.WriteString(QStringLiteral("支票打印"), QStringLiteral("计数"), QStringLiteral("7"));
    EXPECT_EQ(file.counterOf(testsupport::readFile(path)), 7);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("myini.ini")});
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// The 32 values a save of the settings panel writes, as they read back.
QStringList panelValues(const QString& path)
{
    const settings::TIniFile ini(path);
    QStringList values{
        ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), QString()),
        ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("出票人账户"), QString())};
    for (const settings::TOffsetRow& row : settings::TCalibrationPanel::offsetRows()) {
        const QString section = settings::TCalibrationPanel::sectionOf(row.group);
        for (const char16_t* key : {row.rightKey, row.downKey})
            values << ini.ReadString(section, QString::fromUtf16(key), QString());
    }
    return values;
}

// A save of the panel killed at any moment leaves the 32 values all as they were before it or
// all as it wrote them, never a mix: the next print never meets an offset half saved.
TEST(SettingsFileUnderKill, ASaveOfThePanelKilledAtAnyMomentLeavesAllOldOrAllNew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("myini.ini"));
    const CounterFile file; // a megabyte of pick-list entries makes each save take a while
    testsupport::writeFile(path, file.prefix + "0" + file.suffix);

    QRandomGenerator random(27);
    for (int round = 0; round < 15; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(QUILLMARK_INI_WRITER), {path, QStringLiteral("panel")});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().constData();
        QThread::usleep(random.bounded(0, 40000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());

        // Each writer counts from 1, and had saved once before it was killed.
        const QStringList values = panelValues(path);
        ASSERT_EQ(values.size(), 32);
        EXPECT_EQ(values.count(values.front()), 32) << values.join(u' ').toStdString();
        EXPECT_GE(values.front().toInt(), 1) << "round " << round;
    }
    // What a killed save left beside the file goes with the next start or save.
    platform::removeProfileLeftovers(path);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("myini.ini")});
}

// While a writer replaces the file again and again, every file that appears beside it is
// looked at the moment it appears or changes its permissions: none may be more open than the
// settings file, whatever the writer's umask. A settings file the program creates itself is
// its owner's alone.
TEST(SettingsFileModes, NoTemporaryFileIsEverMoreOpenThanTheSettingsFile)
{
    const CounterFile file;
    for (const mode_t fileMode : {mode_t(0600), mode_t(0640)}) {
        for (const mode_t umask : {mode_t(0), mode_t(022)}) {
            SCOPED_TRACE(QStringLiteral("file %1, umask %2")
                             .arg(fileMode, 3, 8, QLatin1Char('0'))
                             .arg(umask, 3, 8, QLatin1Char('0'))
                             .toStdString());
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("myini.ini"));
            testsupport::writeFile(path, file.prefix + "0" + file.suffix);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), fileMode), 0);

            testsupport::FolderWatch watch(dir.path());
            QProcess writer;
            writer.setChildProcessModifier([umask] { ::umask(umask); });
            writer.start(QStringLiteral(QUILLMARK_INI_WRITER), {path, QStringLiteral("count")});
            ASSERT_TRUE(writer.waitForStarted());
            int looked = 0;
            const auto look = [&](const QString& name, bool) {
                struct stat st
                {};
                // The lock file holds nothing; a temporary file gone was renamed into place.
                if (name == u"myini.ini" || name == u"myini.ini.lock" ||
                    ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st) != 0)
                    return;
                ++looked;
                EXPECT_EQ(st.st_mode & 0777 & ~fileMode, 0u)
                    << name.toStdString() << " " << (st.st_mode & 0777);
            };
            const QDeadlineTimer deadline(20000);
            while (looked < 30 && !deadline.hasExpired())
                watch.poll(100, look);
            writer.kill();
            ASSERT_TRUE(writer.waitForFinished());
            EXPECT_GE(looked, 30);
            for (const QString& name : entriesOf(dir.path()))
                look(name, false);
            struct stat st
            {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, fileMode);

            // A file that did not exist is made for its owner alone.
            QFile::remove(path);
            QProcess creator;
            creator.setChildProcessModifier([umask] { ::umask(umask); });
            creator.start(QStringLiteral(QUILLMARK_INI_WRITER),
                          {path, QStringLiteral("set"), QStringLiteral("k"), QStringLiteral("1")});
            ASSERT_TRUE(creator.waitForFinished());
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
}

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the writer in a mount namespace of its own, where the test can give it a small disk or
// a read-only folder: prepare runs first, then the writer with args, then keep, which copies
// out what the test wants to see before the namespace and its mounts go. Variables come from
// environment.
Outcome runIsolated(const QString& prepare, const QString& writer, const QStringList& args,
                    const QString& keep, const QProcessEnvironment& environment)
{
    // A runtime folder of its own: without one, Qt says so on the standard error the test reads.
    QTemporaryDir runtime;
    QProcessEnvironment withRuntime = environment;
    withRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(withRuntime);
    const QString script = prepare + QStringLiteral(" && { \"$0\" \"$@\"; rc=$?; ") + keep +
                           QStringLiteral("; exit $rc; }");
    process.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                              script, writer} +
                      args);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A disk that fills up while a save of the panel writes the new file, at its first, a middle
// or its last block: the save fails whole, says why, and leaves the file and its folder as they
// were; none of the 32 values is saved without the others.
TEST(SettingsFileFullDisk, AFullDiskFailsTheWholeWriteWithTheSystemsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString disk = dir.filePath(QStringLiteral("disk"));
    const QString kept = dir.filePath(QStringLiteral("kept"));
    const QString seed = dir.filePath(QStringLiteral("seed.ini"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const CounterFile file;
    const QByteArray filler = file.prefix + "0" + file.suffix;
    testsupport::writeFile(seed, filler + filler + filler); // three blocks of a megabyte and more
    // The panel saved once with every value 0, as the file holds it before the save that fails.
    QProcess first;
    first.start(QStringLiteral(QUILLMARK_INI_WRITER),
                {seed, QStringLiteral("save"), QStringLiteral("0")});
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    const QByteArray bytes = testsupport::readFile(seed);
    ASSERT_EQ(panelValues(seed), QStringList(32, QStringLiteral("0")));
    const qint64 pages = (bytes.size() + 4095) / 4096 * 4096;

    struct Case
    {
        const char* what;
        qint64 free;
        bool fails;
    };
    const Case cases[] = {
        {"full from the first block", 0, true},
        {"full in the middle", pages / 2, true},
        {"full at the last block", pages - 4096, true},
        {"room enough", pages + 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(kept).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kept));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISK"), disk);
        environment.insert(QStringLiteral("SEED"), seed);
        environment.insert(QStringLiteral("KEPT"), kept);
        environment.insert(QStringLiteral("SIZE"), QString::number(pages + c.free));
        const QString target = disk + QStringLiteral("/myini.ini");
        const Outcome outcome =
            runIsolated(QStringLiteral("mount -t tmpfs -o size=\"$SIZE\" none \"$DISK\" && "
                                       "cp \"$SEED\" \"$DISK/myini.ini\""),
                        QStringLiteral(QUILLMARK_INI_WRITER),
                        {target, QStringLiteral("save"), QStringLiteral("1")},
                        QStringLiteral("cp -a \"$DISK/.\" \"$KEPT/\""), environment);
        SCOPED_TRACE(outcome.err.toStdString());
        EXPECT_EQ(entriesOf(kept), QStringList{QStringLiteral("myini.ini")});
        if (c.fails) {
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err, QStringLiteral("Unable to write to ") + target + u'\n' +
                                       platform::systemErrorText(ENOSPC) + u'\n');
            EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("/myini.ini")), bytes);
        } else {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            EXPECT_EQ(panelValues(kept + QStringLiteral("/myini.ini")),
                      QStringList(32, QStringLiteral("1")));
        }
    }
}

// An installed program, whose folder its user cannot write, keeps the settings in the user's
// own configuration folder; a program carried in a folder of its own keeps them beside it, as
// does one that finds a settings file there already.
TEST(SettingsFileLocation, AnInstalledProgramKeepsItsSettingsWhereItsUserCanWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString program = bin + QStringLiteral("/quillmark-writer");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMARK_INI_WRITER), program));
    const QString beside = bin + QStringLiteral("/myini.ini");
    const QString own = config + QStringLiteral("/Quillmark/myini.ini");

    struct Case
    {
        const char* what;
        bool readOnly;
        bool alreadyThere;
        QString expected;
    };
    const Case cases[] = {
        {"a folder its user can write", false, false, beside},
        {"an installed program", true, false, own},
        {"a settings file beside a read-only program", true, true, beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(beside);
        QDir(config).removeRecursively();
        const QByteArray before = platform::toGbk(u"[支票打印]\r\n付款行名称=工商银行\r\n");
        if (c.alreadyThere)
            testsupport::writeFile(beside, before);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BIN"), bin);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        const Outcome outcome =
            runIsolated(c.readOnly ? QStringLiteral("mount --bind \"$BIN\" \"$BIN\" && "
                                                    "mount -o remount,bind,ro \"$BIN\"")
                                   : QStringLiteral("true"),
                        program, {QStringLiteral("-"), QStringLiteral("where")},
                        QStringLiteral("true"), environment);
        SCOPED_TRACE(outcome.err.toStdString());
        EXPECT_EQ(outcome.out, c.expected + u'\n');
        if (c.alreadyThere) {
            // Read, but never written where the user cannot write: the save says why.
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err, QStringLiteral("Unable to write to ") + beside + u'\n' +
                                       platform::systemErrorText(EROFS) + u'\n');
            EXPECT_EQ(testsupport::readFile(beside), before);
        } else {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            EXPECT_EQ(testsupport::readFile(c.expected),
                      platform::toGbk(u"[支票打印]\r\n付款行名称=中国银行\r\n"));
        }
        EXPECT_EQ(QFileInfo::exists(own), c.expected == own);
    }
}

// Two programs adding keys to one file at the same time: the lock makes each read-change-replace
// whole, so no key one of them added is lost to the other's replacement.
TEST(SettingsFileWriters, SideBySideWritersLoseNoKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("myini.ini"));
    const int count = 40;
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(QUILLMARK_INI_WRITER),
                {path, QStringLiteral("keys"), QStringLiteral("a"), QString::number(count)});
    second.start(QStringLiteral(QUILLMARK_INI_WRITER),
                 {path, QStringLiteral("keys"), QStringLiteral("b"), QString::number(count)});
    for (QProcess* writer : {&first, &second}) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().constData();
    }

    QStringList keys;
    settings::TIniFile(path).ReadSection(QStringLiteral("支票打印"), keys);
    keys.sort();
    QStringList expected;
    for (int i = 1; i <= count; ++i)
        expected << QStringLiteral("a%1").arg(i) << QStringLiteral("b%1").arg(i);
    expected.sort();
    EXPECT_EQ(keys, expected);
}

} // namespace
