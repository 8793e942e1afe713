#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/profile.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray gbk(const char16_t* text)
{
    return platform::toGbk(QStringView(text));
}

class ProfileFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
};

TEST_F(ProfileFile, ReadsAreCutBeforeACharacterThatWouldNotFitWhole)
{
    struct Case
    {
        QByteArray stored;
        int bufferSize;
        QByteArray expected;
    };
    const Case cases[] = {
        {gbk(u"货款"), 5, gbk(u"货款")},
        {gbk(u"货款"), 4, gbk(u"货")}, // three bytes would end on half of 款
        {gbk(u"货款"), 3, gbk(u"货")},
        {gbk(u"货款"), 2, ""},
        {gbk(u"a货"), 3, "a"},
        {gbk(u"a货"), 4, gbk(u"a货")},
        {"abcdef", 4, "abc"},
        {"abc", 1, ""},
        {"abc", 0, ""},
        {"\x81\x30z", 2, "\x81"}, // a lead byte without its trail byte stands alone
    };
    for (const Case& c : cases) {
        testsupport::writeFile(path(), "[s]\r\nk=" + c.stored + "\r\n");
        EXPECT_EQ(platform::GetPrivateProfileString("s", "k", "", path(), c.bufferSize), c.expected)
            << c.stored.toHex().constData() << " in " << c.bufferSize;
    }
    // The default obeys the same cut.
    EXPECT_EQ(platform::GetPrivateProfileString("s", "missing", gbk(u"货款"), path(), 4),
              gbk(u"货"));
}

