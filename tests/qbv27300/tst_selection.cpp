// The selection dialog and the branch search of the quote inquiry screen, on the demo database:
// the text a selection is stored as, the real dialog driven with keys, and the search button.
#include "DbFixture.h"
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/dialogs/PesquisaLista.h"
#include "host/dialogs/SelectionList.h"
#include "host/widgets/FlatButtons.h"
#include "qbv27300/Cli_qbv27300.h"
#include "vcl/data/Db.h"
#include "vcl/data/SelectionText.h"
#include "vcl/dialogs/PickDialog.h"
#include "vcl/widgets/Graphics.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

using namespace host;

namespace {

// Gives the ending of the count label for a number of rows found. The singular is used for exactly
// 1, so 0 takes the plural too.
QString found(int rows)
{
    // %L1 writes the number with the locale's digit grouping, as the labels do. A plain %1 would
    // differ from them as soon as a count reached the thousands.
    return rows == 1 ? QStringLiteral("1 linha encontrada") : QStringLiteral("%L1 linhas encontradas").arg(rows);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a matching _data slot once
// for each row of that data. init() and cleanup() surround every such run, so a test starts with a
// fresh screen and an empty dialog script. The demo database and the scripted dialogs are set up
// once and shared by the tests.
class TestSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void selectionText_data();
    void selectionText();
    void dialogIsAskedWithTheSelection();
    void cancelKeepsTheSelection();
    void listHoldsEveryClient_data() { dbtest::addEngines(); }
    void listHoldsEveryClient();
    void reversedOrderBy_data();
    void reversedOrderBy();
    void endWhileLoadingShowsTheLastRows_data() { dbtest::addEngines(); }
    void endWhileLoadingShowsTheLastRows();
    void scrollToTheBottomShowsTheLastRowsAndAllMarksThem();
    void singlePickTakesALastRowReadApart();
    void lostServerWhileReadingSaysSo();
    void closingWhileABlockIsReadCancelsIt();
    void typingFiltersAndSpaceMarks();
    void doubleClick_data();
    void doubleClick();
    void singlePickCountsItsRows();
    void foldIgnoresCaseAndAccents_data();
    void foldIgnoresCaseAndAccents();
    void searchInterruptedByKeysFindsTheRows_data();
    void searchInterruptedByKeysFindsTheRows();
    void endWhileLoadingLandsOnTheLastRow();
    void markedRowsOpenFirst();
    void invertWhileLoadingInvertsTheSelectionToCome();
    void allNoneInvert();
    void pastedCodesAreMarked_data();
    void pastedCodesAreMarked();
    void singleLinePasteFilters();
    void escapeCancelsEnterConfirms();
    void realDialogThroughPesquisaLista();
    void searchStartsOnTheAssociatedCode_data();
    void searchStartsOnTheAssociatedCode();
    void searchReportsTheChosenRow();
    void listCountsShowWhatWasPicked_data();
    void listCountsShowWhatWasPicked();
    void branchNameIsReadable();
    void emptyBranchTableIsRefusedOnce();

private:
    // The component is looked up on the screen open at the time of the call. A test that closes
    // and shows the screen again therefore asks again, and does not keep the old pointer.
    template <class T> T *component(const char *name) { return m_screen.component<T>(name); }
    // The client list as the dialog gets it, every row read.
    std::unique_ptr<SelectionList> clients();
    // Keeps the order in which pickedRows() answers and sorts nothing, so comparing its result
    // checks the order of the answer as well as its content.
    QStringList keysInOrder(const vcl::PickDialog &dialog) const;
    // The real dialog over `list`, shown.
    static std::unique_ptr<vcl::PickDialog> showDialog(SelectionList *list, bool multi);
    ScreenFixture m_screen;
    // Created in initTestCase(), after the platform is set up, rather than with the test object.
    // While it is in force the dialogs are answered by the script and recorded in `shown`;
    // realDialogThroughPesquisaLista() swaps it out for a while.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    // Kept for the whole run because init() shows the screen on it before each test, and because a
    // test that moved to another database has to come back to it.
    QString m_url;
};

// The order counts: the platform first, then the scripted dialogs, then the demo database. The
// address has to be known before the first init(), which opens the screen on it.
void TestSelection::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    m_url = dbtest::demoDatabase(QStringLiteral("sqlite")).url();
}

// Taken down from the user to the used: the screen, then the data module that was opened on a
// database, then the databases themselves.
void TestSelection::cleanupTestCase()
{
    m_screen.close();
    delete dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

// Runs before each data row as well as before each plain test. When the screen does not open, the
// failed check makes Qt Test skip the test body, so a test can count on its components being
// there.
void TestSelection::init()
{
    QVERIFY(m_screen.show(m_url));
}

// Runs after a failed test too. The handler has to be dropped here: the handlers set by the tests
// are lambdas holding references to the locals of a test that has returned, and a later dialog
// would call into them.
void TestSelection::cleanup()
{
    m_screen.close();
    (*m_dialogs)->clear();
    (*m_dialogs)->pickHandler = nullptr;
    (*m_dialogs)->pickAnswers.clear();
}

// The list reads the query's rows on a thread of its own and finds each row's key in CDCLIENTE.
// Callers keep the list in a local, so it is gone before cleanup() closes the screen the query
// belongs to.
std::unique_ptr<SelectionList> TestSelection::clients()
{
    auto *query = component<TADOIBQuery>("qryCliente");
    query->Open();
    auto list = std::make_unique<SelectionList>(query->Rows(), QStringLiteral("CDCLIENTE"));
    // Without this wait the list could hold just its first rows, and a test asking for row 4321 or
    // for the last row would depend on how fast the reader was.
    list->WaitForAll();
    return list;
}

// pickedRows() gives row numbers of the list and not of the filtered view, so they can go straight
// to Key().
QStringList TestSelection::keysInOrder(const vcl::PickDialog &dialog) const
{
    QStringList keys;
    for (int row : dialog.pickedRows())
        keys << dialog.list()->Key(row);
    return keys;
}

// Uses show() and not a modal call, so it returns with the dialog open for the test to drive. The
// dialog works on the caller's list without taking it over: declare the list before the dialog, so
// that it is destroyed after it.
std::unique_ptr<vcl::PickDialog> TestSelection::showDialog(SelectionList *list, bool multi)
{
    vcl::PickRequest request;
    request.multiSelect = multi;
    request.list = list;
    auto dialog = std::make_unique<vcl::PickDialog>(request);
    dialog->show();
    return dialog;
}

// Each row is a list of keys and its stored text. selectionText() checks it in both directions, so
// a row has to be one that survives the round trip unchanged.
void TestSelection::selectionText_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("two codes") << QStringList { "001", "017" } << "'001','017'";
    // A quote inside a key is doubled, as in an SQL string: D'AVILA is stored as 'D''AVILA'. When
    // splitting, the pair must give one quote back and must not end the key.
    QTest::newRow("a quote inside") << QStringList { "D'AVILA", "X" } << "'D''AVILA','X'";
    // The comma here lies between quotes and separates nothing, so the text splits into one key
    // and not into A and B.
    QTest::newRow("a comma inside") << QStringList { "A,B" } << "'A,B'";
    // No keys give an empty text, and not '', which would stand for one key that is empty.
    // Splitting the empty text must likewise give no keys at all.
    QTest::newRow("none") << QStringList {} << "";
}

// Join and split are checked against the same row, since a selection is stored as text and split
// again the next time the dialog opens. A key that changed on the way would lose its mark.
void TestSelection::selectionText()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QCOMPARE(vcl::JoinKeys(keys), text);
    QCOMPARE(SplitKeys(text), keys);
    // Typed by hand, without quotes.
    QCOMPARE(SplitKeys(QStringLiteral(" 001 , 017")), (QStringList { "001", "017" }));
}

