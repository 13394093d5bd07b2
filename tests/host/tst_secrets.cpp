#include "DbFixture.h"
#include "HostFixture.h"
#include "host/db/DBGeral.h"
#include "vcl/kernel/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace host;

namespace {

const char *const Password = "Segredo-9f3Kq7-nao-vaza";

// Where the password may come from, set up in a child process before it connects.
enum class Source { Variable, LibpqVariable, PasswordFile, None };

// In a child process of its own (the test's stays as it is): the password where `source` says,
// a connection attempt to a server that is not there, then `then` with the child's state. The
// child's wait status.
int inChild(Source source, const QString &folder, const std::function<int()> &then)
{
    const pid_t pid = fork();
    if (pid != 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    qputenv("HOME", QFile::encodeName(folder));
    qunsetenv(DatabasePasswordVariable);
    qunsetenv("PGPASSWORD");
    qunsetenv("PGSERVICE");
    const QString passFile = QDir(folder).filePath(QStringLiteral("pgpass"));
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    if (source == Source::Variable)
        qputenv(DatabasePasswordVariable, Password);
    else if (source == Source::LibpqVariable)
        qputenv("PGPASSWORD", Password);
    else if (source == Source::PasswordFile) {
        QFile file(passFile);
        if (!file.open(QIODevice::WriteOnly))
            _exit(90);
        file.write(QByteArray("*:*:*:*:") + Password + '\n');
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        TADOConnection connection;
        connection.SetConnectionString(QStringLiteral("postgresql://ana@127.0.0.1:%1/vendas").arg(dbtest::closedPort()));
        try {
            connection.Open();
        } catch (const vcl::EDatabaseError &) {
            // Nothing listens there: what matters is what the attempt left behind.
        }
    }
    _exit(then());
}

bool holdsPassword(const QByteArray &memory)
{
    const QByteArray utf8(Password);
    const QString text = QString::fromLatin1(Password);
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return memory.contains(utf8) || memory.contains(utf16);
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initHostPlatform(); }
    void notDumpableOnceAPasswordIsRead_data();
    void notDumpableOnceAPasswordIsRead();
    void noCoreFileHoldsThePassword_data();
    void noCoreFileHoldsThePassword();
};

void TestSecrets::notDumpableOnceAPasswordIsRead_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("dumpable");
    QTest::newRow(DatabasePasswordVariable) << int(Source::Variable) << false;
    QTest::newRow("PGPASSWORD") << int(Source::LibpqVariable) << false;
    QTest::newRow("password file") << int(Source::PasswordFile) << false;
    // A process that never saw a password keeps its core files for the one who debugs it.
    QTest::newRow("no password anywhere") << int(Source::None) << true;
}

void TestSecrets::notDumpableOnceAPasswordIsRead()
{
    QFETCH(int, source);
    QFETCH(bool, dumpable);
    QTemporaryDir folder;
    const int status = inChild(Source(source), folder.path(), [] { return ::prctl(PR_GET_DUMPABLE) == 1 ? 1 : 0; });
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status) == 1, dumpable);
}

void TestSecrets::noCoreFileHoldsThePassword_data()
{
    QTest::addColumn<int>("source");
    QTest::newRow(DatabasePasswordVariable) << int(Source::Variable);
    QTest::newRow("password file") << int(Source::PasswordFile);
}

// A process that holds a password and crashes leaves no core file with the password in it. The
// kernel writes cores where /proc/sys/kernel/core_pattern says; the test needs a plain file name
// there, and checks first that a child without a password does leave a core in its folder.
void TestSecrets::noCoreFileHoldsThePassword()
{
    QFETCH(int, source);
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    const QByteArray where = pattern.open(QIODevice::ReadOnly) ? pattern.readAll().trimmed() : QByteArray();
    if (where.isEmpty() || where.startsWith('|') || where.contains('/'))
        QSKIP(qPrintable(QStringLiteral("core files go to '%1', not a file in the crashing process's folder")
                             .arg(QString::fromLocal8Bit(where))));
    auto crash = [](const QString &folder) {
        return [folder] {
            const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
            setrlimit(RLIMIT_CORE, &unlimited);
            if (chdir(QFile::encodeName(folder).constData()) != 0)
                return 91;
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        };
    };
    auto cores = [](const QString &folder) {
        QByteArrayList found;
        for (const QString &name : QDir(folder).entryList({ QStringLiteral("core*") }, QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                found << file.readAll();
        }
        return found;
    };

    QTemporaryDir control;
    inChild(Source::None, control.path(), crash(control.path()));
    if (cores(control.path()).isEmpty())
        QSKIP("this machine writes no core file of a crashing child (a limit or a policy of the system)");

    QTemporaryDir folder;
    const int status = inChild(Source(source), folder.path(), crash(folder.path()));
    QVERIFY(WIFSIGNALED(status));
    for (const QByteArray &core : cores(folder.path()))
        QVERIFY2(!holdsPassword(core), "a core file holds the password");
    QVERIFY(!WCOREDUMP(status));
}

QTEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
