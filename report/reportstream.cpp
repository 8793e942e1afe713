/*
 * Buffers a byte stream in memory until its size passes the limit given at construction. Past that
 * limit it moves the bytes to a new temporary file and works on that file from then on. Read,
 * Write, Seek and Truncate share one position, and ReadBuffer and WriteBuffer turn a short
 * transfer into an EInOutError. File reads go through a 16 KiB cache that every file write or
 * truncate empties. Members lock m_lock and several call others while holding it, so the lock must
 * let the same thread take it again.
 */
#include "report/reportstream.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace report {

namespace {

// Cache blocks start at multiples of this size; reads of at least this many bytes bypass the
// cache.
constexpr qint64 ReadCacheSize = 16384;

// Restores the position when it leaves scope, on a throw as well.
struct PositionKeeper
{
    TReportStream& stream;
    qint64 position;
    ~PositionKeeper() { stream.Seek(position, TReportStream::SeekOrigin::Beginning); }
};

} // namespace

TReportStream::TReportStream(qint32 memoryLimit) : m_memoryLimit(memoryLimit)
{}

TReportStream::~TReportStream()
{
    if (m_file) {
        m_file->close();
        // Only a file whose name could not be removed at creation is deleted here.
        if (m_fileNamed)
            QFile::remove(m_fileName);
    }
}

qint64 TReportStream::size() const
{
    QMutexLocker lock(&m_lock);
    return m_inMemory ? m_memory.size() : m_fileSize;
}

qint64 TReportStream::position() const
{
    QMutexLocker lock(&m_lock);
    return m_position;
}

bool TReportStream::inMemory() const
{
    QMutexLocker lock(&m_lock);
    return m_inMemory;
}

QString TReportStream::fileName() const
{
    QMutexLocker lock(&m_lock);
    return m_fileName;
}

