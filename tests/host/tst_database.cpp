#include "DbFixture.h"
#include "Expect.h"
#include "HostFixture.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/db/ReportQueryRunner.h"
#include "host/dialogs/SelectionList.h"
#include "vcl/data/ParamBinding.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace host;
using dbtest::addEngines;

namespace {

// A query over the test database, made in code as a screen's definition would make it.
struct QueryOn
{
    explicit QueryOn(const QString &url, const QStringList &sql)
    {
        connection.SetConnectionString(url);
        query.SetADOConnection(&connection);
        query.SQL()->SetStrings(sql);
        query.Loaded();
    }
    TADOConnection connection;
    TADOIBQuery query;
};

QStringList column(TADOIBQuery &q, const QString &field)
{
    QStringList values;
    for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
        values << q.FieldByName(field)->AsString();
    return values;
}

int countRows(TADOIBQuery &q)
{
    int rows = 0;
    for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
        ++rows;
    return rows;
}

// Ends every other session of this database on the server, and waits until they are gone.
void terminateOtherSessions(const QString &url)
{
    TADOConnection killer;
    killer.SetConnectionString(url);
    QSqlQuery q(killer.Database());
    if (!q.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = "
                               "current_database() AND pid <> pg_backend_pid()")))
        QFAIL(qPrintable(q.lastError().text()));
    int ended = 0;
    while (q.next())
        ended += q.value(0).toBool();
    QVERIFY2(ended >= 1, "no session was ended");
}

// Runs `check` as a user who cannot write what the test made. Root writes any file, so as root it
// runs in a child process that gave root up. Returns `check`'s answer.
bool asUnprivileged(const std::function<bool()> &check)
{
    auto guarded = [&] {
        try {
            return check();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return false;
        }
    };
    if (geteuid() != 0)
        return guarded();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(guarded() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void connectionErrors_data();
    void connectionErrors();
    void moduleStaysUpAfterFailure();
    void transactions_data() { addEngines(); }
    void transactions();
    void binding_data();
    void binding();
    void bindingErrors_data() { addEngines(); }
    void bindingErrors();
    void fieldsAcrossCaseFolding_data() { addEngines(); }
    void fieldsAcrossCaseFolding();
    void lazyFetch_data() { addEngines(); }
    void lazyFetch();
    void readerTransactionEndsWithItsRows();
    void urlErrors_data();
    void urlErrors();
    void urlParts_data();
    void urlParts();
    void bindValue_data();
    void bindValue();
    void nulInTextParameter_data() { addEngines(); }
    void nulInTextParameter();
    void failedReadClosesTheList_data() { addEngines(); }
    void failedReadClosesTheList();
    void failingLookupLeavesOthersReading_data() { addEngines(); }
    void failingLookupLeavesOthersReading();
    void reconnectsAfterServerRestart();
    void reconnectsAfterTerminatedSessions();
    void reconnectsAfterIdleTimeout();
    void readerRunsWithoutJit();
    void readOnlyWalFile_data();
    void readOnlyWalFile();
    void namesSortInPortuguese_data() { addEngines(); }
    void namesSortInPortuguese();
    void demoDataAlikeOnBothEngines();
};

void TestDatabase::initTestCase()
{
    initHostPlatform();
}

void TestDatabase::cleanupTestCase()
{
    delete dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

void TestDatabase::connectionErrors_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("password"); // put in BACKOFFICE_DB_PASSWORD
    QTest::addColumn<QString>("shown"); // the URL as the message must name it
    QTest::addColumn<QString>("secret"); // what the message must never contain

    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-folder/x.sqlite");
    QTest::newRow("sqlite file missing") << "sqlite" << QStringLiteral("sqlite:") + missing << QString()
                                         << QStringLiteral("sqlite:") + missing << QString();
    QTest::newRow("unknown scheme") << "sqlite"
                                    << "mysql://u@h/db" << QString() << "mysql://u@h/db" << QString();
    QTest::newRow("password in the URL is refused")
        << "sqlite"
        << "postgresql://ana:s3cr3t@127.0.0.1:5432/vendas" << QString() << "postgresql://ana@127.0.0.1:5432/vendas"
        << "s3cr3t";
    const int port = dbtest::closedPort();
    QTest::newRow("server unreachable")
        << "postgresql" << QStringLiteral("postgresql://backoffice@127.0.0.1:%1/backoffice_test").arg(port) << QString()
        << QStringLiteral("postgresql://backoffice@127.0.0.1:%1/backoffice_test").arg(port) << QString();
    const QUrl server(dbtest::serverUrl());
    QTest::newRow("wrong password") << "postgresql" << server.toString() << "errada-Xq7" << server.toString()
                                    << "errada-Xq7";
    QTest::newRow("unknown database") << "postgresql" << server.toString().replace("backoffice_test", "nao_existe")
                                      << QString() << server.toString().replace("backoffice_test", "nao_existe")
                                      << QString();
}

void TestDatabase::connectionErrors()
{
    QFETCH(QString, engine);
    QFETCH(QString, url);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    QFETCH(QString, secret);
    DBTEST_REQUIRE_ENGINE(engine);

    if (!password.isEmpty())
        qputenv(DatabasePasswordVariable, password.toUtf8());
    auto restore = qScopeGuard([] { qunsetenv(DatabasePasswordVariable); });
    TADOConnection c;
    c.SetConnectionString(url);
    const auto m = expectThrow<vcl::EDatabaseError>([&] { c.Open(); });
    QVERIFY2(m, "the connection opened");
    // The URL is named, whatever the words around it.
    QVERIFY2(m->contains(shown), qPrintable(*m));
    if (!secret.isEmpty())
        QVERIFY2(!m->contains(secret), qPrintable(*m));
    QVERIFY(!c.Connected());
    if (!url.startsWith(QStringLiteral("sqlite:")))
        return;
    QVERIFY2(!QFile::exists(url.mid(7)), "a missing SQLite database must not be created by opening it");
}

// A failed start leaves the module closed; a query reports the same clear error, and a later
// open on a good database works.
void TestDatabase::moduleStaysUpAfterFailure()
{
    const QString bad = QStringLiteral("sqlite:") + QDir::tempPath() + QStringLiteral("/nowhere/db.sqlite");
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, TdtmDBGeral::open(bad));
    QVERIFY(dtmDBGeral);
    QCOMPARE(dtmDBGeral->objectName(), QStringLiteral("dtmDBGeral"));
    QCOMPARE(vcl::findGlobalComponent(QStringLiteral("dtmDBGeral")), dtmDBGeral);
    QCOMPARE(dtmDBGeral->FindComponent(QStringLiteral("adcGeral")), dtmDBGeral->adcGeral);
    QVERIFY(!dtmDBGeral->adcGeral->Connected());

    TADOIBQuery q;
    q.SetADOConnection(dtmDBGeral->adcGeral);
    q.SQL()->SetStrings({ QStringLiteral("SELECT 1 AS X") });
    const auto error = expectThrow<vcl::EDatabaseError>([&] { q.Open(); });
    QVERIFY2(error, "the query opened");
    QVERIFY2(error->contains(bad), qPrintable(*error));

    dbtest::TestDatabase &good = dbtest::demoDatabase(QStringLiteral("sqlite"));
    QCOMPARE(TdtmDBGeral::open(good.url()), dtmDBGeral);
    q.Open();
    QCOMPARE(q.FieldByName(QStringLiteral("x"))->AsString(), QStringLiteral("1"));
    // Closing the connection ends the queries on it first.
    dtmDBGeral->adcGeral->Close();
    QVERIFY(!q.Active());
}

