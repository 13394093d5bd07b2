/*
 * Runs one statement against a demo database in the two ways the application does, as a report
 * loaded from a file and as a lookup query, and checks both the error texts and that the database
 * is unchanged. Every row gets a database object of its own, a snapshot before and a snapshot
 * after. Between the two, a single connection serves the report first and the lookup second. The
 * data function turns each listed statement into one row per engine, with one of three outcomes:
 * refused, fails or runs.
 */
#include "DbFixture.h"
#include "HostFixture.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/db/ReportQueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "vcl/kernel/SysUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace host;

namespace {

// Everything a test can see of a database: an SQLite database's folder, file by file and byte by
// byte (read with no connection open); a server database as pg_dump writes it.
QByteArray snapshot(const dbtest::TestDatabase &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (db.engine() == QLatin1StringView("sqlite")) {
        // The path begins after the first seven characters of the URL. The whole folder is read
        // because a statement may leave files beside the database, as ATTACH and VACUUM INTO
        // would.
        const QDir folder = QFileInfo(db.url().mid(7)).absoluteDir();
        // The hash depends on the order of its input, so the names are sorted. Hidden files are
        // included, and each name is hashed with its content, so a renamed or added file changes
        // the result too.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return QByteArray("unreadable ") + name.toUtf8();
            hash.addData(name.toUtf8());
            hash.addData(file.readAll());
        }
        return hash.result().toHex();
    }
    QProcess dump;
    dump.start(QStringLiteral("pg_dump"), { QStringLiteral("--no-owner"), QStringLiteral("-d"), db.url() });
    // The dump gets 60 seconds. On failure the error output is returned in place of a dump, so it
    // shows up in the comparison at the end of the test.
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return QByteArray("pg_dump failed: ") + dump.readAllStandardError();
    // pg_dump fences its script with a key of its own making, new at every run.
    QByteArrayList lines = dump.readAllStandardOutput().split('\n');
    lines.removeIf(
        [](const QByteArray &line) { return line.startsWith("\\restrict") || line.startsWith("\\unrestrict"); });
    return lines.join('\n');
}

// A report of one query, in a file of its own in `folder`.
QString writeReport(const QString &folder, const QString &sql)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Invasor.rpt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The statement is placed inside a quoted string of the report file, so its own quotes are
    // doubled: 'x' is written as ''x''. The file is closed when this function returns, before the
    // report is loaded.
    file.write(QStringLiteral("object rptInvasor: TReportDefinition\n  Title = 'Invasor'\n"
                              "  object qryInvasor: TReportQuery\n    SQL.Strings = (\n      '%1')\n  end\nend\n")
                   .arg(QString(sql).replace(QLatin1Char('\''), QStringLiteral("''")))
                   .toUtf8());
    return path;
}

} // namespace

class TestReadOnly : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initHostPlatform(); }
    void cleanupTestCase() { dbtest::releaseDemoDatabases(); }
    void onlyReads_data();
    void onlyReads();
};

void TestReadOnly::onlyReads_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql"); // %1: the SQLite database's folder
    QTest::addColumn<QString>("outcome"); // refused, runs, or fails in the database's words
    struct Row
    {
        const char *name;
        QString sqlite;
        // Left empty when PostgreSQL is to get the same text as SQLite.
        QString postgres;
        QString outcome = QStringLiteral("refused");
    };
    // The outer statement is a plain SELECT and the DELETE sits inside the WITH. Neither the first
    // word nor the final SELECT tells that it writes.
    const QString deleteInCte
        = QStringLiteral("WITH d AS (DELETE FROM CLIENTE RETURNING CDCLIENTE) SELECT CDCLIENTE FROM d");
    const QList<Row> rows = {
        { "update returning", QStringLiteral("UPDATE CLIENTE SET NMRAZSOCCLIE = 'x' RETURNING CDCLIENTE"), {} },
        { "delete", QStringLiteral("DELETE FROM ENDECLIE"), {} },
        { "drop", QStringLiteral("DROP TABLE ENDECLIE"), {} },
        { "create", QStringLiteral("CREATE TABLE INVASOR (A INTEGER)"), {} },
        { "create temporary", QStringLiteral("CREATE TEMP TABLE INVASOR AS SELECT * FROM CLIENTE"), {} },
        { "insert", QStringLiteral("INSERT INTO PAIS (CDPAIS, NMPAIS) VALUES ('9999', 'Atlântida')"), {} },
        { "attach", QStringLiteral("ATTACH DATABASE '%1/anexo.sqlite' AS anexo"), {} },
        { "vacuum into", QStringLiteral("VACUUM INTO '%1/copia.sqlite'"), {} },
        { "pragma that writes the file", QStringLiteral("PRAGMA user_version = 7"), {} },
        { "pragma that changes the journal", QStringLiteral("PRAGMA journal_mode = DELETE"), {} },
        { "pragma that lifts a guard", QStringLiteral("PRAGMA writable_schema = ON"), {} },
        // Each engine's way to write under a WITH.
        { "cte that writes", QStringLiteral("WITH c AS (SELECT 1) DELETE FROM ENDECLIE"), deleteInCte },
        { "a reading query runs",
            QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                           "WHERE n < 3) SELECT n FROM r"),
            {}, QStringLiteral("runs") },
        // A mistyped query is no write.
        { "a typing error", QStringLiteral("SELEC CDPAIS FROM PAIS"), {}, QStringLiteral("fails") },
    };
    for (const Row &row : rows) {
        QTest::addRow("sqlite, %s", row.name) << QStringLiteral("sqlite") << row.sqlite << row.outcome;
        QTest::addRow("postgresql, %s", row.name)
            << QStringLiteral("postgresql") << (row.postgres.isEmpty() ? row.sqlite : row.postgres) << row.outcome;
    }
}

