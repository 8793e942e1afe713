/*
 * Stores each printer's shift as two millimetre texts with one decimal, in a section named after
 * the printer. millimetreTenths parses such text into integer tenths without floating point,
 * shiftTenths bounds it to the limit, and shiftText writes tenths back in a form the parser reads.
 * printerShiftSection writes any character keptAsItIs refuses as %XX UTF-8 bytes. readPrinterShift
 * and printerShiftValues build the same section and keys.
 */
#include "settings/printershift.h"

#include "platform/errors.h"
#include "platform/gbk.h"
#include "settings/inifile.h"

#include <QChar>
#include <algorithm>

namespace settings {

namespace {

const QString kSectionPrefix = QStringLiteral("打印机：");

bool keptAsItIs(char32_t c, bool atEnd)
{
    // Refused: '%' because it starts an escape, the brackets that mark a section header, and
    // control characters.
    if (c == U'%' || c == U'[' || c == U']' || c < 0x20 || c == 0x7F)
        return false;
    // The file drops blanks round a section name.
    if (c == U' ')
        return !atEnd;
    if (c < 0x80)
        return true;
    // Section names match without letter case. The systems match printer names without the
    // case of ASCII letters too, but other letters only the file folds: such a letter is kept
    // only when it is its own folded form, so no two names fold into one.
    if (QChar::toCaseFolded(c) != c)
        return false;
    // A character is kept only when it comes back unchanged from the GBK conversion that every
    // read and write makes; any other is escaped.
    const QString one = QString::fromUcs4(&c, 1);
    return platform::fromGbk(platform::toGbk(one)) == one;
}

} // namespace

std::optional<int> millimetreTenths(QStringView text)
{
    // A lone sign or a lone point leaves both parts empty and is refused. "1." gives 10 and "+2"
    // gives 20; a second sign fails the digit test and a second point makes the fraction too long.
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    const auto digits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(),
                           [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
    };
    // At most six whole digits keep the result, at most 9999999 tenths, within int.
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 1 || whole.size() > 6 ||
        !digits(whole) || !digits(fraction))
        return std::nullopt;
    int tenths = 0;
    for (const QChar c : whole)
        tenths = tenths * 10 + (c.unicode() - u'0');
    // Example: "12.3" gives 12 × 10 + 3 = 123, and ".5" gives 5.
    tenths = tenths * 10 + (fraction.isEmpty() ? 0 : fraction[0].unicode() - u'0');
    return negative ? -tenths : tenths;
}

std::optional<int> shiftTenths(QStringView text)
{
    const std::optional<int> tenths = millimetreTenths(text);
    if (!tenths || *tenths < -kShiftLimitTenths || *tenths > kShiftLimitTenths)
        return std::nullopt;
    return tenths;
}

QString shiftText(int tenths)
{
    // The sign is written apart: -7 / 10 is 0 and -7 % 10 is -7, so the plain form would read
    // "0.-7".
    const int magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10) + u'.' +
           QString::number(magnitude % 10);
}

QString printerShiftSection(const QString& printerName)
{
    QString section = kSectionPrefix;
    const QList<uint> characters = printerName.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // The first and the last character both count as ends; a one-character name is both at
        // once.
        const bool atEnd = i == 0 || i + 1 == characters.size();
        if (keptAsItIs(c, atEnd)) {
            section += QString::fromUcs4(&c, 1);
            continue;
        }
        // "%" is escaped as well, so the safe form reads back to exactly one name.
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            section += u'%' + QStringLiteral("%1").arg(uchar(byte), 2, 16, QChar(u'0')).toUpper();
    }
    return section;
}

QString shiftRightKey()
{
    return QStringLiteral("向右");
}

QString shiftDownKey()
{
    return QStringLiteral("向下");
}

TPrinterShift readPrinterShift(const TIniFile& ini, const QString& printerName)
{
    const QString section = printerShiftSection(printerName);
    const auto read = [&](const QString& key) {
        const QString text = ini.ReadString(section, key, QString());
        // A missing key and an empty value both mean no shift on that axis.
        if (text.isEmpty())
            return 0;
        if (const auto tenths = shiftTenths(text))
            return *tenths;
        throw platform::EConvertError(
            QStringLiteral("打印机“%1”的偏移“%2”应为 -%3 到 %3 之间的毫米数，最多一位小数；"
                           "请在设置中改正")
                .arg(printerName, text, shiftText(kShiftLimitTenths)));
    };
    // A braced list evaluates left to right, so a bad right value is reported before the down
    // value is read.
    return {read(shiftRightKey()), read(shiftDownKey())};
}

QList<TIniFile::Value> printerShiftValues(const QString& printerName, TPrinterShift shift)
{
    const QString section = printerShiftSection(printerName);
    return {{section, shiftRightKey(), shiftText(shift.rightTenths)},
            {section, shiftDownKey(), shiftText(shift.downTenths)}};
}

void writePrinterShift(TIniFile& ini, const QString& printerName, TPrinterShift shift)
{
    ini.WriteStrings(printerShiftValues(printerName, shift));
}

} // namespace settings
