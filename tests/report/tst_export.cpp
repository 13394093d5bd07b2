/*
 * Runs one small report over rows held in memory, exports it as CSV and as a spreadsheet, and
 * reads the files back to compare them with what the rows should give. Each test makes its own run
 * with runOf(), makes the exports from that run's definition and hands both to writeExports(),
 * which carries the run through and says whether it ended. parseCsv() and readXlsx() read the
 * results without using the exporting code. Other tests stop the run, make its rows fail or name a
 * folder that is not there, and look at what is left on disk. A ScriptedDialogs scope is set up
 * before each run and stands in for the dialogs.
 */
#include "ListCursor.h"
#include "ScriptedDialogs.h"
#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportPreview.h"
#include "report/ReportRegister.h"
#include "report/ReportRun.h"
#include "report/TableExport.h"
#include "vcl/kernel/SysUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {


// `rest` holds whole property lines with their line breaks. Left and width are the parts that
// matter to an export: they decide under which caption a value stands.
QString element(const char *cls, const char *name, double left, double width, const QString &rest)
{
    // The first arg() fills %1 and %2 together, the next ones the lowest number still open. `rest`
    // goes in last, so a percent sign in it cannot be taken for a place to fill.
    return QStringLiteral(
        "    object %1: %2\n      Left = %3\n      Top = 0.0\n      Width = %4\n      Height = 4.0\n%5"
        "    end\n")
        .arg(QLatin1String(name), QLatin1String(cls))
        .arg(left, 0, 'f', 1)
        .arg(width, 0, 'f', 1)
        .arg(rest);
}

// `group` is the column a group band breaks on; left null, as for the other bands, no
// GroupExpression line is written.
QString band(const char *name, const char *type, const QString &elements, const char *group = nullptr)
{
    return QStringLiteral("  object %1: TReportBand\n    BandType = %2\n    Height = 5.0\n%3%4  end\n")
        .arg(QLatin1String(name), QLatin1String(type),
            group ? QStringLiteral("    GroupExpression = '%1'\n").arg(QLatin1String(group)) : QString(), elements);
}

