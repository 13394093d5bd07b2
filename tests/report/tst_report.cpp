/*
 * Exercises the report engine from definition text to finished PDF. Helpers here compose
 * definitions as text, and SqlRunner and SqlCursor let the engine query a Qt SQL connection. The
 * usual path is fromText, then a dialog given a runner by SetRunner, a BeforeGetQueryParams
 * handler that fills the parameters, OpenQuery for a cursor, and layoutReport for the pages.
 * Layout tests skip the database and pass a ListCursor with fixed rows. A test builds its own
 * dialog and runner, the runner first because the dialog is handed only its address.
 */
#include "DbFixture.h"
#include "ListCursor.h"
#include "ScriptedDialogs.h"
#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "report/ReportDirectory.h"
#include "report/ReportLayout.h"
#include "report/ReportRegister.h"
#include "report/ReportRender.h"
#include "vcl/kernel/DateUtils.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace report;

namespace {

// Rows of a forward-only QSqlQuery.
class SqlCursor : public RowCursor
{
public:
    // The query must already have been executed, since its field names come from the active
    // result. The cursor takes the query over and so owns the result set for as long as it lives.
    explicit SqlCursor(QSqlQuery query)
        : m_query(std::move(query))
    {
        // The field description is there before the first next() and also for a result without
        // rows, so columns() can be asked at once. The names are kept because building a record
        // again for each lookup would be wasted work.
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
    }
    QStringList columns() const override { return m_columns; }
    bool next() override { return m_query.next(); }
    // Columns count from 0 in the order of the SELECT list. The value belongs to the current row,
    // so next() must have returned true first.
    QVariant value(int column) const override { return m_query.value(column); }

private:
    // Forward-only: a row that next() has passed cannot be read again, so a cursor serves one
    // reading from start to end.
    QSqlQuery m_query;
    QStringList m_columns;
};

// A runner over a QSqlDatabase; PostgreSQL takes `?` too, the driver numbers them.
class SqlRunner : public QueryRunner
{
public:
    // QSqlDatabase is a handle, so the copy kept here uses the same connection as the test that
    // opened it.
    explicit SqlRunner(QSqlDatabase db)
        : m_db(db)
    {
    }
    QString engineName() const override { return m_db.driverName(); }
    // The index is ignored because the marks are purely positional. The values given to open()
    // must therefore stand in the order in which their marks occur in the statement.
    QString placeholder(int) const override { return QStringLiteral("?"); }
    // Gives the subselect that unpacks one bound JSON array into a row per key, so that the text
    // ["001","017"] compares as two values inside IN. The driver name picks the dialect: the
    // PostgreSQL form casts the mark to json and returns the elements as text, to be compared with
    // character columns, while the other form uses SQLite's json_each.
    QString listSubselect(int) const override
    {
        return m_db.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("SELECT json_array_elements_text(CAST(? AS json))")
            : QStringLiteral("SELECT value FROM json_each(?)");
    }
    // Prepares the statement, binds the values by position and executes it. A failure in prepare
    // or in exec becomes an EDatabaseError with the driver's own text, which
    // failingQueryCarriesDatabaseMessage later looks for in what OpenQuery throws.
    std::unique_ptr<RowCursor> open(const QString &statement, const QVariantList &values) override
    {
        // Recorded before anything can throw, so that the statement and its values can be
        // inspected after a failed open as well.
        lastStatement = statement;
        lastValues = values;
        QSqlQuery query(m_db);
        // Has to be set before the statement is executed. It spares the driver from buffering the
        // whole result, and SqlCursor only ever moves forward.
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            throw vcl::EDatabaseError(query.lastError().text());
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec())
            throw vcl::EDatabaseError(query.lastError().text());
        // Moved into the cursor, so the result stays readable after this function has returned.
        return std::make_unique<SqlCursor>(std::move(query));
    }
    // The last statement and values passed to open(), public so that tests can check what was
    // bound and what stayed out of the SQL text. Another open() overwrites both.
    QString lastStatement;
    QVariantList lastValues;

private:
    QSqlDatabase m_db;
};

// A cursor over rows given in the test.

QSqlDatabase openSqlite(const QString &path)
{
    // A connection name that is already in use would replace the earlier connection. A fresh UUID
    // lets several databases be open in one run without disturbing one another.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QUuid::createUuid().toString());
    db.setDatabaseName(path);
    // qFatal ends the whole run, not just the current test, since nothing that follows could work
    // without the database.
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    dbtest::useNameCollation(db);
    return db;
}

// Runs a statement that prepares test data, binding the values by position. It returns nothing
// because a failure ends the run with the SQL and the driver's message, so callers need no check.
void exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    bool ok = false;
    // The PostgreSQL driver cannot prepare a statement without values (DDL).
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// A definition whose query is `sql` with the parameters declared as given.
QString definitionText(const QString &sql, const QList<QPair<QString, QString>> &params, const QStringList &lists,
    const QString &bands = QString())
{
    QString text = QStringLiteral("object rptTeste: TReportDefinition\n  Title = 'Teste'\n"
                                  "  object qryTeste: TReportQuery\n    SQL.Strings = (\n      '%1')\n")
                       .arg(QString(sql).replace(QLatin1Char('\''), QStringLiteral("''")));
    // Without declared types the property is left out altogether. The parameters still exist then,
    // because they are found in the SQL itself.
    if (!params.isEmpty()) {
        text += QStringLiteral("    Params = <");
        // The pair holds the name first and the type second, while the item writes the type before
        // the name, hence the swapped arguments.
        for (qsizetype i = 0; i < params.size(); ++i)
            text += QStringLiteral("\n      item\n        DataType = %1\n        Name = '%2'\n      end")
                        .arg(params[i].second, params[i].first);
        text += QStringLiteral(">\n");
    }
    // The separator closes one quoted string and opens the next: the names A and B give ('A' 'B').
    if (!lists.isEmpty())
        text += QStringLiteral("    ListParams.Strings = ('%1')\n").arg(lists.join(QStringLiteral("' '")));
    // Closes the query first, so that the bands become children of the report and not of the
    // query. The last line closes the report.
    text += QStringLiteral("  end\n") + bands + QStringLiteral("end\n");
    return text;
}

// Writes one band as text, with the elements nested inside it. The height is printed with one
// decimal, so 10 becomes 10.0. A group expression is needed for group headers and footers only,
// and an empty one writes no property.
QString band(
    const QString &name, const QString &type, double height, const QString &elements, const QString &group = QString())
{
    QString text = QStringLiteral("  object %1: TReportBand\n    BandType = %2\n    Height = %3\n")
                       .arg(name, type)
                       .arg(height, 0, 'f', 1);
    if (!group.isEmpty())
        text += QStringLiteral("    GroupExpression = '%1'\n").arg(group);
    // The elements are appended, not passed through arg(), so percent signs in a caption or format
    // cannot be mistaken for marks.
    return text + elements + QStringLiteral("  end\n");
}

// Writes one element of a fixed width of 40, so elements of a band placed at 0, 50 and 100 do not
// touch. The extra properties must come as whole lines, indented and ending in a line break,
// because the closing end follows directly.
QString element(const QString &name, const QString &cls, double left, const QString &props)
{
    // The properties are inserted last: a percent sign in them is then no longer seen by a later
    // arg() call.
    return QStringLiteral("    object %1: %2\n      Left = %3\n      Width = 40.0\n%4    end\n")
        .arg(name, cls)
        .arg(left, 0, 'f', 1)
        .arg(props);
}

