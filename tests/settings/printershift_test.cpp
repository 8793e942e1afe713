/*
 * Checks how a printer's shift is written as text and stored in the settings file. shiftTenths
 * reads signed millimetres with at most one decimal, within ±100.0 mm, into tenths, and shiftText
 * writes tenths back. writePrinterShift and readPrinterShift keep each printer's shift in its own
 * GBK section beside the other settings, even for names the file cannot hold as written. A stored
 * value that is not a valid shift raises EConvertError.
 */
#include "platform/errors.h"
#include "platform/gbk.h"
#include "settings/inifile.h"
#include "settings/printershift.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using settings::TIniFile;
using settings::TPrinterShift;

TEST(PrinterShiftText, ReadsMillimetresWithOneDecimalWithinTheLimit)
{
    const struct
    {
        const char16_t* text;
        std::optional<int> tenths;
    } cases[] = {
        {u"1.3", 13},  {u"-0.7", -7},    {u"2", 20},       {u".5", 5},
        {u"+4.0", 40}, {u"100.0", 1000}, {u"-100", -1000}, {u"100.1", std::nullopt},
        {u"1.25", {}}, {u"1,3", {}},     {u"", {}},        {u"-", {}},
        {u".", {}},    {u"1.3mm", {}},   {u"１.3", {}},    {u"1 .3", {}},
        {u"--1", {}},  {u"9999999", {}},
    };
    // Only ASCII digits with an optional sign and one optional decimal are accepted; full-width
    // digits, commas, inner blanks, units and values past 1000 tenths give nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(settings::shiftTenths(QString::fromUtf16(c.text)), c.tenths)
            << QString::fromUtf16(c.text).toStdString();

    // shiftText always writes one decimal, so every value in range reads back to the same tenths.
    for (const int tenths : {13, -7, 0, 5, -1000, 1000})
        EXPECT_EQ(settings::shiftTenths(settings::shiftText(tenths)), tenths);
    EXPECT_EQ(settings::shiftText(-7), QStringLiteral("-0.7"));
    EXPECT_EQ(settings::shiftText(0), QStringLiteral("0.0"));
}

// Each test gets a fresh temporary folder, so the settings file starts out absent.
class PrinterShiftFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }

    QTemporaryDir m_dir;
};

// The value under 存根 checks that saving shifts leaves unrelated settings as they were.
TEST_F(PrinterShiftFile, EachPrinterKeepsItsOwnShiftAndOneWithoutASectionIsNotMoved)
{
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("存根"), QStringLiteral("年份右"), QStringLiteral("2"));
    settings::writePrinterShift(ini, QStringLiteral("Office"), {13, -7});
    settings::writePrinterShift(ini, QStringLiteral("Front_desk"), {-5, 20});

    const TIniFile reader(path());
    EXPECT_EQ(settings::readPrinterShift(reader, QStringLiteral("Office")),
              (TPrinterShift{13, -7}));
    EXPECT_EQ(settings::readPrinterShift(reader, QStringLiteral("Front_desk")),
              (TPrinterShift{-5, 20}));
    // A printer that has no section reads as the default shift rather than as an error.
    EXPECT_EQ(settings::readPrinterShift(reader, QStringLiteral("Upstairs")), TPrinterShift{});
    // Written and read like the other settings: a section per printer, GBK text.
    EXPECT_TRUE(testsupport::readFile(path()).contains(
        platform::toGbk(u"[打印机：Office]\r\n向右=1.3\r\n向下=-0.7\r\n")));
    EXPECT_EQ(reader.ReadString(QStringLiteral("存根"), QStringLiteral("年份右"), QString()),
              QStringLiteral("2"));

    // A second save replaces the printer's values in place.
    settings::writePrinterShift(ini, QStringLiteral("office"), {0, 3});
    // The write under "office" replaced the values of the "Office" section, so printer names match
    // regardless of letter case. The reader was opened before that write yet sees the new values.
    EXPECT_EQ(settings::readPrinterShift(reader, QStringLiteral("Office")), (TPrinterShift{0, 3}));
    // Two printers were written, so the count of this byte sequence must still be two after the
    // write under another case.
    EXPECT_EQ(testsupport::readFile(path()).count("[\xb4\xf2\xd3\xa1\xbb\xfa"), 2)
        << "one section per printer";
}

// Each name is first written with its own numbers, n and -n. It must then read back exactly those
// numbers, which holds only if no two names ended up in the same section.
TEST_F(PrinterShiftFile, NamesTheFileCannotHoldRoundTripWithoutSharingASection)
{
    // Brackets, line breaks, characters outside GBK, blanks the file would trim, letters the
    // file folds together, and names that look like another's safe form.
    const QString names[] = {
        QStringLiteral("Office[2]"),
        QStringLiteral("Office]2["),
        QStringLiteral("Office%5B2%5D"),
        QStringLiteral("Office%2"),
        QStringLiteral("Line\nbreak"),
        QStringLiteral("Line\r\nbreak"),
        QStringLiteral("Tab\there"),
        QStringLiteral("Printer \U0001F5A8"),
        QStringLiteral("Café ü"),
        QStringLiteral(" Office"),
        QStringLiteral("Office "),
        QStringLiteral("Α"), // Greek capital alpha: GBK holds it, the file folds it
        QStringLiteral("α"),
        QStringLiteral("Ａ"), // full-width letters
        QStringLiteral("ａ"),
        QStringLiteral("财务室打印机"),
        QStringLiteral("[财务室]"),
    };
    TIniFile ini(path());
    int n = 0;
    for (const QString& name : names) {
        ++n;
        settings::writePrinterShift(ini, name, {n, -n});
    }
    const TIniFile reader(path());
    n = 0;
    for (const QString& name : names) {
        ++n;
        EXPECT_EQ(settings::readPrinterShift(reader, name), (TPrinterShift{n, -n}))
            << name.toStdString();
    }
    // None of the names above is plain "Office", so its lookup must find no section and return the
    // default shift.
    EXPECT_EQ(settings::readPrinterShift(reader, QStringLiteral("Office")), TPrinterShift{});

    // Every section is one line of GBK that reads back as the header it was written as.
    const QByteArray bytes = testsupport::readFile(path());
    // The bytes decode from GBK and encode back unchanged, so nothing written fell outside GBK.
    EXPECT_EQ(platform::toGbk(platform::fromGbk(bytes)), bytes);
    // Seventeen sections give sixteen headers that follow a line break, with the first header at
    // the start of the file.
    EXPECT_EQ(bytes.count("\n["), qsizetype(std::size(names)) - 1);
    // A name the file can hold is written as it is.
    EXPECT_TRUE(bytes.contains(platform::toGbk(u"[打印机：财务室打印机]")));
}

TEST_F(PrinterShiftFile, AStoredValueThatIsNoShiftIsAnErrorNamingThePrinter)
{
    TIniFile ini(path());
    // "1.25" has two decimals, which shiftTenths refuses, so reading the shift must throw with
    // both the printer's name and the stored text in the message.
    ini.WriteString(settings::printerShiftSection(QStringLiteral("Office")),
                    settings::shiftRightKey(), QStringLiteral("1.25"));
    try {
        settings::readPrinterShift(ini, QStringLiteral("Office"));
        FAIL() << "no error";
    } catch (const platform::EConvertError& e) {
        EXPECT_TRUE(e.message().contains(u"Office")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"1.25")) << e.message().toStdString();
    }
}

} // namespace
