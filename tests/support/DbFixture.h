#pragma once

// Test databases on both engines: an SQLite file in a temporary folder, and a database of its own
// on the private PostgreSQL server whose URL scripts/run-tests.sh puts in BACKOFFICE_TEST_PG_URL.

#include "DemoDatabase.h"

#include <QLatin1StringView>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace dbtest {

QString serverUrl();

// A connection of a test's own to an SQLite demo database compares names as the program's do.
void useNameCollation(const QSqlDatabase &db);

// A TCP port on 127.0.0.1 on which nothing listens: one the system just handed out and took back.
int closedPort();

// Runs statements on a database outside the layer under test; a failed one raises EDatabaseError.
void run(const QString &url, const QStringList &statements);

class TestDatabase
{
public:
    explicit TestDatabase(const QString &engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &url() const { return m_url; }
    const QString &engine() const { return m_engine; }

private:
    QString m_engine;
    QTemporaryDir m_dir;
    QString m_url;
    QString m_server;
    QString m_name;
};

// A small demo database of its own, for a test that changes or breaks its tables.
std::unique_ptr<TestDatabase> smallDemoDatabase(const QString &engine, int branches = 3);

// The demo data at a size where the planners choose their index paths, plus two clients the
// lookups treat specially: one without a main ("P") address, one with two. Made once per engine.
TestDatabase &demoDatabase(const QString &engine);

// Drops the demo databases; call from cleanupTestCase, while the application still exists.
void releaseDemoDatabases();

// Skips a PostgreSQL row when no test server was started.
#define DBTEST_REQUIRE_ENGINE(engine)                                                                                  \
    do {                                                                                                               \
        if ((engine) == QLatin1StringView("postgresql") && dbtest::serverUrl().isEmpty())                              \
            QSKIP("BACKOFFICE_TEST_PG_URL is not set (scripts/run-tests.sh starts a server)");                         \
    } while (false)

// The rows "sqlite" and "postgresql" of a test run on each engine.
inline void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// A PostgreSQL server of one test's own, which the test may stop and start again, made by
// scripts/pg-test-server.sh. Its password goes into a password file beside the one the run uses.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool ok() const { return !m_url.isEmpty(); }
    // The server's test database.
    const QString &url() const { return m_url; }
    bool halt();
    bool resume();

private:
    static bool script(const QStringList &arguments, QString *out = nullptr);
    QByteArray m_oldPassFile;
    QString m_dir;
    QString m_url;
};

} // namespace dbtest