void TestDatabase::transactions()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    dbtest::TestDatabase db(engine);
    dbtest::run(db.url(), { QStringLiteral("CREATE TABLE T (A INTEGER)") });
    TdtmDBGeral module;
    module.adcGeral->SetConnectionString(db.url());
    auto count = [&] {
        QSqlQuery q(module.adcGeral->Database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM T"));
        q.next();
        return q.value(0).toInt();
    };
    module.ibtGeral->StartTransaction();
    QVERIFY(module.ibtGeral->InTransaction());
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, module.ibtGeral->StartTransaction());
    QSqlQuery(module.adcGeral->Database()).exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    module.ibtGeral->Rollback();
    QCOMPARE(count(), 0);
    module.ibtGeral->StartTransaction();
    QSqlQuery(module.adcGeral->Database()).exec(QStringLiteral("INSERT INTO T VALUES (2)"));
    module.ibtGeral->Commit();
    QCOMPARE(count(), 1);
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, module.ibtGeral->Commit());
}

void TestDatabase::binding_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QVariantList>("values"); // one per declared parameter, in order
    QTest::addColumn<QStringList>("expected");

    for (const char *engine : { "sqlite", "postgresql" }) {
        auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", engine, name) << QString::fromLatin1(engine);
        };
        const QStringList byName = { QStringLiteral("SELECT CDTIPOEVENTO FROM TIPOEVENTO"),
            QStringLiteral("WHERE NMTIPOEVENTO = :NOME ORDER BY CDTIPOEVENTO") };
        row("text") << byName << QVariantList { QStringLiteral("Casamento") } << QStringList { "001" };
        row("quotes stay inside the value")
            << byName << QVariantList { QStringLiteral("x' OR '1'='1") } << QStringList {};
        row("accents") << byName << QVariantList { QStringLiteral("Réveillon") } << QStringList { "020" };
        row("name used twice") << QStringList { QStringLiteral("SELECT CDTIPOEVENTO FROM TIPOEVENTO"),
            QStringLiteral("WHERE CDTIPOEVENTO = :C OR CDTIPOEVENTO > :C ORDER BY 1") }
                               << QVariantList { QStringLiteral("019") } << QStringList { "019", "020" };
        row("comments and literals hold no parameters")
            << QStringList { QStringLiteral("SELECT CDTIPOEVENTO FROM TIPOEVENTO -- :NAO ? ainda"),
                   QStringLiteral("/* :NAO ? */ WHERE CDTIPOEVENTO = :C AND ':NAO' <> NMTIPOEVENTO") }
            << QVariantList { QStringLiteral("003") } << QStringList { "003" };
        row("empty text is a text, not a null") << QStringList {
            QStringLiteral("SELECT CDTIPOEVENTO FROM TIPOEVENTO WHERE :V = '' AND CDTIPOEVENTO = '001'")
        } << QVariantList { QString() } << QStringList { "001" };
    }
}

void TestDatabase::binding()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, sql);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, expected);
    DBTEST_REQUIRE_ENGINE(engine);

    QueryOn on(dbtest::demoDatabase(engine).url(), sql);
    QCOMPARE(on.query.Params()->Count(), values.size());
    for (int i = 0; i < values.size(); ++i)
        on.query.Params()->Items(i)->SetAsString(values.at(i).toString());
    on.query.Open();
    QCOMPARE(column(on.query, QStringLiteral("CDTIPOEVENTO")), expected);
    QCOMPARE(on.query.IsEmpty(), expected.isEmpty());
}

