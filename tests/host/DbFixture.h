#pragma once

// Test databases on both engines: an SQLite file in a temporary folder, and a database of its own
// on the private PostgreSQL server whose URL scripts/run-tests.sh puts in BACKOFFICE_TEST_PG_URL.

#include "DemoDatabase.h"
#include "host/db/DBGeral.h"
#include "vcl/kernel/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <map>
#include <memory>

namespace dbtest {

inline QString serverUrl()
{
    return qEnvironmentVariable("BACKOFFICE_TEST_PG_URL");
}

// Runs statements on a database outside the layer under test.
inline void run(const QString &url, const QStringList &statements)
{
    host::TADOConnection c;
    c.SetCreateIfMissing(true);
    c.SetConnectionString(url);
    QSqlDatabase db = c.Database();
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            throw vcl::EDatabaseError(s + QStringLiteral(": ") + q.lastError().text());
    }
}

class TestDatabase
{
public:
    explicit TestDatabase(const QString &engine)
        : m_engine(engine)
    {
        if (engine == QLatin1StringView("sqlite")) {
            m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("demo.sqlite"));
        } else {
            QUrl url(serverUrl());
            m_name = QStringLiteral("bo_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial());
            run(url.toString(), { QStringLiteral("CREATE DATABASE %1").arg(m_name) });
            m_server = url.toString();
            url.setPath(QLatin1Char('/') + m_name);
            m_url = url.toString();
        }
    }
    ~TestDatabase()
    {
        if (m_name.isEmpty())
            return;
        try {
            run(m_server, { QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name) });
        } catch (...) {
        }
    }
    const QString &url() const { return m_url; }
    const QString &engine() const { return m_engine; }

private:
    static int &serial()
    {
        static int n = 0;
        return n;
    }
    QString m_engine;
    QTemporaryDir m_dir;
    QString m_url;
    QString m_server;
    QString m_name;
};

// A small demo database of its own, for a test that changes or breaks its tables.
inline std::unique_ptr<TestDatabase> smallDemoDatabase(const QString &engine, int branches = 3)
{
    auto db = std::make_unique<TestDatabase>(engine);
    demo::DemoOptions options;
    options.clients = 10;
    options.quotes = 0;
    options.branches = branches;
    demo::createDemoDatabase(db->url(), options);
    return db;
}

// Skips a PostgreSQL row when no test server was started.
#define DBTEST_REQUIRE_ENGINE(engine)                                                                                  \
    do {                                                                                                               \
        if ((engine) == QLatin1StringView("postgresql") && dbtest::serverUrl().isEmpty())                              \
            QSKIP("BACKOFFICE_TEST_PG_URL is not set (scripts/run-tests.sh starts a server)");                         \
    } while (false)

// The demo data at a size where the planners choose their index paths, plus two clients the
// lookups treat specially: one without a main ("P") address, one with two.
inline std::map<QString, std::unique_ptr<TestDatabase>> &demoDatabases()
{
    static std::map<QString, std::unique_ptr<TestDatabase>> made;
    return made;
}

// Drops the demo databases; call from cleanupTestCase, while the application still exists.
inline void releaseDemoDatabases()
{
    demoDatabases().clear();
}

