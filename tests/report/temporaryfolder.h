#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

/// Points the system's temporary folder at a fresh empty folder while it lives, so a test sees
/// exactly the files the code under test leaves there.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : m_previous(qgetenv("TMPDIR")), m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~TemporaryFolder()
    {
        if (m_hadPrevious)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }
    /// How many files made in the folder this process still holds open after their names went
    /// (Linux's /proc): the page store's spilled pages while their stream lives.
    int filesHeldWithoutName() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

inline int TemporaryFolder::filesHeldWithoutName() const
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int held = 0;
    for (const QString& fd :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
        held += target.startsWith(m_dir.path() + u'/') && target.endsWith(u" (deleted)");
    }
    return held;
}

/// The place under which this process can still reach a file it holds open after its name was
/// removed from its folder (Linux's /proc), empty when it holds no such file: the spilled pages
/// are reachable only while the stream that wrote them lives, and nowhere after a crash.
inline QString openFileWithoutName(const QString& name)
{
    const QString removed = name + QStringLiteral(" (deleted)");
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = descriptors.filePath(fd);
        if (QFile::symLinkTarget(link) == removed)
            return link;
    }
    return {};
}