// Dates and declared numbers reach the statement in their types; what does not convert, or was
// never set, is refused with the parameter's name.
void TestDatabase::bindingErrors()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QString url = dbtest::demoDatabase(engine).url();

    QueryOn dates(url,
        { QStringLiteral("SELECT COUNT(*) AS N FROM ORCAEVENTO WHERE DTEVENTO BETWEEN :P_DTINICIAL AND :P_DTFINAL") });
    dates.query.ParamByName(QStringLiteral("P_DTINICIAL"))->SetAsDateTime(vcl::EncodeDate(2023, 1, 1).value());
    dates.query.ParamByName(QStringLiteral("P_DTFINAL"))->SetAsDateTime(vcl::EncodeDate(2023, 12, 31).value());
    dates.query.Open();
    QSqlQuery direct(dates.connection.Database());
    QVERIFY(direct.exec(
        QStringLiteral("SELECT COUNT(*) FROM ORCAEVENTO WHERE DTEVENTO BETWEEN '2023-01-01' AND '2023-12-31'")));
    QVERIFY(direct.next());
    QVERIFY(direct.value(0).toInt() > 0);
    QCOMPARE(dates.query.FieldByName(QStringLiteral("N"))->AsString(), direct.value(0).toString());

    QueryOn numbers(url, { QStringLiteral("SELECT COUNT(*) AS N FROM ORCAEVENTO WHERE NRORCAEVENTO <= :P_FIM") });
    vcl::TParam *fim = numbers.query.ParamByName(QStringLiteral("P_FIM"));
    fim->SetDataType(vcl::TDataSetEnums::ftInteger);
    fim->SetAsVariant(QStringLiteral("3"));
    numbers.query.Open();
    const int upToThree = numbers.query.FieldByName(QStringLiteral("N"))->Value().toInt();
    QVERIFY(upToThree > 0);
    // Opened again with another value, the same text reads with that one.
    numbers.query.Close();
    fim->SetAsVariant(QStringLiteral("0"));
    numbers.query.Open();
    QCOMPARE(numbers.query.FieldByName(QStringLiteral("N"))->Value().toInt(), 0);
    numbers.query.Close();
    fim->SetAsVariant(QStringLiteral("3"));
    numbers.query.Open();
    QCOMPARE(numbers.query.FieldByName(QStringLiteral("N"))->Value().toInt(), upToThree);
    numbers.query.Close();
    fim->SetAsVariant(QStringLiteral("três"));
    const auto notNumber = expectThrow<vcl::EDatabaseError>([&] { numbers.query.Open(); });
    QVERIFY2(notNumber, "a text that is no number was bound to a number");
    QVERIFY2(notNumber->contains(QStringLiteral("P_FIM")), qPrintable(*notNumber));

    QueryOn unset(url, { QStringLiteral("SELECT 1 AS X FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL") });
    const auto noValue = expectThrow<vcl::EDatabaseError>([&] { unset.query.Open(); });
    QVERIFY2(noValue, "a parameter without a value was bound");
    QVERIFY2(noValue->contains(QStringLiteral("P_CDFILIAL")), qPrintable(*noValue));
    QVERIFY(!unset.query.Active());

    QueryOn broken(url, { QStringLiteral("SELECT NADA FROM FILIAL") });
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, broken.query.Open());
    QVERIFY(!broken.query.Active());
}

// PostgreSQL names unquoted columns in lower case; fields find them whatever the case.
void TestDatabase::fieldsAcrossCaseFolding()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    QueryOn on(dbtest::demoDatabase(engine).url(),
        { QStringLiteral("SELECT CDFILIAL, NMFILIAL FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL") });
    auto *field = new TADOIBStringField(&on.query);
    field->SetFieldName(QStringLiteral("NMFILIAL"));
    on.query.Loaded();
    on.query.ParamByName(QStringLiteral("p_cdfilial"))->SetAsString(QStringLiteral("0001"));
    on.query.Open();
    if (engine == QLatin1StringView("postgresql"))
        QCOMPARE(on.query.Rows()->ColumnNames(), (QStringList { "cdfilial", "nmfilial" }));
    QVERIFY(!field->AsString().isEmpty());
    QCOMPARE(on.query.FieldByName(QStringLiteral("nmfilial")), field);
    QCOMPARE(on.query.FieldByName(QStringLiteral("NmFilial")), field);
    QCOMPARE(on.query.Query()->CurrentValue(QStringLiteral("CdFilial")).toString(), QStringLiteral("0001"));
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, on.query.FieldByName(QStringLiteral("CDFILIAL")));

    // A persistent field the result lacks is an error at open, not an empty column.
    on.query.Close();
    auto *stray = new TADOIBStringField(&on.query);
    stray->SetFieldName(QStringLiteral("NMFANTASIA"));
    on.query.Loaded();
    const auto error = expectThrow<vcl::EDatabaseError>([&] { on.query.Open(); });
    QVERIFY2(error, "opened without the field's column");
    QVERIFY2(error->contains(QStringLiteral("NMFANTASIA")), qPrintable(*error));
}

// Opening reads one window; the model and the cursor read on as they go; an open query opened
// again stays where it is; a row limit holds.
void TestDatabase::lazyFetch()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    QueryOn on(dbtest::demoDatabase(engine).url(),
        { QStringLiteral("SELECT CDCLIENTE, NRINSJURCLIE FROM CLIENTE ORDER BY NRINSJURCLIE") });
    TADOIBQuery &q = on.query;
    q.Open();
    const int first = TADOIBDataSet::FirstWindow;
    const int window = TADOIBDataSet::WindowSize;
    QCOMPARE(q.Rows()->FetchedRows(), first);
    QAbstractItemModel *model = q.Query()->Model();
    QCOMPARE(model->rowCount(), first);
    QCOMPARE(model->columnCount(), 2);
    QVERIFY(model->canFetchMore({}));
    model->fetchMore({});
    QCOMPARE(model->rowCount(), first + window);

    q.Query()->SetRecNo(2 * window + 10);
    QCOMPARE(q.Rows()->FetchedRows(), first + 2 * window);
    const QString there = q.FieldByName(QStringLiteral("CDCLIENTE"))->AsString();
    q.Open();
    QCOMPARE(q.FieldByName(QStringLiteral("CDCLIENTE"))->AsString(), there);

    int rows = 0;
    for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
        ++rows;
    QCOMPARE(rows, 10002);
    QVERIFY(!model->canFetchMore({}));

    q.Close();
    QVERIFY(q.IsEmpty());
    QCOMPARE(model->rowCount(), 0);
    q.SetADOMaxRecords(5);
    q.Open();
    rows = 0;
    for (; !q.Query()->Eof(); q.Query()->Next())
        ++rows;
    QCOMPARE(rows, 5);
}

