/*
 * Checks the lookup queries behind the screen's event types, branches and clients, first as the
 * form declares them and then by running them on the demo databases. Each test creates the screen,
 * finds queries, fields and data sources by component name, and leaves the closing to cleanup().
 * The queries reach a database through the shared module dtmDBGeral, a global that one test
 * deletes on purpose to see the screen work without it. Tests with an engine column repeat the
 * same checks for each engine, and the later ones cover the query plans, a database that cannot be
 * reached and sessions ended by the server.
 */
#include "DbFixture.h"
#include "Expect.h"
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace host;
using dbtest::addEngines;

namespace {

// Walks the open query from first row to last and leaves the cursor past the end, so a caller that
// wants the first row must call First() again.
QStringList column(TADOIBQuery *q, const QString &field)
{
    QStringList values;
    for (q->Query()->First(); !q->Query()->Eof(); q->Query()->Next())
        values << q->FieldByName(field)->AsString();
    return values;
}

// Returns the plan one line per entry. The text is run as it stands, without bound values, so the
// caller must replace any parameter first. A statement the engine rejects throws instead of giving
// an empty plan, which the checks for absent words would take as good.
QStringList planOf(QSqlDatabase db, const QString &sql, bool postgres)
{
    QSqlQuery q(db);
    const QString text = postgres ? QStringLiteral("EXPLAIN ") + sql : QStringLiteral("EXPLAIN QUERY PLAN ") + sql;
    if (!q.exec(text))
        throw vcl::EDatabaseError(q.lastError().text());
    QStringList lines;
    // PostgreSQL returns the plan in its only column. SQLite puts the readable detail in the
    // fourth, index 3, after three numeric ones.
    while (q.next())
        lines << q.value(postgres ? 0 : 3).toString();
    return lines;
}

} // namespace

// Holds one screen fixture that every test fills again, and one dialog script kept for the whole
// run so that no real dialog can stop it.
class TestLookups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void queryTexts_data();
    void queryTexts();
    void fields_data();
    void fields();
    void settingsAndSources();
    void referencesResolveWhenTheModuleComesLater();
    void orders_data() { addEngines(); }
    void orders();
    void branchCheck_data() { addEngines(); }
    void branchCheck();
    void plansUseTheIndexes_data() { addEngines(); }
    void plansUseTheIndexes();
    void unreachableDatabase_data();
    void unreachableDatabase();
    void lookupsGoOnAfterTheServerEndedTheSessions();

private:
    // Shorthand for components that must exist. Where a missing one should fail the test by
    // itself, the tests use FindComponent and check the result.
    template <class T> T *component(const char *name) const { return m_screen.component<T>(name); }
    ScreenFixture m_screen;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

void TestLookups::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