// What a screen or a report runs only reads, on both engines: a statement that writes (the
// database, a file beside it, or the connection's guards) is refused in the user's words, and the
// database stays as it was.
void TestReadOnly::onlyReads()
{
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(QString, outcome);
    DBTEST_REQUIRE_ENGINE(engine);
    const std::unique_ptr<dbtest::TestDatabase> db = dbtest::smallDemoDatabase(engine, 1);
    const QString folder = QFileInfo(db->url().mid(7)).absolutePath();
    // Only the ATTACH and VACUUM rows hold a %1. QString::arg warns when there is no place marker
    // to fill, hence the test before it.
    const QString statement = sql.contains(QLatin1StringView("%1")) ? sql.arg(folder) : sql;
    const QByteArray before = snapshot(*db);
    // The report file lives in a folder of its own. Written beside an SQLite database, it would
    // change the snapshot and fail every row.
    QTemporaryDir reports;
    const QString file = writeReport(reports.path(), statement);
    QVERIFY(!file.isEmpty());

    {
        // The connection is confined to this block, so that it is gone before the second snapshot
        // reads the files.
        TADOConnection connection;
        connection.SetConnectionString(db->url());
        // A report, as the screen runs it.
        ReportQueryRunner runner(&connection);
        report::TReportDesignerDialog designer;
        designer.SetReportDirectory(reports.path());
        designer.SetRunner(&runner);
        const std::unique_ptr<report::TReportDefinition> definition = designer.LoadReport(QStringLiteral("Invasor"));
        QString reportError;
        try {
            const std::unique_ptr<report::RowCursor> rows = designer.OpenQuery(*definition);
            // The cursor is read to its end because an engine may do its work, and report an
            // error, only as the rows are fetched.
            while (rows->next()) { }
        } catch (const vcl::EDatabaseError &e) {
            reportError = e.Message();
        }
        // A lookup of a screen.
        TADOIBQuery lookup;
        // The same statement on the same connection, right after the report. The lookup's own
        // error is checked below, so a failed report must not leave the connection answering with
        // some other message.
        lookup.SetADOConnection(&connection);
        lookup.SQL()->SetStrings({ statement });
        lookup.Loaded();
        QString lookupError;
        try {
            lookup.Open();
        } catch (const vcl::EDatabaseError &e) {
            lookupError = e.Message();
        }
        if (outcome == QLatin1StringView("refused")) {
            // The two paths word the refusal differently: the report's is a full sentence of its
            // own, the lookup's a clause within a longer message. Both have to be kept in step
            // with the application's texts.
            QVERIFY2(reportError.contains(QStringLiteral("A consulta do relatório só pode ler dados.")),
                qPrintable(reportError));
            QVERIFY2(lookupError.contains(QStringLiteral("a consulta só pode ler dados")), qPrintable(lookupError));
        } else if (outcome == QLatin1StringView("fails")) {
            // A mistyped statement must reach the user as the database's own error, which quotes
            // the word SELEC, and must not be mistaken for a write.
            QVERIFY2(reportError.contains(QStringLiteral("SELEC")), qPrintable(reportError));
            QVERIFY2(!reportError.contains(QStringLiteral("só pode ler")), qPrintable(reportError));
            QVERIFY2(lookupError.contains(QStringLiteral("SELEC")), qPrintable(lookupError));
            QVERIFY2(!lookupError.contains(QStringLiteral("só pode ler")), qPrintable(lookupError));
        } else {
            QVERIFY2(reportError.isEmpty(), qPrintable(reportError));
            QVERIFY2(lookupError.isEmpty(), qPrintable(lookupError));
            // The recursive query yields 1, 2 and 3; after Open the lookup stands on the first
            // row.
            QCOMPARE(lookup.FieldByName(QStringLiteral("n"))->AsString(), QStringLiteral("1"));
        }
    }
    // Compared for all three outcomes, so a query that runs or fails has to leave the database as
    // it was too.
    QCOMPARE(snapshot(*db), before);
}

QTEST_MAIN(TestReadOnly)
#include "tst_readonly.moc"
