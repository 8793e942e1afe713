/*
 * Names the three pick-list sections of the settings file and reads or adds their entries. Each
 * entry is a key whose value is "1", so a list is the section's key names as ReadSection returns
 * them. New entries are checked with platform::profileCanHold and then written together.
 */
#include "settings/picklists.h"

#include "platform/gbk.h"
#include "platform/profile.h"
#include "settings/inifile.h"

namespace settings {

QString purposeSection()
{
    return QStringLiteral("用途");
}

QString payeeSection()
{
    return QStringLiteral("收款人");
}

QString shortNameSection()
{
    return QStringLiteral("简称");
}

TPickLists loadPickLists(const QString& path)
{
    const TIniFile ini(path);
    TPickLists lists;
    ini.ReadSection(purposeSection(), lists.purposes);
    ini.ReadSection(payeeSection(), lists.payees);
    ini.ReadSection(shortNameSection(), lists.shortNames);
    return lists;
}

QStringList addPickEntries(TIniFile& ini, const QList<TPickEntry>& entries)
{
    QList<TIniFile::Value> values;
    QStringList refused;
    for (const TPickEntry& entry : entries) {
        // Empty texts are skipped and are not reported as refused.
        if (entry.text.isEmpty())
            continue;
        if (platform::profileCanHold(platform::toGbk(entry.section), platform::toGbk(entry.text),
                                     "1"))
            values.append({entry.section, entry.text, QStringLiteral("1")});
        else
            refused.append(entry.text);
    }
    // Nothing is written for an empty batch, so no folder or file is made for it.
    if (!values.isEmpty())
        ini.WriteStrings(values);
    return refused;
}

QString pickEntryRefusedMessage(const QString& text)
{
    return QStringLiteral("“%1”不能存入选择列表，其余内容已保存").arg(text);
}

} // namespace settings
