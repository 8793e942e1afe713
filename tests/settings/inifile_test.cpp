/*
 * Tests TIniFile against files in a fresh temporary folder and checks the exact bytes it writes:
 * GBK text, CRLF line ends, and sections in the order they were first written. The read tests
 * cover trimming, quote removal, the 2047-byte cut of a value, the 16384-byte limit on a section's
 * key list, and files saved in UTF-8 or UTF-16. The write tests cover keys matched regardless of
 * letter case, failures reported as EInOutError with the path and the system's reason while the
 * folder stays unchanged, bytes that are not GBK kept as they were, a missing folder created, a
 * read-only file refused, and a link written through. Each test opens TIniFile on path() after
 * SetUp has checked that the folder exists.
 */
#include "platform/errors.h"
#include "platform/gbk.h"
#include "settings/inifile.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using settings::TIniFile;

// Gives each test its own temporary folder; QTemporaryDir removes the folder and its contents when
// m_dir is destroyed.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The settings file inside that folder; it does not exist until a test writes it.
    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }

    QTemporaryDir m_dir;
};

struct SectionKeys
{
    QString section;
    QStringList keys;
};

// Every section and key name the program stores, in the order a save of the settings panel
// writes them, followed by the three pick-list sections.
const std::vector<SectionKeys>& everyName()
{
    // Built once on first use and shared by every test that calls everyName.
    static const std::vector<SectionKeys> names = {
        {QStringLiteral("支票打印"), {QStringLiteral("付款行名称"), QStringLiteral("出票人账户")}},
        {QStringLiteral("存根"),
         {QStringLiteral("年份右"), QStringLiteral("年份下"), QStringLiteral("月份右"),
          QStringLiteral("月份下"), QStringLiteral("日期右"), QStringLiteral("日期下"),
          QStringLiteral("收款人右"), QStringLiteral("收款人下"), QStringLiteral("金额右"),
          QStringLiteral("金额下"), QStringLiteral("用途右"), QStringLiteral("用途下")}},
        {QStringLiteral("支票"),
         {QStringLiteral("年份右"), QStringLiteral("月份右"), QStringLiteral("日期右"),
          QStringLiteral("付款行名称右"), QStringLiteral("出票人账号右"),
          QStringLiteral("收款人右"), QStringLiteral("人民币大写右"), QStringLiteral("金额小写右"),
          QStringLiteral("用途右"), QStringLiteral("年份下"), QStringLiteral("月份下"),
          QStringLiteral("日期下"), QStringLiteral("付款行名称下"), QStringLiteral("出票人账号下"),
          QStringLiteral("收款人下"), QStringLiteral("人民币大写下"), QStringLiteral("金额小写下"),
          QStringLiteral("用途下")}},
        {QStringLiteral("用途"), {QStringLiteral("货款")}},
        {QStringLiteral("收款人"), {QStringLiteral("北京市海淀区文具店")}},
        {QStringLiteral("简称"), {QStringLiteral("文具店")}},
    };
    return names;
}

TEST_F(SettingsFile, FirstWritesCreateTheFileSectionBySectionInGbk)
{
    TIniFile ini(path());
    QString expected;
    int n = 0;
    for (const SectionKeys& section : everyName()) {
        // Each section header appears once, ahead of its keys, because all writes to one section
        // come before any write to the next.
        expected += u'[' + section.section + QStringLiteral("]\r\n");
        for (const QString& key : section.keys) {
            // The values count up from -40: the first key gets "-40" and the second "-39", so each
            // value is distinct and some carry a minus sign.
            const QString value = QString::number(n++ - 40);
            ini.WriteString(section.section, key, value);
            expected += key + u'=' + value + QStringLiteral("\r\n");
        }
    }
    const QByteArray bytes = testsupport::readFile(path());
    // The whole file must be exactly the GBK form of the expected text, with no other bytes.
    EXPECT_EQ(bytes, platform::toGbk(expected));
    // GBK, no byte-order mark: "[支票打印]", "付款行名称", "出票人账户".
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5bd6a7c6b1b4f2d3a15d0d0a"
                                                     "b8b6bfeed0d0c3fbb3c63d")));
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("b3f6c6b1c8cbd5cbbba73d")));

    // Every name reads back through a second object on the same path.
    const TIniFile reader(path());
    n = 0;
    for (const SectionKeys& section : everyName()) {
        QStringList keys;
        // ReadSection must return the keys in the order they stand in the file.
        reader.ReadSection(section.section, keys);
        EXPECT_EQ(keys, section.keys);
        for (const QString& key : section.keys)
            EXPECT_EQ(reader.ReadString(section.section, key, QStringLiteral("?")),
                      QString::number(n++ - 40))
                << key.toStdString();
    }
}

