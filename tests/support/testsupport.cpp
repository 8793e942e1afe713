/*
 * Holds helpers for tests. MessageRecorder swaps the platform's message and question sinks for its
 * own lambdas, which append each message to a list and answer questions with the stored answer.
 * Its destructor hands the sinks it replaced back. FolderWatch keeps a non-blocking inotify
 * descriptor on one folder; poll waits once, then drains every queued event. renamesInto builds on
 * poll with no wait.
 */
#include "tests/support/testsupport.h"

#include <QFile>
#include <QStringList>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

MessageRecorder::MessageRecorder()
{
    m_previous = platform::setMessageSink([this](platform::MessageKind kind, const QString& text) {
        m_messages.push_back({kind, text});
    });
    m_previousQuestions = platform::setQuestionSink([this](const QString& text) {
        m_messages.push_back({platform::MessageKind::Question, text});
        return m_answer;
    });
}

// Putting back the sinks that were current at construction means nested recorders must be
// destroyed in reverse order, or an outer recorder's lambda would be reinstalled after it is gone.
MessageRecorder::~MessageRecorder()
{
    platform::setMessageSink(std::move(m_previous));
    platform::setQuestionSink(std::move(m_previousQuestions));
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}

FolderWatch::FolderWatch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0 || ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                        IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0)
        throw std::runtime_error("cannot watch the folder");
}

FolderWatch::~FolderWatch()
{
    ::close(m_fd);
}

void FolderWatch::poll(int waitMs, const std::function<void(const QString&, bool)>& seen)
{
    pollfd ready{m_fd, POLLIN, 0};
    // A timeout or an error returns without reading; waitMs 0 only checks what is already queued.
    if (::poll(&ready, 1, waitMs) <= 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    // Because the descriptor is non-blocking, read fails instead of waiting once the queue is
    // empty, which ends the drain.
    for (;;) {
        const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
        if (size <= 0)
            return;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                seen(QFile::decodeName(event->name), (event->mask & IN_MOVED_TO) != 0);
            // Each record is the fixed header followed by len bytes of padded name, so this steps
            // to the next event in the buffer.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

int FolderWatch::renamesInto(const QString& name)
{
    int renames = 0;
    // The bool sum adds 1 only for a rename whose name matches; other events are consumed and
    // lost.
    poll(0, [&](const QString& file, bool renamedInto) { renames += renamedInto && file == name; });
    return renames;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(bytes);
}

} // namespace testsupport
