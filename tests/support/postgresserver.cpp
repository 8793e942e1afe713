/*
 * Runs a private PostgreSQL server in a temporary folder through a fixture script. start and stop
 * change m_running only when the script succeeds, and every script run replaces m_error with its
 * standard error. newDatabase creates numbered databases and returns connection options for them.
 * PostgresEnvironment keeps one shared server that is created on first use and destroyed at
 * TearDown.
 */
#include "tests/support/postgresserver.h"

#include <QDir>
#include <QProcess>
#include <memory>

namespace testsupport {

PostgresServer::PostgresServer() : m_dir(QDir::tempPath() + QStringLiteral("/qmpg-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    start();
}

PostgresServer::~PostgresServer()
{
    stop();
}

bool PostgresServer::fixture(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral(QUILLMARK_PG_FIXTURE)} + arguments);
    // This waits up to two minutes; a script that is still running counts as a failure.
    const bool done = process.waitForFinished(120000);
    m_error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start()
{
    if (!m_running)
        m_running = fixture({QStringLiteral("start"), folder()});
    return m_running;
}

bool PostgresServer::stop()
{
    // If the stop script fails, the server still counts as running and false is returned.
    if (m_running && fixture({QStringLiteral("stop"), folder()}))
        m_running = false;
    return !m_running;
}

QString PostgresServer::options(const QString& database) const
{
    // The host is the folder path; libpq reads a host that begins with a slash as a Unix-socket
    // directory.
    return QStringLiteral("host=%1 user=quillmark dbname=%2").arg(folder(), database);
}

QString PostgresServer::newDatabase()
{
    // The counter goes up even when createdb fails, so the names stay unique: register1, register2
    // and so on.
    const QString name = QStringLiteral("register%1").arg(++m_databases);
    if (!fixture({QStringLiteral("createdb"), folder(), name}))
        return QString();
    return options(name);
}

namespace {

std::unique_ptr<PostgresServer> g_server;

} // namespace

void PostgresEnvironment::TearDown()
{
    g_server.reset();
}

PostgresServer& PostgresEnvironment::server()
{
    // The server is started on first use, so test runs that never touch PostgreSQL never start it.
    if (!g_server)
        g_server = std::make_unique<PostgresServer>();
    return *g_server;
}

} // namespace testsupport
