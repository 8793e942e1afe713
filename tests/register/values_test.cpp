// The register's small conversions: amounts in fen and the office's connection setting.

#include "register/amount.h"
#include "register/connection.h"
#include "register/errors.h"
#include "register/record.h"

#include <gtest/gtest.h>

namespace {

// The same conversion as registertest::u, kept local to this file.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TEST(Amount, IsCutToWholeFenAsTheChequeWordsIt)
{
    // Digits past the second decimal are dropped, not rounded: "12.345" gives 1234. An empty text
    // and "1.2.3" give 0 instead of being refused, while a letter, a minus sign or full-width
    // digits are refused. 92233720368547758.07 is exactly the largest qint64.
    const struct
    {
        const char16_t* text;
        std::optional<qint64> fen;
    } cases[] = {
        {u"1234.56", 123456},
        {u"12", 1200},
        {u"12.345", 1234},
        {u".5", 50},
        {u"0", 0},
        {u"", 0},
        {u"1.2.3", 0},
        {u"99999999.99", 9999999999},
        {u"92233720368547758.07", 9223372036854775807},
        {u"100000000000000000.00", std::nullopt}, // more fen than 64 bits hold
        {u"12a", std::nullopt},
        {u"-5", std::nullopt},
        {u"１２", std::nullopt},
    };
    // The streamed text names the failing case in gtest's output.
    for (const auto& c : cases)
        EXPECT_EQ(chequeregister::fenOfAmountText(u(c.text)), c.fen) << u(c.text).toStdString();
}

TEST(Amount, ReadsAsYuanWithTwoDecimalsAndInCapitals)
{
    // The cases show the zero rules. In 10010.01, 零 fills the gap below 万 and the empty 角. 整
    // follows only amounts with no 角 or 分, and a sum below one yuan starts at its first non-zero
    // unit, as 伍分 for 5.
    const struct
    {
        qint64 fen;
        const char* yuan;
        const char16_t* capitals;
    } cases[] = {
        {0, "0.00", u"零元整"},
        {5, "0.05", u"伍分"},
        {123450, "1234.50", u"壹仟贰佰叁拾肆元伍角"},
        {1000000000, "10000000.00", u"壹仟万元整"},
        {1001001, "10010.01", u"壹万零壹拾元零壹分"},
        {123456789012345, "1234567890123.45",
         u"壹万亿贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chequeregister::yuanText(c.fen), QString::fromLatin1(c.yuan));
        EXPECT_EQ(chequeregister::fenInCapitals(c.fen), u(c.capitals)) << c.yuan;
    }
}

TEST(Status, ReadsBackFromItsStoredWord)
{
    using chequeregister::PrintStatus;
    // Every status survives the round trip through its stored word. The word "spoiled" reads back
    // as nothing, since spoiling is kept in its own fields rather than as a status.
    for (PrintStatus s :
         {PrintStatus::Pending, PrintStatus::Printed, PrintStatus::Failed, PrintStatus::Cancelled})
        EXPECT_EQ(chequeregister::statusFromKey(chequeregister::statusKey(s)), s);
    EXPECT_FALSE(chequeregister::statusFromKey(u"spoiled"));
}

TEST(OfficeSetting, BecomesQuotedOptionsWithATimeout)
{
    // Each value is single-quoted. connect_timeout='5' is added unless the setting gives one, and
    // fallback_application_name comes last. A URI becomes keywords in the order dbname, user,
    // host, port, then its query parameters. Percent escapes are decoded, IPv6 brackets dropped,
    // and a host list keeps one port slot per host, so db1:5432,db2 gives port '5432,'.
    const struct
    {
        const char16_t* setting;
        const char16_t* options;
    } cases[] = {
        {u"host=db.office dbname=cheques user=kuaiji",
         u"host='db.office' dbname='cheques' user='kuaiji' connect_timeout='5' "
         u"fallback_application_name='Quillmark'"},
        {u"  host = db  port=5433 connect_timeout=2 ",
         u"host='db' port='5433' connect_timeout='2' fallback_application_name='Quillmark'"},
        {u"dbname='财务 登记簿' user='o\\'brien' sslmode=require",
         u"dbname='财务 登记簿' user='o\\'brien' sslmode='require' connect_timeout='5' "
         u"fallback_application_name='Quillmark'"},
        {u"host=a\\ b", u"host='a b' connect_timeout='5' fallback_application_name='Quillmark'"},
        {u"postgresql://kuaiji@db.office:5433/cheques?sslmode=require",
         u"dbname='cheques' user='kuaiji' host='db.office' port='5433' sslmode='require' "
         u"connect_timeout='5' fallback_application_name='Quillmark'"},
        {u"postgres://db1:5432,db2/%E7%99%BB%E8%AE%B0",
         u"dbname='登记' host='db1,db2' port='5432,' connect_timeout='5' "
         u"fallback_application_name='Quillmark'"},
        {u"postgresql://[::1]:5433/x", u"dbname='x' host='::1' port='5433' connect_timeout='5' "
                                       u"fallback_application_name='Quillmark'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chequeregister::connectionOptions(u(c.setting)), u(c.options))
            << u(c.setting).toStdString();
}

TEST(OfficeSetting, RefusesAPasswordAndWhatLibpqWouldNotRead)
{
    // Each setting must throw ERegisterError whose message holds the hint and the [登记簿] tag but
    // never the password. A password in keyword or URI form is pointed to .pgpass.
    const struct
    {
        const char16_t* setting;
        const char16_t* said;
    } cases[] = {
        {u"host=db password=secret", u".pgpass"},
        {u"host=db PASSWORD='x y'", u".pgpass"},
        {u"postgresql://kuaiji:secret@db/cheques", u".pgpass"},
        {u"postgresql://db/cheques?password=secret", u".pgpass"},
        {u"host=db;dbname=x", u"分号"},
        {u"host=db dbname='unfinished", u"单引号"},
        {u"just words", u"名称=值"},
        {u"=value", u"名称=值"},
        {u"   ", u"没有写明"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u(c.setting).toStdString());
        try {
            chequeregister::connectionOptions(u(c.setting));
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted";
        } catch (const chequeregister::ERegisterError& e) {
            EXPECT_TRUE(e.message().contains(u(c.said))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u(u"[登记簿]")));
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret")));
        }
    }
}

} // namespace