// Rows grouped by G: a header of 10 mm showing G, a detail of 5 mm showing N, a footer of 6 mm.
std::unique_ptr<TReportDefinition> groupedByG()
{
    // Header and footer carry the same GroupExpression, which is what pairs them; a footer without
    // a matching header is refused when the definition is read. The heights of 10, 5 and 6 are the
    // numbers that the page-break tests calculate with.
    const QString bands = band(QStringLiteral("h"), QStringLiteral("btGroupHeader"), 10,
                              element(QStringLiteral("fg"), QStringLiteral("TReportField"), 0,
                                  QStringLiteral("      FieldName = 'G'\n")),
                              QStringLiteral("G"))
        + band(QStringLiteral("d"), QStringLiteral("btDetail"), 5,
            element(QStringLiteral("fn"), QStringLiteral("TReportField"), 0, QStringLiteral("      FieldName = 'N'\n")))
        + band(QStringLiteral("f"), QStringLiteral("btGroupFooter"), 6,
            element(QStringLiteral("t"), QStringLiteral("TReportText"), 0, QStringLiteral("      Caption = 'Fim'\n")),
            QStringLiteral("G"));
    // SELECT 1 is there only because a report without a query is refused. The tests that use this
    // definition lay out a ListCursor and do not run the query.
    return TReportDefinition::fromText(definitionText(QStringLiteral("SELECT 1"), {}, {}, bands), QStringLiteral("t.rpt"));
}

// Counts by reading to the end, so the cursor has nothing left to give afterwards.
int countRows(RowCursor &cursor)
{
    int n = 0;
    while (cursor.next())
        ++n;
    return n;
}

