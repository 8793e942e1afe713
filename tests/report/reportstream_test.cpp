/*
 * Tests a stream that keeps its bytes in memory up to the byte limit given to its constructor and
 * moves them all to a temporary file once a write goes past it. The tests pin the exact threshold,
 * the file's folder, name pattern, owner-only permissions and removal, and check that reads,
 * writes and seeks behave alike in both states. They also cover block-wise copying and a file that
 * cannot be created. The helpers build repeatable byte patterns, read a whole stream without
 * moving its position, and record the size of each write a copy makes.
 */
#include "platform/errors.h"
#include "report/reportstream.h"
#include "tests/report/temporaryfolder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using report::TReportStream;
using Origin = TReportStream::SeekOrigin;

namespace {

// Byte i is (i × 7 + seed) mod 251, so with seed 0 byte 3 is 21. The values repeat only every 251
// bytes, so a block written at the wrong offset shows up in a comparison.
QByteArray pattern(qsizetype size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

QByteArray readAll(TReportStream& s)
{
    // The position is restored afterwards, so a caller's later reads and writes continue where
    // they were.
    const qint64 keep = s.position();
    s.Seek(0, Origin::Beginning);
    QByteArray bytes(s.size(), Qt::Uninitialized);
    s.ReadBuffer(bytes.data(), bytes.size());
    s.Seek(keep, Origin::Beginning);
    return bytes;
}

// Records the size of every write, to see the copy's blocks.
class BlockRecorder : public QBuffer
{
public:
    // One entry per writeData call, in order.
    std::vector<qint64> blocks;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        blocks.push_back(len);
        return QBuffer::writeData(data, len);
    }
};

} // namespace

// With a limit of 250000, writes of 249999 and 1 bytes reach the limit exactly and still stay in
// memory.
TEST(ReportStream, StaysInMemoryUpToTheLimitAndMovesToAFileOneByteBeyond)
{
    TemporaryFolder temp;
    QString fileName;
    QByteArray expected = pattern(250000);
    {
        TReportStream s(250000);
        s.WriteBuffer(expected.constData(), 249999);
        s.WriteBuffer(expected.constData() + 249999, 1);
        EXPECT_TRUE(s.inMemory());
        EXPECT_EQ(s.size(), 250000);
        EXPECT_TRUE(temp.files().isEmpty());

        // The 250001st byte triggers the move; the file must then hold all earlier bytes as well.
        s.WriteBuffer("+", 1);
        expected += '+';
        ASSERT_FALSE(s.inMemory());
        fileName = s.fileName();
        const QFileInfo info(fileName);
        EXPECT_EQ(info.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^RPG[0-9A-F]+\\.tmp$"))
                        .match(info.fileName())
                        .hasMatch())
            << info.fileName().toStdString();
        // Its name is gone from the folder at once, so a killed program leaves nothing there.
        EXPECT_TRUE(temp.files().isEmpty());
        EXPECT_EQ(s.position(), 250001);
        EXPECT_EQ(s.size(), 250001);
        // The folder no longer lists the file, so it is opened through openFileWithoutName; after
        // the stream is destroyed that call must come back empty.
        QFile onDisk(openFileWithoutName(fileName));
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        EXPECT_EQ(onDisk.readAll(), expected);
        EXPECT_EQ(readAll(s), expected);
    }
    EXPECT_TRUE(openFileWithoutName(fileName).isEmpty());
    EXPECT_TRUE(temp.files().isEmpty());
}

// The spilled pages hold the payee, the amount and the account: a process killed while it
// writes them leaves nothing in the temporary folder.
TEST(ReportStream, AProcessKilledWhileItWritesTheSpilledPagesLeavesNoFile)
{
    TemporaryFolder temp;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child process uses a 1000-byte limit, so its 64 KiB page spills at once. It reports the
    // spill through the pipe, then rewrites the page forever so that it is killed in the middle of
    // writing.
    if (child == 0) {
        ::close(ready[0]);
        TReportStream s(1000);
        const QByteArray page = pattern(64 * 1024);
        s.WriteBuffer(page.constData(), page.size());
        const char spilled = s.inMemory() ? '-' : '+';
        if (::write(ready[1], &spilled, 1) != 1)
            ::_exit(1);
        for (;;) {
            s.Seek(0, Origin::Beginning);
            s.WriteBuffer(page.constData(), page.size());
        }
    }
    ::close(ready[1]);
    char spilled = 0;
    // Blocks until the child has written its page and its file exists.
    const bool heard = ::read(ready[0], &spilled, 1) == 1;
    ::close(ready[0]);
    ::usleep(20000);
    // The writer holds its file open, with no name left in the folder.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(child));
    int held = 0;
    // Counts the child's descriptors whose /proc link points into the temporary folder and ends
    // with " (deleted)", which is how Linux shows an open file that has no name.
    for (const QString& fd :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
        held += target.startsWith(temp.path() + u'/') && target.endsWith(u" (deleted)");
    }
    // The listing is taken while the child still runs, before it is killed.
    const QStringList whileWriting = temp.files();
    ::kill(child, SIGKILL);
    int status = 0;
    // The assertions come only after the kill and reap, so a failed one never leaves the child
    // writing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(heard);
    EXPECT_EQ(spilled, '+');
    EXPECT_EQ(held, 1);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(whileWriting, QStringList());
    EXPECT_EQ(temp.files(), QStringList());
}