TEST_F(SettingsFile, ReadStringTrimsUnquotesAndCutsAt2047Bytes)
{
    struct Case
    {
        QString stored;
        QString expected;
    };
    // 1500 copies of a character that takes two bytes in GBK, 3000 bytes in all.
    const QString cn1500 = QString(1500, QChar(u'货'));
    // Spaces and tabs around a value go, and a pair of double quotes is removed while the spaces
    // inside it stay. 3000 bytes of 'a' are cut to 2047. Of 1500 two-byte characters, 2047 bytes
    // would hold 1023 whole characters and half of one, so 1023 come back. With a leading 'a', 1 +
    // 2 × 1023 = 2047 bytes fit exactly.
    const Case cases[] = {
        {QStringLiteral("  中国银行 \t"), QStringLiteral("中国银行")},
        {QStringLiteral("\" 中国银行 \""), QStringLiteral(" 中国银行 ")},
        {QString(2047, u'a'), QString(2047, u'a')},
        {QString(3000, u'a'), QString(2047, u'a')},
        {cn1500, cn1500.left(1023)}, // 2047 bytes would end on half of the 1024th character
        {u'a' + cn1500, u'a' + cn1500.left(1023)},
    };
    TIniFile ini(path());
    for (const Case& c : cases) {
        // The file is rewritten before each read and the same TIniFile object sees each new
        // content.
        testsupport::writeFile(
            path(), platform::toGbk(QStringLiteral("[支票打印]\r\n付款行名称=") + c.stored));
        EXPECT_EQ(
            ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), QString()),
            c.expected)
            << c.stored.left(20).toStdString();
    }
    // A missing key, section or file reads as the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("出票人账户"), QString()),
              QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("存根"), QStringLiteral("年份右"), QStringLiteral("x")),
              QStringLiteral("x"));
    // A file that no longer exists also reads as the default.
    QFile::remove(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), QString()),
              QString());
}

TEST_F(SettingsFile, ReadSectionEmptiesTheListAndDeliversWholeNamesOfTheBlock)
{
    TIniFile ini(path());
    // The list is not empty beforehand, which shows ReadSection clears it even when there is no
    // file.
    QStringList keys{QStringLiteral("left over")};
    ini.ReadSection(QStringLiteral("收款人"), keys);
    EXPECT_TRUE(keys.isEmpty()); // no file

    // 16384 bytes: three names with their zero bytes fill 16383, the last byte ends the list.
    struct Case
    {
        int lastLength;
        qsizetype delivered;
    };
    // Each 5460-byte name takes 5461 bytes with its zero, so three take 16383 and a 5460-byte last
    // name gives 3 keys; a 5461-byte last name would need 16384 and is dropped whole, leaving 2.
    for (const Case c : {Case{5460, 3}, Case{5461, 2}}) {
        const QByteArray first(5460, 'a');
        const QByteArray second(5460, 'b');
        const QByteArray last(c.lastLength, 'c');
        testsupport::writeFile(path(), platform::toGbk(u"[收款人]\r\n") + first + "=1\r\n" +
                                           second + "=1\r\n" + last + "=1\r\n");
        keys = QStringList{QStringLiteral("left over")};
        ini.ReadSection(QStringLiteral("收款人"), keys);
        ASSERT_EQ(keys.size(), c.delivered);
        EXPECT_EQ(keys[0], QString::fromLatin1(first));
        // The last key delivered is a whole name, never part of the dropped one.
        EXPECT_EQ(keys.back(), QString::fromLatin1(c.delivered == 3 ? last : second));
    }
    // The list still holds keys from the loop, so the empty result shows it is also cleared for a
    // missing section.
    ini.ReadSection(QStringLiteral("用途"), keys);
    EXPECT_TRUE(keys.isEmpty()); // missing section
}