qint64 TReportStream::Read(void* buffer, qint64 count)
{
    QMutexLocker lock(&m_lock);
    // e.g. size 100, position 90, count 20 reads 10; at position 100 or beyond nothing is read.
    const qint64 available = size() - m_position;
    if (m_position < 0 || count <= 0 || available <= 0)
        return 0;
    const qint64 n = std::min(count, available);
    if (m_inMemory) {
        std::memcpy(buffer, m_memory.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    // The position advances by what the file gave, 0 on failure.
    const qint64 read = readFile(static_cast<char*>(buffer), n);
    m_position += read;
    return read;
}

qint64 TReportStream::readFile(char* buffer, qint64 count)
{
    const qint64 cacheEnd = m_readCacheStart + m_readCache.size();
    // A miss is any part of the request outside the cached block.
    if (m_position < m_readCacheStart || m_position + count > cacheEnd) {
        if (count >= ReadCacheSize) {
            if (!m_file->seek(m_position))
                return 0;
            return std::max<qint64>(0, m_file->read(buffer, count));
        }
        // The aligned block around the position serves steps back as well as forward.
        qint64 start = m_position - m_position % ReadCacheSize;
        // A request crossing the aligned block's end gets a block starting at the position. E.g.
        // 1000 bytes at 32000 would pass 32768, so the block starts at 32000. Such a count is
        // below the block size and within the file, so the block covers it.
        if (m_position + count > start + ReadCacheSize)
            start = m_position;
        // The file's last block is shorter.
        m_readCache.resize(std::min(ReadCacheSize, m_fileSize - start));
        if (!m_file->seek(start) ||
            m_file->read(m_readCache.data(), m_readCache.size()) != m_readCache.size()) {
            // A failed fill leaves no cache and reads nothing.
            m_readCache.clear();
            return 0;
        }
        m_readCacheStart = start;
    }
    std::memcpy(buffer, m_readCache.constData() + (m_position - m_readCacheStart), size_t(count));
    return count;
}

qint64 TReportStream::Write(const void* buffer, qint64 count)
{
    QMutexLocker lock(&m_lock);
    if (m_position < 0 || count <= 0)
        return 0;
    if (m_inMemory) {
        const qint64 end = m_position + count;
        if (end > m_memory.size()) {
            if (end > m_memory.capacity())
                m_memory.reserve(std::max(end, qint64(m_memory.capacity()) * 2));
            // Capacity at least doubles so small writes rarely copy the buffer; writing past the
            // end fills the gap with zero bytes.
            m_memory.resize(end, '\0');
        }
        std::memcpy(m_memory.data() + m_position, buffer, size_t(count));
        m_position = end;
        // Only a write that grew the buffer can pass the limit, so the position then equals the
        // size, which moveToFile keeps.
        if (m_memory.size() > m_memoryLimit)
            moveToFile();
        return count;
    }
    // The cache may hold bytes this write replaces.
    m_readCache.clear();
    if (!m_file->seek(m_position))
        return 0;
    const qint64 written = m_file->write(static_cast<const char*>(buffer), count);
    if (written <= 0)
        return 0;
    m_position += written;
    m_fileSize = std::max(m_fileSize, m_position);
    return written;
}

qint64 TReportStream::Seek(qint64 offset, SeekOrigin origin)
{
    QMutexLocker lock(&m_lock);
    switch (origin) {
    case SeekOrigin::Beginning:
        // No clamping: a negative position makes Read and Write return 0, and one past the end
        // reads nothing.
        m_position = offset;
        break;
    case SeekOrigin::Current:
        m_position += offset;
        break;
    case SeekOrigin::End:
        m_position = size() + offset;
        break;
    }
    return m_position;
}

void TReportStream::ReadBuffer(void* buffer, qint64 count)
{
    if (count != 0 && Read(buffer, count) != count)
        throw platform::EInOutError(QStringLiteral("Stream read error"));
}

void TReportStream::WriteBuffer(const void* buffer, qint64 count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw platform::EInOutError(QStringLiteral("Stream write error"));
}

void TReportStream::Truncate(qint64 newSize)
{
    QMutexLocker lock(&m_lock);
    // Only shrinks; the position stays, even past the new end.
    if (newSize < 0 || newSize >= size())
        return;
    if (m_inMemory) {
        m_memory.truncate(newSize);
        return;
    }
    m_readCache.clear();
    if (!m_file->resize(newSize))
        throw platform::EInOutError(QStringLiteral("Stream write error"));
    m_fileSize = newSize;
}

void TReportStream::copyTo(QIODevice& target)
{
    QMutexLocker lock(&m_lock);
    // Declared after the lock, so the position is restored while the lock is still held.
    const PositionKeeper keeper{*this, m_position};
    Seek(0, SeekOrigin::Beginning);
    char block[CopyBlockSize];
    for (;;) {
        const qint64 n = Read(block, CopyBlockSize);
        if (n <= 0)
            break;
        if (target.write(block, n) != n)
            throw platform::EInOutError(QStringLiteral("Stream write error"));
    }
}

void TReportStream::moveToFile()
{
    QString folder = QDir::tempPath();
    // Qt names no folder when the configured one does not exist; trying that folder anyway
    // fails with the system's reason instead of creating the file in the working folder.
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    std::unique_ptr<QFile> file;
    QString name;
    // Another random name is tried only while the failed name exists, at most 101 names in all;
    // any other failure throws at once.
    for (int attempt = 0;; ++attempt) {
        const QString unique = QString::number(QRandomGenerator::global()->generate(), 16);
        name = QDir(folder).filePath(
            QStringLiteral("RPG%1.tmp").arg(unique.toUpper().rightJustified(8, u'0')));
        file = std::make_unique<QFile>(name);
        // NewOnly: the name is ours alone, never an existing file of someone else's.
        // Owner only: the pages hold the payee, the amount and the account.
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                       QFile::ReadOwner | QFile::WriteOwner))
            break;
        if (!QFile::exists(name) || attempt == 100)
            throw platform::EInOutError(
                platform::formatMessage(QStringLiteral("Cannot create file \"%s\". %s"),
                                        {QDir::toNativeSeparators(name), file->errorString()}));
    }
    // Without a name the file goes with the process, however that ends: the pages hold the
    // payee, the amount and the account. A system that cannot remove an open file keeps the
    // name until the stream is released.
    const bool named = !QFile::remove(name);
    try {
        // The stream is still in memory, so copyTo reads the buffer.
        copyTo(*file);
    } catch (...) {
        // On failure the stream stays in memory, holding the bytes just written.
        file->close();
        if (named)
            QFile::remove(name);
        throw;
    }
    m_fileNamed = named;
    m_fileSize = m_memory.size();
    m_memory = QByteArray();
    m_file = std::move(file);
    m_fileName = name;
    m_inMemory = false;
    m_position = m_fileSize;
}

} // namespace report
