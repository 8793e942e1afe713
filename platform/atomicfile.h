#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

/// How a write of a file ended: done, refused by the caller's own rules (nothing was tried), or
/// failed, with the system's words for the reason.
struct WriteResult
{
    enum Status
    {
        Done,
        Refused,
        Failed
    };
    Status status = Done;
    QString reason;

    bool ok() const { return status == Done; }
    static WriteResult failed(QString reason) { return {Failed, std::move(reason)}; }
};

/// Holds the writers' lock of path while it lives. The lock file beside path is opened without
/// following a link. The operating system releases the lock when its process ends, killed or
/// not, so a lock file a killed writer left blocks nobody: the next writer takes it over and
/// removes it on release.
class WriteLock
{
public:
    /// Waits at most waitMs for another holder to let go.
    WriteLock(const QString& path, int waitMs);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool isLocked() const { return m_handle != kNoHandle; }
    /// Why the lock was not taken.
    const QString& reason() const { return m_reason; }

private:
    static constexpr qintptr kNoHandle = -1;
    QString m_lockFile;
    qintptr m_handle = kNoHandle;
    QString m_reason;
};

/// Replaces the content of path with bytes so that a reader, a crash or a power cut sees either
/// the old or the new content whole. The new content goes into a file beside path that is
/// created for this write alone, under a name no one can know in advance, never through a link,
/// readable by its owner only until, just before it is renamed over path, it takes path's
/// permissions. On failure path is untouched and the new file gone.
WriteResult replaceFileAtomically(const QString& path, QByteArrayView bytes);

/// True when name (a file name without folder) is one a replace of path writes to, or one that
/// earlier versions of the program wrote to.
bool isTemporaryFileName(const QString& path, const QString& name);

/// Removes the files a writer of path killed during a replace left beside it: plain files of
/// this user with a temporary file's name; never a link, never anything else. Only while
/// holding path's WriteLock, so that no living writer's file is taken.
void removeStaleTemporaryFiles(const QString& path);

} // namespace platform