// Turns a PDF into text with the external program pdftotext, where the final "-" sends the result
// to standard output. If the program cannot be started, takes longer than 60 seconds or reports an
// error, the result is an empty string, so the caller's search for a text fails instead of
// hanging.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data fills a table first,
// and the slot it belongs to then runs once for each row, reading the columns with QFETCH by the
// names given in addColumn.
class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. Test mode points the standard paths at separate locations, so
    // the user's own settings are neither read nor changed. The classes are registered here
    // because the definitions name them as text.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerClasses();
    }

    void cleanupTestCase() { dbtest::releaseDemoDatabases(); }

    // Every element kind reads, writes back in the same notation and reads again alike.
    void definitionRoundTrip()
    {
        // The order matters to the checks below, which go by position: band 0 holds only the
        // field, and in band 1 the first element is sysPagina, without WordWrap, and the last is
        // txtLegenda, with it.
        const QString bands = band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), 5,
                                  element(QStringLiteral("fldValor"), QStringLiteral("TReportField"), 10,
                                      QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = '#,##0.00'\n"
                                                     "      Alignment = taRightJustify\n      Font.Size = 9.5\n"
                                                     "      Font.Style = [fsBold, fsItalic]\n")))
            + band(QStringLiteral("bndRodape"), QStringLiteral("btPageFooter"), 6,
                element(QStringLiteral("sysPagina"), QStringLiteral("TReportSystem"), 0,
                    QStringLiteral("      Data = sdPageOfPages\n"))
                    + element(QStringLiteral("shpLinha"), QStringLiteral("TReportShape"), 0,
                        QStringLiteral("      Shape = shRectangle\n"))
                    + element(QStringLiteral("totSoma"), QStringLiteral("TReportTotal"), 50,
                        QStringLiteral("      FieldName = 'VALOR'\n      Kind = tkCount\n"))
                    + element(QStringLiteral("txtLegenda"), QStringLiteral("TReportText"), 90,
                        QStringLiteral("      Caption = 'Situação'\n      WordWrap = True\n")));
        // P_DATA gets a type and P_LISTA is declared as a list, so both kinds of parameter pass
        // through the writer. definitionText has no argument for EmptyText, so that line is
        // spliced in behind the title.
        const QString text = definitionText(QStringLiteral("SELECT VALOR FROM T WHERE K IN (:P_LISTA) AND D > :P_DATA"),
            { { QStringLiteral("P_DATA"), QStringLiteral("ftDateTime") } }, { QStringLiteral("P_LISTA") }, bands)
                                 .replace(QStringLiteral("  Title = 'Teste'\n"),
                                     QStringLiteral("  Title = 'Teste'\n  EmptyText = 'Nada a mostrar.'\n"));
        const auto def = TReportDefinition::fromText(text, QStringLiteral("teste.rpt"));
        QCOMPARE(def->Bands().size(), 2);
        // value(0) gives null for an empty band and the cast gives null for another class, so one
        // check covers both before the pointer is used.
        auto *field = qobject_cast<TReportField *>(def->Bands()[0]->Elements().value(0));
        QVERIFY(field);
        QCOMPARE(field->DisplayFormat(), QStringLiteral("#,##0.00"));
        QCOMPARE(field->Alignment(), vcl::TAlignmentEnums::taRightJustify);
        QCOMPARE(field->Font()->Size(), 9.5);
        QCOMPARE(field->Font()->Style(), TFontStyles(TReportEnums::fsBold | TReportEnums::fsItalic));
        QVERIFY(def->Query()->IsListParam(QStringLiteral("P_LISTA")));
        QCOMPARE(
            def->Query()->Params()->ParamByName(QStringLiteral("P_DATA"))->DataType(), vcl::TDataSetEnums::ftDateTime);

        // The second text is compared with the first written one and not with the input, whose
        // layout the writer need not repeat. Equal texts show that reading back loses nothing that
        // was written.
        const QString written = def->toText();
        const auto again = TReportDefinition::fromText(written, QStringLiteral("escrito.rpt"));
        QCOMPARE(again->toText(), written);
        // A property dropped during the very first read would be absent from both written texts
        // and the comparison above would still hold. These searches look for such a loss.
        QVERIFY(written.contains(QStringLiteral("Data = sdPageOfPages")));
        QVERIFY(written.contains(QStringLiteral("Kind = tkCount")));
        QVERIFY(written.contains(QStringLiteral("P_LISTA")));
        QCOMPARE(again->EmptyText(), QStringLiteral("Nada a mostrar."));
        QVERIFY(again->Bands()[1]->Elements().constLast()->WordWrap());
        // sysPagina does not mention WordWrap, so it must come back with the default and not with
        // the value of its neighbour.
        QVERIFY(!again->Bands()[1]->Elements().constFirst()->WordWrap());
    }

    void definitionErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString q = QStringLiteral("  object q: TReportQuery\n    SQL.Strings = ('SELECT 1 AS A')\n  end\n");
        QTest::newRow("not a report") << QStringLiteral("object f: TReportQuery\nend\n")
                                      << QStringLiteral("bad.rpt, line 1: 'TReportQuery' is not a report");
        QTest::newRow("no query") << QStringLiteral("object r: TReportDefinition\nend\n")
                                  << QStringLiteral("bad.rpt, line 1: the report has no query");
        QTest::newRow("syntax") << QStringLiteral("object r: TReportDefinition\n  Title = 'x\nend\n")
                                << QStringLiteral("line 2");
        QTest::newRow("unknown property")
            << QStringLiteral("object r: TReportDefinition\n%1  object b: TReportBand\n    Heigth = 4.0\n  end\nend\n")
                   .arg(q)
            << QStringLiteral("line 6");
        QTest::newRow("group without expression")
            << QStringLiteral(
                   "object r: TReportDefinition\n%1  object b: TReportBand\n    BandType = btGroupHeader\n  end\nend\n")
                   .arg(q)
            << QStringLiteral("bad.rpt, line 5: the group band 'b' has no GroupExpression");
        QTest::newRow("footer without header")
            << QStringLiteral("object r: TReportDefinition\n%1  object b: TReportBand\n    BandType = btGroupFooter\n"
                              "    GroupExpression = 'A'\n  end\nend\n")
                   .arg(q)
            << QStringLiteral("bad.rpt, line 5: the group footer 'b' has no group header for 'A'");
    }

    void definitionErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        try {
            TReportDefinition::fromText(text, QStringLiteral("bad.rpt"));
            // Reached only if the text was accepted. An exception of another type is not caught
            // here and fails the test too.
            QFAIL("no error");
        } catch (const vcl::EReadError &e) {
            QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
        }
    }

    // Titles come sorted as a reader expects; a broken file names its file and line and the
    // others still load.
    void directoryWithMalformedDefinition()
    {
        QTemporaryDir dir;
        const QString good = definitionText(QStringLiteral("SELECT 1 AS A"), {}, {});
        // QVERIFY inside the lambda returns from the lambda only. The test is marked as failed but
        // goes on with the next file.
        auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        // The valid files share the inner title 'Teste', yet the list expected below shows the
        // file names, which proves that the title of a report is its file name without the suffix.
        write(QStringLiteral("Zebra.rpt"), good);
        write(QStringLiteral("Órfãos.rpt"), good);
        write(QStringLiteral("abacaxi.rpt"), good);
        write(QStringLiteral("Quebrado.rpt"),
            QStringLiteral("object r: TReportDefinition\n  Title = 1\n  Wrong = 2\nend\n"));
        write(QStringLiteral("nota.txt"), good);
        // The order ignores case and accents. By plain character codes it would be Quebrado,
        // Zebra, abacaxi, Órfãos. The file nota.txt holds a valid definition but is left out
        // because of its suffix.
        QCOMPARE(reportTitles(dir.path()),
            QStringList({ QStringLiteral("abacaxi"), QStringLiteral("Órfãos"), QStringLiteral("Quebrado"),
                QStringLiteral("Zebra") }));
        // The broken file counts as well: it comes back without a definition but with an error
        // text, so a caller can still list it.
        const std::vector<LoadedReport> loaded = loadReports(dir.path());
        QCOMPARE(loaded.size(), size_t(4));
        for (const LoadedReport &r : loaded) {
            if (r.title == QLatin1String("Quebrado")) {
                QVERIFY(!r.definition);
                QVERIFY2(r.error.contains(QStringLiteral("Quebrado.rpt")) && r.error.contains(QStringLiteral("line 2")),
                    qPrintable(r.error));
            } else {
                QVERIFY2(r.definition, qPrintable(r.error));
            }
        }
        QVERIFY_THROWS_EXCEPTION(vcl::EReadError, loadReport(dir.path(), QStringLiteral("../Zebra")));
    }

    // The handler sees exactly the parameters the query uses, with their declared types.
    void declaredSubsetReachesHandler_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringLiteral("SELECT 1 AS A") << QStringList();
        QTest::newRow("branch and status")
            << QStringLiteral("SELECT 1 AS A WHERE :P_CDFILIAL = '1' AND :P_IDSITUORCEVE LIKE '%1%'")
            << QStringList({ QStringLiteral("P_CDFILIAL"), QStringLiteral("P_IDSITUORCEVE") });
        // P_DTFINAL occurs twice but is handed over once, at the place of its first use. P_CLIENTE
        // stands only in a comment and must not appear.
        QTest::newRow("dates twice, in a comment skipped")
            << QStringLiteral("SELECT 1 AS A WHERE (:P_TDTEVENTO = 'T' OR :P_DTFINAL >= :P_DTINICIAL) "
                              "AND :P_DTFINAL IS NOT NULL /* :P_CLIENTE */")
            << QStringList(
                   { QStringLiteral("P_TDTEVENTO"), QStringLiteral("P_DTFINAL"), QStringLiteral("P_DTINICIAL") });
    }

    void declaredSubsetReachesHandler()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        SqlRunner runner(openSqlite(dir.filePath(QStringLiteral("t.sqlite"))));
        // P_DTFINAL is declared in all rows of the table, also where the SQL does not use it.
        // There the handler must not see it, so a declaration alone does not create a parameter.
        const auto def = TReportDefinition::fromText(
            definitionText(sql, { { QStringLiteral("P_DTFINAL"), QStringLiteral("ftDateTime") } }, {}),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        QStringList seen;
        // Collects the names in the order in which the handler gets them and gives a value to
        // every one, so no prompt is needed and the third argument can be left as it is.
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &) {
            for (int i = 0; i < params->Count(); ++i) {
                vcl::TParam *p = params->Items(i);
                seen << p->Name();
                if (p->Name() == QLatin1String("P_DTFINAL"))
                    QCOMPARE(p->DataType(), vcl::TDataSetEnums::ftDateTime);
                // P_TDTEVENTO starts with P_TDT and not with P_DT, so it falls through to the text
                // 'T'. P_DTINICIAL is set as a real date, while P_DTFINAL gets a text in day/month
                // order.
                if (p->Name().startsWith(QLatin1String("P_DT")) && p->Name() != QLatin1String("P_DTFINAL"))
                    p->SetAsDateTime(*vcl::EncodeDate(2024, 1, 1));
                else if (p->Name() == QLatin1String("P_DTFINAL"))
                    p->SetAsVariant(QStringLiteral("31/12/2024"));
                else
                    p->SetAsString(QStringLiteral("T"));
            }
        };
        auto cursor = dialog.OpenQuery(*def);
        QCOMPARE(seen, expected);
        // With the branch parameter the condition reads 'T' = '1', which is false, so no row
        // comes. The other two statements give exactly one.
        QCOMPARE(countRows(*cursor), sql.contains(QLatin1String("P_CDFILIAL")) ? 0 : 1);
        // The text 31/12/2024 was converted because the parameter is declared as ftDateTime, and
        // it is bound in ISO form as 2024-12-31.
        if (expected.contains(QStringLiteral("P_DTFINAL")))
            QVERIFY(runner.lastValues.contains(QVariant(QStringLiteral("2024-12-31"))));
    }

    // Continue false: an unset parameter is an error naming it. Continue true: one prompt asks
    // for all unset ones, with an editor per type; a cancelled prompt aborts.
    void unsetParameters()
    {
        QTemporaryDir dir;
        SqlRunner runner(openSqlite(dir.filePath(QStringLiteral("t.sqlite"))));
        // Four parameters, of which the handler sets only P_FIXO. P_NOME has no declared type,
        // while P_DATA and P_QTD are declared as a date and an integer, so the prompt meets three
        // kinds of value.
        const auto def = TReportDefinition::fromText(
            definitionText(
                QStringLiteral("SELECT :P_NOME AS NOME, :P_DATA AS DATA, :P_QTD + 1 AS QTD, :P_FIXO AS FIXO"),
                { { QStringLiteral("P_DATA"), QStringLiteral("ftDate") },
                    { QStringLiteral("P_QTD"), QStringLiteral("ftInteger") } },
                {}),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        // Captured by reference, so changing it between two calls of OpenQuery switches the same
        // handler from refusing to prompting.
        bool proceed = false;
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &Continue) {
            params->ParamByName(QStringLiteral("P_FIXO"))->SetAsString(QStringLiteral("fixo"));
            Continue = proceed;
        };
        // Stands in for the user: it records the dialogs that would be shown and answers them from
        // a list, so the test never waits for input.
        ScriptedDialogs::Scope dialogs;
        try {
            dialog.OpenQuery(*def);
            QFAIL("no error");
        } catch (const vcl::EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("P_NOME, P_DATA, P_QTD")), qPrintable(e.Message()));
        }
        // With Continue false the error must come without any dialog having been opened.
        QVERIFY(dialogs->shown.isEmpty());

        proceed = true;
        // One answer holds the values for the whole prompt, in the order of the unset parameters.
        // P_FIXO already has its value and is not asked for.
        dialogs->promptAnswers << QVariantList { QStringLiteral("Ação"), QDate(2024, 3, 9), qlonglong(41) };
        auto cursor = dialog.OpenQuery(*def);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].kind, QStringLiteral("prompt"));
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("P_NOME|P_DATA|P_QTD"));
        QVERIFY(cursor->next());
        QCOMPARE(cursor->value(0).toString(), QStringLiteral("Ação"));
        // The date travels as ISO text, and SQLite, which has no date type of its own, gives the
        // same text back. In the next column 41 + 1 gives 42.
        QCOMPARE(cursor->value(1).toString(), QStringLiteral("2024-03-09"));
        QCOMPARE(cursor->value(2).toLongLong(), 42);
        QCOMPARE(cursor->value(3).toString(), QStringLiteral("fixo"));

        // The only scripted answer has been used up by the call before, so this prompt counts as
        // cancelled.
        QVERIFY_THROWS_EXCEPTION(vcl::EAbort, dialog.OpenQuery(*def));
    }

    void selectionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        // The notation is a list of keys in single quotes, separated by commas. Blanks around a
        // key are dropped, a comma inside the quotes belongs to the key, and a doubled quote
        // stands for one: 'D''Ávila' is the key D'Ávila.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringList();
        QTest::newRow("two") << QStringLiteral("'001','017'")
                             << QStringList({ QStringLiteral("001"), QStringLiteral("017") });
        QTest::newRow("quote, comma, accent, spaces")
            << QStringLiteral(" 'D''Ávila' , 'a,b','São João' ")
            << QStringList({ QStringLiteral("D'Ávila"), QStringLiteral("a,b"), QStringLiteral("São João") });
        // Two quotes with nothing between them are one key that is empty, which differs from an
        // empty text, where there is no key at all.
        QTest::newRow("empty key") << QStringLiteral("''") << QStringList({ QString() });
    }

    void selectionText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QCOMPARE(vcl::ParseSelection(text, QStringLiteral("P_CLIENTE")), keys);
    }

    void malformedSelection_data()
    {
        QTest::addColumn<QString>("text");
        // Each row breaks one rule of the notation: a key must be quoted and closed, after it only
        // a comma or the end may follow, and a comma must lead to another key. Nothing is repaired
        // or guessed, the whole text is refused.
        QTest::newRow("unquoted") << QStringLiteral("001,017");
        QTest::newRow("unterminated") << QStringLiteral("'001");
        QTest::newRow("no comma") << QStringLiteral("'001' '017'");
        QTest::newRow("trailing comma") << QStringLiteral("'001',");
        QTest::newRow("injection") << QStringLiteral("'1') OR 1=1 --");
    }

    void malformedSelection()
    {
        QFETCH(QString, text);
        try {
            vcl::ParseSelection(text, QStringLiteral("P_CLIENTE"));
            QFAIL("accepted");
        } catch (const vcl::EDatabaseError &e) {
            // The parameter's name is passed in so that the message can say which selection is
            // wrong.
            QVERIFY(e.Message().contains(QStringLiteral("P_CLIENTE")));
        }
    }

    // A list parameter binds one JSON text; keys that look like SQL stay keys.
    void listBinding_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("expected");
        for (const QString &engine : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
            // newRow takes a char string. Putting the engine in front also keeps the row names
            // distinct, since the same four cases are entered for both engines.
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " quotes, commas, accents")
                << engine << QStringLiteral("'D''Ávila','a,b','São João'")
                << QStringList({ QStringLiteral("D'Ávila"), QStringLiteral("a,b"), QStringLiteral("São João") });
            QTest::newRow(e + " one") << engine << QStringLiteral("'001'") << QStringList({ QStringLiteral("001") });
            QTest::newRow(e + " empty matches nothing") << engine << QString() << QStringList();
            // Read by the notation, this is the single key x') OR 1=1 --, because the doubled
            // quote does not end it. The table has no such key, so the result is empty; had the
            // text reached the SQL, all rows would have come back.
            QTest::newRow(e + " injection stays a key")
                << engine << QStringLiteral("'x'') OR 1=1 --'") << QStringList();
        }
    }

    void listBinding()
    {
        QFETCH(QString, engine);
        QFETCH(QString, selection);
        QFETCH(QStringList, expected);
        // Stands before openEngine because that ends the whole run when the connection cannot be
        // opened.
        DBTEST_REQUIRE_ENGINE(engine);
        QTemporaryDir dir;
        // Filled by openEngine for PostgreSQL and left null for SQLite. It is declared here so
        // that the test database lives as long as the connection is in use.
        std::unique_ptr<dbtest::TestDatabase> pg;
        QSqlDatabase db = openEngine(engine, dir, pg);
        exec(db, QStringLiteral("CREATE TABLE CHAVES (K VARCHAR(30))"));
        // The keys a and b are in the table beside a,b on purpose: a selection split at the comma
        // inside the quotes would find them and give two rows too many.
        for (const QString &k : { QStringLiteral("D'Ávila"), QStringLiteral("a,b"), QStringLiteral("São João"),
                 QStringLiteral("001"), QStringLiteral("017"), QStringLiteral("a"), QStringLiteral("b") })
            exec(db, QStringLiteral("INSERT INTO CHAVES VALUES (?)"), { k });
        SqlRunner runner(db);
        const auto def = TReportDefinition::fromText(
            definitionText(QStringLiteral("SELECT K FROM CHAVES WHERE K IN ( :P_CLIENTE ) ORDER BY K"), {},
                { QStringLiteral("P_CLIENTE") }),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &) {
            params->ParamByName(QStringLiteral("P_CLIENTE"))->SetAsString(selection);
        };
        auto cursor = dialog.OpenQuery(*def);
        QStringList got;
        while (cursor->next())
            got << cursor->value(0).toString();
        // QStringList sorts by character code, capitals before small letters: D'Ávila, São João,
        // a,b. The rows arrive in the order of ORDER BY K, and both sides have to agree.
        expected.sort();
        QCOMPARE(got, expected);
        // One value is bound however many keys are selected, and for an empty selection too. The
        // next check shows that the keys are not written into the statement.
        QCOMPARE(runner.lastValues.size(), 1);
        QVERIFY(!runner.lastStatement.contains(QLatin1String("Ávila")));
    }

    // 100,000 keys go as one value, past any limit on bound parameters.
    void hundredThousandKeys_data() { dbtest::addEngines(); }

    void hundredThousandKeys()
    {
        QFETCH(QString, engine);
        DBTEST_REQUIRE_ENGINE(engine);
        QTemporaryDir dir;
        std::unique_ptr<dbtest::TestDatabase> pg;
        QSqlDatabase db = openEngine(engine, dir, pg);
        exec(db, QStringLiteral("CREATE TABLE CLI (CD VARCHAR(10))"));
        // Both dialects fill the same table, '000001' to '200000', padded with zeros to six
        // digits. The rows are generated inside the database, as inserting them one at a time
        // would be slow.
        exec(db,
            engine == QLatin1String("sqlite")
                ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                 "INSERT INTO CLI SELECT printf('%06d', i) FROM n")
                : QStringLiteral("INSERT INTO CLI SELECT lpad(i::text, 6, '0') FROM generate_series(1, 200000) i"));
        QStringList keys;
        // Only odd numbers are selected, from '000001' to '199999', which is half the table. A
        // condition that matched everything would count 200,000 and be noticed.
        for (int i = 1; i <= 200000; i += 2)
            keys << QStringLiteral("'%1'").arg(i, 6, 10, QLatin1Char('0'));
        QCOMPARE(keys.size(), 100000);
        SqlRunner runner(db);
        const auto def = TReportDefinition::fromText(
            definitionText(QStringLiteral("SELECT COUNT(*) AS N FROM CLI WHERE CD IN (:P_CLIENTE)"), {},
                { QStringLiteral("P_CLIENTE") }),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &) {
            params->ParamByName(QStringLiteral("P_CLIENTE"))->SetAsString(keys.join(QLatin1Char(',')));
        };
        auto cursor = dialog.OpenQuery(*def);
        QVERIFY(cursor->next());
        QCOMPARE(cursor->value(0).toInt(), 100000);
    }

    // Where a list parameter may stand, comments aside: alone inside IN (...), and nowhere else.
    void listPlace_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("accepted");
        // The list is set to the one key 'x', so the accepted conditions are all true and give a
        // row. The refused ones must fail before the database decides, as some of them would be
        // valid SQL with an ordinary parameter.
        QTest::newRow("inside IN") << "'x' IN (:P_CLIENTE)" << true;
        QTest::newRow("no blank after IN") << "'x' IN(:P_CLIENTE)" << true;
        QTest::newRow("comment between IN and its parenthesis") << "'x' IN /* chaves */ (:P_CLIENTE)" << true;
        QTest::newRow("comment inside the parenthesis") << "'x' IN ( /* chaves */ :P_CLIENTE /**/ )" << true;
        QTest::newRow("NOT IN") << "'y' NOT IN (:P_CLIENTE)" << true;
        QTest::newRow("compared") << ":P_CLIENTE = 'x'" << false;
        // MIN ends in the letters IN and is followed by a parenthesis, so the check has to compare
        // whole words.
        QTest::newRow("a word ending in IN") << "'x' = MIN(:P_CLIENTE)" << false;
        QTest::newRow("beside another item") << "'x' IN (:P_CLIENTE, 'y')" << false;
        // Comments have to be skipped when looking back for IN; otherwise the word in this one
        // would be accepted.
        QTest::newRow("IN inside a comment") << "'x' = /* IN */ (:P_CLIENTE)" << false;
    }

    void listPlace()
    {
        QFETCH(QString, condition);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        SqlRunner runner(openSqlite(dir.filePath(QStringLiteral("t.sqlite"))));
        const auto def = TReportDefinition::fromText(
            definitionText(QStringLiteral("SELECT 1 AS A WHERE ") + condition, {}, { QStringLiteral("P_CLIENTE") }),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &) {
            params->ParamByName(QStringLiteral("P_CLIENTE"))->SetAsString(QStringLiteral("'x'"));
        };
        try {
            auto cursor = dialog.OpenQuery(*def);
            // Getting here means that OpenQuery accepted the place. For a refused row this check
            // then fails and shows the statement that was run.
            QVERIFY2(accepted, qPrintable(runner.lastStatement));
            QCOMPARE(countRows(*cursor), 1);
        } catch (const vcl::EDatabaseError &e) {
            QVERIFY2(!accepted, qPrintable(e.Message()));
            // The message must name the parameter and also the form that is allowed, so that the
            // author of a report can correct it.
            QVERIFY(
                e.Message().contains(QStringLiteral("P_CLIENTE")) && e.Message().contains(QStringLiteral("IN (...)")));
        }
    }

    void failingQueryCarriesDatabaseMessage()
    {
        QTemporaryDir dir;
        SqlRunner runner(openSqlite(dir.filePath(QStringLiteral("t.sqlite"))));
        const auto def = TReportDefinition::fromText(
            definitionText(QStringLiteral("SELECT X FROM TABELA_QUE_NAO_EXISTE"), {}, {}), QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        try {
            dialog.OpenQuery(*def);
            QFAIL("no error");
        } catch (const vcl::EDatabaseError &e) {
            // The name of the missing table appears only in the driver's text, so finding it shows
            // that the message came through OpenQuery.
            QVERIFY2(e.Message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(e.Message()));
        }
    }

    // Totals per group and per report agree with the database's own sums; headers repeat on each
    // page saying the group goes on, a footer never opens a page alone, and every page says "N of M".
    void groupsTotalsAndPages()
    {
        QTemporaryDir dir;
        QSqlDatabase db = openSqlite(dir.filePath(QStringLiteral("t.sqlite")));
        exec(db, QStringLiteral("CREATE TABLE V (CLI VARCHAR(5), NR INTEGER, VL NUMERIC(15,2))"));
        // Uneven groups so that breaks fall in different places on the pages.
        int nr = 0;
        // Group c gets 3 + 7c rows, from 3 for C0 to 59 for C8, 279 in all. The amounts follow
        // from the row number: row 1 gives 137 / 100 + 0.25 = 1.62. They vary with the row, so a
        // row added to the wrong group would show in the totals.
        for (int c = 0; c < 9; ++c) {
            for (int i = 0; i < 3 + c * 7; ++i)
                exec(db, QStringLiteral("INSERT INTO V VALUES (?, ?, ?)"),
                    { QStringLiteral("C%1").arg(c), ++nr, (nr * 137 % 1000) / 100.0 + 0.25 });
        }
        SqlRunner runner(db);
        const QString props = QStringLiteral("      FieldName = '%1'\n");
        // Six bands, one for each band type that the checks below look at. Elements side by side
        // in a band come out as one line of text with blanks between them, which is why a group
        // footer reads as Total, sum, count.
        const QString bands = band(QStringLiteral("bndCab"), QStringLiteral("btPageHeader"), 10,
                                  element(QStringLiteral("txtTitulo"), QStringLiteral("TReportText"), 0,
                                      QStringLiteral("      Caption = 'Relação'\n")))
            + band(QStringLiteral("bndGrupo"), QStringLiteral("btGroupHeader"), 6,
                element(QStringLiteral("fldCli"), QStringLiteral("TReportField"), 0, props.arg(QStringLiteral("CLI"))),
                QStringLiteral("CLI"))
            + band(QStringLiteral("bndDet"), QStringLiteral("btDetail"), 5,
                element(QStringLiteral("fldNr"), QStringLiteral("TReportField"), 0, props.arg(QStringLiteral("NR")))
                    + element(QStringLiteral("fldVl"), QStringLiteral("TReportField"), 50,
                        props.arg(QStringLiteral("VL")) + QStringLiteral("      DisplayFormat = '#,##0.00'\n")))
            + band(QStringLiteral("bndRod"), QStringLiteral("btGroupFooter"), 6,
                element(QStringLiteral("txtTot"), QStringLiteral("TReportText"), 0,
                    QStringLiteral("      Caption = 'Total'\n"))
                    + element(
                        QStringLiteral("totCli"), QStringLiteral("TReportTotal"), 50, props.arg(QStringLiteral("VL")))
                    + element(QStringLiteral("cntCli"), QStringLiteral("TReportTotal"), 100,
                        QStringLiteral("      Kind = tkCount\n")),
                QStringLiteral("CLI"))
            + band(QStringLiteral("bndSum"), QStringLiteral("btSummary"), 6,
                element(QStringLiteral("txtGeral"), QStringLiteral("TReportText"), 0,
                    QStringLiteral("      Caption = 'Geral'\n"))
                    + element(QStringLiteral("totGeral"), QStringLiteral("TReportTotal"), 50,
                        props.arg(QStringLiteral("VL"))))
            + band(QStringLiteral("bndPag"), QStringLiteral("btPageFooter"), 6,
                element(QStringLiteral("sysPag"), QStringLiteral("TReportSystem"), 0,
                    QStringLiteral("      Data = sdPageOfPages\n")));
        const auto def = TReportDefinition::fromText(
            definitionText(QStringLiteral("SELECT CLI, NR, VL FROM V ORDER BY CLI, NR"), {}, {}, bands),
            QStringLiteral("t.rpt"));
        TReportDesignerDialog dialog;
        dialog.SetRunner(&runner);
        auto cursor = dialog.OpenQuery(*def);
        const ReportDocument doc = layoutReport(*def, *cursor);
        QCOMPARE(doc.rows, qint64(nr));
        // The 279 detail rows of 5 mm alone take 1,395 mm, which is more than five pages of 277
        // mm, so there are plenty of page breaks to examine.
        QVERIFY(doc.pageCount() > 3);

        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QSqlQuery sums(db);
        QVERIFY(sums.exec(QStringLiteral("SELECT CLI, SUM(VL), COUNT(*) FROM V GROUP BY CLI ORDER BY CLI")));
        QStringList expectedTotals;
        // Builds the footer lines as the report should print them, with Brazilian number marks.
        // Group C0 holds 1.62, 2.99 and 4.36, so its line is 'Total 8,97 3'. The query sorts by
        // CLI as the report does, so the two lists can be compared in order.
        while (sums.next())
            expectedTotals << QStringLiteral("Total %1 %2")
                                  .arg(br.toString(sums.value(1).toDouble(), 'f', 2))
                                  .arg(sums.value(2).toInt());
        QSqlQuery all(db);
        QVERIFY(all.exec(QStringLiteral("SELECT SUM(VL) FROM V")) && all.next());

        QStringList totals;
        QString lastGroup;
        int continued = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList lines = doc.pageTexts(p);
            QCOMPARE(lines.first(), QStringLiteral("Relação"));
            QCOMPARE(lines.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pageCount()));
            // The line under the page header: the group header, repeated when a group goes on.
            QVERIFY2(lines.value(1).startsWith(QLatin1Char('C')), qPrintable(lines.value(1)));
            // A new group's header is the bare key, such as C3, while a repeated one has a blank
            // before '(continued)'. The blank tells them apart. The first page is left out because
            // no group can have begun before it.
            if (p > 0 && lines.value(1).contains(QLatin1Char(' '))) {
                QCOMPARE(lines.value(1), lastGroup + QStringLiteral(" (continued)"));
                ++continued;
            }
            QVERIFY2(!lines.value(2).startsWith(QLatin1String("Total")), "a footer starts the page");
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1String("Total")))
                    totals << line;
                // Only headers that open a group are remembered, not the repeated ones. At the
                // next page break this is therefore the group opened last, whose name the repeated
                // header must carry.
                if (line.startsWith(QLatin1Char('C')) && !line.contains(QLatin1Char(' ')))
                    lastGroup = line;
            }
        }
        QCOMPARE(totals, expectedTotals);
        // Makes sure that the comparison of repeated headers was reached at least once; without it
        // the loop could pass having tested nothing.
        QVERIFY(continued > 0);
        QVERIFY(doc.pageTexts(doc.pageCount() - 1)
                    .contains(QStringLiteral("Geral %1").arg(br.toString(all.value(0).toDouble(), 'f', 2))));
    }

    // A footer that does not fit takes the group's last row with it to the next page.
    void footerKeepsItsRow()
    {
        // Page A4: 297 - 10 - 10 = 277 mm of body; the header takes 10, rows 5 each: 53 rows
        // fill the page to 275, leaving no room for a 6 mm footer.
        QList<QVariantList> rows;
        for (int i = 0; i < 53; ++i)
            rows << QVariantList { QStringLiteral("A"), i };
        ListCursor cursor({ QStringLiteral("G"), QStringLiteral("N") }, rows);
        const auto def = groupedByG();
        const ReportDocument doc = layoutReport(*def, cursor);
        QCOMPARE(doc.pageCount(), 2);
        // The row numbered 52 ends at 275 mm and would fit, but the footer would need 281. So the
        // page ends with 51, and row 52 and the footer move on together under the repeated header.
        QCOMPARE(doc.pageTexts(0).last(), QStringLiteral("51"));
        QCOMPARE(doc.pageTexts(1),
            QStringList({ QStringLiteral("A (continued)"), QStringLiteral("52"), QStringLiteral("Fim") }));
    }

    // A group whose only row a footer carries to the next page takes its header along, not
    // leaving it alone at the foot nor repeating it as continued.
    void headerGoesWithItsOnlyRow()
    {
        // A: header 10 and 49 rows of 5 from 10 mm, footer to 271; B's header and row fit to 286,
        // its footer does not (287).
        QList<QVariantList> rows;
        // Rows 0 to 48 belong to A and row 49 alone is B, so the two groups meet near the foot of
        // the first page.
        for (int i = 0; i < 50; ++i)
            rows << QVariantList { i < 49 ? QStringLiteral("A") : QStringLiteral("B"), i };
        ListCursor cursor({ QStringLiteral("G"), QStringLiteral("N") }, rows);
        const auto def = groupedByG();
        const ReportDocument doc = layoutReport(*def, cursor);
        QCOMPARE(doc.pageCount(), 2);
        // The page ends with A's last row and footer, so B's header has not stayed behind.
        QCOMPARE(doc.pageTexts(0).mid(doc.pageTexts(0).size() - 2),
            QStringList({ QStringLiteral("48"), QStringLiteral("Fim") }));
        // The header says 'B' without '(continued)', because no part of the group was printed on
        // the page before.
        QCOMPARE(doc.pageTexts(1), QStringList({ QStringLiteral("B"), QStringLiteral("49"), QStringLiteral("Fim") }));
    }

    // A fault of the definition that shows only against the query's columns: a definition error,
    // with the file and the element's line, as the reader gives them.
    void missingColumnIsNamed()
    {
        // The cursor has a column A but no rows. The error must come all the same, so the columns
        // are compared before any row is read.
        ListCursor cursor({ QStringLiteral("A") }, {});
        const QString text = definitionText(QStringLiteral("SELECT 1"), {}, {},
            band(QStringLiteral("d"), QStringLiteral("btDetail"), 5,
                element(QStringLiteral("fldX"), QStringLiteral("TReportField"), 0,
                    QStringLiteral("      FieldName = 'NAOHA'\n"))));
        const auto def = TReportDefinition::fromText(text, QStringLiteral("t.rpt"));
        const qsizetype line = text.left(text.indexOf(QLatin1String("object fldX"))).count(u'\n') + 1;
        try {
            layoutReport(*def, cursor);
            QFAIL("no error");
        } catch (const vcl::EReadError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("t.rpt, line %1: ").arg(line))
                    && e.Message().contains(QStringLiteral("fldX")) && e.Message().contains(QStringLiteral("NAOHA")),
                qPrintable(e.Message()));
        }
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Formats are written with a comma for thousands and a point for decimals, while the
        // output uses the Brazilian marks, the other way round.
        QTest::newRow("money") << QVariant(1234567.5) << QStringLiteral("#,##0.00") << QStringLiteral("1.234.567,50");
        // A number that arrives as text, with a point for its decimals, is formatted like a
        // number. It is rounded to the two decimals of the format, so -12.345 becomes -12,35, and
        // the text in front of the digits is kept.
        QTest::newRow("money text") << QVariant(QStringLiteral("-12.345")) << QStringLiteral("R$ #,##0.00")
                                    << QStringLiteral("R$ -12,35");
        QTest::newRow("no grouping") << QVariant(1234) << QStringLiteral("0") << QStringLiteral("1234");
        QTest::newRow("iso date") << QVariant(QStringLiteral("2024-03-09")) << QStringLiteral("dd/mm/yyyy")
                                  << QStringLiteral("09/03/2024");
        // The minutes are written nn in the format, as mm already means the month.
        QTest::newRow("timestamp") << QVariant(QStringLiteral("2024-03-09 14:05:00"))
                                   << QStringLiteral("dd/mm/yyyy hh:nn") << QStringLiteral("09/03/2024 14:05");
        QTest::newRow("iso timestamp with fraction")
            << QVariant(QStringLiteral("2024-03-09T14:05:07.250")) << QStringLiteral("dd/mm/yyyy hh:nn")
            << QStringLiteral("09/03/2024 14:05");
        QTest::newRow("a date value") << QVariant(QDate(2024, 3, 9)) << QStringLiteral("dd/mm/yyyy")
                                      << QStringLiteral("09/03/2024");
        QTest::newRow("a date and time value")
            << QVariant(QDateTime(QDate(2024, 3, 9), QTime(23, 59))) << QStringLiteral("dd/mm/yyyy hh:nn")
            << QStringLiteral("09/03/2024 23:59");
        // The text only begins like a date. It is shown unchanged instead of being cut down to the
        // part that can be read, and so is a word under a number format further down.
        QTest::newRow("not a date") << QVariant(QStringLiteral("2024-03-09 depois")) << QStringLiteral("dd/mm/yyyy")
                                    << QStringLiteral("2024-03-09 depois");
        QTest::newRow("suffix") << QVariant(12.5) << QStringLiteral("0.0 %") << QStringLiteral("12,5 %");
        QTest::newRow("a word under a number format")
            << QVariant(QStringLiteral("isento")) << QStringLiteral("#,##0.00") << QStringLiteral("isento");
        // A null shows as an empty text, not as 0,00, whatever the format says.
        QTest::newRow("null") << QVariant() << QStringLiteral("#,##0.00") << QString();
        QTest::newRow("plain") << QVariant(QStringLiteral("Situação")) << QString() << QStringLiteral("Situação");
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(DisplayFormat(format).apply(value), text);
        // Read once, shown many times: the layout keeps one per element.
        const DisplayFormat once(format);
        QCOMPARE(once.apply(value), text);
        // A null is put between two equal calls to show that applying the format leaves nothing
        // behind in the object that would change the next result.
        QCOMPARE(once.apply(QVariant()), QString());
        QCOMPARE(once.apply(value), text);
    }

    // The sample report over the demo data, all twelve parameters bound with the screen's
    // conventions, written as a PDF whose text a reader finds.
    // The sample reports hold the longest values the demo data has and totals of 17 digits: every
    // text fits its box, wrapped where the sample wraps it, never shortened nor filled with '#',
    // and no text's box runs into another's.
    void samplesFitTheirData_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown"); // a text the report shows whole, on one line or two
        QTest::newRow("by event date") << QStringLiteral("Orçamentos por data do evento")
                                       << QStringLiteral("Nascimento Rodrigues");
        QTest::newRow("by client") << QStringLiteral("Orçamentos por cliente")
                                   << QStringLiteral("Nascimento & Nascimento Consultoria Ltda");
        QTest::newRow("by status") << QStringLiteral("Resumo por situação") << QStringLiteral("Exec. Totalmente");
    }
    void samplesFitTheirData()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        TReportDesignerDialog dialog;
        dialog.SetReportDirectory(QStringLiteral(DEMO_REPORTS "/QBV273"));
        const auto def = dialog.LoadReport(title);
        QList<QVariantList> rows;
        // Eight rows with the same date, client and status text but different numbers. The long
        // names and large amounts press on the widths of the boxes.
        for (int i = 0; i < 8; ++i)
            rows << QVariantList { 2147483647 - i, QDate(2026, 12, 30),
                QStringLiteral("Confraternização Empresarial - Marcos Nascimento Rodrigues"),
                QStringLiteral("Nascimento & Nascimento Consultoria Ltda"),
                QStringLiteral("Confraternização Empresarial"), QStringLiteral("Exec. Totalmente"), 9999999999999.99,
                QStringLiteral("000000001439"), QString::number(i + 1), 1000000, 9999999999999.99 };
        // One set of columns serves all three reports, which may use only some of them. The names
        // must stand in the same order as the values in the rows above.
        ListCursor cursor(
            { QStringLiteral("NRORCAEVENTO"), QStringLiteral("DTEVENTO"), QStringLiteral("NMEVENTO"),
                QStringLiteral("NMRAZSOCCLIE"), QStringLiteral("NMTIPOEVENTO"), QStringLiteral("NMSITUORCEVE"),
                QStringLiteral("VLTOTALORCA"), QStringLiteral("CDCLIENTE"), QStringLiteral("IDSITUORCEVE"),
                QStringLiteral("QTORCAMENTOS"), QStringLiteral("VLTOTAL") },
            rows);
        const ReportDocument doc = layoutReport(*def, cursor);
        QCOMPARE(doc.rows, qint64(rows.size()));
        const QString all = doc.pageTexts(0).join(u'\n');
        // Eight times 9,999,999,999,999.99 is 79,999,999,999,999.92. Finding it whole shows that
        // the total was added up over all rows and not shortened.
        QVERIFY2(all.contains(QStringLiteral("79.999.999.999.999,92")), qPrintable(all));
        QVERIFY2(all.contains(shown), qPrintable(all));
        static const QRegularExpression filled(QStringLiteral("^#+$"));
        for (int page = 0; page < doc.pageCount(); ++page) {
            // Starts empty on each page, because boxes on different pages may share coordinates.
            // An element is compared with the texts placed before it, so every pair on the page is
            // checked once.
            std::vector<PlacedElement> texts;
            for (int i = 0; i < doc.pages[size_t(page)].size(); ++i) {
                const PlacedElement e = doc.element(page, i);
                // Shapes may lie under or around a text, and an empty text shows nothing, so
                // neither takes part in the overlap check.
                if (e.kind != PlacedElement::Kind::Text || e.text.isEmpty())
                    continue;
                // U+2026 is the ellipsis that ends a shortened text, and a text made up only of
                // '#' is how a number that does not fit would appear.
                QVERIFY2(!e.text.endsWith(QChar(0x2026)) && !filled.match(e.text).hasMatch(), qPrintable(e.text));
                for (const PlacedElement &other : texts)
                    QVERIFY2(!e.rect().intersects(other.rect()), qPrintable(e.text + u'|' + other.text));
                texts.push_back(e);
            }
        }
    }

    void sampleReportToPdf()
    {
        dbtest::TestDatabase demo(QStringLiteral("sqlite"));
        demo::DemoOptions options;
        options.branches = 1;
        options.clients = 20;
        options.quotes = 400;
        demo::createDemoDatabase(demo.url(), options);
        // The demo database is given as a URL, but the SQLite driver wants a plain file path, so
        // the scheme in front is cut off.
        const QString path = demo.url().mid(int(qstrlen("sqlite:")));
        QSqlDatabase db = openSqlite(path);
        SqlRunner runner(db);
        TReportDesignerDialog dialog;
        dialog.SetReportDirectory(QStringLiteral(DEMO_REPORTS "/QBV273"));
        dialog.SetRunner(&runner);
        QVERIFY(dialog.ReportTitles().contains(QStringLiteral("Orçamentos por data do evento")));
        const auto def = dialog.LoadReport(QStringLiteral("Orçamentos por data do evento"));

        // Takes the branch and client of the first quote, so the filter uses values that really
        // occur in the generated data.
        QSqlQuery pick(db);
        QVERIFY(pick.exec(QStringLiteral("SELECT CDFILIAL, CDCLIENTE FROM ORCAEVENTO ORDER BY NRORCAEVENTO LIMIT 1"))
            && pick.next());
        const QString branch = pick.value(0).toString();
        const QString client = pick.value(1).toString();
        // Counts the rows by a separate query that filters by branch, client and the statuses 1
        // and 8 only. If the report finds the same number, the number, date and event type
        // parameters set further down did not restrict it.
        QSqlQuery expected(db);
        QVERIFY(expected.prepare(QStringLiteral("SELECT COUNT(*), MIN(NMEVENTO) FROM ORCAEVENTO WHERE CDFILIAL = ? AND "
                                                "CDCLIENTE = ? AND IDSITUORCEVE IN ('1','8')")));
        expected.addBindValue(branch);
        expected.addBindValue(client);
        QVERIFY(expected.exec() && expected.next());
        const int expectedRows = expected.value(0).toInt();
        // COUNT gives a row even when nothing matches, so next() proves nothing. Without this
        // check an empty report could pass.
        QVERIFY(expectedRows > 0);

        QStringList seen;
        dialog.BeforeGetQueryParams = [&](QObject *, vcl::TParams *params, bool &) {
            // Sets one parameter by name and notes that it was set. A double goes in as a date and
            // time, as the two 0.0 values do; anything else is passed on as it is, text included.
            auto set = [&](const char *name, const QVariant &value) {
                seen << QLatin1String(name);
                vcl::TParam *p = params->ParamByName(QLatin1String(name));
                if (value.metaType().id() == QMetaType::Double)
                    p->SetAsDateTime(value.toDouble());
                else
                    p->SetAsVariant(value);
            };
            set("P_CDFILIAL", branch);
            set("P_TNRORCAEVENTO", QStringLiteral("T"));
            set("P_NRORCAEVENTOINI", QString());
            set("P_NRORCAEVENTOFIN", QString());
            set("P_TDTEVENTO", QStringLiteral("T"));
            set("P_DTINICIAL", 0.0);
            set("P_DTFINAL", 0.0);
            set("P_TCLIENTE", QString());
            set("P_CLIENTE", QStringLiteral("'%1'").arg(client));
            set("P_TTIPOEVENTO", QStringLiteral("T"));
            set("P_TIPOEVENTO", QString());
            set("P_IDSITUORCEVE", QStringLiteral("18"));
        };
        auto cursor = dialog.OpenQuery(*def);
        // The handler sets twelve parameters in a run, so exactly twelve names also show that
        // OpenQuery called it once and not again.
        QCOMPARE(seen.size(), 12);
        const ReportDocument doc = layoutReport(*def, *cursor);
        QCOMPARE(doc.rows, qint64(expectedRows));

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("relatorio.pdf"));
        writePdf(doc, pdf);
        // An empty result, such as when pdftotext cannot run, fails at the next check, which
        // prints the first 500 characters of what was read.
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Orçamentos por data do evento")), qPrintable(text.left(500)));
        QVERIFY(text.contains(QStringLiteral("Situação")));
        QVERIFY(text.contains(QStringLiteral("Page 1 of %1").arg(doc.pageCount())));
        if (expectedRows > 0)
            QVERIFY(text.contains(expected.value(1).toString()));
        // Nothing but the finished file may be in the directory, so writing the PDF must leave no
        // temporary file behind.
        QVERIFY(QDir(out.path()).entryList(QDir::Files) == QStringList({ QStringLiteral("relatorio.pdf") }));

        // Both samples read.
        for (const LoadedReport &r : loadReports(dialog.ReportDirectory()))
            QVERIFY2(r.definition, qPrintable(r.error));
    }