TEST_F(SettingsFile, AnEntryWrittenAgainInOtherLetterCaseKeepsItsLine)
{
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("收款人"), QStringLiteral("Zhang San Ltd"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("收款人"), QStringLiteral("李四"), QStringLiteral("1"));
    // The same key written in other capitals keeps the line's first spelling and place, and
    // writing the second key again adds no line either.
    ini.WriteString(QStringLiteral("收款人"), QStringLiteral("ZHANG SAN LTD"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("收款人"), QStringLiteral("李四"), QStringLiteral("1"));
    EXPECT_EQ(testsupport::readFile(path()),
              platform::toGbk(u"[收款人]\r\nZhang San Ltd=1\r\n李四=1\r\n"));
}

TEST_F(SettingsFile, AFailedWriteThrowsWithTheFullPathAndTheReasonAndChangesNothing)
{
    // Messages give the path with the platform's separators.
    const QString fullPath = QDir::toNativeSeparators(path());
    const QByteArray before = platform::toGbk(u"[支票打印]\r\n付款行名称=中国银行\r\n");
    struct Case
    {
        const char* what;
        bool folderInPlace;
        QString value;
        QString message;
    };
    // A folder at the file's path makes the write fail with the system's EISDIR text, while a
    // value that holds a line break cannot be stored and the message then gives only the path.
    const Case cases[] = {
        // Tests run as root, where permission bits stop nothing: a directory stands in the way.
        {"a folder in place of the file", true, QStringLiteral("工商银行"),
         QStringLiteral("Unable to write to ") + fullPath + u'\n' +
             platform::systemErrorText(EISDIR)},
        // The file format has no way to hold it; the system has no reason to give.
        {"a value of two lines", false, QStringLiteral("工商\r\n[存根]"),
         QStringLiteral("Unable to write to ") + fullPath},
    };
    for (const Case& c : cases) {
        // The folder is removed and made again before each case, so one case's leftovers cannot
        // affect the next.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        if (c.folderInPlace)
            ASSERT_TRUE(QDir().mkdir(path()));
        else
            testsupport::writeFile(path(), before);
        // The listing includes hidden entries, so any extra file left behind by a failed write
        // would show up in the comparison.
        const QStringList entriesBefore =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        TIniFile ini(path());
        try {
            ini.WriteString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), c.value);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const platform::EInOutError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
        // Only the case with a real file has content to compare.
        if (!c.folderInPlace) {
            EXPECT_EQ(testsupport::readFile(path()), before) << c.what;
        }
        EXPECT_EQ(
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            entriesBefore)
            << c.what;
    }
}

// Values holding bytes that are no GBK come back byte for byte when they were not changed, and
// keep those bytes around a change.
TEST_F(SettingsFile, BytesThatAreNotGbkSurviveAReadAndAWriteBack)
{
    // Each byte run is written right after the key's '=' sign.
    const QByteArray cases[] = {
        QByteArray::fromHex("817fff8041a1"),
        QByteArray::fromHex("d6d0b9fa81"),
        QByteArray::fromHex("a1a1fe3041"),
        QByteArray::fromHex("ff80"),
    };
    const QString section = QStringLiteral("支票打印");
    const QString key = QStringLiteral("付款行名称");
    for (const QByteArray& raw : cases) {
        const QByteArray line = platform::toGbk(u"[支票打印]\r\n付款行名称=");
        testsupport::writeFile(path(), line + raw + "\r\n");
        TIniFile ini(path());
        const QString read = ini.ReadString(section, key, QString());
        // The unchanged value is written back together with a new section, and the value's line
        // must come out with its original bytes.
        ini.WriteStrings({{section, key, read},
                          {QStringLiteral("存根"), QStringLiteral("年份右"), QStringLiteral("3")}});
        EXPECT_EQ(testsupport::readFile(path()),
                  line + raw + platform::toGbk(u"\r\n[存根]\r\n年份右=3\r\n"))
            << raw.toHex().constData();
        // A changed value keeps the original bytes, followed by the appended text in GBK.
        ini.WriteString(section, key, read + QStringLiteral("支行"));
        EXPECT_TRUE(testsupport::readFile(path()).startsWith(line + raw + platform::toGbk(u"支行")))
            << raw.toHex().constData();
    }
}