// A lookup read to its end leaves no transaction open on the server; one still being read
// holds its cursor, and closing it ends that too.
void TestDatabase::readerTransactionEndsWithItsRows()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    const QString url = dbtest::demoDatabase(QStringLiteral("postgresql")).url();
    TADOConnection watcher;
    watcher.SetConnectionString(url);
    auto idleInTransaction = [&] {
        QSqlQuery q(watcher.Database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND state = "
                              "'idle in transaction' AND application_name = 'backoffice'"));
        q.next();
        return q.value(0).toInt();
    };
    QueryOn big(url, { QStringLiteral("SELECT CDCLIENTE FROM CLIENTE ORDER BY NRINSJURCLIE") });
    QueryOn small(url, { QStringLiteral("SELECT CDFILIAL FROM FILIAL ORDER BY CDFILIAL") });
    small.query.Open();
    QCOMPARE(small.query.Rows()->FetchedRows(), 12);
    QCOMPARE(idleInTransaction(), 0);
    big.query.Open();
    QCOMPARE(idleInTransaction(), 1);
    // A second cursor beside an open one, and a failing one, leave the first readable.
    QueryOn failing(url, { QStringLiteral("SELECT NADA FROM CLIENTE") });
    failing.connection.Close();
    failing.query.SetADOConnection(&big.connection);
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, failing.query.Open());
    // A small lookup read to its end and closed beside the open one leaves that one's cursor be.
    small.query.Close();
    small.query.SetADOConnection(&big.connection);
    small.query.Open();
    small.query.Close();
    QCOMPARE(idleInTransaction(), 1);
    big.query.Query()->SetRecNo(600);
    QCOMPARE(big.query.Rows()->FetchedRows(), TADOIBDataSet::FirstWindow + 3 * TADOIBDataSet::WindowSize);
    big.query.Close();
    QCOMPARE(idleInTransaction(), 0);
}

void TestDatabase::urlErrors_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fact"); // what the reason must name
    QTest::addColumn<QString>("shown"); // the URL as the message must show it

    QTest::newRow("port not a number") << "postgresql://ana@db.local:54x2/vendas"
                                       << "54x2"
                                       << "postgresql://ana@db.local:54x2/vendas";
    QTest::newRow("port out of range") << "postgresql://ana@db.local:99999/vendas"
                                       << "99999"
                                       << "postgresql://ana@db.local:99999/vendas";
    QTest::newRow("no database name") << "postgresql://ana@db.local:5432/" << QString()
                                      << "postgresql://ana@db.local:5432/";
    QTest::newRow("no path") << "postgres://db.local" << QString() << "postgres://db.local";
    QTest::newRow("unknown scheme, password hidden")
        << "mysql://ana:s3cr3t@db.local/vendas" << QString() << "mysql://ana@db.local/vendas";
    QTest::newRow("option name with a quote") << "postgresql://ana@db.local/vendas?a'b=c"
                                              << "a'b"
                                              << "postgresql://ana@db.local/vendas?a'b=c";
    QTest::newRow("password in the user part")
        << "postgresql://ana:s3cr3t@db.local/vendas" << QString() << "postgresql://ana@db.local/vendas";
    QTest::newRow("a '#'") << "postgresql://ana@db.local/vendas#x"
                           << "'#'"
                           << "postgresql://ana@db.local/vendas#x";
    QTest::newRow("database name with a slash") << "postgresql://ana@db.local/vendas/sul"
                                                << "vendas/sul"
                                                << "postgresql://ana@db.local/vendas/sul";
    QTest::newRow("IPv6 address not closed") << "postgresql://ana@[::1/vendas"
                                             << "[::1"
                                             << "postgresql://ana@[::1/vendas";
    QTest::newRow("IPv6 address, then no port") << "postgresql://ana@[::1]x/vendas"
                                                << "'x'"
                                                << "postgresql://ana@[::1]x/vendas";
    QTest::newRow("port missing after an IPv6 address")
        << "postgresql://ana@[::1]:/vendas" << QString() << "postgresql://ana@[::1]:/vendas";
    QTest::newRow("port missing after the colon")
        << "postgresql://ana@db.local:/vendas" << QString() << "postgresql://ana@db.local:/vendas";
    QTest::newRow("a blank in the host") << "postgresql://ana@db local/vendas" << QString()
                                         << "postgresql://ana@db local/vendas";
    QTest::newRow("sqlite without a file") << "sqlite:" << QString() << "sqlite:";
    QTest::newRow("sqlite, two slashes and no file") << "sqlite://" << QString() << "sqlite:";
    for (const char *option : { "PASSWORD", "Password", "password%09", "%0Apassword", "pass%77ord", "%20password" }) {
        const QString url = QStringLiteral("postgresql://ana@db.local/vendas?sslmode=require&%1=s3cr3t")
                                .arg(QLatin1StringView(option));
        QTest::addRow("password option %s", option) << url << QString() << QString();
    }
}

// A URL that cannot be used says what is wrong in it and shows it as given, never its password.
void TestDatabase::urlErrors()
{
    QFETCH(QString, url);
    QFETCH(QString, fact);
    QFETCH(QString, shown);
    const DatabaseUrl parsed = DatabaseUrl::parse(url);
    QVERIFY2(!parsed.error.isEmpty(), qPrintable(parsed.options));
    QVERIFY(!parsed.options.contains(QStringLiteral("s3cr3t")));
    if (!fact.isEmpty())
        QVERIFY2(parsed.error.contains(fact), qPrintable(parsed.error));

    TADOConnection c;
    c.SetConnectionString(url);
    const auto m = expectThrow<vcl::EDatabaseError>([&] { c.Open(); });
    QVERIFY2(m, "the connection opened");
    QVERIFY2(m->contains(parsed.error), qPrintable(*m));
    if (!shown.isEmpty())
        QVERIFY2(m->contains(shown), qPrintable(*m));
    QVERIFY2(!m->contains(QStringLiteral("s3cr3t")), qPrintable(*m));
    QVERIFY2(!m->contains(TADOConnection().DisplayUrl()), qPrintable(*m));
}