// The module hands over its selection text; the dialog sees its keys marked, under the
// fields' labels, and what is picked comes back quoted in the order given.
void TestSelection::dialogIsAskedWithTheSelection()
{
    auto *source = component<vcl::TDataSource>("dtsTipoEvento_");
    QString selection = QStringLiteral("'002','005'");
    QStringList seen;
    (*m_dialogs)->pickHandler = [&](const vcl::PickRequest &request, QList<int> &rows) {
        // The handler may be called while the list is still reading; without the wait the loop
        // below could end before it reached the codes it looks for.
        request.list->WaitForAll();
        for (int row = 0; row < request.list->rowCount(); ++row) {
            const QString key = request.list->Key(row);
            // The rows answered differ from the keys that came in marked. The result is then
            // '001','003', which shows that the answer replaces the old selection '002','005' and
            // is not added to it.
            if (key == u"001" || key == u"003")
                rows << row;
            seen << key;
        }
        return true;
    };
    QVERIFY(PesquisaLista(source, QStringLiteral("CDTIPOEVENTO"), QStringLiteral("Tipo de Evento"), false, selection));
    QCOMPARE(selection, QStringLiteral("'001','003'"));
    QCOMPARE((*m_dialogs)->shown.size(), 1);
    const ScriptedDialogs::Shown &shown = (*m_dialogs)->shown.first();
    QCOMPARE(shown.title, QStringLiteral("Tipo de Evento"));
    // The script records the column labels joined with a bar. They are the labels of the fields
    // and not the column names of the query.
    QCOMPARE(shown.text, QStringLiteral("Código|Nome"));
    QVERIFY(shown.multiSelect);
    QCOMPARE(shown.preselectedKeys, (QStringList { "002", "005" }));
    // More than five rows were seen, so the dialog was offered the table and not just the two keys
    // already selected.
    QVERIFY(seen.size() > 5);
}

// No handler and no answers are set, and the script then answers as a user who cancels.
// PesquisaLista() has to return false and leave the caller's text as it was, since the caller
// still uses it afterwards.
void TestSelection::cancelKeepsTheSelection()
{
    QString selection = QStringLiteral("'001','017'");
    QVERIFY(!PesquisaLista(component<vcl::TDataSource>("dtsCliente_"), QStringLiteral("CDCLIENTE"),
        QStringLiteral("Cliente"), false, selection));
    QCOMPARE(selection, QStringLiteral("'001','017'"));
    QCOMPARE((*m_dialogs)->shown.first().text,
        QStringLiteral("Nr. Inscrição|Nome|Razão Social|País|Estado|Municipio|Endereço"));
}

// The compact list holds what the query gives, in its order, whether read by its own thread or
// through the query.
// Every client once, in the query's order, on both engines; the query itself keeps no more than
// its first rows, the reader having read the rest.
void TestSelection::listHoldsEveryClient()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    // init() has already shown the screen on SQLite. For another engine it is closed and shown
    // again on that engine's database, and the query is looked up only after that.
    if (engine != QLatin1StringView("sqlite")) {
        m_screen.close();
        QVERIFY(m_screen.show(dbtest::demoDatabase(engine).url()));
    }
    auto *query = component<TADOIBQuery>("qryCliente");
    std::unique_ptr<SelectionList> list = clients();
    QVERIFY(list->Error().isEmpty());
    QVERIFY(!list->Loading());
    // Reading the whole list must not fill the query's own row store: it still holds its first
    // window although the list has every row.
    QCOMPARE(query->Rows()->FetchedRows(), int(TADOIBDataSet::FirstWindow));

    QStringList keys, names;
    QSqlQuery direct(query->Connection()->Database());
    // The same SQL is run directly on the same connection and read to its end, which gives the
    // expected rows without passing through the list or its reader.
    QVERIFY2(direct.exec(query->SqlText()), qPrintable(direct.lastError().text()));
    // ColumnIndex() counts all the columns of the result, the hidden key included. The list's
    // model numbers the shown columns alone, which is why the same name is read below as column 2.
    const int key = query->Rows()->ColumnIndex(QStringLiteral("CDCLIENTE"));
    const int name = query->Rows()->ColumnIndex(QStringLiteral("NMRAZSOCCLIE"));
    while (direct.next()) {
        keys << direct.value(key).toString();
        names << direct.value(name).toString();
    }
    // A guard on the data: with more than 10,000 rows the list goes well beyond the first window,
    // and the row numbers probed below exist.
    QVERIFY(keys.size() > 10000);
    QCOMPARE(list->rowCount(), keys.size());
    for (int row = 0; row < list->rowCount(); ++row) {
        // Compared by hand so that a failure names the row and both keys; two lists of this size
        // that differ would otherwise be hard to place.
        if (list->Key(row) != keys.at(row))
            QFAIL(qPrintable(QStringLiteral("row %1: %2, not %3").arg(row).arg(list->Key(row), keys.at(row))));
    }
    // The pairs 31 and 32, and 1023 and 1024, lie on both sides of a power of two, where a list
    // held in blocks would go wrong first. The last row covers an end that fills no whole block.
    for (int row : { 0, 31, 32, 1023, 1024, 5000, int(keys.size()) - 1 })
        QCOMPARE(list->index(row, 2).data().toString(), names.at(row));
}

// Each row is a statement and the same statement with its outermost ORDER BY turned round. An
// empty text means that no reversal is given: a wrong one would show rows in the wrong place, or
// other rows, and an empty one just means reading forward to the end.
void TestSelection::reversedOrderBy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reversed");
    QTest::newRow("plain") << "SELECT A FROM T ORDER BY A"
                           << "SELECT A FROM T ORDER BY A DESC";
    // Both directions flip, and a missing one counts as ascending. The rewritten clause starts
    // with ORDER BY in capitals, while the text before it is kept letter for letter.
    QTest::newRow("asc, desc, lower case") << "select a, b from t order by a asc, b desc"
                                           << "select a, b from t ORDER BY a DESC, b ASC";
    // The place of the nulls flips along with the direction: A NULLS FIRST becomes A DESC NULLS
    // LAST. If it stayed FIRST, the nulls would lead in both orders and the reversed rows would
    // not be a mirror of the forward ones.
    QTest::newRow("nulls") << "SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST"
                           << "SELECT A FROM T ORDER BY A DESC NULLS LAST, B ASC NULLS FIRST";
    // Commas split the clause only outside parentheses and strings, so COALESCE(A, B, 'x,y') is
    // one term and 2 is the other. Splitting inside would put DESC among the arguments.
    QTest::newRow("commas inside a function") << "SELECT A FROM T ORDER BY COALESCE(A, B, 'x,y') DESC, 2"
                                              << "SELECT A FROM T ORDER BY COALESCE(A, B, 'x,y') ASC, 2 DESC";
    // The direction belongs after the collation, so DESC goes at the end of the term and not right
    // behind the column name.
    QTest::newRow("collation") << "SELECT A FROM T ORDER BY A COLLATE NOCASE"
                               << "SELECT A FROM T ORDER BY A COLLATE NOCASE DESC";
    QTest::newRow("string holding ORDER BY") << "SELECT 'ORDER BY X' FROM T ORDER BY A"
                                             << "SELECT 'ORDER BY X' FROM T ORDER BY A DESC";
    // The comments before the clause stay, with the line break that ends the second of them. The
    // one after the last term is dropped; a DESC written behind it would be part of the comment.
    QTest::newRow("comments, one at the end") << "SELECT A /* ORDER BY X */ FROM T -- ORDER BY Y\nORDER BY A -- last"
                                              << "SELECT A /* ORDER BY X */ FROM T -- ORDER BY Y\nORDER BY A DESC";
    QTest::newRow("semicolon") << "SELECT A FROM T ORDER BY A;"
                               << "SELECT A FROM T ORDER BY A DESC";
    // The inner order decides, together with its LIMIT, which five rows there are at all. Turning
    // it round would choose other rows, so just the outer clause changes.
    QTest::newRow("subquery's order kept")
        << "SELECT A FROM (SELECT A FROM T ORDER BY A DESC LIMIT 5) S ORDER BY A"
        << "SELECT A FROM (SELECT A FROM T ORDER BY A DESC LIMIT 5) S ORDER BY A DESC";
    // The ORDER BY inside OVER numbers the rows. It sits in parentheses and is left alone, or the
    // reversed statement would return other values.
    QTest::newRow("window's order kept") << "SELECT ROW_NUMBER() OVER (ORDER BY B) FROM T ORDER BY A DESC"
                                         << "SELECT ROW_NUMBER() OVER (ORDER BY B) FROM T ORDER BY A ASC";
    // Names in double quotes are not keywords, even when they spell ORDER and BY.
    QTest::newRow("quoted name") << "SELECT \"ORDER\" FROM T ORDER BY \"BY\""
                                 << "SELECT \"ORDER\" FROM T ORDER BY \"BY\" DESC";
    QTest::newRow("only a subquery's order") << "SELECT A FROM (SELECT A FROM T ORDER BY A) S"
                                             << "";
    QTest::newRow("no order") << "SELECT A FROM T"
                              << "";
    QTest::newRow("in a string only") << "SELECT 'x ORDER BY A' FROM T"
                                      << "";
    // With a limit, a reversed order returns different rows: out of 100, ORDER BY A LIMIT 10 gives
    // the first ten, and the same with DESC gives the last ten. OFFSET and FETCH in the next rows
    // have the same effect, so they are refused as well.
    QTest::newRow("limit after") << "SELECT A FROM T ORDER BY A LIMIT 10"
                                 << "";
    QTest::newRow("offset after") << "SELECT A FROM T ORDER BY A OFFSET 3"
                                  << "";
    QTest::newRow("fetch after") << "SELECT A FROM T ORDER BY A FETCH FIRST 3 ROWS ONLY"
                                 << "";
    QTest::newRow("for update after") << "SELECT A FROM T ORDER BY A FOR UPDATE"
                                      << "";
    // USING names a sort operator in place of ASC or DESC, so there is no direction word to flip.
    QTest::newRow("using") << "SELECT A FROM T ORDER BY A USING <"
                           << "";
    // A semicolon at the very end is dropped, but text behind it is another statement. It must not
    // be carried along into a query that is meant only to read rows.
    QTest::newRow("another statement after") << "SELECT A FROM T ORDER BY A; DELETE FROM T"
                                             << "";
    QTest::newRow("unbalanced") << "SELECT A FROM T ORDER BY A)"
                                << "";
    // From here on the statements are incomplete: a word missing, or a parenthesis, string,
    // comment or dollar quote still open at the end. Appending DESC to such a text would place it
    // inside the open part, so they give an empty result.
    QTest::newRow("NULLS without FIRST or LAST") << "SELECT A FROM T ORDER BY A NULLS, B" << "";
    QTest::newRow("a parenthesis left open") << "SELECT A FROM T ORDER BY upper(A" << "";
    QTest::newRow("ends inside a string") << "SELECT A FROM T ORDER BY A, 'x" << "";
    QTest::newRow("ends inside a comment") << "SELECT A FROM T ORDER BY A /* B" << "";
    QTest::newRow("ends inside a dollar quote") << "SELECT A FROM T ORDER BY A, $q$ B" << "";
}