TEST(ReportStream, ReadsWritesAndSeeksAlikeInMemoryAndInAFile)
{
    TemporaryFolder temp;
    // A limit of 1 << 30 keeps everything in memory, while 0 spills on the first write; both must
    // give the same results.
    for (const qint32 limit : {1 << 30, 0}) {
        SCOPED_TRACE(limit);
        TReportStream s(limit);
        s.WriteBuffer("abcdefgh", 8);
        EXPECT_EQ(s.inMemory(), limit != 0);

        EXPECT_EQ(s.Seek(2, Origin::Beginning), 2);
        s.WriteBuffer("XY", 2); // overwrites in place
        EXPECT_EQ(s.size(), 8);
        // Seek returns the new position: 8 − 3 = 5.
        EXPECT_EQ(s.Seek(-3, Origin::End), 5);
        char buf[8] = {};
        EXPECT_EQ(s.Read(buf, 8), 3); // only what is there
        EXPECT_EQ(QByteArray(buf, 3), QByteArray("fgh"));
        EXPECT_EQ(s.Read(buf, 1), 0);
        // After reading three bytes the position is 8, and 8 − 6 = 2.
        EXPECT_EQ(s.Seek(-6, Origin::Current), 2);
        s.ReadBuffer(buf, 2);
        EXPECT_EQ(QByteArray(buf, 2), QByteArray("XY"));

        // A write beyond the end fills the gap with zeros.
        s.Seek(10, Origin::Beginning);
        // Writing at offset 10 of an 8-byte stream leaves bytes 8 and 9 as zeros and makes the
        // size 11.
        s.WriteBuffer("Z", 1);
        EXPECT_EQ(readAll(s), QByteArray("abXYefgh\0\0Z", 11));

        // What was just read and is then overwritten reads back as written.
        s.Seek(0, Origin::Beginning);
        // A read followed by an overwrite of the same bytes; the second read must show the new
        // byte, not stale buffered data.
        s.ReadBuffer(buf, 2);
        s.Seek(0, Origin::Beginning);
        s.WriteBuffer("q", 1);
        s.Seek(0, Origin::Beginning);
        s.ReadBuffer(buf, 2);
        EXPECT_EQ(QByteArray(buf, 2), QByteArray("qb"));

        // Before the start nothing is read or written, and the buffered calls say so.
        s.Seek(-4, Origin::Beginning);
        // Seeking to −4 is accepted, but a plain Read there returns 0, while the buffered calls
        // throw.
        EXPECT_EQ(s.Read(buf, 4), 0);
        try {
            s.ReadBuffer(buf, 4);
            ADD_FAILURE() << "read before the start";
        } catch (const platform::EInOutError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
        }
        EXPECT_THROW(s.WriteBuffer("x", 1), platform::EInOutError);
        s.Seek(0, Origin::End);
        // At the end a one-byte ReadBuffer finds fewer bytes than asked and throws.
        EXPECT_THROW(s.ReadBuffer(buf, 1), platform::EInOutError);
    }
}

TEST(ReportStream, CopiesEveryByteInBlocksAndKeepsItsPosition)
{
    TemporaryFolder temp;
    // 30737 bytes: the copy starts from byte 0 whatever the position is, writes 10240-byte blocks
    // plus a 17-byte remainder, and then restores position 100.
    const QByteArray bytes = pattern(3 * 10240 + 17, 3);
    for (const qint32 limit : {1 << 30, 0}) {
        SCOPED_TRACE(limit);
        TReportStream s(limit);
        s.WriteBuffer(bytes.constData(), bytes.size());
        s.Seek(100, Origin::Beginning);
        BlockRecorder target;
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        s.copyTo(target);
        EXPECT_EQ(target.data(), bytes);
        EXPECT_EQ(target.blocks, (std::vector<qint64>{10240, 10240, 10240, 17}));
        EXPECT_EQ(s.position(), 100);
    }
}

TEST(ReportStream, ATemporaryFileThatCannotBeCreatedIsAnErrorAndTheBytesStay)
{
    TemporaryFolder temp;
    // TMPDIR points at a subfolder that does not exist, so the spill on the 11th byte must fail.
    const QString missing = temp.path() + QStringLiteral("/missing");
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    // A snapshot of the working folder, to show the stream does not fall back to writing there.
    const QStringList before = QDir().entryList(QDir::Files);

    TReportStream s(10);
    s.WriteBuffer("0123456789", 10);
    try {
        s.WriteBuffer("A", 1);
        ADD_FAILURE() << "no error";
    } catch (const platform::EInOutError& e) {
        const QRegularExpression expected(
            QStringLiteral("^Cannot create file \"%1/RPG[0-9A-F]+\\.tmp\"\\. .+$")
                .arg(QRegularExpression::escape(QDir::toNativeSeparators(missing))));
        EXPECT_TRUE(expected.match(e.message()).hasMatch()) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("No such file or directory")))
            << e.message().toStdString();
    }
    // Restored before the checks, so the later tests spill into the real folder again.
    qputenv("TMPDIR", saved);
    // The failed spill leaves the stream in memory with all 11 bytes, including the one whose
    // write threw.
    EXPECT_TRUE(s.inMemory());
    EXPECT_EQ(readAll(s), QByteArray("0123456789A"));
    EXPECT_EQ(QDir().entryList(QDir::Files), before); // nothing landed in the working folder
    EXPECT_TRUE(temp.files().isEmpty());
}

TEST(ReportStream, OnlyItsOwnerCanReadTheTemporaryFile)
{
    TemporaryFolder temp;
    TReportStream s(10);
    // Eleven bytes against a limit of 10 force the file to exist.
    s.WriteBuffer(pattern(11).constData(), 11);
    ASSERT_FALSE(s.inMemory());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions mode = QFile::permissions(openFileWithoutName(s.fileName()));
    // No group or other permission bits may be set.
    EXPECT_EQ(mode & others, QFile::Permissions());
    EXPECT_TRUE(mode & QFile::ReadOwner);
    EXPECT_TRUE(mode & QFile::WriteOwner);
}
