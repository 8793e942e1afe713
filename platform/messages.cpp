/*
 * Routes every message box and yes/no question through a replaceable handler and falls back to a
 * modal QMessageBox titled with the program's title. It also runs actions and turns the exceptions
 * they throw into error reports. The title and both handlers live in function-local statics that
 * exist from first use for the rest of the program. Setting a handler returns the one it replaces,
 * so a caller can put it back.
 */
#include "platform/messages.h"

#include "platform/errors.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

QString& title()
{
    static QString t;
    return t;
}

MessageSink& sink()
{
    static MessageSink s;
    return s;
}

QuestionSink& questionSink()
{
    static QuestionSink s;
    return s;
}

void showBox(MessageKind kind, const QString& text, QWidget* owner = nullptr)
{
    if (sink()) {
        sink()(kind, text);
        return;
    }
    // With no owner given, the active window parents the box; when no window is active the box has
    // no parent.
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    applicationTitle(), text, QMessageBox::Ok,
                    owner ? owner : QApplication::activeWindow());
    box.exec();
}

} // namespace

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString& t)
{
    title() = t;
}

QString withFullStop(const QString& message)
{
    // The test compares character codes. A message ending in a letter or digit gains a full stop
    // ("Disk full" becomes "Disk full."). One ending in '.', '!', ')' or a space, all at or below
    // '.', is left as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showMessage(const QString& text, QWidget* owner)
{
    showBox(MessageKind::Information, text, owner);
}

void showErrorReport(const QString& message)
{
    showBox(MessageKind::Error, withFullStop(message));
}

bool askQuestion(const QString& text, QuestionIcon icon)
{
    if (questionSink())
        return questionSink()(text);
    QMessageBox box(icon == QuestionIcon::Warning ? QMessageBox::Warning : QMessageBox::Question,
                    applicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Both Enter and Escape answer No, so a question is never agreed to by a stray key.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QuestionSink setQuestionSink(QuestionSink s)
{
    std::swap(questionSink(), s);
    return s;
}

MessageSink setMessageSink(MessageSink s)
{
    std::swap(sink(), s);
    return s;
}

bool guarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const EError& e) {
        // EError is caught before std::exception, its base, so its QString message is shown. Any
        // exception not derived from std::exception passes through uncaught.
        showErrorReport(e.message());
    } catch (const std::bad_alloc&) {
        // Out of memory gets a fixed text rather than the library's what().
        showErrorReport(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        showErrorReport(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace platform