void TestSelection::reversedOrderBy()
{
    QFETCH(QString, sql);
    QFETCH(QString, reversed);
    QCOMPARE(vcl::ReversedOrderBy(sql), reversed);
}

namespace {

// A table T of `rows` keys whose list reads slowly, a row at a time, and fast from its end.
std::unique_ptr<dbtest::TestDatabase> slowTable(const QString &engine, int rows)
{
    // S has no index, so counting through it costs a scan of its 2,500 rows for each row of T. For
    // 20,000 rows that makes 50 million steps, slow enough for a test to act during the read,
    // while a few hundred rows from the end are quick.
    auto db = std::make_unique<dbtest::TestDatabase>(engine);
    const bool sqlite = engine == QLatin1StringView("sqlite");
    // Each row counts through S: thousands of steps a row forward, a few hundred rows from the end.
    const QString series = sqlite
        ? QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1) SELECT n FROM g")
        : QStringLiteral("SELECT n FROM generate_series(1, %1) AS g(n)");
    // Keys are padded to six digits so that their order as text is their order as numbers:
    // '000002' sorts before '000010', where '2' would sort after '10'. Tests can then work out a
    // key from its row number.
    const QString key = sqlite ? QStringLiteral("printf('%06d', n)") : QStringLiteral("to_char(n, 'FM000000')");
    dbtest::run(db->url(),
        { QStringLiteral("CREATE TABLE T (K VARCHAR(6) PRIMARY KEY, N VARCHAR(20), L INTEGER)"),
            QStringLiteral("CREATE TABLE S (V INTEGER)"),
            QStringLiteral("INSERT INTO T (K, N, L) SELECT %1, 'nome ' || n, n % 2500 FROM (%2) AS g")
                .arg(key, series.arg(rows)),
            QStringLiteral("INSERT INTO S (V) SELECT n FROM (%1) AS g").arg(series.arg(2500)) });
    // Gives PostgreSQL's planner the true table sizes straight after the bulk insert, so that the
    // plan does not depend on when the server gathers them by itself.
    if (!sqlite)
        dbtest::run(db->url(), { QStringLiteral("ANALYZE T"), QStringLiteral("ANALYZE S") });
    return db;
}

// The slow table's list, open as the dialog gets it: the rows before the last still to be read.
// `beforeOpen` runs on the database before the list starts reading.
struct SlowList
{
    // The database is filled first, in the initializer list. The hook then runs before the query
    // is opened, so what it sets up on the server is in place before the reader sends its first
    // statement.
    SlowList(const QString &engine, int rows,
        const QString &sql
        = QStringLiteral("SELECT K, N, (SELECT count(*) FROM S WHERE S.V <= T.L) AS C FROM T ORDER BY K"),
        const std::function<void(const QString &url)> &beforeOpen = {})
        : db(slowTable(engine, rows))
    {
        if (beforeOpen)
            beforeOpen(db->url());
        connection.SetConnectionString(db->url());
        query.SetADOConnection(&connection);
        query.SQL()->SetStrings({ sql });
        query.Open();
        // The read starts here. It runs on while the constructor returns, so a test has to check
        // Loading() before it relies on catching the list halfway.
        list = std::make_unique<SelectionList>(query.Rows(), QStringLiteral("K"));
    }

    // The order of the members is the order of use. They are destroyed in reverse: the list with
    // its reader first, then the query, the connection, and the database last.
    std::unique_ptr<dbtest::TestDatabase> db;
    TADOConnection connection;
    TADOIBQuery query;
    std::unique_ptr<SelectionList> list;
};

} // namespace