void TestLookups::cleanupTestCase()
{
    // The module goes first, so its connection is no longer in use when the demo databases are
    // released. Deleting it is harmless if it is already null.
    delete dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

// Runs after every data row too, so each create() starts from no screen.
void TestLookups::cleanup()
{
    m_screen.close();
}

// The lengths are written apart from the texts because many lines end in blanks: "SELECT " counts
// 7, and "   CDTIPOEVENTO, " counts 3 + 12 + 2 = 17. If trailing blanks were trimmed from both the
// form and the texts here, the numbers would still show it.
void TestLookups::queryTexts_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("lengths");

    QTest::newRow("qryTipoEvento") << "qryTipoEvento"
                                   << QStringList { "SELECT ", "   CDTIPOEVENTO, ", "   NMTIPOEVENTO", "FROM",
                                          "   TIPOEVENTO", "ORDER BY", "   CDTIPOEVENTO, ", "   NMTIPOEVENTO" }
                                   << QList<int> { 7, 17, 15, 4, 13, 8, 17, 15 };
    QTest::newRow("qryVdFilial") << "qryVdFilial"
                                 << QStringList { "SELECT CDFILIAL, NMFILIAL", "FROM FILIAL",
                                        "WHERE CDFILIAL = :P_CDFILIAL" }
                                 << QList<int> { 25, 11, 28 };
    QTest::newRow("qryFilial") << "qryFilial"
                               << QStringList { "SELECT CDFILIAL, NMFILIAL", "FROM FILIAL", "ORDER BY CDFILIAL" }
                               << QList<int> { 25, 11, 17 };
    // The joins and the 'P' condition give one row for each main address. A client without one
    // does not appear and a client with two appears twice, which orders() counts.
    QTest::newRow("qryCliente")
        << "qryCliente"
        << QStringList { "SELECT", "   C.CDCLIENTE , C.IDTPIJURCLIE, C.NRINSJURCLIE,",
               "   C.NMFANTCLIE, C.NMRAZSOCCLIE, P.NMPAIS, ", "   M.SGESTADO  , M.NMMUNICIPIO , E.DSENDECLIE ", "FROM",
               "   CLIENTE C, PAIS P, ", "   MUNICIPIO M, ENDECLIE E", "WHERE ",
               "   (C.CDCLIENTE   = E.CDCLIENTE  ) AND", "   (E.CDPAIS      = M.CDPAIS     ) AND",
               "   (E.SGESTADO    = M.SGESTADO   ) AND", "   (E.CDMUNICIPIO = M.CDMUNICIPIO) AND",
               "   (M.CDPAIS      = P.CDPAIS     ) AND", "   (IDTPENDECLIE  = 'P')", "ORDER BY", "   NRINSJURCLIE" }
        << QList<int> { 6, 48, 43, 46, 4, 22, 26, 6, 38, 38, 38, 38, 38, 24, 8, 15 };
}

void TestLookups::queryTexts()
{
    QFETCH(QString, query);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, lengths);
    // Created without a database address: the texts come from the form, and no query is opened
    // here.
    m_screen.create();
    auto *q = qobject_cast<TADOIBQuery *>(m_screen.form()->FindComponent(query));
    QVERIFY(q);
    const QStringList actual = q->SQL()->Strings();
    // Checked before the loop, so that at(i) stays within both lists.
    QCOMPARE(actual.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(actual.at(i), lines.at(i));
        QCOMPARE(int(actual.at(i).size()), lengths.at(i));
    }
    // The lines are joined by single line feeds, with none after the last.
    QCOMPARE(q->SqlText(), lines.join(QLatin1Char('\n')));
}

void TestLookups::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("required");

    // Builds the component name from query and column, such as qryFilialNMFILIAL, and uses it as
    // the row's name as well. A null label stands for the column's own name and a width of 0 for
    // the size: qryFilial's CDFILIAL has size 4 and width 4, while its NMFILIAL has size 30 but
    // width 50.
    auto row = [](const char *query, const char *column, int size, const char *label, int width, bool visible,
                   bool required) {
        const QString name = QString::fromLatin1(query) + QString::fromLatin1(column);
        QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(query) << QString::fromLatin1(column) << size
                                        << (label ? QString::fromUtf8(label) : QString::fromLatin1(column))
                                        << (width ? width : size) << visible << required;
    };
    row("qryTipoEvento", "CDTIPOEVENTO", 3, "Código", 0, true, false);
    row("qryTipoEvento", "NMTIPOEVENTO", 30, "Nome", 0, true, false);
    // The branch check's fields are hidden and keep their column names as labels.
    row("qryVdFilial", "CDFILIAL", 4, nullptr, 0, false, false);
    row("qryVdFilial", "NMFILIAL", 30, nullptr, 0, false, false);
    row("qryFilial", "CDFILIAL", 4, "Código", 0, true, false);
    row("qryFilial", "NMFILIAL", 30, "Nome", 50, true, false);
    // Of the nine client fields this one and the next are hidden, which leaves the seven columns
    // that orders() expects in the dialog's model.
    row("qryCliente", "CDCLIENTE", 21, nullptr, 0, false, true);
    row("qryCliente", "IDTPIJURCLIE", 1, nullptr, 0, false, false);
    row("qryCliente", "NRINSJURCLIE", 20, "Nr. Inscrição", 0, true, false);
    row("qryCliente", "NMFANTCLIE", 50, "Nome", 0, true, false);
    row("qryCliente", "NMRAZSOCCLIE", 50, "Razão Social", 0, true, false);
    row("qryCliente", "NMPAIS", 30, "País", 0, true, false);
    row("qryCliente", "SGESTADO", 2, "Estado", 0, true, true);
    row("qryCliente", "NMMUNICIPIO", 30, "Municipio", 0, true, false);
    row("qryCliente", "DSENDECLIE", 50, "Endereço", 0, true, false);
}