void TestDatabase::urlParts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options"); // as libpq reads them
    QTest::addColumn<QString>("shown");

    const int sqlite = int(DatabaseUrl::Engine::Sqlite);
    const int postgres = int(DatabaseUrl::Engine::Postgres);
    auto file = [&](const char *name, const QString &url, const QString &path, const QString &shown) {
        QTest::newRow(name) << url << sqlite << path << QString() << QString() << 0 << QString() << QString() << shown;
    };
    file("sqlite absolute path", "sqlite:/var/lib/bo/vendas.sqlite", "/var/lib/bo/vendas.sqlite",
        "sqlite:/var/lib/bo/vendas.sqlite");
    file("sqlite with two slashes", "sqlite:///var/lib/bo/vendas.sqlite", "/var/lib/bo/vendas.sqlite",
        "sqlite:/var/lib/bo/vendas.sqlite");
    file("sqlite relative path", "sqlite:dados/vendas.sqlite", "dados/vendas.sqlite", "sqlite:dados/vendas.sqlite");
    file("sqlite in memory", "sqlite::memory:", ":memory:", "sqlite::memory:");
    file("scheme in capitals, blanks around", "  SQLITE:/tmp/x.sqlite ", "/tmp/x.sqlite", "sqlite:/tmp/x.sqlite");

    auto server = [&](const char *name, const QString &url, const QString &user, const QString &host, int port,
                      const QString &database, const QString &options, const QString &shown) {
        QTest::newRow(name) << url << postgres << QString() << user << host << port << database << options << shown;
    };
    server("user, host, port and database", "postgresql://ana@db.local:6543/vendas", "ana", "db.local", 6543, "vendas",
        "", "postgresql://ana@db.local:6543/vendas");
    server("short scheme, no user, no port", "postgres://db.local/vendas", "", "db.local", 0, "vendas", "",
        "postgresql://db.local/vendas");
    server("percent-encoded names", "postgresql://jos%C3%A9@db.local/vendas%20sul", "josé", "db.local", 0, "vendas sul",
        "", "postgresql://josé@db.local/vendas sul");
    // Option names reach libpq in its own spelling, values quoted; a host option names a socket folder.
    server("options, host option as a socket folder",
        "postgresql://ana@[::1]:6543/vendas?SSLMode=require&HOST=/run/pg&application_name=o%27brien%5C", "ana",
        "/run/pg", 6543, "vendas", "sslmode='require';application_name='o\\'brien\\\\'",
        "postgresql://ana@:6543/vendas?host=/run/pg");
    server("IPv6 address and port", "postgresql://ana@[::1]:6543/vendas", "ana", "::1", 6543, "vendas", "",
        "postgresql://ana@[::1]:6543/vendas");
    server("IPv6 address without a port", "postgresql://[fe80::1]/vendas", "", "fe80::1", 0, "vendas", "",
        "postgresql://[fe80::1]/vendas");
    server("options are not shown", "postgresql://ana@db.local/vendas?sslmode=require&connect_timeout=5", "ana",
        "db.local", 0, "vendas", "sslmode='require';connect_timeout='5'", "postgresql://ana@db.local/vendas");
}

// A URL that can be used: its parts, and the form messages show it in.
void TestDatabase::urlParts()
{
    QFETCH(QString, url);
    QFETCH(int, engine);
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, options);
    QFETCH(QString, shown);
    const DatabaseUrl parsed = DatabaseUrl::parse(url);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(int(parsed.engine), engine);
    QCOMPARE(parsed.path, path);
    QCOMPARE(parsed.user, user);
    QCOMPARE(parsed.host, host);
    QCOMPARE(parsed.port, port);
    QCOMPARE(parsed.database, database);
    QCOMPARE(parsed.options, options);
    QCOMPARE(parsed.display(), shown);
    TADOConnection c;
    c.SetConnectionString(url);
    QCOMPARE(c.DisplayUrl(), shown);
}

void TestDatabase::bindValue_data()
{
    using T = vcl::TDataSetEnums;
    QTest::addColumn<int>("type"); // the declared data type
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("bound"); // with its type; invalid: bound as null
    QTest::addColumn<QString>("refused"); // not empty: refused, the message naming this and the parameter

    const QVariant null;
    auto row
        = [](const char *name, T::TFieldType type, const QVariant &value, const QVariant &bound,
              const QString &refused = QString()) { QTest::newRow(name) << int(type) << value << bound << refused; };
    const QDateTime afternoon(QDate(2024, 5, 1), QTime(13, 45, 30));
    row("text", T::ftString, QStringLiteral("Casamento"), QStringLiteral("Casamento"));
    row("empty text stays a text", T::ftString, QString(), QStringLiteral(""));
    row("number as text", T::ftFixedChar, 7, QStringLiteral("7"));
    row("date as text", T::ftWideString, QDate(2024, 5, 1), QStringLiteral("2024-05-01"));
    row("memo keeps its blanks", T::ftMemo, QStringLiteral(" a b "), QStringLiteral(" a b "));
    row("integer from text, blanks trimmed", T::ftInteger, QStringLiteral(" 42 "), qlonglong(42));
    row("integer from a number", T::ftSmallint, 7, qlonglong(7));
    row("integer from a fraction, rounded", T::ftLargeint, 2.5, qlonglong(3));
    row("integer from an empty text", T::ftWord, QStringLiteral(""), null);
    row("integer from a fraction text", T::ftInteger, QStringLiteral("4,2"), null, QStringLiteral("4,2"));
    row("integer from a word", T::ftInteger, QStringLiteral("três"), null, QStringLiteral("três"));
    row("float with a decimal comma", T::ftFloat, QStringLiteral("3,5"), 3.5);
    row("float with a decimal point", T::ftCurrency, QStringLiteral("10.25"), 10.25);
    row("float from a number", T::ftBCD, 2, 2.0);
    row("float from an empty text", T::ftFloat, QStringLiteral(" "), null);
    row("float from a word", T::ftFloat, QStringLiteral("x1"), null, QStringLiteral("x1"));
    row("date from a calendar date", T::ftDate, QDate(2024, 5, 1), QStringLiteral("2024-05-01"));
    row("date and time", T::ftDateTime, afternoon, QStringLiteral("2024-05-01 13:45:30"));
    row("date from a day count", T::ftDate, 45000.5, QStringLiteral("2023-03-15 12:00:00"));
    row("date from its text", T::ftDate, QStringLiteral("01/05/2024"), QStringLiteral("2024-05-01"));
    row("date from an empty text", T::ftTime, QStringLiteral(""), null);
    row("date from an ISO text", T::ftDate, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"));
    row("date and time from an ISO text", T::ftDateTime, QStringLiteral(" 2024-05-01 13:45:30 "),
        QStringLiteral("2024-05-01 13:45:30"));
    row("time from its text", T::ftTime, QStringLiteral("13:45"), QStringLiteral("13:45"));
    // SQLite would compare these as texts, and list the wrong rows without a word.
    row("date from a word", T::ftDate, QStringLiteral("ontem"), null, QStringLiteral("'ontem'"));
    row("date from a day that does not exist", T::ftDate, QStringLiteral("31/02/2024"), null,
        QStringLiteral("'31/02/2024'"));
    row("date and time from a time beyond the day", T::ftDateTime, QStringLiteral("2024-05-01 25:00"), null,
        QStringLiteral("'2024-05-01 25:00'"));
    row("time from a word", T::ftTime, QStringLiteral("meio-dia"), null, QStringLiteral("'meio-dia'"));
    row("date past the year 9999", T::ftDateTime, QDateTime(QDate(10000, 1, 1), QTime(0, 0)), null,
        QStringLiteral("'10000-01-01 00:00:00'"));
    row("calendar date past the year 9999", T::ftDate, QDate(12345, 6, 7), null, QStringLiteral("'12345-06-07'"));
    for (const char *yes : { "S", "sim", "T", "true", "1" })
        row(qPrintable(QStringLiteral("boolean from '%1'").arg(QLatin1StringView(yes))), T::ftBoolean,
            QString::fromUtf8(yes), true);
    for (const char *no : { "N", "não", "nao", "F", "false", "0" })
        row(qPrintable(QStringLiteral("boolean from '%1'").arg(QString::fromUtf8(no))), T::ftBoolean,
            QString::fromUtf8(no), false);
    row("boolean from a number", T::ftBoolean, 0, false);
    row("boolean from an empty text", T::ftBoolean, QStringLiteral(""), null);
    row("boolean from a word", T::ftBoolean, QStringLiteral("talvez"), null, QStringLiteral("talvez"));
    row("undeclared text", T::ftUnknown, QStringLiteral("abc"), QStringLiteral("abc"));
    row("undeclared number, a whole number", T::ftUnknown, 5, qlonglong(5));
    row("null", T::ftInteger, null, null);
    const QChar nul[] = { u'0', u'1', QChar(0), u'x' };
    row("a null character in a text", T::ftString, QString(nul, std::size(nul)), null, QStringLiteral("0"));
}

// The value a parameter goes to the engine with, for each declared type.
void TestDatabase::bindValue()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, bound);
    QFETCH(QString, refused);
    vcl::TParam param;
    param.SetName(QStringLiteral("P_VALOR"));
    param.SetDataType(vcl::TDataSetEnums::TFieldType(type));
    param.SetAsVariant(value);
    if (!refused.isEmpty()) {
        const auto error = expectThrow<vcl::EDatabaseError>([&] { vcl::BindValue(param); });
        QVERIFY2(error, "the value was bound");
        QVERIFY2(error->contains(QStringLiteral("P_VALOR")) && error->contains(refused), qPrintable(*error));
        // The user reads it: in Portuguese, that is found under the context the code asks for.
        QVERIFY2(error->startsWith(QStringLiteral("Parâmetro")), qPrintable(*error));
        return;
    }
    const QVariant result = vcl::BindValue(param);
    QCOMPARE(result.isValid(), bound.isValid());
    QCOMPARE(result.metaType(), bound.metaType());
    QCOMPARE(result, bound);
}