// End while the rows before the last are still being read: the true last rows show at once,
// after a row saying the middle is loading; marks made there and the current row keep their
// keys when the read completes, and OK answers in the list's order.
void TestSelection::endWhileLoadingShowsTheLastRows()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const int total = 20000;
    SlowList slow(engine, total);
    TADOConnection &connection = slow.connection;
    QStringList lastKeys;
    {
        // Read backwards with a limit of 2 and put in front one by one, so lastKeys ends up in
        // list order: 019999, then 020000. The block ends this query before the dialog opens.
        QSqlQuery direct(connection.Database());
        QVERIFY(direct.exec(QStringLiteral("SELECT K FROM T ORDER BY K DESC LIMIT 2")));
        while (direct.next())
            lastKeys.prepend(direct.value(0).toString());
    }
    QCOMPARE(lastKeys.size(), 2);
    SelectionList &list = *slow.list;
    // The whole test depends on this: if the read had already ended, End would go to an ordinary
    // last row and nothing below would be shown to work.
    QVERIFY(list.Loading());
    vcl::PickRequest request;
    request.title = QStringLiteral("Linhas");
    request.multiSelect = true;
    request.list = &list;
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTableView *view = dialog.view();
    const QString firstKey = list.Key(0);
    // A mark is made on the first row before the last rows appear, so that the final answer has to
    // combine a row from each end.
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(dialog.isMarked(0));

    QTest::keyClick(dialog.filterEdit(), Qt::Key_End);
    // The dialog shows more rows than the list has read only while the last rows are shown apart:
    // the rows read, one row saying that it is loading, then the last ones.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.shownRows() > list.rowCount(), 10000);
    QVERIFY2(list.Loading(), "the last rows came only after every row");
    const int last = dialog.shownRows() - 1;
    QCOMPARE(view->currentIndex().row(), last);
    QCOMPARE(view->model()->index(last, 0).data().toString(), lastKeys.at(1));
    QCOMPARE(view->model()->index(last - 1, 0).data().toString(), lastKeys.at(0));
    // With n rows read, rows 0 to n - 1 are those, row n is the loading row and TailLimit rows
    // follow. The last is then row n + TailLimit, and going back TailLimit from it lands on the
    // loading row.
    QCOMPARE(
        view->model()->index(last - SelectionList::TailLimit, 0).data().toString(), QStringLiteral("Carregando..."));
    // The loading row stands for no record, so it must not be selectable: a pick there would have
    // no key to answer.
    QVERIFY(!(view->model()->flags(view->model()->index(last - SelectionList::TailLimit, 0)) & Qt::ItemIsSelectable));

    // The last row and the one before it marked; the one before stays current.
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(view->model()->index(last - 1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Three marks: the first row, the last row and the one before it. The two at the end count at
    // once, although the list itself has not reached them.
    QCOMPARE(dialog.markedCount(), 3);
    // Just the beginning is compared, since the total behind it is not settled while rows are
    // still arriving.
    QVERIFY(dialog.countLabel()->text().startsWith(QStringLiteral("3 de ")));
    QVERIFY(list.Loading());

    // Rows arriving above the last rows leave the user where they are reading.
    const int readBefore = list.rowCount();
    // The second half of the condition keeps the wait from running to its limit when the read ends
    // before another block is noticed.
    QTRY_VERIFY_WITH_TIMEOUT(list.rowCount() > readBefore || !list.Loading(), 30000);
    // Lets the event loop deliver the scroll and layout events that follow the new rows, so that
    // the position checked next is the settled one.
    QTest::qWait(50);
    QVERIFY2(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()),
        "the current row drifted out of sight");

    QTRY_VERIFY_WITH_TIMEOUT(!list.Loading(), 60000);
    QCOMPARE(list.rowCount(), total);
    // Exactly the total: the loading row is gone, and the rows that were shown apart have become
    // the list's own rows instead of standing there twice.
    QCOMPARE(dialog.shownRows(), total);
    // The row number in the view has changed since the key was pressed, because the middle was
    // filled in. What has to stay the same is the key under the current row, 019999.
    QCOMPARE(list.Key(dialog.listRow(view->currentIndex().row())), lastKeys.at(0));
    QCOMPARE(dialog.markedCount(), 3);
    QVERIFY(dialog.isMarked(total - 1));
    QVERIFY(dialog.isMarked(total - 2));
    // The marks were made in the order first, last, last but one. The answer comes in list order,
    // 019999 before 020000.
    QCOMPARE(keysInOrder(dialog), QStringList({ firstKey, lastKeys.at(0), lastKeys.at(1) }));
}

// The scroll bar dragged to the bottom while rows arrive shows the last rows too; "Todos" marks
// them with every other row, those still to arrive included.
void TestSelection::scrollToTheBottomShowsTheLastRowsAndAllMarksThem()
{
    const int total = 20000;
    SlowList slow(QStringLiteral("sqlite"), total);
    SelectionList &list = *slow.list;
    vcl::PickRequest request;
    request.title = QStringLiteral("Linhas");
    request.multiSelect = true;
    request.list = &list;
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTableView *view = dialog.view();
    // Scrolling moves the view and not the current row, unlike End. The number is kept to check
    // that later.
    const int currentBefore = view->currentIndex().row();

    // Goes through the scroll bar's own action, as a user's move to the end does, and does not set
    // the value directly.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.shownRows() > list.rowCount(), 10000);
    QVERIFY(list.Loading());
    // Retried, because the maximum grows with the rows: the bar has to follow to the new end and
    // not stay at the value that was the end before.
    QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QCOMPARE(view->currentIndex().row(), currentBefore);
    const int last = dialog.shownRows() - 1;
    // The key expected on the last row is its number padded to six digits, 020000 for 20,000 rows.
    QCOMPARE(view->model()->index(last, 0).data().toString(), QStringLiteral("%1").arg(total, 6, 10, QLatin1Char('0')));

    // The read may have ended meanwhile on a busy machine: then the list is whole already.
    const bool tailShown = dialog.shownRows() > list.rowCount();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("all")), Qt::LeftButton);
    QCOMPARE(view->model()->index(last, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // While the last rows are shown apart, the count is the rows read plus TailLimit; the loading
    // row is not counted. If the read has ended by then, it is the full 20,000.
    QCOMPARE(dialog.markedCount(), tailShown ? list.rowCount() + SelectionList::TailLimit : total);
    QTRY_VERIFY_WITH_TIMEOUT(!list.Loading(), 60000);
    // The rows that came after the click arrived marked. Those shown apart are counted once,
    // although the list has now read them as well.
    QCOMPARE(dialog.markedCount(), total);
    QCOMPARE(dialog.pickedRows().size(), total);
}

// With one row to pick, Enter on a last row read apart answers that row of the list.
void TestSelection::singlePickTakesALastRowReadApart()
{
    SlowList slow(QStringLiteral("sqlite"), 20000);
    SelectionList &list = *slow.list;
    vcl::PickRequest request;
    request.title = QStringLiteral("Linha");
    request.list = &list;
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.shownRows() > list.rowCount(), 10000);
    // End makes 020000 the current row and Up moves to 019999, both from the rows read apart.
    // Enter then has to answer with a row number of the list, which is looked up in the list
    // below.
    QTest::keyClick(dialog.view(), Qt::Key_Up);
    QTest::keyClick(dialog.view(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRows().size(), 1);
    QCOMPARE(list.Key(dialog.pickedRows().at(0)), QStringLiteral("019999"));
}

// The server ends the reader's session in the middle of the read: the list keeps the rows read
// and the dialog says what happened and what to do.
void TestSelection::lostServerWhileReadingSaysSo()
{
    // Needs an engine with a server session that can be ended from outside; SQLite runs inside the
    // process and has none.
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    SlowList slow(QStringLiteral("postgresql"), 20000);
    SelectionList &list = *slow.list;
    vcl::PickRequest request;
    request.title = QStringLiteral("Linhas");
    request.multiSelect = true;
    request.list = &list;
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(list.Loading());
    // The reader's own session is there once its first rows are: then it is ended.
    const int held = list.rowCount();
    QTRY_VERIFY_WITH_TIMEOUT(list.rowCount() > held, 30000);
    QVERIFY(list.Loading());

    // A connection of its own, since the statement ends all the other sessions on this database,
    // the one that opened the query included. The database name keeps it away from other
    // databases, and the pid condition spares the session that runs it.
    TADOConnection killer;
    killer.SetConnectionString(slow.db->url());
    QSqlQuery q(killer.Database());
    QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = "
                                  "current_database() AND pid <> pg_backend_pid()")));
    QTRY_VERIFY_WITH_TIMEOUT(!list.Loading(), 30000);
    // The read counts as ended, but with an error text and fewer rows than the table has. Without
    // the error a cut list would look like a complete one.
    QVERIFY(!list.Error().isEmpty());
    QVERIFY(list.rowCount() < 20000);
    QVERIFY2(dialog.statusLabel()->text().startsWith(QStringLiteral("A leitura da lista parou antes do fim")),
        qPrintable(dialog.statusLabel()->text()));
    QVERIFY(dialog.statusLabel()->text().contains(QStringLiteral("feche-a e abra-a de novo")));
    // No loading row remains after the failure: the dialog shows just the rows that were read, and
    // these can still be used.
    QCOMPARE(dialog.shownRows(), list.rowCount());
}