void TestLookups::fields()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(QString, column);
    QFETCH(int, size);
    QFETCH(QString, label);
    QFETCH(int, width);
    QFETCH(bool, visible);
    QFETCH(bool, required);
    m_screen.create();
    // Found on the form by its own name, not through the query, because the field is a component
    // in its own right.
    auto *field = qobject_cast<TADOIBStringField *>(m_screen.form()->FindComponent(name));
    QVERIFY(field);
    auto *q = qobject_cast<TADOIBQuery *>(m_screen.form()->FindComponent(query));
    QVERIFY(q);
    // The field belongs to the data set inside the query component, not to the component itself.
    QCOMPARE(field->DataSet(), q->Query());
    QVERIFY(q->Query()->Fields().contains(field));
    // Must be the very same object: a second field for the same column would lack the label, width
    // and visibility set on this one.
    QCOMPARE(q->FindField(column), field);
    QCOMPARE(field->FieldName(), column);
    QCOMPARE(field->Size(), size);
    QCOMPARE(field->DisplayLabel(), label);
    QCOMPARE(field->DisplayWidth(), width);
    QCOMPARE(field->Visible(), visible);
    QCOMPARE(field->Required(), required);
}

void TestLookups::settingsAndSources()
{
    m_screen.create();
    const QStringList names = { "qryTipoEvento", "qryVdFilial", "qryFilial", "qryCliente" };
    for (const QString &name : names) {
        auto *q = qobject_cast<TADOIBQuery *>(m_screen.form()->FindComponent(name));
        QVERIFY(q);
        // Creating the screen must not open any lookup by itself.
        QVERIFY2(!q->Active(), qPrintable(name));
        QCOMPARE(q->ADOLockType(), TADOEnums::ltReadOnly);
        // In ADO a maximum of 0 means no limit.
        QCOMPARE(q->ADOMaxRecords(), 0);
        QVERIFY(q->ParamCheck());
    }
    auto *vd = component<TADOIBQuery>("qryVdFilial");
    // The only parameter is the :P_CDFILIAL of the query's text.
    QCOMPARE(vd->Params()->Count(), 1);
    QCOMPARE(vd->Params()->Items(0)->Name(), QStringLiteral("P_CDFILIAL"));
    QCOMPARE(int(vd->Params()->Items(0)->DataType()), int(vcl::TDataSetEnums::ftString));
    QCOMPARE(int(vd->Params()->Items(0)->ParamType()), int(vcl::TDataSetEnums::ptUnknown));
    // The branch check has no data source, unlike the three lists below.
    QVERIFY(!vd->DataSource());
    // Each pair refers to each other: the source shows the query's data set, and the query names
    // that same source as its own.
    const QList<QPair<const char *, const char *>> sources
        = { { "dtsTipoEvento_", "qryTipoEvento" }, { "dtsFilial", "qryFilial" }, { "dtsCliente_", "qryCliente" } };
    for (const auto &[source, query] : sources) {
        auto *dts = component<vcl::TDataSource>(source);
        auto *q = component<TADOIBQuery>(query);
        QCOMPARE(dts->DataSet(), q->Query());
        QCOMPARE(q->DataSource(), dts);
    }
}