inline TestDatabase &demoDatabase(const QString &engine)
{
    auto &slot = demoDatabases()[engine];
    if (!slot) {
        auto db = std::make_unique<TestDatabase>(engine);
        demo::DemoOptions options;
        options.clients = 10000;
        options.quotes = 300;
        options.branches = 12;
        options.seed = 7;
        demo::createDemoDatabase(db->url(), options);
        run(db->url(),
            { QStringLiteral("INSERT INTO CLIENTE (CDCLIENTE, IDTPIJURCLIE, NRINSJURCLIE, NMFANTCLIE, NMRAZSOCCLIE, "
                             "DTCADCLIE) VALUES ('SEMPRINCIPAL', 'F', '000.000.000-00', 'Sem Principal', "
                             "'Cliente Sem Endereço Principal', '2020-01-01')"),
                QStringLiteral(
                    "INSERT INTO ENDECLIE (CDCLIENTE, NRSEQENDECLIE, IDTPENDECLIE, DSENDECLIE, CDPAIS, SGESTADO, "
                    "CDMUNICIPIO) VALUES ('SEMPRINCIPAL', 1, 'C', 'Rua da Cobrança, 1', '1058', 'SP', '3550308')"),
                QStringLiteral("INSERT INTO CLIENTE (CDCLIENTE, IDTPIJURCLIE, NRINSJURCLIE, NMFANTCLIE, NMRAZSOCCLIE, "
                               "DTCADCLIE) VALUES ('DOISPRINCIPAIS', 'J', '00.000.000/0001-91', 'Dois Principais', "
                               "'Cliente Com Dois Endereços Ltda', '2020-01-01')"),
                QStringLiteral(
                    "INSERT INTO ENDECLIE (CDCLIENTE, NRSEQENDECLIE, IDTPENDECLIE, DSENDECLIE, CDPAIS, SGESTADO, "
                    "CDMUNICIPIO) VALUES ('DOISPRINCIPAIS', 1, 'P', 'Rua Um, 1', '1058', 'SP', '3550308')"),
                QStringLiteral(
                    "INSERT INTO ENDECLIE (CDCLIENTE, NRSEQENDECLIE, IDTPENDECLIE, DSENDECLIE, CDPAIS, SGESTADO, "
                    "CDMUNICIPIO) VALUES ('DOISPRINCIPAIS', 2, 'P', 'Rua Dois, 2', '1058', 'RJ', '3304557')"),
                QStringLiteral("ANALYZE") });
        slot = std::move(db);
    }
    return *slot;
}

// A PostgreSQL server of one test's own, which the test may stop and start again, made by
// scripts/pg-test-server.sh. Its password goes into a password file beside the one the run uses.
class PrivateServer
{
public:
    PrivateServer()
        : m_oldPassFile(qgetenv("PGPASSFILE"))
    {
        QString out;
        if (!script({ QStringLiteral("start") }, &out))
            return;
        m_dir = out.trimmed();
        QFile env(m_dir + QStringLiteral("/env"));
        if (!env.open(QIODevice::ReadOnly))
            return;
        QString passFile;
        for (const QByteArray &line : env.readAll().split('\n')) {
            if (line.startsWith("BACKOFFICE_TEST_PG_URL="))
                m_url = QString::fromUtf8(line.mid(23));
            else if (line.startsWith("PGPASSFILE="))
                passFile = QString::fromUtf8(line.mid(11));
        }
        QFile mine(passFile);
        QFile theirs(QString::fromLocal8Bit(m_oldPassFile));
        QFile both(m_dir + QStringLiteral("/pgpass-both"));
        if (!mine.open(QIODevice::ReadOnly) || !both.open(QIODevice::WriteOnly))
            return;
        both.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        both.write(mine.readAll());
        if (theirs.open(QIODevice::ReadOnly))
            both.write(theirs.readAll());
        both.close();
        qputenv("PGPASSFILE", both.fileName().toLocal8Bit());
    }
    ~PrivateServer()
    {
        if (m_oldPassFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", m_oldPassFile);
        if (!m_dir.isEmpty())
            script({ QStringLiteral("stop"), m_dir });
    }
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool ok() const { return !m_url.isEmpty(); }
    // The server's test database.
    const QString &url() const { return m_url; }
    bool halt() { return script({ QStringLiteral("halt"), m_dir }); }
    bool resume() { return script({ QStringLiteral("resume"), m_dir }); }

private:
    static bool script(const QStringList &arguments, QString *out = nullptr)
    {
        const QString path
            = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../scripts/pg-test-server.sh");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), QStringList { path } + arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return true;
    }
    QByteArray m_oldPassFile;
    QString m_dir;
    QString m_url;
};

} // namespace dbtest
