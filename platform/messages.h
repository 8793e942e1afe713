#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageKind
{
    Information,
    Error,
    Question
};

/// The application title: caption of every message box.
QString applicationTitle();
void setApplicationTitle(const QString& title);

/// Appends a full stop when the last character sorts after "." in code order.
QString withFullStop(const QString& message);

/// A modal message box with an OK button, captioned with the application title, over `owner`
/// (which gets the focus back when it closes) or else over the active window.
void showMessage(const QString& text, QWidget* owner = nullptr);

/// A modal warning that asks a question, captioned with the application title: true for Yes.
/// No is the default answer, so Enter or closing the box answers it.
bool askYesNo(const QString& text);

/// The default error report: error icon, the full-stop rule, modal.
void showErrorReport(const QString& message);

/// A modal question with the buttons Yes and No, No being the default; true for Yes.
bool askQuestion(const QString& text);

/// Where message boxes go; tests capture them instead of opening modal boxes.
using MessageSink = std::function<void(MessageKind, const QString& text)>;
MessageSink setMessageSink(MessageSink sink);
/// Where questions go, and who answers them.
using QuestionSink = std::function<bool(const QString& text)>;
QuestionSink setQuestionSink(QuestionSink sink);

/// Runs an action the way an event handler runs: an error leaving it is shown by the default
/// error report and swallowed, so it never crosses the event loop. Returns false on an error.
bool guarded(const std::function<void()>& action);

} // namespace platform