// libpq ends a text at a NUL: "0001\0' OR '1'='1" would find branch 0001. No engine gets one.
void TestDatabase::nulInTextParameter()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    QueryOn on(dbtest::demoDatabase(engine).url(),
        { QStringLiteral("SELECT CDFILIAL FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL") });
    const QChar text[] = { u'0', u'0', u'0', u'1', QChar(0), u'\'', u' ', u'O', u'R', u' ', u'\'', u'1', u'\'' };
    on.query.ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(QString(text, std::size(text)));
    const auto error = expectThrow<vcl::EDatabaseError>([&] { on.query.Open(); });
    QVERIFY2(error, qPrintable(QStringLiteral("opened with %1 rows").arg(on.query.Rows()->FetchedRows())));
    QVERIFY2(error->contains(QStringLiteral("P_CDFILIAL")), qPrintable(*error));
    QVERIFY(!on.query.Active());
    on.query.ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(QStringLiteral("0001"));
    on.query.Open();
    QCOMPARE(on.query.Rows()->FetchedRows(), 1);
}

// A read that fails after the first window closes the list: the next open reads it again rather
// than showing the rows read so far as the whole list.
void TestDatabase::failedReadClosesTheList()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const bool postgres = engine == QLatin1StringView("postgresql");
    // Rows past :LIMITE fail as they are read: an integer overflow, a division by zero.
    const QString sql = postgres
        ? QStringLiteral(
            "SELECT CASE WHEN g > :LIMITE THEN 1 / (g - g) ELSE g END AS N FROM generate_series(1, 1000) g")
        : QStringLiteral(
            "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 1000) "
            "SELECT CASE WHEN n > :LIMITE THEN abs(n - n - 9223372036854775807 - 1) ELSE n END AS N FROM g");
    QueryOn on(dbtest::demoDatabase(engine).url(), { sql });
    vcl::TParam *limit = on.query.ParamByName(QStringLiteral("LIMITE"));
    limit->SetDataType(vcl::TDataSetEnums::ftInteger);
    limit->SetAsVariant(QStringLiteral("300"));
    on.query.Open();
    QCOMPARE(on.query.Rows()->FetchedRows(), TADOIBDataSet::FirstWindow);
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, on.query.Query()->SetRecNo(400));
    QVERIFY(!on.query.Active());
    QVERIFY(on.query.IsEmpty());
    QCOMPARE(on.query.Query()->Model()->rowCount(), 0);

    limit->SetAsVariant(QStringLiteral("5000"));
    on.query.Open();
    QCOMPARE(countRows(on.query), 1000);
}