// Quotes by client: a heading over each field and one over the count column, the client's group
// with its count and sum, and the report's.
std::unique_ptr<TReportDefinition> quotesByClient()
{
    // Captions and fields of one column share their left edge: 0, 22, 44, 106 and 123. At 106
    // there is a caption and a count in the group's footer, but no field in the detail: the
    // spreadsheet has that column, the CSV does not. The client stands only in the group header
    // and comes first in each CSV line.
    const QString text = QStringLiteral("object rptExport: TReportDefinition\n  Title = 'Orçamentos: por cliente'\n"
                                        "  object qryExport: TReportQuery\n    SQL.Strings = ('SELECT 1')\n  end\n")
        + band("bndColunas", "btColumnHeader",
            element("TReportText", "txtNumero", 0, 20, QStringLiteral("      Caption = 'Orçamento'\n"))
                + element("TReportText", "txtData", 22, 20, QStringLiteral("      Caption = 'Data'\n"))
                + element("TReportText", "txtEvento", 44, 60, QStringLiteral("      Caption = 'Evento'\n"))
                + element("TReportText", "txtQtde", 106, 15, QStringLiteral("      Caption = 'Qtde.'\n"))
                + element("TReportText", "txtValor", 123, 30, QStringLiteral("      Caption = 'Valor'\n")))
        + band("bndCliente", "btGroupHeader",
            element("TReportText", "txtCliente", 0, 20, QStringLiteral("      Caption = 'Cliente:'\n"))
                + element("TReportField", "fldCliente", 22, 60, QStringLiteral("      FieldName = 'CLIENTE'\n")),
            "CLIENTE")
        + band("bndDetalhe", "btDetail",
            element("TReportField", "fldNumero", 0, 20, QStringLiteral("      FieldName = 'NUMERO'\n"))
                + element("TReportField", "fldData", 22, 20,
                    QStringLiteral("      FieldName = 'DATA'\n      DisplayFormat = 'dd/mm/yyyy'\n"))
                + element("TReportField", "fldEvento", 44, 60, QStringLiteral("      FieldName = 'EVENTO'\n"))
                + element("TReportField", "fldValor", 123, 30,
                    QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = 'R$ #,##0.00'\n")))
        + band("bndTotalCliente", "btGroupFooter",
            element("TReportText", "txtTotal", 44, 60, QStringLiteral("      Caption = 'Total do cliente'\n"))
                + element("TReportTotal", "totQtde", 106, 15,
                    QStringLiteral("      Kind = tkCount\n      DisplayFormat = '#,##0'\n"))
                + element("TReportTotal", "totValor", 123, 30,
                    QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = 'R$ #,##0.00'\n")),
            "CLIENTE")
        + band("bndResumo", "btSummary",
            element("TReportText", "txtGeral", 44, 60, QStringLiteral("      Caption = 'Total geral'\n"))
                + element("TReportTotal", "totValorGeral", 123, 30,
                    QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = 'R$ #,##0.00'\n")))
        + QStringLiteral("end\n");
    return TReportDefinition::fromText(text, QStringLiteral("export.rpt"));
}

// The order is that of the values in quoteRows(); the names are the ones the definition's fields
// ask for.
const QStringList columns { QStringLiteral("CLIENTE"), QStringLiteral("NUMERO"), QStringLiteral("DATA"),
    QStringLiteral("EVENTO"), QStringLiteral("VALOR") };

// Texts a CSV must quote: the separators, a quote, a line break; a null value; a date as text.
QList<QVariantList> quoteRows()
{
    // The two rows of the first client are next to each other, so they make one group. Row 102 has
    // no value: it counts in the group's count of 2 and adds nothing to its sum of 1500.5. One
    // amount is a double and one an int, and the dates come both as text and as a QDate, which
    // must not show in the result.
    return {
        { QStringLiteral("Ana; Filhos"), 101, QStringLiteral("2024-03-15"), QStringLiteral("Casamento \"Ana\""),
            1500.5 },
        { QStringLiteral("Ana; Filhos"), 102, QDate(2024, 4, 1), QStringLiteral("Festa,\r\nbuffet"), QVariant() },
        { QStringLiteral("Bruno"), 103, QStringLiteral("2024-12-31"), QStringLiteral("Formatura"), 20000 },
    };
}

// `failAt` goes to the cursor, which raises an error there; -1 lets all the rows through.
std::unique_ptr<ReportRun> runOf(QList<QVariantList> rows, int failAt = -1)
{
    LayoutOptions options;
    // Two filter lines, which take rows 2 and 3 of the spreadsheet.
    options.filters = QStringList { QStringLiteral("Filial: 0001"), QStringLiteral("Situação: Pendente") };
    auto run = std::make_unique<ReportRun>(
        quotesByClient(), std::make_unique<ListCursor>(columns, std::move(rows), failAt), options);
    // No step lasts an hour, so it is the 1 that ends it. Three rows then give several progress
    // updates, and the test that stops the run at the second one has something to stop.
    run->setStep({ std::chrono::hours(1), 1 });
    return run;
}

// RFC 4180 read back: quoted values, doubled quotes, line breaks inside quotes.
QList<QStringList> parseCsv(const QString &text, QChar separator)
{
    // Begins with one empty line to fill. A value is collected character by character and added to
    // the last line when a separator or a line's end closes it.
    QList<QStringList> lines { {} };
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote is looked for first; otherwise the first of the two would end the
            // value. From "Casamento ""Ana""" in quotes this gives Casamento "Ana", the extra ++i
            // stepping over the second quote of each pair.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                value += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                value += c;
        } else if (c == u'"') {
            // From here separators and line breaks belong to the value, as in the event of row
            // 102, until the closing quote.
            quoted = true;
        } else if (c == separator) {
            lines.last() << value;
            // Only CR and LF together end a line. Either one alone would stay in the value and
            // show up in the comparison.
            value.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.last() << value;
            value.clear();
            lines.append(QStringList());
            ++i;
        } else {
            value += c;
        }
    }
    // The text is expected to end with a line break, which has opened one more line with nothing
    // in it.
    if (lines.last().isEmpty() && value.isEmpty())
        lines.removeLast();
    return lines;
}

// The workbook is opened by a Python script, so a mistake in the exporter is not undone by a
// reader that shares it. READ_XLSX is the script's path, given by the build.
QJsonObject readXlsx(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral(READ_XLSX), path });
    // A script that fails or takes over a minute is not fatal here: its errors go to the log and
    // the object comes back empty, so the caller's comparison fails with the reason printed above
    // it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Hidden files are listed too, so a temporary file left beside an export is noticed. The names
// come sorted, which lets the tests compare whole lists.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Two tests compare whole files with expected content; the others are about when a file may exist
// at all: after a stopped or failed run, from the preview, and where it cannot be written.
class TestExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The definition's text names its classes, so they are registered before the first runOf().
    void initTestCase() { report::registerClasses(); }

    // The CSV read back is the query's rows: every line says its group, numbers plain with the
    // decimal mark asked, dates as the report shows them, texts quoted where they must be.
    void csvReadsBack_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QString>("value");
        // `value` is how 1500.5 has to read. The whole amount 20000 is expected without decimals
        // under all three settings.
        QTest::newRow("semicolon, decimal comma") << QStringLiteral(";") << true << false << QStringLiteral("1500,50");
        QTest::newRow("comma, decimal point, BOM") << QStringLiteral(",") << false << true << QStringLiteral("1500.50");
        // The decimal mark is also the separator, so the number itself must be quoted: bare,
        // 1500,50 would be read back as two values and the line would have six.
        QTest::newRow("comma, decimal comma") << QStringLiteral(",") << true << false << QStringLiteral("1500,50");
    }
    void csvReadsBack()
    {
        QFETCH(QString, separator);
        QFETCH(bool, decimalComma);
        QFETCH(bool, bom);
        QFETCH(QString, value);
        ScriptedDialogs::Scope scripted;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("orcamentos.csv"));
        std::unique_ptr<ReportRun> run = runOf(quoteRows());
        std::vector<std::unique_ptr<TableExport>> exports;
        // The filters are left empty: the CSV starts with the column names, with no title or
        // filter lines above them.
        exports.push_back(TableExport::make(
            TableExport::Kind::Csv, path, run->definition(), {}, CsvOptions { separator.at(0), decimalComma, bom }));
        // The vector is moved in, so the exports belong to the call; the run stays with the test.
        QVERIFY(writeExports(*run, std::move(exports), QStringLiteral("Orçamentos")));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // Checked in both directions: the mark must be there when asked for and must not be there
        // otherwise.
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), bom);
        if (bom)
            bytes.remove(0, 3);
        const QList<QStringList> lines = parseCsv(QString::fromUtf8(bytes), separator.at(0));
        // CLIENTE has no caption above it and goes by its column name, the others by their
        // captions. Group headers and totals are not lines of the CSV, and the null amount is an
        // empty value.
        const QList<QStringList> expected {
            { "CLIENTE", "Orçamento", "Data", "Evento", "Valor" },
            { "Ana; Filhos", "101", "15/03/2024", "Casamento \"Ana\"", value },
            { "Ana; Filhos", "102", "01/04/2024", "Festa,\r\nbuffet", "" },
            { "Bruno", "103", "31/12/2024", "Formatura", "20000" },
        };
        QCOMPARE(lines, expected);
        // The export is the only file in the folder, so nothing temporary stays behind.
        QCOMPARE(filesIn(out.path()), QStringList { QStringLiteral("orcamentos.csv") });
    }

    // The spreadsheet read back: the title and filters above the frozen captions, the query's
    // rows as typed cells in the report's formats, a row for each group's header and total, the
    // totals as SUBTOTAL formulas over the rows they count, with the values they come to.
    void xlsxReadsBack()
    {
        ScriptedDialogs::Scope scripted;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("orcamentos.xlsx"));
        std::unique_ptr<ReportRun> run = runOf(quoteRows());
        std::vector<std::unique_ptr<TableExport>> exports;
        // Unlike the CSV, the spreadsheet is given the run's filters, which it prints under the
        // title.
        exports.push_back(TableExport::make(
            TableExport::Kind::Xlsx, path, run->definition(), run->document().filters, CsvOptions {}));
        QVERIFY(writeExports(*run, std::move(exports), QStringLiteral("Orçamentos")));
        QCOMPARE(filesIn(out.path()), QStringList { QStringLiteral("orcamentos.xlsx") });

        const QJsonObject sheet = readXlsx(path);
        QStringList cells;
        // Each cell becomes one text with its place, type, value, then formula and format if it
        // has them. A difference then shows up as a readable line, and a cell too many or missing
        // is found as well.
        for (const QJsonValue &v : sheet.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject c = v.toObject();
            // Twelve significant digits keep 21500.5 as it is and hide the noise of binary
            // fractions.
            QString value = c.value(QStringLiteral("value")).isDouble()
                ? QString::number(c.value(QStringLiteral("value")).toDouble(), 'g', 12)
                : c.value(QStringLiteral("value")).toString();
            QString cell = c.value(QStringLiteral("ref")).toString() + u' ' + c.value(QStringLiteral("type")).toString()
                + u' ' + value;
            if (!c.value(QStringLiteral("formula")).isNull())
                cell += u' ' + c.value(QStringLiteral("formula")).toString();
            // General is what a cell has when no format was set, so it is left out of the text.
            if (c.value(QStringLiteral("format")).toString() != QStringLiteral("General"))
                cell += QStringLiteral(" [%1]").arg(c.value(QStringLiteral("format")).toString());
            cells << cell;
        }
        // Row 4 is empty, between the filters and the captions. Dates are day numbers: 45366 is 15
        // March 2024. The client's box, from 22 to 82, overlaps the event's column more than the
        // date's and lands in C. SUBTOTAL 2 counts numbers, taken from column A because E8 is
        // empty; 9 adds up. E13 covers E6:E12 with the groups' totals inside, but SUBTOTAL skips
        // other SUBTOTAL cells, so it comes to 1500.5 + 20000 = 21500.5 and not twice that.
        const QStringList expected {
            "A1 s Orçamentos: por cliente",
            "A2 s Filial: 0001",
            "A3 s Situação: Pendente",
            "A5 s Orçamento",
            "B5 s Data",
            "C5 s Evento",
            "D5 s Qtde.",
            "E5 s Valor",
            "A6 s Cliente:",
            "C6 s Ana; Filhos",
            "A7 n 101",
            "B7 n 45366 [dd/mm/yyyy]",
            "C7 s Casamento \"Ana\"",
            "E7 n 1500.5 [\"R$ \"#,##0.00]",
            "A8 n 102",
            "B8 n 45383 [dd/mm/yyyy]",
            "C8 s Festa,\r\nbuffet",
            "C9 s Total do cliente",
            "D9 f 2 SUBTOTAL(2,A7:A8) [#,##0]",
            "E9 f 1500.5 SUBTOTAL(9,E7:E8) [\"R$ \"#,##0.00]",
            "A10 s Cliente:",
            "C10 s Bruno",
            "A11 n 103",
            "B11 n 45657 [dd/mm/yyyy]",
            "C11 s Formatura",
            "E11 n 20000 [\"R$ \"#,##0.00]",
            "C12 s Total do cliente",
            "D12 f 1 SUBTOTAL(2,A11:A11) [#,##0]",
            "E12 f 20000 SUBTOTAL(9,E11:E11) [\"R$ \"#,##0.00]",
            "C13 s Total geral",
            "E13 f 21500.5 SUBTOTAL(9,E6:E12) [\"R$ \"#,##0.00]",
        };
        QCOMPARE(cells, expected);
        // The title, two filters, the empty row and the captions: five rows stay in place while
        // the rest scrolls.
        QCOMPARE(sheet.value(QStringLiteral("frozenRows")).toInt(), 5);
        // The widths follow the report's: the event's box is three times the number's.
        const QJsonArray widths = sheet.value(QStringLiteral("widths")).toArray();
        QCOMPARE(widths.size(), 5);
        // The boxes are 60 and 20 wide. 2.5 leaves room for rounding and padding in the file's own
        // unit of width.
        QVERIFY(widths[2].toDouble() > 2.5 * widths[0].toDouble());
    }

    // A run that does not end leaves no export, not even a partial one, and an older file of that
    // name as it was: stopped by the user, or its rows failing (their error raised).
    void runNotEndedLeavesNoFile_data()
    {
        QTest::addColumn<int>("stopAt"); // progress update; 0: none
        QTest::addColumn<int>("failAt");
        // The run is cancelled at its second progress update, while no row fails.
        QTest::newRow("stopped") << 2 << -1;
        // No cancelling; the cursor raises its error with the run already under way.
        QTest::newRow("rows failing") << 0 << 2;
    }
    void runNotEndedLeavesNoFile()
    {
        QFETCH(int, stopAt);
        QFETCH(int, failAt);
        ScriptedDialogs::Scope scripted;
        (*scripted).cancelProgressAt = stopAt;
        QTemporaryDir out;
        {
            // The block closes the older file before the run starts, so its content is on disk by
            // then.
            QFile old(out.filePath(QStringLiteral("antigo.csv")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antes");
        }
        std::unique_ptr<ReportRun> run = runOf(quoteRows(), failAt);
        std::vector<std::unique_ptr<TableExport>> exports;
        // One export would replace an existing file and the other make a new one; the same broken
        // run must leave no trace of either.
        exports.push_back(TableExport::make(
            TableExport::Kind::Csv, out.filePath(QStringLiteral("antigo.csv")), run->definition(), {}, CsvOptions {}));
        exports.push_back(TableExport::make(
            TableExport::Kind::Xlsx, out.filePath(QStringLiteral("novo.xlsx")), run->definition(), {}, CsvOptions {}));
        QString raised;
        try {
            // A stopped run is told by the result false. With failing rows the call throws and
            // this comparison is not reached.
            QCOMPARE(writeExports(*run, std::move(exports), QStringLiteral("Orçamentos")), false);
        } catch (const vcl::Exception &e) {
            raised = e.Message();
        }
        // An error is raised exactly when the rows fail; a user's stop is not one.
        QCOMPARE(raised.isEmpty(), failAt < 0);
        // The run is finished in both cases and not left waiting to be continued.
        QVERIFY(run->isOver());
        // Neither the new spreadsheet nor a temporary file is there, and the older file still has
        // its text.
        QCOMPARE(filesIn(out.path()), QStringList { QStringLiteral("antigo.csv") });
        QFile old(out.filePath(QStringLiteral("antigo.csv")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antes"));
    }

    // The preview's toolbar exports the rows it shows, kept as the run read them: the query is not
    // read again. Until the report is whole the exports wait; a name without its extension gets it.
    void previewExportsItsRows()
    {
        ScriptedDialogs::Scope scripted;
        QTemporaryDir out;
        std::unique_ptr<ReportRun> run = runOf(quoteRows());
        // Asked for before the preview takes the run over, and so before the first row is read:
        // the exports later come from these kept rows.
        run->keepRows();
        ReportPreview preview(std::move(run));
        // The actions are found by their object names, so renaming them in the preview breaks this
        // test.
        auto *csv = preview.findChild<QAction *>(QStringLiteral("actCsv"));
        auto *xlsx = preview.findChild<QAction *>(QStringLiteral("actXlsx"));
        QVERIFY(csv && xlsx);
        // Nothing has gone through the event loop yet, so the report cannot be whole.
        QVERIFY(!csv->isEnabled());
        // Lets the event loop turn until the preview has finished its run, within Qt Test's time
        // limit.
        QTRY_VERIFY(!preview.running());
        QVERIFY(csv->isEnabled() && xlsx->isEnabled());
        (*scripted).saveAnswers
            = QStringList { out.filePath(QStringLiteral("linhas")), out.filePath(QStringLiteral("linhas.xlsx")) };
        // The answers set above are used up in order: the first, without an extension, is for the
        // CSV, the second for the spreadsheet. The two triggers must keep that order.
        csv->trigger();
        xlsx->trigger();
        // One dialog for each export and no other, so no message of an error either.
        QCOMPARE((*scripted).shown.size(), 2);
        QVERIFY2(!(*scripted).shown[0].text.isEmpty(), "the title proposed as the name");

        QFile file(out.filePath(QStringLiteral("linhas.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The preview's CSV is separated by semicolons.
        const QList<QStringList> lines = parseCsv(QString::fromUtf8(file.readAll()), u';');
        // The line of column names and the three rows.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[3], (QStringList { "Bruno", "103", "31/12/2024", "Formatura", "20000" }));
        const QJsonObject sheet = readXlsx(out.filePath(QStringLiteral("linhas.xlsx")));
        // As in xlsxReadsBack(), five rows: the preview passes the title and both filters on.
        QCOMPARE(sheet.value(QStringLiteral("frozenRows")).toInt(), 5);
        // The extension was added to the first name and not doubled on the second.
        QCOMPARE(filesIn(out.path()), (QStringList { QStringLiteral("linhas.csv"), QStringLiteral("linhas.xlsx") }));
    }

    // A file that cannot be written is told with its name; nothing is left of it.
    void unwritableFileIsTold()
    {
        ScriptedDialogs::Scope scripted;
        QTemporaryDir out;
        // The folder in the path does not exist, and the export is not to create it.
        const QString path = out.filePath(QStringLiteral("nao-existe/orcamentos.xlsx"));
        std::unique_ptr<ReportRun> run = runOf(quoteRows());
        std::vector<std::unique_ptr<TableExport>> exports;
        // Outside the try block: making the export must not fail yet, the error has to come from
        // writing it.
        exports.push_back(TableExport::make(TableExport::Kind::Xlsx, path, run->definition(), {}, CsvOptions {}));
        QString raised;
        try {
            writeExports(*run, std::move(exports), QStringLiteral("Orçamentos"));
        } catch (const vcl::Exception &e) {
            raised = e.Message();
        }
        // If nothing was thrown, the text is empty and this check fails, so no QFAIL is needed
        // above.
        QVERIFY2(raised.contains(QStringLiteral("nao-existe/orcamentos.xlsx")), qPrintable(raised));
        QCOMPARE(filesIn(out.path()), QStringList());
    }
};

// The preview is a widget and needs a QApplication, which this macro sets up when the test is
// built with Qt Widgets.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
