#include "settings/inifile.h"

#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

// The buffers the reads are made with; they set the 2047-byte value cut and the key block.
constexpr int kValueBufferBytes = 2048;
constexpr int kSectionBufferBytes = 16384;

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName))
{}

// Every write has already reached the disk when it returned, so there is nothing left to flush.
TIniFile::~TIniFile() = default;

const QString& TIniFile::FileName() const
{
    return m_fileName;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    return platform::fromGbk(
        platform::GetPrivateProfileString(platform::toGbk(section), platform::toGbk(ident),
                                          platform::toGbk(def), m_fileName, kValueBufferBytes));
}

void TIniFile::ReadSection(const QString& section, QStringList& strings) const
{
    strings.clear();
    const QList<QByteArray> names =
        platform::GetPrivateProfileKeys(platform::toGbk(section), m_fileName, kSectionBufferBytes);
    for (const QByteArray& name : names)
        strings.append(platform::fromGbk(name));
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    WriteStrings({{section, ident, value}});
}

void TIniFile::WriteStrings(const QList<Value>& values)
{
    QList<platform::ProfileValue> bytes;
    bytes.reserve(values.size());
    for (const Value& v : values)
        bytes.append(
            {platform::toGbk(v.section), platform::toGbk(v.ident), platform::toGbk(v.value)});
    const QFileInfo file(m_fileName);
    // The user's own configuration folder comes into being with the first setting kept there.
    QDir().mkpath(file.absolutePath());
    const platform::WriteResult result = platform::WritePrivateProfileStrings(bytes, m_fileName);
    if (result.ok())
        return;
    QString message = platform::formatMessage(QStringLiteral("Unable to write to %s"),
                                              {QDir::toNativeSeparators(file.absoluteFilePath())});
    if (!result.reason.isEmpty())
        message += u'\n' + result.reason;
    throw platform::EInOutError(message);
}

} // namespace settings