// Lookups open together on one connection: one whose first rows fail, or whose text does not
// run, says so on opening; the list open beside it reads on to its end, and so do lookups after.
void TestDatabase::failingLookupLeavesOthersReading()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const bool postgres = engine == QLatin1StringView("postgresql");
    const QString rows = postgres ? QStringLiteral("SELECT g AS N FROM generate_series(1, 1000) g")
                                  : QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g "
                                                   "WHERE n < 1000) SELECT n AS N FROM g");
    const QString failing = postgres ? QStringLiteral("SELECT 1 / (g - g) AS N FROM generate_series(1, 5) g")
                                     : QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS N");
    QueryOn open(dbtest::demoDatabase(engine).url(), { rows });
    open.query.Open();
    QCOMPARE(open.query.Rows()->FetchedRows(), TADOIBDataSet::FirstWindow);

    TADOIBQuery other;
    other.SetADOConnection(&open.connection);
    for (const QString &sql : { failing, QStringLiteral("SELECT N FROM TABELA_QUE_NAO_EXISTE") }) {
        other.SQL()->SetStrings({ sql });
        QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, other.Open());
        QVERIFY(!other.Active());
    }
    // A lookup of one row, read whole as it opens, between the list's windows.
    other.SQL()->SetStrings({ QStringLiteral("SELECT 7 AS N") });
    other.Open();
    QCOMPARE(column(other, QStringLiteral("N")), QStringList { QStringLiteral("7") });
    QCOMPARE(countRows(open.query), 1000);
    other.Close();
    other.Open();
    QCOMPARE(column(other, QStringLiteral("N")), QStringList { QStringLiteral("7") });
}

// The server stops and starts again: the connection says it is lost, an action while the server
// is down says which database it could not reach, and the next one after the start goes on.
void TestDatabase::reconnectsAfterServerRestart()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    dbtest::PrivateServer server;
    QVERIFY2(server.ok(), "the private server did not start");
    QueryOn on(server.url(), { QStringLiteral("SELECT 1 AS X") });
    on.query.Open();
    QCOMPARE(on.query.FieldByName(QStringLiteral("x"))->AsString(), QStringLiteral("1"));
    on.query.Close();
    QVERIFY(on.connection.Connected());

    QVERIFY(server.halt());
    QVERIFY(!on.connection.Connected());
    const auto error = expectThrow<vcl::EDatabaseError>([&] { on.query.Open(); });
    QVERIFY2(error, "the query opened on a stopped server");
    QVERIFY2(error->contains(on.connection.DisplayUrl()), qPrintable(*error));
    QVERIFY(!on.query.Active());

    QVERIFY(server.resume());
    on.query.Open();
    QCOMPARE(on.query.FieldByName(QStringLiteral("x"))->AsString(), QStringLiteral("1"));
    QVERIFY(on.connection.Connected());
    QSqlQuery direct(on.connection.Database());
    QVERIFY2(direct.exec(QStringLiteral("SELECT 2")), qPrintable(direct.lastError().text()));

    // Stopped under an open list: the list closes; the next open after the start reads it all.
    on.query.Close();
    on.query.SQL()->SetStrings({ QStringLiteral("SELECT g FROM generate_series(1, 1000) g") });
    on.query.Open();
    QVERIFY(server.halt());
    QVERIFY(server.resume());
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, on.query.Query()->SetRecNo(600));
    QVERIFY(!on.query.Active());
    on.query.Open();
    QCOMPARE(countRows(on.query), 1000);
}

// pg_terminate_backend ends the main and the reader session: an open list closes, and the next
// lookup and the next statement on the main connection make their sessions again.
void TestDatabase::reconnectsAfterTerminatedSessions()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    const QString url = dbtest::demoDatabase(QStringLiteral("postgresql")).url();
    QueryOn on(url, { QStringLiteral("SELECT CDCLIENTE FROM CLIENTE ORDER BY NRINSJURCLIE") });
    on.query.Open();
    QCOMPARE(on.query.Rows()->FetchedRows(), TADOIBDataSet::FirstWindow);
    terminateOtherSessions(url);
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, on.query.Query()->SetRecNo(600));
    QVERIFY(!on.query.Active());
    on.query.Open();
    QCOMPARE(countRows(on.query), 10002);

    // Ended while idle: nothing to see until the next action, which goes on.
    on.query.Close();
    terminateOtherSessions(url);
    on.query.Open();
    QCOMPARE(on.query.Rows()->FetchedRows(), TADOIBDataSet::FirstWindow);
    on.query.Close();
    terminateOtherSessions(url);
    QVERIFY(!on.connection.Connected());
    QSqlQuery direct(on.connection.Database());
    QVERIFY2(direct.exec(QStringLiteral("SELECT 1")), qPrintable(direct.lastError().text()));
}

// A server that ends idle sessions: the next lookup after the timeout goes on.
void TestDatabase::reconnectsAfterIdleTimeout()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    QString url = dbtest::demoDatabase(QStringLiteral("postgresql")).url();
    url += QStringLiteral("?options=-c%20idle_session_timeout%3D200");
    QueryOn on(url, { QStringLiteral("SELECT CDFILIAL FROM FILIAL ORDER BY CDFILIAL") });
    for (int round = 0; round < 2; ++round) {
        on.query.Open();
        QCOMPARE(on.query.Rows()->FetchedRows(), 12);
        on.query.Close();
        QTest::qWait(600);
    }
    QVERIFY(!on.connection.Connected());
    on.query.Open();
    QCOMPARE(on.query.Rows()->FetchedRows(), 12);
}

// The lookups are small reads; compiling their plans would cost more than running them.
void TestDatabase::readerRunsWithoutJit()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    QueryOn on(dbtest::demoDatabase(QStringLiteral("postgresql")).url(),
        { QStringLiteral("SELECT current_setting('jit') AS J") });
    on.query.Open();
    QCOMPARE(on.query.FieldByName(QStringLiteral("j"))->AsString(), QStringLiteral("off"));
}

void TestDatabase::readOnlyWalFile_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("in a folder the user writes") << true;
    QTest::newRow("in a read-only folder") << false;
}