// Files another editor saved in UTF-8 (with or without its mark) or UTF-16 read as what they
// say, and the next write puts the whole file into GBK: one encoding, one "[支票打印]".
TEST_F(SettingsFile, FilesInUtf8OrUtf16ReadRightAndAreWrittenBackWholeInGbk)
{
    const QString text = QStringLiteral(
        "[支票打印]\r\n付款行名称=中国银行\r\n出票人账户=6222\r\n[收款人]\r\n张三=1\r\n");
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The encoder writes the byte order mark first, for either UTF-16 byte order.
    const auto utf16 = [&](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder(text));
    };
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-8 without a mark", text.toUtf8()},
        {"UTF-16, little end first", utf16(QStringConverter::Utf16LE)},
        {"UTF-16, big end first", utf16(QStringConverter::Utf16BE)},
        {"GBK", platform::toGbk(text)},
    };
    const QString section = QStringLiteral("支票打印");
    for (const Case& c : cases) {
        testsupport::writeFile(path(), c.bytes);
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadString(section, QStringLiteral("付款行名称"), QString()),
                  QStringLiteral("中国银行"))
            << c.what;
        QStringList payees;
        ini.ReadSection(QStringLiteral("收款人"), payees);
        EXPECT_EQ(payees, QStringList{QStringLiteral("张三")}) << c.what;

        // After these two writes the file must be exactly the GBK form of text with one value
        // changed, whatever encoding it started in.
        ini.WriteString(section, QStringLiteral("出票人账户"), QStringLiteral("6222"));
        ini.WriteString(section, QStringLiteral("付款行名称"), QStringLiteral("工商银行"));
        EXPECT_EQ(testsupport::readFile(path()),
                  platform::toGbk(QString(text).replace(QStringLiteral("中国银行"),
                                                        QStringLiteral("工商银行"))))
            << c.what;
    }
}

// The folder of the settings file comes into being with the first write.
TEST_F(SettingsFile, TheFirstWriteMakesTheFolder)
{
    // A path two folder levels deep, under folders that do not exist yet.
    const QString nested = m_dir.filePath(QStringLiteral("config/Quillmark/myini.ini"));
    TIniFile ini(nested);
    EXPECT_EQ(ini.ReadString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), QString()),
              QString());
    // Reading does not create the folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(nested).path()));
    ini.WriteString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"),
                    QStringLiteral("中国银行"));
    EXPECT_EQ(testsupport::readFile(nested),
              platform::toGbk(u"[支票打印]\r\n付款行名称=中国银行\r\n"));
}

TEST_F(SettingsFile, AReadOnlyFileRefusesEveryWriteAndALinkedFileIsWrittenThroughItsLink)
{
    const QByteArray before = platform::toGbk(u"[支票打印]\r\n付款行名称=中国银行\r\n");
    testsupport::writeFile(path(), before);
    // No one has the write bit.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(), readOnly));
    TIniFile ini(path());
    // One key already exists and one is new; both writes must fail with the EACCES text.
    for (const QString& key : {QStringLiteral("付款行名称"), QStringLiteral("出票人账户")}) {
        try {
            ini.WriteString(QStringLiteral("支票打印"), key, QStringLiteral("工商银行"));
            ADD_FAILURE() << "a read-only file was written";
        } catch (const platform::EInOutError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unable to write to ") +
                                           QDir::toNativeSeparators(path()) + u'\n' +
                                           platform::systemErrorText(EACCES));
        }
    }
    EXPECT_EQ(testsupport::readFile(path()), before);
    // The failed writes leave both the content and the permissions of the file unchanged.
    EXPECT_FALSE(QFile::permissions(path()) & QFile::WriteOwner);

    // The settings file is a link to a file elsewhere: the target changes, the link stays.
    ASSERT_TRUE(QFile::setPermissions(path(), readOnly | QFile::WriteOwner));
    const QString target = m_dir.filePath(QStringLiteral("elsewhere/real.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    // The real file moves into a subfolder, and a symbolic link takes its old name.
    ASSERT_TRUE(QFile::rename(path(), target));
    ASSERT_TRUE(QFile::link(target, path()));
    TIniFile linked(path());
    linked.WriteString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"),
                       QStringLiteral("工商银行"));
    // The write changed the target's content, and the settings path is still a link to that same
    // target.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(QFileInfo(path()).symLinkTarget(), target);
    EXPECT_EQ(testsupport::readFile(target),
              platform::toGbk(u"[支票打印]\r\n付款行名称=工商银行\r\n"));
}

} // namespace
