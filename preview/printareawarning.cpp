/*
 * Builds the text that warns about fields lying outside a printer's printable area. Each overhang
 * becomes a side word plus a millimetre distance, each field becomes one line, and the lines go
 * into one question that names the printer.
 */
#include "preview/printareawarning.h"

#include "report/units.h"

#include <QStringList>
#include <algorithm>

namespace preview {

namespace {

QString sideWord(report::TPaperSide side)
{
    switch (side) {
    case report::TPaperSide::Left:
        return QStringLiteral("左边");
    case report::TPaperSide::Top:
        return QStringLiteral("上边");
    case report::TPaperSide::Right:
        return QStringLiteral("右边");
    case report::TPaperSide::Bottom:
        break;
    }
    // Bottom, and any value not matched above, reads as the bottom side.
    return QStringLiteral("下边");
}

} // namespace

QString millimetresText(long double tenths)
{
    // A field that crosses the edge at all must not read as 0.0 mm outside.
    const int whole = std::max(report::roundHalfEven(tenths), tenths > 0 ? 1 : 0);
    // Example: 53 tenths gives 5 and 3, so "5.3 mm". A small positive value that rounds to 0 is
    // lifted to 1 by the max and reads "0.1 mm".
    return QStringLiteral("%1.%2 mm").arg(whole / 10).arg(whole % 10);
}

QString fieldsOutsideQuestion(const QString& printerName,
                              const std::vector<report::TFieldOutside>& fields)
{
    QStringList lines;
    for (const report::TFieldOutside& field : fields) {
        QStringList reaches;
        for (const report::TOverhang& overhang : field.overhangs)
            reaches << sideWord(overhang.side) + QStringLiteral("超出 ") +
                           millimetresText(overhang.tenths);
        lines << field.name + QStringLiteral("：") + reaches.join(QStringLiteral("，"));
    }
    return QStringLiteral(
               "下列内容超出打印机“%1”的可打印区域，打印出来会缺失：\n\n%2\n\n仍然打印吗？")
        .arg(printerName, lines.join(u'\n'));
}

} // namespace preview