TEST_F(ProfileFile, KeyNamesAreDeliveredWhileTheyFitWholeIntoTheBlock)
{
    // Each name costs its length plus one zero byte; the block's last byte ends the list.
    testsupport::writeFile(path(), "[s]\r\nabc=1\r\ndefgh=2\r\nij=3\r\n");
    struct Case
    {
        int bufferSize;
        QList<QByteArray> expected;
    };
    const Case cases[] = {
        {0, {}},
        {4, {}},
        {5, {"abc"}},
        {10, {"abc"}},
        {11, {"abc", "defgh"}},
        {13, {"abc", "defgh"}},
        {14, {"abc", "defgh", "ij"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::GetPrivateProfileKeys("s", path(), c.bufferSize), c.expected)
            << c.bufferSize;
}

TEST_F(ProfileFile, NamesMatchWithoutLetterCaseCharacterByCharacter)
{
    struct Case
    {
        const char16_t* stored;
        const char16_t* asked;
        bool found;
    };
    const Case cases[] = {
        {u"MyKey", u"mYkEY", true},  {u"ＡＢＣ", u"ａｂｃ", true}, {u"ΑΒΓ", u"αβγ", true},
        {u"ДЖ", u"дж", true},        {u"Ⅳ", u"ⅳ", true},           {u"年份右", u"年份右", true},
        {u"碅", u"碼", false}, // trail bytes "A" and "a": two different characters
        {u"年份右", u"年份", false}, {u"K", u"K2", false},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(path(), "[Sec]\r\n" + gbk(c.stored) + "=1\r\n");
        EXPECT_EQ(platform::GetPrivateProfileString("sEC", gbk(c.asked), "", path(), 16),
                  c.found ? QByteArray("1") : QByteArray())
            << QString::fromUtf16(c.stored).toStdString() << " / "
            << QString::fromUtf16(c.asked).toStdString();
    }
}

// A write changes the bytes it is about and nothing else.
TEST_F(ProfileFile, WritesKeepEveryOtherByte)
{
    struct Case
    {
        const char* what;
        QByteArray before;
        QByteArray section;
        QByteArray key;
        QByteArray value;
        QByteArray after;
    };
    const Case cases[] = {
        {"mixed line breaks", "[a]\nx=1\r\ny=2\rz=3", "a", "Y", "9", "[a]\nx=1\r\ny=9\rz=3"},
        {"layout of the updated line", "  Key  =  old  \r\n", "", "key", "new",
         "  Key  =  new\r\n"},
        {"new key follows LF breaks", "[a]\nx=1\n\n[b]\n", "a", "k", "v", "[a]\nx=1\nk=v\n\n[b]\n"},
        {"new line ends like the one before it", "[a]\rk=1\n\n[b]\r", "a", "x", "v",
         "[a]\rk=1\nx=v\n\n[b]\r"},
        {"new key after a last line without break", "[a]\r\nx=1", "a", "k", "v",
         "[a]\r\nx=1\r\nk=v\r\n"},
        {"new key under a header without break", "[a]", "a", "k", "v", "[a]\r\nk=v\r\n"},
        {"new key in an empty section", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n[b]\r\nk=1\r\n"},
        {"new key in the nameless section", "; top\r\n\r\n[a]\r\n", "", "k", "v",
         "; top\r\nk=v\r\n\r\n[a]\r\n"},
        {"new section after trailing blank lines", "[a]\nk=1\n\n", "b", "k", "v",
         "[a]\nk=1\n\n[b]\nk=v\n"},
        {"new section, CR breaks", "[a]\rk=1", "b", "k", "v", "[a]\rk=1\r[b]\rk=v\r"},
        {"odd bytes around", QByteArrayLiteral("\xff\xfe\x00junk\r\n[a]\r\nx=\x81\r\n\x01=2\r\n"),
         "a", "x", "ok", QByteArrayLiteral("\xff\xfe\x00junk\r\n[a]\r\nx=ok\r\n\x01=2\r\n")},
        {"first write", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(path(), c.before);
        EXPECT_TRUE(platform::WritePrivateProfileString(c.section, c.key, c.value, path()))
            << c.what;
        EXPECT_EQ(testsupport::readFile(path()), c.after) << c.what;
    }
}

// Such a line would not read back as the key that was written, or would change what the
// lines after it belong to.
TEST_F(ProfileFile, RefusesWhatCannotBeStoredAsOneLine)
{
    const QByteArray before = "[a]\r\nk=1\r\n";
    struct Case
    {
        QByteArray section;
        QByteArray key;
        QByteArray value;
    };
    const Case cases[] = {
        {"a", "k", "1\r\n[b]\r\nx=2"},
        {"a", "k\n", "1"},
        {"a\rb", "k", "1"},
        {"new]", "k", "1"},
        {"new\x81", "k", "1"}, // "]" would become the trail byte of \x81
        {"a", "[x]", "1"},
        {"a", "[x", "]"},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(path(), before);
        EXPECT_FALSE(platform::WritePrivateProfileString(c.section, c.key, c.value, path()))
            << c.section.constData() << " " << c.key.constData();
        EXPECT_EQ(testsupport::readFile(path()), before);
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("myini.ini")});
}

TEST_F(ProfileFile, AFailedWriteLeavesTheFileAsItWasAndGivesTheSystemsReason)
{
    const QByteArray before = gbk(u"[支票打印]\r\n付款行名称=中国银行\r\n");
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        int reason;
    };
    const Case cases[] = {
        // Tests run as root, where permission bits stop nothing: a directory stands in the way.
        {"a directory where the settings file goes", [&] { ASSERT_TRUE(QDir().mkdir(path())); },
         EISDIR},
        {"a read-only settings file",
         [&] {
             testsupport::writeFile(path(), before);
             ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup));
         },
         EACCES},
        {"a link planted as the lock file",
         [&] {
             testsupport::writeFile(path(), before);
             ASSERT_TRUE(QFile::link(outside, path() + QStringLiteral(".lock")));
         },
         ELOOP},
    };
    for (const Case& c : cases) {
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        c.plant();
        const QStringList entriesBefore = entries();

        const platform::WriteResult result = platform::WritePrivateProfileStrings(
            {{gbk(u"支票打印"), gbk(u"付款行名称"), gbk(u"工商银行")}}, path());
        EXPECT_EQ(result.status, platform::WriteResult::Failed) << c.what;
        EXPECT_EQ(result.reason, platform::systemErrorText(c.reason)) << c.what;
        EXPECT_EQ(entries(), entriesBefore) << c.what;
        if (QFileInfo(path()).isFile()) {
            EXPECT_EQ(testsupport::readFile(path()), before) << c.what;
        }
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
    }
    EXPECT_EQ(platform::WritePrivateProfileStrings(
                  {{"a", "k", "v"}}, m_dir.filePath(QStringLiteral("missing/myini.ini")))
                  .reason,
              platform::systemErrorText(ENOENT));
}

