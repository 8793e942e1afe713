#include "platform/atomicfile.h"

#include "platform/errors.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <QSaveFile>
#include <filesystem>
#include <system_error>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString lockFileFor(const QString& path)
{
    return path + QStringLiteral(".lock");
}

// 64 random bits: a name another user of the folder cannot prepare a link or a file under.
QString newTemporaryFileFor(const QString& path)
{
    const quint64 random = QRandomGenerator::system()->generate64();
    return path + u'.' + QString::number(random, 16).rightJustified(16, u'0') +
           QStringLiteral(".tmp");
}

} // namespace

bool isTemporaryFileName(const QString& path, const QString& name)
{
    const QString own = QFileInfo(path).fileName();
    if (!name.startsWith(own) || name.size() == own.size())
        return false;
    static const QRegularExpression rest(QStringLiteral("^(\\.[0-9a-f]{16})?\\.tmp$"));
    return rest.match(QStringView(name).sliced(own.size())).hasMatch();
}

#if defined(Q_OS_WIN)

// Opened without sharing, the file is the lock; Windows closes and deletes it with its process.
WriteLock::WriteLock(const QString& path, int waitMs) : m_lockFile(lockFileFor(path))
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(m_lockFile.utf16()),
                                            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE |
                                                FILE_FLAG_OPEN_REPARSE_POINT,
                                            nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<qintptr>(handle);
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION || deadline.hasExpired()) {
            m_reason = qt_error_string(int(error));
            return;
        }
        QThread::msleep(5);
    }
}

WriteLock::~WriteLock()
{
    if (isLocked())
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

WriteResult replaceFileAtomically(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        return WriteResult::failed(file.errorString());
    return {};
}

void removeStaleTemporaryFiles(const QString& path)
{
    const QFileInfo info(path);
    for (const QFileInfo& entry : info.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!entry.isSymLink() && isTemporaryFileName(path, entry.fileName()))
            QFile::remove(entry.filePath());
    }
}

#else

namespace {

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

WriteResult failedWith(int error)
{
    return WriteResult::failed(systemErrorText(error));
}

// Makes the rename itself durable; a file system that cannot sync a directory loses nothing
// more than the order of events, so a failure here is not a failed write.
void syncDirectoryOf(const QString& path)
{
    const int fd = ::open(nativeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int writeAll(int fd, QByteArrayView bytes)
{
    constexpr qsizetype kChunk = 1 << 20;
    while (!bytes.isEmpty()) {
        const ssize_t n = ::write(fd, bytes.data(), size_t(std::min(bytes.size(), kChunk)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes = bytes.sliced(n);
    }
    return 0;
}

// The permissions of the file being replaced, for the new file that takes its place. Where
// the new file cannot have the old one's group, that group's rights go rather than being handed
// to another group.
int takePermissionsOf(const QByteArray& target, int fd)
{
    struct stat old
    {};
    if (::stat(target.constData(), &old) != 0)
        return errno == ENOENT ? 0 : errno;
    struct stat mine
    {};
    if (::fstat(fd, &mine) != 0)
        return errno;
    if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
        // Only root may hand a file to another owner; anyone may pass it to a group of theirs.
        const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
        if (::fchown(fd, owner, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0)
            mine.st_gid = old.st_gid;
    }
    mode_t mode = old.st_mode & 0777;
    if (mine.st_gid != old.st_gid)
        mode &= ~mode_t(S_IRWXG);
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

} // namespace

WriteLock::WriteLock(const QString& path, int waitMs) : m_lockFile(lockFileFor(path))
{
    const QByteArray name = nativeName(m_lockFile);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Read-only is enough to lock, and lets a copy run by another user take the same lock.
        const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            m_reason = systemErrorText(errno);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the file before letting go; a lock taken on a removed file
            // guards nothing, so take it again on the file that stands there now.
            struct stat held
            {};
            struct stat named
            {};
            if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_handle = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK || deadline.hasExpired()) {
            m_reason = systemErrorText(error);
            return;
        }
        QThread::msleep(5);
    }
}

WriteLock::~WriteLock()
{
    if (!isLocked())
        return;
    ::unlink(nativeName(m_lockFile).constData());
    ::close(int(m_handle));
}

WriteResult replaceFileAtomically(const QString& path, QByteArrayView bytes)
{
    const QByteArray target = nativeName(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = nativeName(newTemporaryFileFor(path));
        // Exclusive and without following a link: a name planted beside the file makes this
        // attempt fail, never a write into someone else's file.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        if (fd < 0 && (errno != EEXIST || attempt == 20))
            return failedWith(errno);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0)
        error = takePermissionsOf(target, fd);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failedWith(error);
    }
    syncDirectoryOf(path);
    return {};
}

void removeStaleTemporaryFiles(const QString& path)
{
    const QFileInfo info(path);
    const QStringList names =
        info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isTemporaryFileName(path, name))
            continue;
        const QByteArray file = nativeName(info.dir().filePath(name));
        struct stat st
        {};
        // Removing a name never follows a link; looking first leaves links and folders alone.
        if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(file.constData());
    }
}

#endif

} // namespace platform