// A list closed while its reader waits on the server for a block does not wait for the block:
// the server cancels the statement, and closing returns while the block could not have ended.
void TestSelection::closingWhileABlockIsReadCancelsIt()
{
    DBTEST_REQUIRE_ENGINE(QStringLiteral("postgresql"));
    // The rows after the first 3,000 wait for a lock this test holds for as long as it runs.
    TADOConnection holder;
    // The result is stored and checked after the SlowList is built, because a QVERIFY inside the
    // lambda would return from the lambda alone and the test would carry on.
    bool held = false;
    // The database exists only once SlowList has created it, so the holder connects from the hook.
    // An advisory lock taken this way belongs to the session and lasts until it is released or the
    // session ends.
    auto hold = [&](const QString &url) {
        holder.SetConnectionString(url);
        QSqlQuery lock(holder.Database());
        held = lock.exec(QStringLiteral("SELECT pg_advisory_lock(7316)"));
    };
    // The first branch gives 3,000 rows freely. In the second, a row is returned after a shared
    // lock on the same number, which cannot be granted while the holder has it exclusively. The
    // reader thus gets its first rows and then hangs on the server.
    SlowList slow(QStringLiteral("postgresql"), 20000,
        QStringLiteral("SELECT K, N FROM T WHERE K <= '003000' UNION ALL "
                       "SELECT K, N FROM T WHERE K > '003000' AND pg_advisory_lock_shared(7316) IS NOT NULL"),
        hold);
    QVERIFY(held);
    // Counts the sessions of this database that wait for a lock inside a FETCH. A failed query
    // gives -1, which matches neither the 1 nor the 0 expected below, so an error cannot pass for
    // an answer.
    auto fetchesWaiting = [&holder] {
        QSqlQuery activity(holder.Database());
        if (!activity.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND wait_event_type = 'Lock' AND query LIKE 'FETCH%'"))
            || !activity.next())
            return -1;
        return activity.value(0).toInt();
    };
    // The list may be closed only once its reader is really waiting on the server; closing it
    // earlier would not exercise the cancelling.
    QTRY_COMPARE_WITH_TIMEOUT(fetchesWaiting(), 1, 30000);
    QVERIFY(slow.list->Loading());

    // Destroys the list while the lock is still held. If closing waited for the block, it would
    // not come back, since the lock is not released before the test ends.
    slow.list.reset();
    // Checked once, without a retry: the statement has to be gone from the server by the time the
    // destructor returns.
    QCOMPARE(fetchesWaiting(), 0);
    // Shows that the holder still has its lock, so the waiting statement was cancelled and did not
    // simply finish. The lock's number appears in objid because it fits into the low half of the
    // key.
    QSqlQuery lock(holder.Database());
    QVERIFY(lock.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 7316 "
                                     "AND granted AND pid = pg_backend_pid()")));
    QVERIFY(lock.next());
    QCOMPARE(lock.value(0).toInt(), 1);
}

void TestSelection::typingFiltersAndSpaceMarks()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.title = QStringLiteral("Cliente");
    request.multiSelect = true;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The dialog opens with the focus in the filter, so a user can type at once. The steps below
    // start from there.
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    const int all = dialog.shownRows();
    QCOMPARE(all, list->rowCount());

    // One client's registration number, typed without its accents or case.
    const QString target = list->index(4321, 0).data().toString();
    QTest::keyClicks(dialog.filterEdit(), target);
    // The search runs beside the event loop, and the rows shown are those of this text only when
    // it is over.
    QTRY_VERIFY(!dialog.searching());
    QVERIFY(dialog.shownRows() >= 1);
    QVERIFY(dialog.shownRows() < all);
    for (int r = 0; r < dialog.shownRows(); ++r)
        QVERIFY(list->index(dialog.listRow(r), 0).data().toString().contains(target));

    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dialog.view());
    // isMarked() takes a row of the list, while the current index is a row of the filtered view.
    // listRow() translates; without it, row 0 of the view would be taken for the first client.
    const int row = dialog.listRow(dialog.view()->currentIndex().row());
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(dialog.isMarked(row));
    // The first number is set against all the rows of the list, not against the rows found; those
    // are given after the dot.
    QCOMPARE(dialog.countLabel()->text(),
        QStringLiteral("1 de %L1 marcados · %2").arg(all).arg(found(dialog.shownRows())));
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(!dialog.isMarked(row));

    // Typing in the list goes on in the filter; accents and case do not matter.
    const QString city = QStringLiteral("são paulo");
    dialog.filterEdit()->clear();
    dialog.view()->setFocus();
    QTest::keyClicks(dialog.view(), QStringLiteral("S"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("AO PAULO"));
    // The S was typed while the list had the focus. It has to arrive in the filter and not just
    // move the focus there, or the text would begin with "AO".
    QCOMPARE(dialog.filterEdit()->text(), QStringLiteral("SAO PAULO"));
    QTRY_VERIFY(!dialog.searching());
    QVERIFY(dialog.shownRows() > 1);
    QVERIFY(dialog.shownRows() < all);
    // Column 5 is the town. The row found is spelled "são paulo", with the accent that the typed
    // text lacks.
    QVERIFY(list->index(dialog.listRow(0), 5).data().toString().toLower().contains(city));
    QCOMPARE(dialog.countLabel()->text(),
        QStringLiteral("0 de %L1 marcados · %L2 linhas encontradas").arg(all).arg(dialog.shownRows()));

    // Down from the filter stops on the first match, which is highlighted: Space marks that one.
    QCOMPARE(dialog.view()->currentIndex().row(), 0);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dialog.view());
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(dialog.isMarked(dialog.listRow(0)));
    QVERIFY(!dialog.isMarked(dialog.listRow(1)));
    // The mark goes to the second match only after another Down, so reaching the list does not
    // skip a row.
    QTest::keyClick(dialog.view(), Qt::Key_Down);
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(dialog.isMarked(dialog.listRow(1)));
}

// A double-click picks a row when one is picked, and toggles its mark when several are.
void TestSelection::doubleClick_data()
{
    QTest::addColumn<bool>("multi");
    QTest::newRow("one to pick") << false;
    QTest::newRow("several to pick") << true;
}

void TestSelection::doubleClick()
{
    QFETCH(bool, multi);
    std::unique_ptr<SelectionList> list = clients();
    std::unique_ptr<vcl::PickDialog> shown = showDialog(list.get(), multi);
    vcl::PickDialog &dialog = *shown;
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // With several to pick the label counts marks, with one to pick it counts rows, since there is
    // nothing to mark.
    QCOMPARE(dialog.countLabel()->text(), multi ? QStringLiteral("0 de %L1 marcados").arg(list->rowCount())
                                                : QStringLiteral("%L1 linhas").arg(list->rowCount()));
    auto doubleClickRow = [&](int viewRow) {
        // On a name, away from the check box, which takes clicks of its own.
        const QRect cell = dialog.view()->visualRect(dialog.view()->model()->index(viewRow, 1));
        // As a mouse sends it: a click, then the second press as a double-click, then its release.
        QWidget *viewport = dialog.view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
    };
    doubleClickRow(3);
    if (!multi) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.pickedRows(), QList<int> { dialog.listRow(3) });
        return;
    }
    QVERIFY(dialog.isVisible());
    // Exactly this row is marked. The plain click that comes first must not toggle it on its own,
    // or the two toggles would cancel out.
    QCOMPARE(keysInOrder(dialog), QStringList { list->Key(dialog.listRow(3)) });
    // Row 5 is marked and row 3, marked before, is cleared, which leaves row 5 alone. The dialog
    // stays open throughout.
    doubleClickRow(5);
    doubleClickRow(3);
    QCOMPARE(keysInOrder(dialog), QStringList { list->Key(dialog.listRow(5)) });
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("1 de %L1 marcados").arg(list->rowCount()));
}

// The branch list: one row found is one "linha".
void TestSelection::singlePickCountsItsRows()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    // The dialog is not shown here: the filter and the count label work without a window.
    dialog.filterEdit()->setText(list->index(4321, 0).data().toString());
    QTRY_VERIFY(!dialog.searching());
    QCOMPARE(dialog.shownRows(), 1);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("1 linha encontrada"));
}

// The expected text is what both the rows and the typed words are reduced to before they are
// compared. A character that folds wrongly makes its rows impossible to find.
void TestSelection::foldIgnoresCaseAndAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Long enough for the eight-byte path, with the letters next to A-Z that must stay.
    QTest::newRow("ascii") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ @[`{ 0123456789"
                           << "abcdefghijklmnopqrstuvwxyz @[`{ 0123456789";
    QTest::newRow("accents amid ascii") << "JOSÉ DA CONCEIÇÃO ARAÚJO LTDA, SÃO JOÃO DEL-REI"
                                        << "jose da conceicao araujo ltda, sao joao del-rei";
    // Seven ASCII letters come before Ã, which takes two bytes in UTF-8. It therefore begins in
    // the eighth byte and ends in the ninth, across the border of an eight-byte step.
    QTest::newRow("accent at a boundary") << "ABCDEFGÃO"
                                          << "abcdefgao";
    // Ó and D are folded, but Ł and Ź stay as they are, capitals included. Such letters are found
    // only when typed exactly so.
    QTest::newRow("other scripts kept") << "ŁÓDŹ Ω €"
                                        << "ŁodŹ Ω €";
}

void TestSelection::foldIgnoresCaseAndAccents()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    // fold() works on UTF-8 bytes, and its output can be shorter than its input: É takes two bytes
    // and becomes a one-byte e.
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    vcl::PickMatcher::fold(utf8.constData(), size_t(utf8.size()), out);
    QCOMPARE(QString::fromStdString(out), folded);
}

