#pragma once

#include "platform/messages.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace testsupport {

/// Records every message box shown while it lives instead of opening it, questions included;
/// questions get the answer set (No until told otherwise).
class MessageRecorder
{
public:
    struct Message
    {
        platform::MessageKind kind;
        QString text;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    void setAnswer(bool yes) { m_answer = yes; }

private:
    std::vector<Message> m_messages;
    bool m_answer = false;
    platform::MessageSink m_previous;
    platform::QuestionSink m_previousQuestions;
};

/// Sees what happens in one folder while it lives (Linux inotify): how often a file there was
/// replaced by a rename, and every file created or changed in its permissions, as it happens.
class FolderWatch
{
public:
    explicit FolderWatch(const QString& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Waits at most waitMs for events, then hands each name they concern to seen.
    void poll(int waitMs, const std::function<void(const QString& name, bool renamedInto)>& seen);
    /// How many renames into name happened since the last call.
    int renamesInto(const QString& name);

private:
    int m_fd = -1;
};

/// Reads a whole file; empty when it does not exist.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
