#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

/// A private PostgreSQL server for the lifetime of the object, started and stopped by
/// tests/support/postgres/pg-fixture.sh in a temporary folder (a Unix socket there, no port).
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return m_running; }
    /// Why the server did not start or stop: the fixture's own words.
    const QString& error() const { return m_error; }
    QString folder() const { return m_dir.path(); }

    /// Creates a new database and returns libpq's keyword=value options for it.
    QString newDatabase();
    /// The options for a database of this server.
    QString options(const QString& database) const;

    /// Stops the server, keeping its data; start() brings it back.
    bool stop();
    bool start();

private:
    bool fixture(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_error;
    bool m_running = false;
    int m_databases = 0;
};

/// The server of a test program, started when a test first asks for it and stopped after the
/// last test. Register it once per program:
///     static auto* const env = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);
class PostgresEnvironment : public ::testing::Environment
{
public:
    void TearDown() override;
    static PostgresServer& server();
};

} // namespace testsupport
