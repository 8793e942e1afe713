// Records cheques the way the program does while it prints, in a process of its own, for the
// tests that kill it, run two at once or take its disk or folder away. Each line of output:
//   pending UID / printed UID   once the record is in that state
//   notice TEXT                 what the program would tell the user (line breaks as " | ")
//
// register_writer --local FILE [--office OPTIONS] [--count N] [--prefix TEXT] [--file-limit BYTES]

#include "register/recorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void tell(chequeregister::Recorder& recorder)
{
    for (QString text : recorder.takeNotices())
        say(QStringLiteral("notice ") + text.replace(u'\n', QStringLiteral(" | ")));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString& name, const QString& fallback = QString()) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString local = option(QStringLiteral("--local"));
    const QString office = option(QStringLiteral("--office"));
    const int count = option(QStringLiteral("--count"), QStringLiteral("100")).toInt();
    const QString prefix = option(QStringLiteral("--prefix"), QStringLiteral("收款人"));
    if (const QString limit = option(QStringLiteral("--file-limit")); !limit.isEmpty()) {
        // No file may grow past the limit: the disk is full as far as this process can tell.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = limit.toULongLong();
        const rlimit rl{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &rl);
    }

    chequeregister::Recorder recorder([&] { return chequeregister::RegisterPlace{local, office}; });
    for (int i = 0; i < count; ++i) {
        chequeregister::ChequeRecord record;
        record.printedAt = QDateTime::currentDateTime();
        record.issueDate = QDate(2024, 5, 9);
        record.payee = QStringLiteral("%1 %2").arg(prefix).arg(i);
        record.shortName = prefix;
        record.amountFen = 100 * i + 7;
        record.amountCapitals = QStringLiteral("壹元整");
        record.purpose = QStringLiteral("货款");
        record.printer = QStringLiteral("quillmark-pdf");
        const QString uid = recorder.begin(record, {QByteArray(2000, char('a' + i % 26))});
        tell(recorder);
        say(QStringLiteral("pending ") + uid);
        recorder.finish(uid, chequeregister::PrintStatus::Printed);
        tell(recorder);
        say(QStringLiteral("printed ") + uid);
    }
    return 0;
}
