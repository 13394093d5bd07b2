// Values bound through a real query: each engine must read the moment a day count means, and
// the parameters it binds are the ones its own quoting leaves outside literals.
#include "DbFixture.h"
#include "Expect.h"
#include "HostFixture.h"
#include "host/db/ADOIBQuery.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/widgets/Forms.h"

#include <QTest>

using namespace host;

// Runs small SELECT statements through TADOIBQuery and compares the text the database sends back,
// so the whole way from parameter to engine is tested and not just the SQL string. The tests that
// reach an engine build a connection, a query and one parameter on the stack, while the databases
// themselves are shared between tests, one per engine. In these tests the SQL is set and Loaded is
// called before the parameter is looked up and the query opened. Refusals are expected at two
// moments: while a stored definition is read, and when a query opens.
class TestQueryBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dayCount_data();
    void dayCount();
    void outOfRangeRefused_data();
    void outOfRangeRefused();
    void calendarValueOutOfRangeRefused_data() { dbtest::addEngines(); }
    void calendarValueOutOfRangeRefused();
    void engineQuoting_data();
    void engineQuoting();

private:
    dbtest::TestDatabase &database(const QString &engine);
    std::map<QString, std::unique_ptr<dbtest::TestDatabase>> m_databases;
};

void TestQueryBinding::initTestCase()
{
    initHostPlatform();
}

void TestQueryBinding::cleanupTestCase()
{
    m_databases.clear();
}

// The map gives a null pointer for an engine it has not seen, and the reference to that slot lets
// the new database be stored in place. Later rows and tests for the same engine get the same
// database, until cleanupTestCase clears the map.
dbtest::TestDatabase &TestQueryBinding::database(const QString &engine)
{
    auto &slot = m_databases[engine];
    if (!slot)
        slot = std::make_unique<dbtest::TestDatabase>(engine);
    return *slot;
}

// The engine parses the bound text as a timestamp and prints it back in its own way.
static QString readBackSql(const QString &engine)
{
    // Both formats give the same layout with three decimals of a second, so one expected text
    // serves both engines. They also hold colons inside a literal, such as ":%M" and ":MI", which
    // must not be taken for parameters beside the real :P.
    return engine == QLatin1StringView("sqlite")
        ? QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', :P) AS V")
        : QStringLiteral("SELECT to_char(CAST(:P AS timestamp), 'YYYY-MM-DD HH24:MI:SS.MS') AS V");
}

void TestQueryBinding::dayCount_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("expected");
    for (const char *engine : { "sqlite", "postgresql" }) {
        auto row = [&](const char *name, double days, const char *expected) {
            QTest::addRow("%s: %s", engine, name)
                << QString::fromLatin1(engine) << days << QString::fromLatin1(expected);
        };
        // The count is a plain offset from 1899-12-30 00:00, also below zero. So -0.75 goes back
        // 18 hours to 06:00 on the 29th, and -1.25 goes back a day and six hours to 18:00 on the
        // 28th. Reading the fraction as a time of day added to the whole day would give other
        // moments.
        row("fraction before day 0", -0.75, "1899-12-29 06:00:00.000");
        row("day -1 and a quarter", -1.25, "1899-12-28 18:00:00.000");
        row("whole day before day 0", -1.0, "1899-12-29 00:00:00.000");
        row("day 0 morning", 0.25, "1899-12-30 06:00:00.000");
        row("recent noon", 46374.5, "2026-12-18 12:00:00.000");
        // 1234 ms is added as a fraction of a day, which a double holds only approximately, so the
        // result must be rounded to the nearest millisecond: cutting it off could give
        // 00:00:01.233.
        row("milliseconds", 45000.0 + 1.0 / 86400000.0 * 1234.0, "2023-03-15 00:00:01.234");
        // The lowest day count accepted: one less, -693594, falls before year 1 and is refused in
        // outOfRangeRefused.
        row("first day", -693593.0, "0001-01-01 00:00:00.000");
    }
}

void TestQueryBinding::dayCount()
{
    QFETCH(QString, engine);
    QFETCH(double, days);
    QFETCH(QString, expected);
    DBTEST_REQUIRE_ENGINE(engine);

    TADOConnection connection;
    connection.SetCreateIfMissing(true);
    connection.SetConnectionString(database(engine).url());
    TADOIBQuery query;
    // The query is given a pointer to the connection, so it is declared after it and destroyed
    // before it.
    query.SetADOConnection(&connection);
    query.SQL()->SetStrings({ readBackSql(engine) });
    query.Loaded();
    query.ParamByName(QStringLiteral("P"))->SetAsDateTime(days);
    query.Open();
    QCOMPARE(query.FieldByName(QStringLiteral("V"))->AsString(), expected);
}

void TestQueryBinding::outOfRangeRefused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valueFirst");
    QTest::addColumn<int>("line");
    QTest::newRow("1e300") << "1e300" << false << 7;
    // The first two values lie far outside the calendar: 1e300 fits no 64-bit integer, and -2^63
    // is the smallest one, whose negation overflows. The next two are the nearest misses, one day
    // after 31/12/9999 (2958465) and one day before 01/01/0001 (-693593).
    QTest::newRow("-2^63") << "-9223372036854775808" << false << 7;
    QTest::newRow("year 10000") << "2958466" << false << 7;
    QTest::newRow("year 0") << "-693594" << false << 7;
    QTest::newRow("value before its type") << "1e300" << true << 7;
}