private:
    // Opens an empty database of the given engine. For SQLite it is a file in dir and pg is left
    // alone. For any other name a test database is created and handed to the caller through pg,
    // who must keep it while the connection is in use.
    QSqlDatabase openEngine(const QString &engine, QTemporaryDir &dir, std::unique_ptr<dbtest::TestDatabase> &pg)
    {
        if (engine == QLatin1String("sqlite"))
            return openSqlite(dir.filePath(QStringLiteral("t.sqlite")));
        pg = std::make_unique<dbtest::TestDatabase>(engine);
        const QUrl url(pg->url());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QUuid::createUuid().toString());
        db.setHostName(url.host());
        // 5432 is PostgreSQL's standard port and is taken when the URL names none.
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setPassword(url.password());
        // The path of the URL begins with a slash, which is not part of the database name.
        db.setDatabaseName(url.path().mid(1));
        // Ends the run like openSqlite does. The password is removed from the URL before it is
        // printed, so it does not end up in the test log.
        if (!db.open())
            qFatal("cannot open %s: %s", qPrintable(url.toString(QUrl::RemovePassword)),
                qPrintable(db.lastError().text()));
        return db;
    }
};

// Supplies main() with an application object, which the dialogs need. The class is declared in a
// source file and not in a header, so its moc output has to be included here, after the class.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