// A screen read before the shared module existed gets its connection once the module is made.
void TestLookups::referencesResolveWhenTheModuleComesLater()
{
    // Earlier tests may have left the module in place, so it is removed for the screen to be read
    // without it. The check after it shows that the global is null again.
    delete dtmDBGeral;
    QVERIFY(!dtmDBGeral);
    m_screen.create();
    auto *q = component<TADOIBQuery>("qryFilial");
    QVERIFY(!q->ADOConnection());
    // Without a connection, opening fails with a database error that can be caught.
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, q->Open());
    // The screen is not created again: the query already on it must pick up connection, database
    // and transaction from the new module.
    TdtmDBGeral::open(dbtest::demoDatabase(QStringLiteral("sqlite")).url());
    QCOMPARE(q->ADOConnection(), dtmDBGeral->adcGeral);
    QCOMPARE(q->DataBase(), dtmDBGeral->dtbGeral);
    QCOMPARE(q->Transaction(), dtmDBGeral->ibtGeral);
    q->Open();
    // All 12 branches of the demo data.
    QCOMPARE(q->Rows()->FetchedRows(), 12);
}

void TestLookups::orders()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    m_screen.create(dbtest::demoDatabase(engine).url());

    auto *types = component<TADOIBQuery>("qryTipoEvento");
    types->Open();
    const QStringList typeCodes = column(types, QStringLiteral("CDTIPOEVENTO"));
    QCOMPARE(typeCodes.size(), 20);
    QCOMPARE(typeCodes.first(), QStringLiteral("001"));
    // The order is checked on the codes as read, so it does not depend on how many other columns
    // the ORDER BY names.
    QVERIFY(std::is_sorted(typeCodes.begin(), typeCodes.end()));
    // column() left the cursor past the last row.
    types->Query()->First();
    QCOMPARE(types->FieldByName(QStringLiteral("NMTIPOEVENTO"))->AsString(), QStringLiteral("Casamento"));

    auto *branches = component<TADOIBQuery>("qryFilial");
    branches->Open();
    const QStringList branchCodes = column(branches, QStringLiteral("CDFILIAL"));
    QCOMPARE(branchCodes.size(), 12);
    QVERIFY(std::is_sorted(branchCodes.begin(), branchCodes.end()));

    auto *clients = component<TADOIBQuery>("qryCliente");
    clients->Open();
    QStringList numbers;
    QStringList codes;
    for (clients->Query()->First(); !clients->Query()->Eof(); clients->Query()->Next()) {
        // Reads through the form's own fields, which must follow the query's cursor from row to
        // row.
        numbers << component<TADOIBStringField>("qryClienteNRINSJURCLIE")->AsString();
        codes << component<TADOIBStringField>("qryClienteCDCLIENTE")->AsString();
    }
    QVERIFY(std::is_sorted(numbers.begin(), numbers.end()));
    // 10000 clients with one main address each, one without any, one with two.
    QCOMPARE(codes.size(), 10002);
    QCOMPARE(codes.count(QStringLiteral("SEMPRINCIPAL")), 0);
    QCOMPARE(codes.count(QStringLiteral("DOISPRINCIPAIS")), 2);
    QCOMPARE(codes.count(QStringLiteral("000000000001")), 1);

    // The selection dialog shows the visible fields under their labels.
    QAbstractItemModel *model = component<vcl::TDataSource>("dtsCliente_")->DataSet()->Model();
    // Nine fields less the hidden CDCLIENTE and IDTPIJURCLIE.
    QCOMPARE(model->columnCount(), 7);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr. Inscrição"));
    // The model is addressed by row, so row 0 is the first client although the loop above has
    // moved the cursor to the end.
    QCOMPARE(model->index(0, 0).data().toString(), numbers.first());
}

