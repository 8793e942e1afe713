/*
 * Runs external tools with a time limit, reads word boxes out of a PDF through pdftotext, and
 * manages a private CUPS scheduler through a shell fixture script. The constructor starts the
 * scheduler in a temporary folder and sets CUPS_SERVER only if the start worked. stop is guarded
 * by m_running, so an explicit stop followed by destruction runs the fixture's stop only once. The
 * waiting helpers poll on a deadline: for the job queue to drain, for a cups-pdf output to appear,
 * and for a file's size to settle.
 */
#include "tests/support/cupsscheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace testsupport {

// A program that fails to start or runs past the timeout is killed and reaped before -1 is
// returned, and in that case `output` is left untouched.
int runProgram(const QString& program, const QStringList& arguments, QString* output, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    // One point is 1/72 inch, so xMin = 72 becomes 25.4 mm.
    constexpr double mmPerPoint = 25.4 / 72;
    QString html;
    // The exit code is ignored; if pdftotext cannot run, html stays empty and the result is an
    // empty vector.
    runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")},
               &html);
    std::vector<PdfWord> words;
    int page = 0;
    // One pass matches both page openings and words; counting the page tags gives the first page
    // the number 1, and yMax is matched but not kept.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // The words come as HTML.
        QString text = m.captured(4);
        // &amp; is replaced last so that a literal "&amp;lt;" becomes "&lt;" and is not decoded
        // twice into "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({page, text, m.captured(1).toDouble() * mmPerPoint,
                         m.captured(2).toDouble() * mmPerPoint,
                         m.captured(3).toDouble() * mmPerPoint});
    }
    return words;
}

QString CupsScheduler::fixtureScript()
{
    return QStringLiteral(QUILLMARK_CUPS_FIXTURE);
}

QString CupsScheduler::glyphScript()
{
    return QFileInfo(fixtureScript()).absolutePath() + QStringLiteral("/pdf-glyphs.py");
}

QString CupsScheduler::lineScript()
{
    return QFileInfo(fixtureScript()).absolutePath() + QStringLiteral("/pdf-lines.py");
}

// QTemporaryDir replaces the XXXXXX with a unique suffix.
CupsScheduler::CupsScheduler() : m_dir(QDir::tempPath() + QStringLiteral("/qmcups-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {fixtureScript(), QStringLiteral("start"), folder()});
    process.waitForFinished(60000);
    // The fixture prints the server address on standard output; its standard error is kept as the
    // reason even when the start succeeds.
    m_server = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    m_error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The scheduler only counts as running when the script exited normally with code 0 and printed
    // an address.
    m_running = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                !m_server.isEmpty();
    // CUPS_SERVER is changed for the whole process, which is why the scheduler has to exist before
    // anything reads it.
    if (m_running)
        qputenv("CUPS_SERVER", m_server.toLocal8Bit());
}

CupsScheduler::~CupsScheduler()
{
    stop();
}

void CupsScheduler::stop()
{
    // This guard lets both stop and the destructor call it without running the fixture twice.
    if (!m_running)
        return;
    m_running = false;
    // The script removes the folder; keep an empty one so QTemporaryDir has nothing to do.
    runProgram(QStringLiteral("/bin/sh"), {fixtureScript(), QStringLiteral("stop"), folder()});
    QDir().mkpath(folder());
}

QString CupsScheduler::outputPdf() const
{
    return folder() + QStringLiteral("/out/cheque.pdf");
}

QString CupsScheduler::waitForFullQueuePdf(const QString& title, int timeoutMs)
{
    // cups-pdf writes under ~/PDF, and files are matched by the title as a prefix because it may
    // append to the name; the first name in listing order is used.
    const QDir folder(QDir::homePath() + QStringLiteral("/PDF"));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList names = folder.entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
        if (!names.isEmpty()) {
            const QString path = folder.filePath(names.first());
            // Only the remaining time is passed on, so the whole wait stays within timeoutMs.
            return waitForFile(path, static_cast<int>(deadline.remainingTime())) ? path : QString();
        }
        QThread::msleep(100);
    }
    return {};
}

int CupsScheduler::run(const QString& program, const QStringList& arguments, QString* output) const
{
    return runProgram(program, arguments, output);
}

bool CupsScheduler::waitForJobs(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QString jobs;
        // An empty listing from a successful lpstat -o means no jobs are pending; if lpstat fails,
        // the loop keeps polling until the deadline.
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &jobs) == 0 &&
            jobs.trimmed().isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool CupsScheduler::waitForFile(const QString& path, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        const QFileInfo info(path);
        // A file counts as finished only when two polls 100 ms apart see the same non-zero size,
        // so this needs at least two polls.
        if (info.exists() && info.size() > 0 && info.size() == lastSize)
            return true;
        lastSize = info.exists() ? info.size() : -1;
        QThread::msleep(100);
    }
    return false;
}

} // namespace testsupport
