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

/// The default error report: error icon, the full-stop rule, modal.
void showErrorReport(const QString& message);

enum class QuestionIcon
{
    Question,
    Warning // the answer yes risks something, as printing where the printer cannot
};

/// A modal question captioned with the application title, with the buttons Yes and No: true for
/// Yes. No is the default answer, so Enter, Escape or closing the box answers it.
bool askQuestion(const QString& text, QuestionIcon icon = QuestionIcon::Question);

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