// Typing on while a search of the whole list runs on other threads: the rows shown are those
// a row-by-row check finds, in the list's order, each once; the hidden key is not searched.
void TestSelection::searchInterruptedByKeysFindsTheRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from"); // 1: a row's registration number; 2: a row's hidden key
    QTest::newRow("one number") << QString() << 1;
    QTest::newRow("a hidden key") << QString() << 2;
    QTest::newRow("city without accents") << "SAO PAULO" << 0;
    // The two words are separated by two blanks. A row matches when it has both, and they may be
    // in different columns.
    QTest::newRow("words in any column") << "paulo  ltda" << 0;
    QTest::newRow("nothing") << "zzzz-nenhum" << 0;
}

void TestSelection::searchInterruptedByKeysFindsTheRows()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    std::unique_ptr<SelectionList> list = clients();
    // Taken near the end of the list, so the search has to get through nearly all the rows before
    // it meets this one.
    const int source = list->rowCount() - 3;
    if (from == 1)
        text = list->index(source, 0).data().toString();
    else if (from == 2)
        text = list->Key(source);
    vcl::PickRequest request;
    request.title = QStringLiteral("Cliente");
    request.multiSelect = true;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Every key but the last starts a search the next key drops.
    QTest::keyClicks(dialog.filterEdit(), text);
    QTRY_VERIFY(!dialog.searching());

    // The expected rows come from one plain pass over the list with the same matcher. Comparing
    // whole lists catches a missing row, a row found twice and a wrong order, which are the likely
    // errors when several threads share the work.
    const vcl::PickMatcher matcher(text);
    QList<int> expected;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->Matches(row, matcher))
            expected << row;
    }
    QList<int> shown;
    for (int r = 0; r < dialog.shownRows(); ++r)
        shown << dialog.listRow(r);
    QCOMPARE(shown, expected);
    // Guards against comparing nothing with nothing: a registration number taken from the list,
    // and the city, must find at least one row. The other texts may rightly find none.
    if (from == 1 || text.startsWith(u'S'))
        QVERIFY(!shown.isEmpty());
}

// End pressed while the rows are still being read goes to the last row read so far and stays on
// the last row as more arrive; moving away stops that.
void TestSelection::endWhileLoadingLandsOnTheLastRow()
{
    // The process number in the name keeps runs at the same time from using the same file. A file
    // left behind under that name is removed before the new one is filled.
    const QString path
        = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
              .filePath(QStringLiteral("selection-end-%1.sqlite").arg(QCoreApplication::applicationPid()));
    QFile::remove(path);
    {
        // A database file of its own, read by the list's reader thread.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery fill(db);
        QVERIFY(fill.exec(QStringLiteral("CREATE TABLE T (K TEXT, N TEXT)")));
        QVERIFY(
            fill.exec(QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 200000) "
                                     "INSERT INTO T SELECT printf('%06d', n), 'nome ' || n FROM g")));
        // Releases the statement before the connection is closed. The block then destroys both
        // objects, because removeDatabase() must not be called while any of them still uses the
        // connection.
        fill = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // Declared before the connection, the query and the list, so it runs after they are destroyed
    // and the file is no longer open when it is removed.
    auto cleanupFile = qScopeGuard([&] { QFile::remove(path); });
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("sqlite:") + path);
    TADOIBQuery query;
    query.SetADOConnection(&connection);
    query.SQL()->SetStrings({ QStringLiteral("SELECT K, N FROM T ORDER BY K") });
    query.Open();
    SelectionList list(query.Rows(), QStringLiteral("K"));
    QVERIFY(list.Loading());
    vcl::PickRequest request;
    request.title = QStringLiteral("Linhas");
    request.multiSelect = true;
    request.list = &list;
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(dialog.filterEdit(), Qt::Key_End);
    QVERIFY(list.Loading());
    // The last row shown at this moment, whatever the reader has got to. The same check after the
    // read is made against row 199999, so the current row has moved along with the end.
    QCOMPARE(dialog.view()->currentIndex().row(), dialog.shownRows() - 1);
    QVERIFY(dialog.statusLabel()->text().startsWith(QStringLiteral("Carregando...")));
    QTRY_VERIFY_WITH_TIMEOUT(!list.Loading(), 30000);
    QCOMPARE(list.rowCount(), 200000);
    QCOMPARE(dialog.view()->currentIndex().row(), 199999);
    QCOMPARE(list.Key(dialog.listRow(199999)), QStringLiteral("200000"));
    QVERIFY(dialog.statusLabel()->text().isEmpty());
}

void TestSelection::markedRowsOpenFirst()
{
    std::unique_ptr<SelectionList> list = clients();
    const QString late = list->Key(list->rowCount() - 1);
    const QString early = list->Key(3);
    vcl::PickRequest request;
    request.multiSelect = true;
    request.list = list.get();
    // Given out of order and with a key the list does not have. The unknown one is passed over
    // without a mark, which leaves a count of 2.
    request.preselectedKeys = { late, early, QStringLiteral("NO SUCH CLIENT") };
    vcl::PickDialog dialog(request);
    QCOMPARE(dialog.markedCount(), 2);
    // The marked rows are moved to the top in list order, so `early` comes before `late` although
    // it was asked for second. The rest follow from row 0 of the list, and the number of rows
    // shown stays the same.
    QCOMPARE(list->Key(dialog.listRow(0)), early);
    QCOMPARE(list->Key(dialog.listRow(1)), late);
    QCOMPARE(list->Key(dialog.listRow(2)), list->Key(0));
    QCOMPARE(dialog.shownRows(), list->rowCount());
    // The answer follows the list: the rows listed first come first.
    QCOMPARE(keysInOrder(dialog), (QStringList { early, late }));
}

// "Inverter" while rows still arrive: a row selected on opening that comes later arrives
// unmarked, every other row marked.
void TestSelection::invertWhileLoadingInvertsTheSelectionToCome()
{
    const int total = 20000;
    SlowList slow(QStringLiteral("sqlite"), total);
    SelectionList &list = *slow.list;
    // Key 019000 lies 1,000 rows before the end, far from the rows read first, so it is still to
    // come when the button is pressed.
    const QString late = QStringLiteral("%1").arg(total - 1000, 6, 10, QLatin1Char('0'));
    vcl::PickRequest request;
    request.title = QStringLiteral("Linhas");
    request.multiSelect = true;
    request.list = &list;
    request.preselectedKeys = { late };
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(list.Loading());
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("invert")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!list.Loading(), 60000);
    // All the rows but one: 19,999. The inversion has to be remembered for rows that arrive later,
    // and applied to the preselected key as well.
    QCOMPARE(dialog.markedCount(), total - 1);
    QStringList picked;
    for (int row : dialog.pickedRows())
        picked << list.Key(row);
    QCOMPARE(picked.size(), total - 1);
    QVERIFY(!picked.contains(late));
}

