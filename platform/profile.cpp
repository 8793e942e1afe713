#include "platform/profile.h"

#include "platform/errors.h"
#include "platform/profile_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

namespace platform {

namespace {

// Long enough for another running copy to finish a write; short enough that a lock that cannot
// be taken is reported while the user still waits for it.
constexpr int kLockWaitMs = 5000;

struct FileContent
{
    bool exists = false;
    QByteArray bytes;     // as stored
    QByteArray converted; // the GBK text, when the file is in another encoding

    QByteArrayView text() const { return converted.isNull() ? bytes : converted; }
};

struct ReadResult
{
    std::optional<FileContent> content;
    QString reason; // why there is none
};

// No content when something stands at path that cannot be read as a file.
ReadResult readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {FileContent{}, {}};
    if (!info.isFile())
        return {std::nullopt, systemErrorText(info.isDir() ? EISDIR : EINVAL)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    FileContent content{true, file.readAll(), {}};
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (std::optional<QByteArray> gbk = profileTextInGbk(content.bytes))
        content.converted = std::move(*gbk);
    return {std::move(content), {}};
}

QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// The file a write replaces: the final target of a chain of links, else path itself.
QString writtenPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

QByteArray GetPrivateProfileString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView defaultValue, const QString& path, int bufferSize)
{
    if (bufferSize <= 0)
        return {};
    const std::optional<FileContent> file = readFile(path).content;
    std::optional<QByteArrayView> value;
    if (file && file->exists)
        value = profileValue(file->text(), section, key);
    const QByteArrayView chosen = value ? *value : withoutTrailingBlanks(defaultValue);
    return cutAtCharacter(chosen, bufferSize - 1).toByteArray();
}

QList<QByteArray> GetPrivateProfileKeys(QByteArrayView section, const QString& path, int bufferSize)
{
    const std::optional<FileContent> file = readFile(path).content;
    if (!file || !file->exists)
        return {};
    // The last byte of the block ends the list.
    return profileKeyNames(file->text(), section, qsizetype(bufferSize) - 1);
}

bool profileCanHold(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    return profileWithValue({}, section, key, value).has_value();
}

WriteResult WritePrivateProfileStrings(const QList<ProfileValue>& values, const QString& linkOrPath)
{
    for (const ProfileValue& v : values) {
        if (!profileCanHold(v.section, v.key, v.value))
            return {WriteResult::Refused, {}};
    }
    if (linkOrPath.isEmpty())
        return WriteResult::failed(systemErrorText(ENOENT));
    // A link is followed, so that the replace lands on its target and the link stays.
    const QString path = writtenPath(linkOrPath);
    // The owner's write permission stands for the read-only attribute: even where the user
    // could replace the file (as root, or by renaming in a writable folder), it stays as it is.
    if (QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        return WriteResult::failed(systemErrorText(EACCES));
    const WriteLock lock(path, kLockWaitMs);
    if (!lock.isLocked())
        return WriteResult::failed(lock.reason());
    removeStaleTemporaryFiles(path);
    const ReadResult read = readFile(path);
    if (!read.content)
        return WriteResult::failed(read.reason);
    const FileContent& file = *read.content;
    std::optional<QByteArray> updated = profileWithValues(file.text(), values);
    if (!updated)
        return {WriteResult::Refused, {}};
    const QByteArray& text = *updated;
    if (file.exists && text == file.bytes)
        return {};
    return replaceFileAtomically(path, text);
}

void removeProfileLeftovers(const QString& linkOrPath)
{
    if (linkOrPath.isEmpty())
        return;
    const QString path = writtenPath(linkOrPath);
    if (!QFileInfo(path).dir().exists())
        return;
    const WriteLock lock(path, 0);
    if (lock.isLocked())
        removeStaleTemporaryFiles(path);
}

bool WritePrivateProfileString(QByteArrayView section, QByteArrayView key, QByteArrayView value,
                               const QString& path)
{
    return WritePrivateProfileStrings(
               {{section.toByteArray(), key.toByteArray(), value.toByteArray()}}, path)
        .ok();
}

} // namespace platform
