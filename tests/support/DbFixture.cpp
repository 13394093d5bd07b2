/*
 * Provides the databases that tests run against: an SQLite file, or a database created on the
 * PostgreSQL server named in the environment and dropped again by its owner. Small demo databases
 * belong to the caller, while the large ones are built once per engine and shared until they are
 * released. A separate class starts a server through a shell script and redirects PGPASSFILE for
 * the whole process while it lives. Databases on a server have to be released while that server
 * still runs, since dropping them needs a connection.
 */
#include "DbFixture.h"

#include "DemoDatabase.h"
#include "host/db/DBGeral.h"
#include "host/db/SqliteEngine.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dbtest {

QString serverUrl()
{
    return qEnvironmentVariable("BACKOFFICE_TEST_PG_URL");
}

void useNameCollation(const QSqlDatabase &db)
{
    host::sqlite::setUpConnection(db);
}

// A TCP port on which nothing listens: one the system just handed out and took back.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to pick a free one at bind(); getsockname()
    // then reads back which it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Opens a connection of its own and runs the statements in order. The first failure throws with
// the statement's text, so later ones are not run; no transaction is opened here to undo earlier
// ones.
void run(const QString &url, const QStringList &statements)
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

TestDatabase::TestDatabase(const QString &engine)
    : m_engine(engine)
{
    static int serial = 0;
    // For SQLite `m_name` stays empty, which tells the destructor that there is nothing to drop.
    // Any other engine name takes the server branch and needs serverUrl() to be set.
    if (engine == QLatin1StringView("sqlite")) {
        m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("demo.sqlite"));
    } else {
        QUrl url(serverUrl());
        // Process id and counter keep names apart between test programs on one server and within
        // one program: the second database of process 4711 is bo_test_4711_2.
        m_name = QStringLiteral("bo_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        run(url.toString(), { QStringLiteral("CREATE DATABASE %1").arg(m_name) });
        // Kept with its original path, because a database cannot be dropped over a connection to
        // itself.
        m_server = url.toString();
        url.setPath(QLatin1Char('/') + m_name);
        m_url = url.toString();
    }
}

TestDatabase::~TestDatabase()
{
    if (m_name.isEmpty())
        return;
    // A destructor may not throw; a database left behind goes with the server.
    try {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        run(m_server, { QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name) });
    } catch (...) {
    }
}

// Builds a new database on each call, owned by the caller, so a test may change it without
// affecting others.
std::unique_ptr<TestDatabase> smallDemoDatabase(const QString &engine, int branches)
{
    auto db = std::make_unique<TestDatabase>(engine);
    demo::DemoOptions options;
    options.clients = 10;
    options.quotes = 0;
    options.branches = branches;
    demo::createDemoDatabase(db->url(), options);
    return db;
}

namespace {

std::map<QString, std::unique_ptr<TestDatabase>> &demoDatabases()
{
    static std::map<QString, std::unique_ptr<TestDatabase>> made;
    return made;
}

} // namespace

// Destroys the shared databases, so references from demoDatabase() become invalid; a later call
// there builds anew. Without this call they would go only at static destruction, after main() has
// returned.
void releaseDemoDatabases()
{
    demoDatabases().clear();
}

TestDatabase &demoDatabase(const QString &engine)
{
    // The slot is filled only at the very end, so if building throws it stays empty and the next
    // call tries again. The map holds pointers, so adding another engine leaves earlier references
    // valid.
    auto &slot = demoDatabases()[engine];
    if (!slot) {
        auto db = std::make_unique<TestDatabase>(engine);
        demo::DemoOptions options;
        options.clients = 10000;
        options.quotes = 300;
        options.branches = 12;
        options.seed = 7;
        demo::createDemoDatabase(db->url(), options);
        // Adds two edge cases: a client whose single address is of type 'C', and one with two of
        // type 'P', in SP and RJ. A join on type 'P' yields no row for the first and two for the
        // second. ANALYZE comes last so that the statistics include these rows.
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

PrivateServer::PrivateServer()
    : m_oldPassFile(qgetenv("PGPASSFILE"))
{
    QString out;
    if (!script({ QStringLiteral("start") }, &out))
        return;
    // Set as soon as the script has succeeded, so the destructor stops the server even when a
    // later step returns early.
    m_dir = out.trimmed();
    QFile env(m_dir + QStringLiteral("/env"));
    if (!env.open(QIODevice::ReadOnly))
        return;
    QString passFile;
    for (const QByteArray &line : env.readAll().split('\n')) {
        // The offsets 23 and 11 are the lengths of the two prefixes, equals sign included.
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
    // libpq ignores a password file that group or others can read, so access is narrowed before
    // the entries go in.
    both.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The new server's entries go first because libpq takes the first matching line; the previous
    // file's entries follow, so other servers stay reachable.
    both.write(mine.readAll());
    if (theirs.open(QIODevice::ReadOnly))
        both.write(theirs.readAll());
    both.close();
    qputenv("PGPASSFILE", both.fileName().toLocal8Bit());
}

PrivateServer::~PrivateServer()
{
    // A null value means the variable was not set at all, unlike one set to an empty text, so it
    // is removed rather than emptied.
    if (m_oldPassFile.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", m_oldPassFile);
    if (!m_dir.isEmpty())
        script({ QStringLiteral("stop"), m_dir });
}

bool PrivateServer::halt()
{
    return script({ QStringLiteral("halt"), m_dir });
}

bool PrivateServer::resume()
{
    return script({ QStringLiteral("resume"), m_dir });
}

// Succeeds only if the script ends normally with code 0 within 120 seconds. Its error output goes
// to the test's own, which leaves standard output for the result; `out` is untouched on failure.
bool PrivateServer::script(const QStringList &arguments, QString *out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), QStringList { QStringLiteral(PG_TEST_SERVER_SCRIPT) } + arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return true;
}

} // namespace dbtest