// The screens only read: a database file in WAL mode that the user cannot write opens for reading.
void TestDatabase::readOnlyWalFile()
{
    QFETCH(bool, folderWritable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wal.sqlite"));
    const QString url = QStringLiteral("sqlite:") + path;
    dbtest::run(url,
        { QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("CREATE TABLE T (A INTEGER)"),
            QStringLiteral("INSERT INTO T WITH RECURSIVE G(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM G WHERE N < "
                           "100) SELECT N FROM G") });
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions all
        = read | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QVERIFY(QFile::setPermissions(dir.path(), folderWritable ? all : read));
    auto restore = qScopeGuard([&] { QFile::setPermissions(dir.path(), all); });

    const bool readAll = asUnprivileged([&] {
        QueryOn on(url, { QStringLiteral("SELECT COUNT(*) AS N FROM T") });
        on.query.Open();
        if (on.query.FieldByName(QStringLiteral("N"))->AsString() != QLatin1StringView("100"))
            return false;
        // The selection list reads the rest on a connection of its own, opened the same way.
        QueryOn rows(url, { QStringLiteral("SELECT A FROM T ORDER BY A") });
        rows.query.Open();
        SelectionList list(rows.query.Rows(), QStringLiteral("A"));
        list.WaitForAll();
        if (!list.Error().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(list.Error()));
        return list.Error().isEmpty() && list.rowCount() == 100 && list.Key(99) == QLatin1StringView("100");
    });
    QVERIFY(readAll);
}

// Names sort as a person sorts Portuguese, the same on both engines (the test server's databases
// are made with the C locale): accents and case folded, then the exact text, also in the rows the
// selection list reads on a connection of its own.
void TestDatabase::namesSortInPortuguese()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QStringList expected = { QStringLiteral("Alberto Souza"), QStringLiteral("Álvaro Dias"),
        QStringLiteral("Ana Paula"), QStringLiteral("ana paula"), QStringLiteral("Ávila & Filhos"),
        QStringLiteral("Cliente 10"), QStringLiteral("Cliente 9"), QStringLiteral("Conceicao"),
        QStringLiteral("Conceição"), QStringLiteral("Eduardo Reis"), QStringLiteral("Érica Lima"),
        QStringLiteral("Fábio Ramos"), QStringLiteral("Ferreira & Correia") };
    // Names that come first fill the rows a lookup reads at once: the rest come through the
    // selection list's own connection.
    QStringList names;
    for (int i = 1; i <= TADOIBDataSet::FirstWindow + 8; ++i)
        names << QStringLiteral("Aaron %1").arg(i, 2, 10, QLatin1Char('0'));
    const qsizetype fillers = names.size();
    for (qsizetype i = expected.size() - 1; i >= 0; --i)
        names << expected.at(i);
    const auto db = dbtest::smallDemoDatabase(engine, 1);
    QStringList statements = { QStringLiteral("DELETE FROM ENDECLIE"), QStringLiteral("DELETE FROM CLIENTE") };
    for (qsizetype i = 0; i < names.size(); ++i)
        statements << QStringLiteral("INSERT INTO CLIENTE (CDCLIENTE, IDTPIJURCLIE, NRINSJURCLIE, NMRAZSOCCLIE, "
                                     "DTCADCLIE) VALUES ('%1', 'F', '%1', '%2', '2020-01-01')")
                          .arg(i, 3, 10, QLatin1Char('0'))
                          .arg(names.at(i));
    dbtest::run(db->url(), statements);

    QueryOn on(db->url(), { QStringLiteral("SELECT NMRAZSOCCLIE FROM CLIENTE ORDER BY NMRAZSOCCLIE") });
    on.query.Open();
    SelectionList list(on.query.Rows(), QStringLiteral("NMRAZSOCCLIE"));
    list.WaitForAll();
    QVERIFY2(list.Error().isEmpty(), qPrintable(list.Error()));
    QCOMPARE(list.rowCount(), int(names.size()));
    QStringList sorted;
    for (int row = int(fillers); row < list.rowCount(); ++row)
        sorted << list.Key(row);
    QCOMPARE(sorted, expected);

    // A report's rows, grouped by name, come in the same order.
    ReportQueryRunner runner(&on.connection);
    const auto rows = runner.open(QStringLiteral("SELECT NMRAZSOCCLIE FROM CLIENTE ORDER BY NMRAZSOCCLIE"), {});
    QStringList printed;
    while (rows->next())
        printed << rows->value(0).toString();
    QCOMPARE(printed.mid(fillers), expected);
}

// The generator writes the same rows from the same seed into either engine, whichever way each
// takes them in (many rows to an INSERT, or COPY): texts with accents, NULLs, dates, amounts.
void TestDatabase::demoDataAlikeOnBothEngines()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    demo::DemoOptions options;
    options.clients = 300;
    options.quotes = 600;
    options.branches = 3;
    options.seed = 11;
    dbtest::TestDatabase sqlite(QStringLiteral("sqlite"));
    dbtest::TestDatabase server(QStringLiteral("postgresql"));
    demo::createDemoDatabase(sqlite.url(), options);
    demo::createDemoDatabase(server.url(), options);
    // Each table by its key; numbers as numbers (SQLite keeps NUMERIC as REAL), the rest as text.
    const QList<QPair<QString, QString>> tables = { { QStringLiteral("PAIS"), QStringLiteral("CDPAIS") },
        { QStringLiteral("MUNICIPIO"), QStringLiteral("CDPAIS, SGESTADO, CDMUNICIPIO") },
        { QStringLiteral("FILIAL"), QStringLiteral("CDFILIAL") },
        { QStringLiteral("TIPOEVENTO"), QStringLiteral("CDTIPOEVENTO") },
        { QStringLiteral("SITUORCEVE"), QStringLiteral("IDSITUORCEVE") },
        { QStringLiteral("CLIENTE"), QStringLiteral("CDCLIENTE") },
        { QStringLiteral("ENDECLIE"), QStringLiteral("CDCLIENTE, NRSEQENDECLIE") },
        { QStringLiteral("ORCAEVENTO"), QStringLiteral("CDFILIAL, NRORCAEVENTO") },
        { QStringLiteral("ITEMORCAEVENTO"), QStringLiteral("CDFILIAL, NRORCAEVENTO, NRITEMORCA") } };
    auto rows = [](TADOConnection &connection, const QString &table, const QString &key) {
        QSqlQuery q(connection.Database());
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key)))
            return QStringList { q.lastError().text() };
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                bool number = false;
                const double d = v.toString().toDouble(&number);
                cells << (v.isNull() ? QStringLiteral("NULL") : number ? QString::number(d, 'f', 3) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    TADOConnection left;
    left.SetConnectionString(sqlite.url());
    TADOConnection right;
    right.SetConnectionString(server.url());
    for (const auto &[table, key] : tables) {
        const QStringList expected = rows(left, table, key);
        QVERIFY2(expected.size() > 1, qPrintable(table));
        QCOMPARE(rows(right, table, key), expected);
    }
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