void TestSelection::allNoneInvert()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.multiSelect = true;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    const int all = list->rowCount();
    dialog.findChild<QPushButton *>(QStringLiteral("all"))->click();
    QCOMPARE(dialog.markedCount(), all);
    // One arg() fills both places, as %L1 stands there twice and the two numbers are equal when
    // everything is marked.
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("%L1 de %L1 marcados").arg(all));
    dialog.findChild<QPushButton *>(QStringLiteral("none"))->click();
    QCOMPARE(dialog.markedCount(), 0);

    // On a filtered list the buttons act on the rows shown.
    dialog.filterEdit()->setText(list->index(10, 0).data().toString());
    QTRY_VERIFY(!dialog.searching());
    const int shown = dialog.shownRows();
    QVERIFY(shown >= 1 && shown < all);
    // Nothing is marked before this, so inverting marks just the rows found, and the hidden rows
    // stay as they were.
    dialog.findChild<QPushButton *>(QStringLiteral("invert"))->click();
    QCOMPARE(dialog.markedCount(), shown);
    dialog.filterEdit()->clear();
    // Pressed right after the filter is cleared, without a wait, so the full list has to be back
    // at once. The marked rows become unmarked and the others marked, which gives all - shown.
    dialog.findChild<QPushButton *>(QStringLiteral("invert"))->click();
    QCOMPARE(dialog.markedCount(), all - shown);
}

// A column pasted from a spreadsheet: one code a line, other cells after a tab. The codes may be
// the keys or what a shown column holds, the registration numbers the user sees.
void TestSelection::pastedCodesAreMarked_data()
{
    // A negative row number counts from the end, so -2 is the last row but one. This lets a data
    // row name a late row without knowing how many clients there are.
    QTest::addColumn<int>("column"); // -1: the key
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QString>("message");
    // The known and the unknown codes have their own numbers, and each part of the message takes
    // singular or plural by itself: here 2 marked, but 1 "não está".
    QTest::newRow("keys, one unknown") << -1 << QList<int> { 7, -2 } << QStringList { "NAO EXISTE" }
                                       << "2 códigos colados marcados. 1 não está na lista: NAO EXISTE";
    QTest::newRow("keys, all known") << -1 << QList<int> { 3, 9, 12 } << QStringList {}
                                     << "3 códigos colados marcados.";
    QTest::newRow("registration numbers") << 0 << QList<int> { 7, -2 } << QStringList { "999", "998" }
                                          << "2 códigos colados marcados. 2 não estão na lista: 999, 998";
    QTest::newRow("one registration number") << 0 << QList<int> { 40 } << QStringList { "999" }
                                             << "1 código colado marcado. 1 não está na lista: 999";
    // When nothing is known the message has a wording of its own and does not speak of 0 codes
    // marked.
    QTest::newRow("nothing known") << 0 << QList<int> {} << QStringList { "1", "2" }
                                   << "Nenhum código colado está na lista: 1, 2";
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QStringLiteral("X%1").arg(i);
    // The message names the first ten unknown codes and counts the rest: of 12, X1 to X10 are
    // written out and "e mais 2" follows.
    QTest::newRow("many unknown, in a narrow dialog")
        << -1 << QList<int> { 5 } << many
        << "1 código colado marcado. 12 não estão na lista: X1, X2, X3, X4, X5, X6, X7, X8, X9, X10 e mais 2";
}

void TestSelection::pastedCodesAreMarked()
{
    QFETCH(int, column);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, unknown);
    QFETCH(QString, message);
    std::unique_ptr<SelectionList> list = clients();
    std::unique_ptr<vcl::PickDialog> shown = showDialog(list.get(), true);
    vcl::PickDialog &dialog = *shown;
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The dialog is set to its smallest width, where a long message is hardest to fit. The number
    // is kept to check that the message does not widen the dialog.
    const int narrow = dialog.minimumSizeHint().width();
    dialog.resize(narrow, dialog.height());

    QString pasted;
    QStringList keys;
    // By reference, so that a row counted from the end is replaced by its real number before its
    // text is fetched.
    for (int &row : rows) {
        if (row < 0)
            row += list->rowCount();
        // Each line gets a second cell after a tab and a Windows line end. Neither may become part
        // of the code, or no row would match.
        pasted += (column < 0 ? list->Key(row) : list->index(row, column).data().toString())
            + QStringLiteral("\tx\r\n");
        keys << list->Key(row);
    }
    for (const QString &code : unknown)
        pasted += code + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_V, Qt::ControlModifier);
    // A paste of several lines is taken as a list of codes and does not reach the filter, which
    // would otherwise hide the rows just marked.
    QVERIFY(dialog.filterEdit()->text().isEmpty());
    QCOMPARE(dialog.markedCount(), rows.size());
    // The data rows are given in list order, so the keys collected above can be compared directly
    // with the answer.
    QCOMPARE(keysInOrder(dialog), keys);
    QLabel *status = dialog.statusLabel();
    QCOMPARE(status->text(), message);

    // The message is read whole, wrapped in the dialog as narrow as it was: the label, as laid
    // out, holds every line of it.
    dialog.layout()->activate();
    QCOMPARE(dialog.width(), narrow);
    // Measures the height the text needs when it is wrapped at the label's width; the large height
    // merely sets no limit. The label must be at least that big, or its last lines would be cut
    // off.
    const QRect needed = status->fontMetrics().boundingRect(
        QRect(0, 0, status->width(), 100000), Qt::TextWordWrap | Qt::AlignRight, status->text());
    QVERIFY2(needed.width() <= status->width() && needed.height() <= status->height(),
        qPrintable(QStringLiteral("%1x%2 in %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(status->width())
                .arg(status->height())));
}

// The counterpart of pastedCodesAreMarked(): a text without a line break is ordinary input for the
// filter. It stays there and marks nothing.
void TestSelection::singleLinePasteFilters()
{
    std::unique_ptr<SelectionList> list = clients();
    std::unique_ptr<vcl::PickDialog> shown = showDialog(list.get(), true);
    vcl::PickDialog &dialog = *shown;
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QGuiApplication::clipboard()->setText(QStringLiteral("Silva"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.filterEdit()->text(), QStringLiteral("Silva"));
    QCOMPARE(dialog.markedCount(), 0);
}

void TestSelection::escapeCancelsEnterConfirms()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.multiSelect = true;
    request.list = list.get();
    // A fresh dialog for each way out, on the same request and list, so the mark of the first
    // round cannot show up in the second.
    for (const bool confirm : { true, false }) {
        vcl::PickDialog dialog(request);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.filterEdit(), Qt::Key_End);
        QCOMPARE(dialog.view()->currentIndex().row(), list->rowCount() - 1);
        QTest::keyClick(dialog.view(), Qt::Key_Space);
        QTest::keyClick(dialog.view(), confirm ? Qt::Key_Return : Qt::Key_Escape);
        QCOMPARE(dialog.result(), confirm ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // The mark is still reported after Escape. Whoever opens the dialog has to look at
        // result() before using the rows picked.
        QCOMPARE(keysInOrder(dialog), QStringList { list->Key(list->rowCount() - 1) });
    }
}

// The Qt service opens the real dialog: a queued step drives the modal window with keys.
void TestSelection::realDialogThroughPesquisaLista()
{
    // Takes the scripted service out, so that the real one is used, and keeps it. The guard puts
    // it back even when a check ends the test early; the later tests depend on it.
    auto previous = vcl::DialogService::install(nullptr);
    auto restore = qScopeGuard([&] { vcl::DialogService::install(std::move(previous)); });
    QString selection = QStringLiteral("'005'");
    bool driven = false;
    // PesquisaLista() does not return until its dialog is closed. The step is queued first and
    // then runs in the dialog's own event loop, with the window already waiting for input.
    QTimer::singleShot(0, [&] {
        QWidget *modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        auto *dialog = qobject_cast<vcl::PickDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tipo de Evento"));
        // 005 is on the first row because it came in selected. That is what makes the two Down
        // keys below land on 005 and then on 001.
        QCOMPARE(dialog->list()->Key(dialog->listRow(0)), QStringLiteral("005"));
        QTest::keyClick(dialog->filterEdit(), Qt::Key_Down); // into the list, on "005"
        QTest::keyClick(dialog->view(), Qt::Key_Down); // "001"
        QTest::keyClick(dialog->view(), Qt::Key_Space);
        QTest::keyClick(dialog->view(), Qt::Key_Return);
        driven = true;
    });
    QVERIFY(PesquisaLista(component<vcl::TDataSource>("dtsTipoEvento_"), QStringLiteral("CDTIPOEVENTO"),
        QStringLiteral("Tipo de Evento"), false, selection));
    // A check that fails inside the queued step leaves just that step, so this confirms that it
    // ran to its end.
    QVERIFY(driven);
    // The selected 005 keeps its place before 001: the answer follows the order in which the
    // dialog lists the rows, with those marked on opening at the top.
    QCOMPARE(selection, QStringLiteral("'005','001'"));
}