void TestLookups::branchCheck()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    m_screen.create(dbtest::demoDatabase(engine).url());
    auto *q = component<TADOIBQuery>("qryVdFilial");
    auto *name = component<TADOIBStringField>("qryVdFilialNMFILIAL");
    // The second round goes from an empty result back to a found branch, so neither the old
    // parameter value nor the old row may linger.
    for (int round = 0; round < 2; ++round) {
        // The query is closed before its parameter changes, so that Open() runs it again with the
        // new value.
        q->Close();
        q->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(QStringLiteral("0007"));
        q->Open();
        QVERIFY(!q->IsEmpty());
        // The blank before the 7 keeps a name ending in 17 from passing.
        QVERIFY(name->AsString().endsWith(QStringLiteral(" 7")));
        q->Close();
        q->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(QStringLiteral("9999"));
        q->Open();
        QVERIFY(q->IsEmpty());
        // With no row the field reads as null and does not keep the name found just before.
        QVERIFY(name->IsNull());
    }
}

// The branch check searches by key; the client list is read in index order, never sorted. The
// last rows show the check failing when an index is missing.
void TestLookups::plansUseTheIndexes()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    m_screen.create(dbtest::demoDatabase(engine).url());
    const bool postgres = engine == QLatin1StringView("postgresql");
    QSqlDatabase db = dtmDBGeral->adcGeral->Database();
    // Made on the module's own connection: the settings and the dropped index below must act on
    // the same session that planOf() asks.
    QSqlQuery session(db);
    if (postgres) {
        // Small tables would be scanned whatever their indexes; this asks what the indexes allow.
        session.exec(QStringLiteral("SET enable_seqscan = off"));
        // Switched off, a sort is only made very costly, so one still appears in the plan when no
        // index gives the order.
        session.exec(QStringLiteral("SET enable_sort = off"));
    }
    // The settings last as long as the session, and a failed check leaves the function early. The
    // guard puts them back on every way out.
    auto reset = qScopeGuard([&] {
        if (postgres)
            session.exec(QStringLiteral("RESET ALL"));
    });
    // The plan is asked for without bound values, so a quoted literal takes the parameter's place.
    const QString branchCheck = component<TADOIBQuery>("qryVdFilial")->SqlText().replace(":P_CDFILIAL", "'0001'");
    const QString clientList = component<TADOIBQuery>("qryCliente")->SqlText();

    // Asks for the plan anew on each call. An index must be named and a full scan must be absent;
    // the second condition matters because a plan could contain both.
    auto branchSearchesByKey = [&] {
        const QString plan = planOf(db, branchCheck, postgres).join('\n');
        return postgres
            ? plan.contains(QStringLiteral("Index")) && !plan.contains(QStringLiteral("Seq Scan"))
            : plan.contains(QStringLiteral("SEARCH FILIAL USING")) && !plan.contains(QStringLiteral("SCAN"));
    };
    // PostgreSQL folds unquoted names to lower case, hence the two spellings of the index. In
    // SQLite the first line is the outermost loop, so the clients must be read there through the
    // index, and a temporary B-tree would mean a sort afterwards. An empty plan gives an empty
    // first line and fails.
    auto clientsInIndexOrder = [&] {
        const QStringList plan = planOf(db, clientList, postgres);
        const QString all = plan.join('\n');
        if (postgres)
            return all.contains(QStringLiteral("uk_cliente_nrinsjur")) && !all.contains(QStringLiteral("Sort"));
        return plan.value(0).contains(QStringLiteral("SCAN C USING INDEX UK_CLIENTE_NRINSJUR"))
            && !all.contains(QStringLiteral("TEMP B-TREE"));
    };
    QVERIFY2(branchSearchesByKey(), qPrintable(planOf(db, branchCheck, postgres).join('\n')));
    QVERIFY2(clientsInIndexOrder(), qPrintable(planOf(db, clientList, postgres).join('\n')));

    // Both engines undo schema changes with the transaction.
    QVERIFY(db.transaction());
    QVERIFY(session.exec(QStringLiteral("DROP INDEX UK_CLIENTE_NRINSJUR")));
    // Shows that the check can fail: without the index the same query no longer passes.
    QVERIFY(!clientsInIndexOrder());
    // Brings the index back for later tests, which the next check confirms.
    QVERIFY(db.rollback());
    QVERIFY(clientsInIndexOrder());
}