// Names planted where earlier versions wrote their temporary file: the write goes past them,
// never through them, and a plain file left by a killed writer of ours is cleared away.
TEST_F(ProfileFile, NamesPlantedBesideTheFileAreNeverWrittenThrough)
{
    const QByteArray before = "[a]\r\nk=1\r\n";
    const QByteArray outsideBytes = "the user's own file\n";
    const QString outside = m_dir.filePath(QStringLiteral("elsewhere/victim"));
    const QString planted = path() + QStringLiteral(".tmp");
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool stays;
    };
    const Case cases[] = {
        {"a plain file", [&] { testsupport::writeFile(planted, "k=killed\r\n"); }, false},
        {"a link to an outside file", [&] { ASSERT_TRUE(QFile::link(outside, planted)); }, true},
        {"a dangling link",
         [&] {
             QFile::remove(outside);
             ASSERT_TRUE(QFile::link(outside, planted));
         },
         true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(planted)); }, true},
    };
    for (const Case& c : cases) {
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
        testsupport::writeFile(outside, outsideBytes);
        testsupport::writeFile(path(), before);
        c.plant();
        const bool outsideExisted = QFileInfo::exists(outside);

        ASSERT_TRUE(platform::WritePrivateProfileString("a", "k", "2", path())) << c.what;
        EXPECT_TRUE(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink()) << c.what;
        EXPECT_EQ(testsupport::readFile(path()), "[a]\r\nk=2\r\n") << c.what;
        EXPECT_EQ(QFileInfo::exists(outside), outsideExisted) << c.what;
        if (outsideExisted) {
            EXPECT_EQ(testsupport::readFile(outside), outsideBytes) << c.what;
        }
        EXPECT_EQ(QFileInfo(planted).exists() || QFileInfo(planted).isSymLink(), c.stays) << c.what;
        const QStringList expected =
            c.stays ? QStringList{QStringLiteral("elsewhere"), QStringLiteral("myini.ini"),
                                  QStringLiteral("myini.ini.tmp")}
                    : QStringList{QStringLiteral("elsewhere"), QStringLiteral("myini.ini")};
        EXPECT_EQ(entries(), expected) << c.what;
    }
}

// A group of values is one replacement of the file: all of them or, when one cannot be
// stored (the first, one in the middle, the last), none.
TEST_F(ProfileFile, AGroupOfValuesIsWrittenWholeOrNotAtAll)
{
    const QByteArray before = "[a]\r\nk1=old\r\n";
    QList<platform::ProfileValue> values;
    for (int i = 1; i <= 32; ++i)
        values.append({"a", "k" + QByteArray::number(i), "new"});
    for (const int failing : {0, 15, 31}) {
        testsupport::writeFile(path(), before);
        QList<platform::ProfileValue> spoiled = values;
        spoiled[failing].value = "new\r\n[b]";
        EXPECT_EQ(platform::WritePrivateProfileStrings(spoiled, path()).status,
                  platform::WriteResult::Refused)
            << failing;
        EXPECT_EQ(testsupport::readFile(path()), before) << failing;
    }
    ASSERT_TRUE(platform::WritePrivateProfileStrings(values, path()).ok());
    QByteArray expected = "[a]\r\n";
    for (int i = 1; i <= 32; ++i)
        expected += "k" + QByteArray::number(i) + "=new\r\n";
    EXPECT_EQ(testsupport::readFile(path()), expected);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("myini.ini")});
}

// Keys are set section by section, each section looked for once; the text must come out as
// setting them one after the other in the order given would leave it.
TEST(ProfileText, ValuesSetTogetherGiveWhatSettingThemOneAfterAnotherGives)
{
    using V = QList<platform::ProfileValue>;
    const struct
    {
        QByteArray text;
        V values;
    } cases[] = {
        {"", {{"a", "k", "1"}, {"b", "k", "2"}, {"A", "j", "3"}, {"a", "K", "4"}}},
        {"[a]\r\nk=0\r\n[b]\r\nk=0\r\n", {{"b", "k", "1"}, {"a", "k", "2"}, {"b", "n", "3"}}},
        // New keys after new keys, in a section before another and in the last one.
        {"[a]\r\nk=0\r\n[b]\r\n",
         {{"a", "x", "1"}, {"b", "x", "1"}, {"a", "y", "22"}, {"b", "y", "2"}, {"a", "x", "3"}}},
        // Mixed breaks, a last line without one, blank lines inside a section.
        {"top=1\n[a]\r\nk=0\r\n\r\n[b]\nx=1",
         {{"", "top", "2"}, {"b", "y", "2"}, {"a", "m", "1"}, {"", "new", "v"}}},
        // Two sections of one name: only the first is written to.
        {"[a]\r\nk=0\r\n[a]\r\nk=9\r\n", {{" a ", "k", "5"}, {"a", "n", "6"}}},
        // A value already as stored, quotes and blanks, before and after a change of its line.
        {"[a]\r\nk = \"x\" \r\n", {{"a", "k", "x"}, {"a", "k", "y"}, {"a", "k", "y"}}},
        {"[\xb2\xe2]\r\n\xc6\xab=1\r\n", {{"\xb2\xe2", "\xc6\xab", "2"}, {"c", "\xc6\xab", "3"}}},
    };
    for (const auto& c : cases) {
        std::optional<QByteArray> expected = c.text;
        for (const platform::ProfileValue& v : c.values) {
            if (!platform::profileAlreadyHolds(*expected, v.section, v.key, v.value))
                expected = platform::profileWithValue(*expected, v.section, v.key, v.value);
            ASSERT_TRUE(expected.has_value()) << c.text.constData();
        }
        EXPECT_EQ(platform::profileWithValues(c.text, c.values), expected) << c.text.constData();
    }
    EXPECT_EQ(platform::profileWithValues("[a]\r\n", {{"a", "k", "1"}, {"a", "j", "2\n"}}),
              std::nullopt);
}