void TestSelection::searchStartsOnTheAssociatedCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::newRow("full code") << "0003" << 2;
    // A short code finds its full form: 7 stands for 0007, on row 6. An unknown or an empty code
    // starts on the first row.
    QTest::newRow("short code") << "7" << 6;
    QTest::newRow("unknown code") << "9999" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSelection::searchStartsOnTheAssociatedCode()
{
    QFETCH(QString, typed);
    QFETCH(int, current);
    auto *edit = component<QLineEdit>("medCdFilial");
    auto *button = component<TBtnPesquisa>("btnFilial");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one dialog, the pick itself. A message from the check that runs on leaving the code
    // would have been recorded as another.
    QCOMPARE((*m_dialogs)->shown.size(), 1);
    const ScriptedDialogs::Shown &shown = (*m_dialogs)->shown.first();
    QCOMPARE(shown.kind, QStringLiteral("pick"));
    QCOMPARE(shown.title, QStringLiteral("Filial"));
    QCOMPARE(shown.text, QStringLiteral("Código|Nome"));
    QVERIFY(!shown.multiSelect);
    QCOMPARE(shown.current, current);
    // The click left the focus on the code: its exit check did not run.
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestSelection::searchReportsTheChosenRow()
{
    auto *button = component<TBtnPesquisa>("btnFilial");
    auto *query = component<TADOIBQuery>("qryFilial");
    QStringList seen;
    // The field is read inside the event, since by then the query has to stand on the chosen row.
    // Row 4, counted from 0, is branch 0005.
    button->OnAfterPesq = [&](QObject *sender) {
        QCOMPARE(sender, button);
        seen << query->FieldByName(QStringLiteral("CDFILIAL"))->AsString();
    };
    (*m_dialogs)->pickAnswers = { { 4 } };
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seen, QStringList { "0005" });
    // Cancelled: no event.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seen.size(), 1);
}

// Beside each "Lista" the screen says how many were picked, their names in the hint, and keeps
// saying so in the next screen; greyed while "Todos" is checked.
void TestSelection::listCountsShowWhatWasPicked_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("picks");
    QTest::addColumn<QString>("count");
    QTest::newRow("three clients") << "rbtLCliente" << "sbtCliente" << "lblQtCliente" << 3 << "3 clientes";
    QTest::newRow("one client") << "rbtLCliente" << "sbtCliente" << "lblQtCliente" << 1 << "1 cliente";
    QTest::newRow("two event types") << "rbtLTipoEven" << "sbtTipoEven" << "lblQtTipoEven" << 2
                                     << "2 tipos de evento";
    QTest::newRow("twenty clients") << "rbtLCliente" << "sbtCliente" << "lblQtCliente" << 20 << "20 clientes";
    // Confirming without any mark counts as an answer: the list is empty, and the label is blank
    // and does not say 0.
    QTest::newRow("none marked") << "rbtLCliente" << "sbtCliente" << "lblQtCliente" << 0 << "";
}

void TestSelection::listCountsShowWhatWasPicked()
{
    QFETCH(QString, radio);
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(int, picks);
    QFETCH(QString, count);
    // A text put together wrongly shows a placeholder to the user: Qt warns of it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^QString::arg")));
    const QByteArray labelName = label.toLatin1();
    // These two lists are global and outlive the screen. If they were not cleared, the next data
    // row would open with a count already shown and fail its first check.
    auto restore = qScopeGuard([] {
        ListaCliente.clear();
        ListaTipoEven.clear();
    });
    QVERIFY(component<QLabel>(labelName.constData())->text().isEmpty());
    QStringList names;
    (*m_dialogs)->pickHandler = [&](const vcl::PickRequest &request, QList<int> &rows) {
        request.list->WaitForAll();
        for (int row = 0; row < picks; ++row) {
            rows << row;
            names << request.list->index(row, 1).data().toString(); // the "Nome" column
        }
        return true;
    };
    // A branch, so that leaving its code for the radio button is accepted.
    QTest::keyClicks(component<QLineEdit>("medCdFilial"), QStringLiteral("1"));
    QTest::mouseClick(component<QWidget>(radio.toLatin1().constData()), Qt::LeftButton);
    QTest::mouseClick(component<QWidget>(button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY2((*m_dialogs)->messages().isEmpty(), qPrintable((*m_dialogs)->messages().join(u'|')));
    auto *shown = component<QLabel>(labelName.constData());
    QCOMPARE(shown->text(), count);
    // The hint names at most 15. For 20 clients these are followed by "e mais 5"; with 15 or fewer
    // there is no such line, as mid() gives back the names there are.
    QStringList hint = names.mid(0, 15);
    if (names.size() > 15)
        hint << QStringLiteral("e mais %1").arg(names.size() - 15);
    QCOMPARE(shown->property("Hint").toString(), hint.join(QLatin1Char('\n')));
    QVERIFY(shown->isEnabled());

    // Cancelled: the list and what is said of it stay.
    (*m_dialogs)->pickHandler = [](const vcl::PickRequest &, QList<int> &) { return false; };
    // The handler now refuses, and the count has to stay. Emptying the list before the dialog has
    // answered would show here.
    QTest::mouseClick(component<QWidget>(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(shown->text(), count);

    // "Todos": the list stays, greyed.
    const QString all = radio == u"rbtLCliente" ? QStringLiteral("rbtTCliente") : QStringLiteral("rbtTTipoEven");
    QTest::mouseClick(component<QWidget>(all.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(shown->text(), count);
    QVERIFY(!shown->isEnabled());

    // The list outlives the screen: the next one says so too.
    m_screen.close();
    QVERIFY(m_screen.show(m_url));
    QCOMPARE(component<QLabel>(labelName.constData())->text(), count);
}

// The branch name is shown in a disabled edit on the button face: its text is still read.
void TestSelection::branchNameIsReadable()
{
    (*m_dialogs)->pickAnswers = { { 4 } };
    QTest::mouseClick(component<TBtnPesquisa>("btnFilial"), Qt::LeftButton);
    auto *name = component<QLineEdit>("edtNmFilial");
    QVERIFY(!name->text().isEmpty());
    QVERIFY(!name->isEnabled());
    const QPalette palette = name->palette();
    // Both colours are taken from the disabled group, as the edit is drawn with those. 4.5 to 1 is
    // the contrast that accessibility guidelines ask of normal text.
    const double contrast = vcl::contrastRatio(
        palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

void TestSelection::emptyBranchTableIsRefusedOnce()
{
    // A database of its own, as the branches are deleted from it. The shared demo database has to
    // keep them for the other tests.
    const auto empty = dbtest::smallDemoDatabase(QStringLiteral("sqlite"), 2);
    dbtest::run(empty->url(), { QStringLiteral("DELETE FROM FILIAL") });
    QVERIFY(m_screen.show(empty->url()));
    auto *edit = component<QLineEdit>("medCdFilial");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    int after = 0;
    component<TBtnPesquisa>("btnFilial")->OnAfterPesq = [&](QObject *) { ++after; };
    QTest::mouseClick(component<TBtnPesquisa>("btnFilial"), Qt::LeftButton);
    // The error is the only thing shown: no empty pick dialog before or after it, no event for a
    // chosen row, and the focus still on the code.
    QCOMPARE((*m_dialogs)->messages(), QStringList { "Não há filial cadastrada." });
    QCOMPARE((*m_dialogs)->shown.first().messageKind, vcl::MessageKind::Error);
    QCOMPARE((*m_dialogs)->shown.size(), 1);
    QCOMPARE(after, 0);
    QCOMPARE(QApplication::focusWidget(), edit);
    // The screen lets go of the emptied database before that goes out of scope. The data module is
    // then opened on the shared one again, so that it does not stay on a database that is gone.
    m_screen.close();
    TdtmDBGeral::open(m_url);
}

// Creates the application object and runs the slots. The class is declared in a .cpp, so its moc
// output has to be included below it, or the signal and slot tables would be missing at link time.
QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