void TestLookups::unreachableDatabase_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("password");
    // The directory is missing as well as the file, since SQLite can create a missing file but not
    // the directory that holds it.
    QTest::newRow("sqlite: missing file")
        << "sqlite" << QStringLiteral("sqlite:%1/nada/demo.sqlite").arg(QDir::tempPath()) << QString();
    // The server is the real one, so here the refusal comes from the login and not from the
    // network.
    QTest::newRow("postgresql: wrong password") << "postgresql" << dbtest::serverUrl() << "nao-e-esta";
}

// The module stays, closed; each lookup then says which database it could not reach.
void TestLookups::unreachableDatabase()
{
    QFETCH(QString, engine);
    QFETCH(QString, url);
    QFETCH(QString, password);
    DBTEST_REQUIRE_ENGINE(engine);
    // Only the row with a password sets the variable; the SQLite row needs none.
    if (!password.isEmpty())
        qputenv(DatabasePasswordVariable, password.toUtf8());
    // Unset on every way out, so the wrong password does not reach the next test.
    auto restore = qScopeGuard([] { qunsetenv(DatabasePasswordVariable); });
    QVERIFY_THROWS_EXCEPTION(vcl::EDatabaseError, TdtmDBGeral::open(url));
    m_screen.create();
    // Read from the module that stayed after the failed open; every lookup's error must contain
    // this address.
    const QString shown = dtmDBGeral->adcGeral->DisplayUrl();
    for (const char *name : { "qryTipoEvento", "qryFilial", "qryCliente" }) {
        const auto error = expectThrow<vcl::EDatabaseError>([&] { component<TADOIBQuery>(name)->Open(); });
        // Empty when nothing was thrown; the query's name then tells which one.
        QVERIFY2(error, name);
        QVERIFY2(error->contains(shown), qPrintable(*error));
        // The message must not show the password. The row without one is left out because every
        // text contains the empty string.
        if (!password.isEmpty())
            QVERIFY(!error->contains(password));
        // A failed open leaves the query closed, not half open.
        QVERIFY(!component<TADOIBQuery>(name)->Active());
    }
}

// The server ends the screen's sessions (a restart, an administrator): the next branch check and
// the next list read on, on sessions made again, with no message.
void TestLookups::lookupsGoOnAfterTheServerEndedTheSessions()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    const QString url = dbtest::demoDatabase(QStringLiteral("postgresql")).url();
    m_screen.create(url);
    auto *check = component<TADOIBQuery>("qryVdFilial");
    auto *branches = component<TADOIBQuery>("qryFilial");
    // Closes first, so that each call sends the query again and does not answer from rows already
    // read.
    auto checkBranch = [&] {
        check->Close();
        check->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(QStringLiteral("0007"));
        check->Open();
        return component<TADOIBStringField>("qryVdFilialNMFILIAL")->AsString();
    };
    const QString name = checkBranch();
    QVERIFY(!name.isEmpty());
    // Run once before the cut, so that the list too has used its connection before the sessions
    // end.
    branches->Open();
    branches->Close();

    // A connection of its own, because the session that ends the others has to survive and read
    // the result.
    TADOConnection killer;
    killer.SetConnectionString(url);
    QSqlQuery q(killer.Database());
    // Ends every other session on this database and waits up to 5000 ms for each, so they are gone
    // before the checks go on.
    QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = "
                                  "current_database() AND pid <> pg_backend_pid()")));
    // A row means that there was at least one other session to end.
    QVERIFY(q.next());
    // The loss must be visible before any query is tried; otherwise the calls below would not
    // prove a reconnection.
    QVERIFY(!dtmDBGeral->adcGeral->Connected());

    // The same name as before the cut, read with no exception and no step by the user.
    QCOMPARE(checkBranch(), name);
    branches->Open();
    QCOMPARE(column(branches, QStringLiteral("CDFILIAL")).size(), 12);
    // The module's connection is open again, made by the lookups themselves.
    QVERIFY(dtmDBGeral->adcGeral->Connected());
}

// Supplies main() and the application object; the moc output below belongs to the test class
// declared in this source.
QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