// A value that already reads as the one written keeps its line as it stands, quotes, blanks
// and all; a write that changes nothing leaves the file itself in place.
TEST_F(ProfileFile, AValueWrittenAsItReadsKeepsItsLine)
{
    const QByteArray before = "[a]\r\nk = \"x\"  \r\nj=\x81\x7f\r\n";
    testsupport::writeFile(path(), before);
    const auto inode = [this] {
        struct stat st
        {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto original = inode();
    ASSERT_TRUE(
        platform::WritePrivateProfileStrings({{"a", "k", "x"}, {"a", "j", "\x81\x7f"}}, path())
            .ok());
    EXPECT_EQ(testsupport::readFile(path()), before);
    EXPECT_EQ(inode(), original);
    ASSERT_TRUE(
        platform::WritePrivateProfileStrings({{"a", "k", "x"}, {"a", "j", "y"}}, path()).ok());
    EXPECT_EQ(testsupport::readFile(path()), "[a]\r\nk = \"x\"  \r\nj=y\r\n");
}

TEST_F(ProfileFile, ReplacingKeepsTheFilePermissions)
{
    testsupport::writeFile(path(), "[a]\r\nk=1\r\n");
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path(), permissions));
    ASSERT_TRUE(platform::WritePrivateProfileString("a", "k", "2", path()));
    const auto mine = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(path()) & ~mine, permissions);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("myini.ini")});
}

// Ten megabytes of random bytes behind a known section: the known lines read by the rules, the
// junk parses without harm, and a write still changes only its own line.
TEST_F(ProfileFile, TenMegabytesOfJunkReadAndWriteByTheRules)
{
    QRandomGenerator random(20240509);
    QByteArray junk(10 * 1024 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    const QByteArray before = gbk(u"[支票打印]\r\n用途= \"货款\" \r\n") + junk;
    testsupport::writeFile(path(), before);

    EXPECT_EQ(platform::GetPrivateProfileString(gbk(u"支票打印"), gbk(u"用途"), "", path(), 2048),
              gbk(u"货款"));
    EXPECT_LE(platform::GetPrivateProfileString("\x81", "\xfe", "", path(), 2048).size(), 2047);
    qsizetype block = 0;
    for (const QByteArray& name : platform::GetPrivateProfileKeys(gbk(u"支票打印"), path(), 16384))
        block += name.size() + 1;
    EXPECT_LE(block, 16383);

    ASSERT_TRUE(
        platform::WritePrivateProfileString(gbk(u"支票打印"), gbk(u"出票人账户"), "42", path()));
    QByteArray after = testsupport::readFile(path());
    const QByteArray line = gbk(u"出票人账户=42");
    const qsizetype at = after.indexOf(line);
    ASSERT_GE(at, 0);
    // The new line ends as the junk line before it does: CR, LF or both.
    const qsizetype added = after.size() - before.size();
    const QByteArray lineBreak = after.mid(at + line.size(), added - line.size());
    EXPECT_TRUE(lineBreak == "\r" || lineBreak == "\n" || lineBreak == "\r\n");
    EXPECT_EQ(after.remove(at, added), before);
    EXPECT_EQ(
        platform::GetPrivateProfileString(gbk(u"支票打印"), gbk(u"出票人账户"), "", path(), 2048),
        "42");
}

} // namespace