// A stored definition whose date parameter holds a day count no calendar date has is refused
// where it says so, before any query runs.
void TestQueryBinding::outOfRangeRefused()
{
    QFETCH(QString, value);
    QFETCH(bool, valueFirst);
    QFETCH(int, line);

    const QString valueLine = QStringLiteral("        Value = ") + value + QLatin1Char('\n');
    const QString typeLine = QStringLiteral("        DataType = ftDateTime\n");
    const QString text = QStringLiteral("object dmDatas: TDataModule\n"
                                        "  object qryDatas: TADOIBQuery\n"
                                        "    Params = <\n"
                                        "      item\n"
                                        "        Name = 'P_DTINICIAL'\n")
        + (valueFirst ? valueLine + typeLine : typeLine + valueLine)
        + QStringLiteral("        ParamType = ptInput\n"
                         "      end>\n"
                         "  end\n"
                         "end\n");
    vcl::TDataModule module;
    const auto error = expectThrow<vcl::EReadError>([&] {
        vcl::applyDfm(vcl::parseDfm(text, QStringLiteral("Datas.dfm")), &module, &module, QStringLiteral("Datas.dfm"));
    });
    QVERIFY2(error, "a day count outside the calendar was read");
    // The file and the line come first, in whatever words the language puts around them.
    const QRegularExpression place(QStringLiteral("^Datas\\.dfm, [^\\d:]+ %1: ").arg(line));
    QVERIFY2(place.match(*error).hasMatch(), qPrintable(*error));
    QVERIFY2(error->contains(QStringLiteral("P_DTINICIAL")), qPrintable(*error));
    QVERIFY2(error->contains(QStringLiteral("31/12/9999")), qPrintable(*error));
}

// A calendar value outside the years 1 to 9999 never reaches the engine either.
void TestQueryBinding::calendarValueOutOfRangeRefused()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);

    TADOConnection connection;
    connection.SetCreateIfMissing(true);
    connection.SetConnectionString(database(engine).url());
    TADOIBQuery query;
    query.setObjectName(QStringLiteral("qryDatas"));
    query.SetADOConnection(&connection);
    query.SQL()->SetStrings({ readBackSql(engine) });
    query.Loaded();
    // A QDateTime goes in as a variant, so this does not start from a day count as SetAsDateTime
    // does. Setting it raises nothing here; the refusal is expected from Open.
    query.ParamByName(QStringLiteral("P"))->SetAsVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0)));
    const auto error = expectThrow<vcl::EDatabaseError>([&] { query.Open(); });
    QVERIFY2(error, "a date of the year 10000 was bound");
    // The message has to name both the query and the parameter, which is why the query was given
    // an object name above.
    QVERIFY2(error->contains(QStringLiteral("qryDatas")) && error->contains(QStringLiteral("'P'")), qPrintable(*error));
    QVERIFY(!query.Active());
}

void TestQueryBinding::engineQuoting_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const QString postgres = QStringLiteral("postgresql");
    // The apostrophe inside $$...$$ opens no string. A scanner that thought so would lose track of
    // where the literal ends and could miss :YES.
    QTest::newRow("postgresql: dollar quote") << postgres << "SELECT $$it's :NOT$$ || CAST(:YES AS text) AS V"
                                              << "it's :NOTsim";
    // Only $q$ closes this literal, so the inner $$ and the lone apostrophe are plain text.
    QTest::newRow("postgresql: tagged dollar quote") << postgres << "SELECT $q$:NOT $$ '$q$ || CAST(:YES AS text) AS V"
                                                     << ":NOT $$ 'sim";
    // The engine sees \' inside E'...', an escaped quote, so the literal runs on past :NOT.
    QTest::newRow("postgresql: escape string") << postgres << "SELECT E'it\\'s :NOT' || CAST(:YES AS text) AS V"
                                               << "it's :NOTsim";
    QTest::newRow("postgresql: nested comment") << postgres << "SELECT /* a /* :NOT */ :NOT2 */ CAST(:YES AS text) AS V"
                                                << "sim";
    // SQLite quotes names in brackets and backticks, and its comments do not nest.
    const QString sqlite = QStringLiteral("sqlite");
    QTest::newRow("sqlite: bracketed name") << sqlite << "SELECT [a:NOT] || :YES AS V FROM (SELECT 'x' AS [a:NOT])"
                                            << "xsim";
    // If the dashes were read as a comment, the rest of the line would vanish, :YES included.
    QTest::newRow("sqlite: bracketed name with a comment's dashes")
        << sqlite << "SELECT [a--b] || :YES AS V FROM (SELECT 'x' AS [a--b])"
        << "xsim";
    QTest::newRow("sqlite: backticked name") << sqlite << "SELECT `a:NOT` || :YES AS V FROM (SELECT 'x' AS `a:NOT`)"
                                             << "xsim";
    QTest::newRow("sqlite: a comment ends at its first close") << sqlite << "SELECT /* a /* :NOT */ :YES AS V -- :NOT2"
                                                               << "sim";
}

// Texts each engine reads as literals, names or comments keep their colons; the one parameter
// outside them is bound.
void TestQueryBinding::engineQuoting()
{
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    DBTEST_REQUIRE_ENGINE(engine);

    TADOConnection connection;
    connection.SetCreateIfMissing(true);
    connection.SetConnectionString(database(engine).url());
    TADOIBQuery query;
    query.SetADOConnection(&connection);
    query.SQL()->SetStrings({ sql });
    query.Loaded();
    query.ParamByName(QStringLiteral("YES"))->SetAsString(QStringLiteral("sim"));
    query.Open();
    QCOMPARE(query.FieldByName(QStringLiteral("V"))->AsString(), expected);
}

QTEST_MAIN(TestQueryBinding)
#include "tst_querybinding.moc"
