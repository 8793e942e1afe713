#include "platform/errors.h"
#include "platform/gbk.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Every sequence of one or two bytes, and each followed by a lone lead byte, comes back from
// text as the same bytes: what cannot be read as GBK is kept, not replaced.
TEST(TextEncoding, EveryByteSequenceReadAsTextWritesBackAsItWas)
{
    int notGbk = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            QByteArray bytes(1, char(first));
            if (second >= 0)
                bytes += char(second);
            for (const QByteArray& sample : {bytes, bytes + '\xA1'}) {
                const QString text = platform::fromGbk(sample);
                ASSERT_EQ(platform::toGbk(text), sample) << sample.toHex().constData();
            }
            notGbk += !platform::isGbk(bytes);
        }
    }
    // Lone lead bytes, unassigned pairs and leads before a byte that is no trail byte.
    EXPECT_GT(notGbk, 1000);

    struct Case
    {
        QByteArray bytes;
        QString text;
        bool gbk;
    };
    const Case cases[] = {
        {QByteArray::fromHex("d6d0b9fa"), QStringLiteral("中国"), true},
        {QByteArray::fromHex("80"), QStringLiteral("€"), true},
        {QByteArray::fromHex("817f41"), QString(QChar(0xDC81)) + u'\x7F' + u'A', false},
        {QByteArray::fromHex("d6d0a1"), QStringLiteral("中") + QChar(0xDCA1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::fromGbk(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(platform::isGbk(c.bytes), c.gbk) << c.bytes.toHex().constData();
    }
    // A character GBK has no place for.
    EXPECT_EQ(platform::toGbk(u"a😀b"), QByteArray("a?b"));
}

// The reason of a failed write is shown in the entry window's language where the system has
// its words for it: a Chinese locale built here stands for a system that has one.
TEST(TextEncoding, SystemReasonsAreChineseWhereTheSystemHasThem)
{
    QTemporaryDir none;
    QTemporaryDir chinese;
    ASSERT_TRUE(none.isValid() && chinese.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("zh_CN"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), chinese.filePath(QStringLiteral("zh_CN.UTF-8"))});
    ASSERT_TRUE(localedef.waitForFinished(60000));
    ASSERT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().constData();

    struct Case
    {
        QString locales;
        int code;
        QString reason;
    };
    const Case cases[] = {
        {none.path(), ENOSPC, QStringLiteral("No space left on device")},
        {none.path(), EROFS, QStringLiteral("Read-only file system")},
        {chinese.path(), ENOSPC, QStringLiteral("设备上没有空间")},
        {chinese.path(), EROFS, QStringLiteral("只读文件系统")},
    };
    const QByteArray saved = qgetenv("LOCPATH");
    for (const Case& c : cases) {
        qputenv("LOCPATH", QFile::encodeName(c.locales));
        EXPECT_EQ(platform::systemErrorText(c.code), c.reason) << c.code;
    }
    if (saved.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", saved);
}

} // namespace
