// A report definition is outside input: what it may ask for is bounded, its geometry stays on the
// sheet, what it says reads back, and the worst one accepted runs a long report in bounded memory.
#include "report/ReportDefinition.h"
#include "report/ReportLayout.h"
#include "report/ReportRegister.h"
#include "report/ReportRender.h"
#include "vcl/kernel/SysUtils.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace report;

namespace {

// `properties` holds whole lines, each indented and ended by a line break, placed after the
// default Width and Height. A Width given there is therefore a second one, on a later line, and it
// is the one the tests expect to count.
QString element(const QString &cls, const QString &name, const QString &properties = {})
{
    // The three-argument arg() fills all the places in one pass, so a percent sign inside
    // `properties` is left as it is.
    return QStringLiteral("    object %1: %2\n      Width = 10.0\n      Height = 4.0\n%3    end\n")
        .arg(name, cls, properties);
}

// Fields of width 10 placed every 11 units, 16 to a line, all at the same height: field 15 is at
// 165 and ends at 175, field 16 is back at 0, over field 0. What matters here is how many there
// are, not how they look. The prefix keeps names apart when several bands are filled this way; the
// columns stay C0, C1 and so on whatever the prefix.
QString fields(int count, const QString &prefix = QStringLiteral("fld"))
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += element(QStringLiteral("TReportField"), prefix + QString::number(i),
            QStringLiteral("      Left = %1\n      FieldName = 'C%2'\n").arg(i % 16 * 11).arg(i));
    return out;
}

// `extra` comes after the default Height and before the elements, so a band's own Height or
// GroupExpression goes there. A second Height replaces the 5.0.
QString band(const QString &name, const QString &type, const QString &content, const QString &extra = {})
{
    return QStringLiteral("  object %1: TReportBand\n    BandType = %2\n    Height = 5.0\n%3%4  end\n")
        .arg(name, type, extra, content);
}

QString definition(const QString &bands, const QString &properties = {})
{
    return QStringLiteral("object rptTeste: TReportDefinition\n%1"
                          "  object qryTeste: TReportQuery\n    SQL.Strings = ('SELECT 1 AS C0')\n  end\n%2end\n")
        .arg(properties, bands);
}

QString detail(const QString &content)
{
    return band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), content);
}

// The line of the first line of `text` that holds `marker`.
int lineOf(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    // A marker that is not in the text gives -1, a line no message names, so a mistyped marker
    // fails its row instead of passing.
    return at < 0 ? -1 : int(QStringView(text).first(at).count(QLatin1Char('\n'))) + 1;
}

} // namespace

// Holds the reader to its limits from both sides: refused() gives it one step too much,
// withinBounds() the most it takes, as 33 and 32 fields in a detail. The last two tests go past
// the reader: one hands the PDF writer numbers the reader would not let by, the other runs
// accepted definitions at full size in a separate process. Qt Test calls each _data function first
// and then the test of that name once for each row.
class TestDefinitionBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points the standard paths at folders of their own, so the user's settings are
        // neither read nor changed.
        QStandardPaths::setTestModeEnabled(true);
        // The definitions name their classes in text, so the classes are registered before the
        // first one is read.
        registerClasses();
    }

    // Each refusal names the file and the line of what is wrong: `marker` is the text on that line.
    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("expected");
        const QString text = QStringLiteral("TReportText");
        // A report whose detail holds a single text with the given lines. As element() has already
        // written a Width and a Height, a marker for these two carries the value as well, or
        // lineOf() would find the default's line.
        auto one = [&](const QString &properties) {
            return definition(detail(element(text, QStringLiteral("txtA"), properties)));
        };
        // 1.0E39 is finite as a double but beyond the largest float, about 3.4E38: narrowed
        // without a check it would be no usable position.
        QTest::newRow("left far right") << one(QStringLiteral("      Left = 1.0E39\n"))
                                        << QStringLiteral("Left = 1.0E39") << QStringLiteral("does not fit the sheet");
        QTest::newRow("left far left") << one(QStringLiteral("      Left = -1.0E39\n"))
                                       << QStringLiteral("Left = -1.0E39") << QStringLiteral("does not fit the sheet");
        // An ordinary number this time: the sheet is 210 wide, so 280 is off it even before the
        // left margin is added.
        QTest::newRow("past the right edge")
            << one(QStringLiteral("      Left = 280.0\n")) << QStringLiteral("Left = 280.0")
            << QStringLiteral("does not fit the sheet");
        QTest::newRow("negative width") << one(QStringLiteral("      Width = -1.0\n")) << QStringLiteral("Width = -1.0")
                                        << QStringLiteral("Width of 'txtA'");
        QTest::newRow("top far down") << one(QStringLiteral("      Top = 1.0E39\n")) << QStringLiteral("Top = 1.0E39")
                                      << QStringLiteral("does not fit a sheet");
        QTest::newRow("height far up") << one(QStringLiteral("      Height = -1.0E39\n"))
                                       << QStringLiteral("Height = -1.0E39") << QStringLiteral("Height of 'txtA'");
        QTest::newRow("huge font") << one(QStringLiteral("      Font.Size = 1.0E30\n")) << QStringLiteral("Font.Size")
                                   << QStringLiteral("font size of 'txtA'");
        // Zero is out at the lower end; at the upper end withinBounds_data() has 144 accepted.
        QTest::newRow("no font size") << one(QStringLiteral("      Font.Size = 0.0\n")) << QStringLiteral("Font.Size")
                                      << QStringLiteral("font size of 'txtA'");
        QTest::newRow("pen") << definition(detail(element(
            QStringLiteral("TReportShape"), QStringLiteral("linA"), QStringLiteral("      PenWidth = -1.0E39\n"))))
                             << QStringLiteral("PenWidth") << QStringLiteral("PenWidth of 'linA'");
        // One character more than the 256 that "edge to edge" below reads without complaint.
        QTest::newRow("long caption") << one(QStringLiteral("      Caption = '%1'\n").arg(QString(257, u'x')))
                                      << QStringLiteral("Caption") << QStringLiteral("more than 256");
        QTest::newRow("long format") << definition(
            detail(element(QStringLiteral("TReportField"), QStringLiteral("fldA"),
                QStringLiteral("      FieldName = 'C0'\n      DisplayFormat = '%1'\n").arg(QString(41, u'0')))))
                                     << QStringLiteral("DisplayFormat") << QStringLiteral("more than 40");
        QTest::newRow("negative margin") << definition(detail({}), QStringLiteral("  TopMargin = -5.0\n"))
                                         << QStringLiteral("TopMargin") << QStringLiteral("margin TopMargin");
        // 100 and 110 add up to 210, the sheet's whole width. Neither margin is wrong alone, so
        // the refusal is placed at the second one.
        QTest::newRow("margins fill the sheet")
            << definition(detail({}), QStringLiteral("  LeftMargin = 100.0\n  RightMargin = 110.0\n"))
            << QStringLiteral("RightMargin") << QStringLiteral("leave no room");
        QTest::newRow("band taller than the page") << definition(
            band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), {}, QStringLiteral("    Height = 1.0E39\n")))
                                                   << QStringLiteral("Height = 1.0E39")
                                                   << QStringLiteral("more than the page holds");
        // Numbering starts at 0, so fld64 is the 65th element and the first one over. The colon in
        // the marker ties it to the line that declares the object.
        QTest::newRow("elements in a band")
            << definition(band(QStringLiteral("bndTitulo"), QStringLiteral("btTitle"), fields(65)))
            << QStringLiteral("fld64:") << QStringLiteral("more than 64 elements");
        // Four bands with 64 elements each, the most a band may hold, make exactly 256 without
        // breaking the limit of a single band. Taking "bt" off the type gives the band its name
        // and its fields their prefix, so no name comes twice.
        QString bands;
        for (const char *type : { "btTitle", "btSummary", "btPageHeader", "btPageFooter" })
            bands += band(QString::fromLatin1(type).mid(2), QString::fromLatin1(type),
                fields(64, QString::fromLatin1(type).mid(2)));
        // This band's one field is the 257th element. The refusal is expected at the band's line,
        // not at the field's.
        bands += band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), fields(1));
        QTest::newRow("elements in a report")
            << definition(bands) << QStringLiteral("bndDetalhe:") << QStringLiteral("more than 256 elements");
        bands.clear();
        // Each header has an expression of its own, so that the number of bands is what is refused
        // and not a repeated group.
        for (int i = 0; i < 33; ++i)
            bands += band(QStringLiteral("bndGrupo%1").arg(i), QStringLiteral("btGroupHeader"), {},
                QStringLiteral("    GroupExpression = 'C%1'\n").arg(i));
        QTest::newRow("bands") << definition(bands) << QStringLiteral("bndGrupo32:")
                               << QStringLiteral("more than 32 bands");
        // The limit for a row is 32. It is a sum over the band, so the message points at the band
        // and gives the sum.
        QTest::newRow("detail row") << definition(detail(fields(33))) << QStringLiteral("bndDetalhe:")
                                    << QStringLiteral("prints 33 elements");
        // 30 fields count one each and the sum is 33, so the caption of 80 characters counts as
        // three.
        QTest::newRow("long texts count more") << definition(detail(fields(30)
            + element(text, QStringLiteral("txtLongo"),
                QStringLiteral("      Left = 160.0\n      Caption = '%1'\n").arg(QString(80, u'x')))))
                                               << QStringLiteral("bndDetalhe:") << QStringLiteral("prints 33 elements");
        // Eleven fields would be far from the limit; the expected 33 means that each wrapped one
        // counts three.
        QString wrapped = fields(11);
        // fields() takes no further properties, so the WordWrap line is put in front of every
        // FieldName line afterwards.
        wrapped.replace(
            QStringLiteral("      FieldName = "), QStringLiteral("      WordWrap = True\n      FieldName = "));
        QTest::newRow("wrapped texts count their lines") << definition(detail(wrapped)) << QStringLiteral("bndDetalhe:")
                                                         << QStringLiteral("prints 33 elements");
        QTest::newRow("no lines") << one(QStringLiteral("      MaxLines = 0\n")) << QStringLiteral("MaxLines = 0")
                                  << QStringLiteral("MaxLines of 'txtA' is 0");
        // 33 lines in one text would by themselves be more than the 32 a row may print.
        QTest::newRow("more lines than a row prints") << one(QStringLiteral("      MaxLines = 33\n"))
                                                      << QStringLiteral("MaxLines = 33")
                                                      << QStringLiteral("MaxLines of 'txtA' is 33");
        // Detail as tall as the page: every row brings the page header along.
        QTest::newRow("a page a row") << definition(
            band(QStringLiteral("bndCabecalho"), QStringLiteral("btPageHeader"), fields(17, QStringLiteral("cab")))
            + band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), fields(16),
                QStringLiteral("    Height = 270.0\n")))
                                      << QStringLiteral("bndDetalhe:") << QStringLiteral("prints 33 elements");
        // A total without a Kind is a sum and needs a column to add up. Without a FieldName line
        // there is no property to point at, so the refusal names the element's line.
        QTest::newRow("sum of no column")
            << definition(detail(element(QStringLiteral("TReportTotal"), QStringLiteral("totA"))))
            << QStringLiteral("totA:") << QStringLiteral("'totA' names no column");
        // A name of one space is not empty, yet it counts as no column.
        QTest::newRow("field of no column")
            << definition(detail(element(QStringLiteral("TReportField"), QStringLiteral("fldA"),
                   QStringLiteral("      FieldName = ' '\n"))))
            << QStringLiteral("fldA:") << QStringLiteral("'fldA' names no column");
        // The first band's name is the beginning of the second's; the marker has the 2 and the
        // colon so that it finds the second band.
        QTest::newRow("second summary") << definition(band(QStringLiteral("bndResumo"), QStringLiteral("btSummary"), {})
            + band(QStringLiteral("bndResumo2"), QStringLiteral("btSummary"), {}))
                                        << QStringLiteral("bndResumo2:")
                                        << QStringLiteral("a second band of type btSummary ('bndResumo2')");
        QTest::newRow("second detail") << definition(
            detail({}) + band(QStringLiteral("bndOutro"), QStringLiteral("btDetail"), {}))
                                       << QStringLiteral("bndOutro:")
                                       << QStringLiteral("a second band of type btDetail");
        // The three bands below share this expression, which is what makes them header and footer
        // of one group.
        const QString group = QStringLiteral("    GroupExpression = 'C0'\n");
        // The first footer pairs with the header and is accepted; the second one for the same
        // expression is what is refused.
        QTest::newRow("second group footer")
            << definition(band(QStringLiteral("bndCab"), QStringLiteral("btGroupHeader"), {}, group)
                   + band(QStringLiteral("bndRod"), QStringLiteral("btGroupFooter"), {}, group)
                   + band(QStringLiteral("bndRod2"), QStringLiteral("btGroupFooter"), {}, group))
            << QStringLiteral("bndRod2:") << QStringLiteral("a second group footer for 'C0' ('bndRod2')");
        // Written back, a name that is no identifier would not read.
        QTest::newRow("objectName") << one(QStringLiteral("      objectName = 'x y'\n")) << QStringLiteral("objectName")
                                    << QStringLiteral("unknown property 'objectName'");
        // #0 between the quoted parts is the text form's way to write the character with code 0.
        // The message has to give it back in that form, and refused() checks that the raw
        // character is not in it.
        QTest::newRow("NUL in a value") << definition(band(QStringLiteral("bndRod"), QStringLiteral("btGroupFooter"),
            {}, QStringLiteral("    GroupExpression = 'A'#0'B'\n")))
                                        << QStringLiteral("bndRod:") << QStringLiteral("for 'A'#0'B'");
        // Here the raw character stands in the text itself, where a property name should begin.
        // The marker starts just after it, on the same line.
        QTest::newRow("NUL in the text") << definition(
            detail({}), QStringLiteral("  Title = 'a'\n  ") + QChar(0) + QStringLiteral(" = 1\n"))
                                         << QStringLiteral(" = 1") << QStringLiteral("unexpected character #0");
    }

    // Passes only if the reader throws EReadError with the file, the line and the reason. An
    // exception of another type is not caught here and fails the row.
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, marker);
        QFETCH(QString, expected);
        try {
            TReportDefinition::fromText(text, QStringLiteral("teste.rpt"));
            QFAIL("the definition was read");
        } catch (const vcl::EReadError &e) {
            const QString place = QStringLiteral("teste.rpt, line %1: ").arg(lineOf(text, marker));
            QVERIFY2(e.Message().startsWith(place), qPrintable(place + QLatin1String(" / ") + e.Message()));
            QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
            QVERIFY2(!e.Message().contains(QChar(0)), "a control character in the message");
        }
    }

    // What is just within every bound reads, writes back and reads again the same.
    void withinBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("elements");
        // One field less than the "detail row" that is refused.
        QTest::newRow("a full row") << definition(detail(fields(32))) << 32;
        // The band starts at the margin: an element may reach the sheet's edges on both sides.
        QTest::newRow("edge to edge") << definition(
            detail(element(QStringLiteral("TReportText"), QStringLiteral("txtA"),
                QStringLiteral("      Left = -10.0\n      Width = 210.0\n      Top = 0.0\n      Height = 297.0\n"
                               "      Font.Size = 144.0\n      Caption = '%1'\n")
                    .arg(QString(256, u'x')))))
                                      << 1;
        // 32 and 31 are more than a row may print, but rows 5 high share one page header among
        // dozens, which adds less than one element to each. With a detail 270 high, as in "a page
        // a row" above, the header counts in full for every row.
        QTest::newRow("page bands shared by the rows") << definition(
            band(QStringLiteral("bndCabecalho"), QStringLiteral("btPageHeader"), fields(32, QStringLiteral("cab")))
            + detail(fields(31))) << 63;
        // Both bands are at the limit of 64 for a band and well over the 32 of a row, which does
        // not apply to what prints once. The detail is empty.
        QTest::newRow("title and summary print once") << definition(
            band(QStringLiteral("bndTitulo"), QStringLiteral("btTitle"), fields(64, QStringLiteral("tit")))
            + band(QStringLiteral("bndResumo"), QStringLiteral("btSummary"), fields(64, QStringLiteral("res")))
            + detail({})) << 128;
    }

    // The elements are counted first, so that a reader that dropped some would not pass by writing
    // back the same shortened report.
    void withinBounds()
    {
        QFETCH(QString, text);
        QFETCH(int, elements);
        const auto def = TReportDefinition::fromText(text, QStringLiteral("teste.rpt"));
        int count = 0;
        for (const TReportBand *b : def->Bands())
            count += int(b->Elements().size());
        QCOMPARE(count, elements);
        const QString written = def->toText();
        // The second text is compared with the first one written, not with the test's own: that
        // one may give a property twice, which the writer has no reason to repeat. The other file
        // name tells in a message which of the two readings failed.
        QCOMPARE(TReportDefinition::fromText(written, QStringLiteral("escrito.rpt"))->toText(), written);
    }

    // The writer draws no number that is not finite, even when what it is given is not checked.
    void pdfRefusesNonFiniteNumbers_data()
    {
        // The kind travels as an int, which Qt Test can store without registering a type, and is
        // turned back into a Kind in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("left");
        QTest::newRow("text at +inf") << int(PlacedElement::Kind::Text) << std::numeric_limits<float>::infinity();
        QTest::newRow("line at -inf") << int(PlacedElement::Kind::HorizontalLine)
                                      << -std::numeric_limits<float>::infinity();
        QTest::newRow("rectangle at NaN")
            << int(PlacedElement::Kind::Rectangle) << std::numeric_limits<float>::quiet_NaN();
        // 1e30 is a finite float, but it is refused as well, with the same message.
        QTest::newRow("line beyond any sheet") << int(PlacedElement::Kind::VerticalLine) << 1e30f;
    }

    void pdfRefusesNonFiniteNumbers()
    {
#ifndef QT_NO_DEBUG
        // Without QT_NO_DEBUG the writer's assertion would end the whole test program, so the test
        // does its work in release builds only.
        QSKIP("the writer asserts this cannot happen; the refusal is what a release build does");
#endif
        QFETCH(int, kind);
        QFETCH(float, left);
        // Built by hand, past the reader and the layout, so that their checks cannot stop the
        // number before the writer sees it. Apart from `left` the element is an ordinary one.
        ReportDocument document;
        document.pageSize = QSizeF(210, 297);
        document.fonts.push_back(FontSpec { QStringLiteral("DejaVu Sans"), 8, {} });
        document.pages.emplace_back();
        PlacedElement e;
        e.kind = PlacedElement::Kind(kind);
        e.left = left;
        e.top = 10;
        e.width = 20;
        e.height = 4;
        e.penWidth = 0.2f;
        e.text = QStringLiteral("Valor");
        document.pages.back().add(e);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saida.pdf"));
        try {
            writePdf(document, path);
            // Reached only if writePdf() returned without throwing.
            QFAIL("the PDF was written");
        } catch (const vcl::Exception &e) {
            QVERIFY2(e.Message().contains(path) && e.Message().contains(QLatin1String("cannot be written into a PDF")),
                qPrintable(e.Message()));
        }
        // A refusal halfway must not leave the beginning of a PDF under the name asked for.
        QVERIFY(!QFile::exists(path));
    }

    // The costliest definitions the reader takes, laid out over 100,000 rows and written to a PDF
    // page by page as the batch does, in a process that may not use more than 300 MB; three times
    // the rows fit as well, the pages going as they are written. A cap below the process's own
    // size shows that the cap is there.
    void worstDefinitionUnderMemoryCap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("capMb");
        QTest::addColumn<bool>("fits");
        // 32 fields, the most a detail row may print; used again below with more rows and with a
        // smaller cap.
        const QString fullRow = definition(detail(fields(32)));
        QTest::newRow("a full detail row") << fullRow << 100'000 << 300 << true;
        QString headers;
        for (int i = 0; i < 8; ++i)
            headers += element(QStringLiteral("TReportText"), QStringLiteral("txt%1").arg(i),
                QStringLiteral("      Left = %1\n      Caption = '%2'\n").arg(i * 11).arg(QString(39, u'T')));
        // Two details 200 high do not fit on a sheet of 297, so each row takes a page of its own
        // and the header is laid out 100,000 times.
        QTest::newRow("a page a row") << definition(
            band(QStringLiteral("bndCabecalho"), QStringLiteral("btPageHeader"), headers)
            + band(QStringLiteral("bndDetalhe"), QStringLiteral("btDetail"), fields(8),
                QStringLiteral("    Height = 200.0\n")))
                                      << 100'000 << 300 << true;
        // Narrow wrapped fields, each taking all the lines it may.
        QString wrapped = fields(10);
        // The new Width comes after the default 10.0 and replaces it; narrower boxes make the
        // texts break into more lines.
        wrapped.replace(QStringLiteral("      FieldName = "),
            QStringLiteral("      Width = 8.0\n      WordWrap = True\n      FieldName = "));
        // At three for a wrapped field, as counted in refused_data(), 10 of them and 2 plain ones
        // come to 32, just the limit. The other prefix keeps fld0 and fld1 from being there twice.
        QTest::newRow("wrapped texts") << definition(detail(wrapped + fields(2, QStringLiteral("fldSo"))))
                                       << 100'000 << 300 << true;
        QTest::newRow("three times the rows") << fullRow << 300'000 << 300 << true;
        // Same report and rows as the first, so only the cap can make the difference.
        QTest::newRow("a cap too small") << fullRow << 100'000 << 16 << false;
    }

    // The report runs in a program of its own, because a memory limit set in this process would
    // hold for the tests as well and could not be raised again.
    void worstDefinitionUnderMemoryCap()
    {
        if (qEnvironmentVariableIsSet("BACKOFFICE_SANITIZED"))
            QSKIP("the address sanitizer needs the whole address space: no cap can be set under it");
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, capMb);
        QFETCH(bool, fits);
        // Read here first: a definition that is refused should fail as such, and not look like a
        // probe that ran out of memory.
        QVERIFY(TReportDefinition::fromText(text, QStringLiteral("pior.rpt")));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("pior.rpt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closing writes out what is still buffered; the probe opens the file by its name.
        file.close();
        const QString pdf = dir.filePath(QStringLiteral("pior.pdf"));
        QProcess probe;
        // Runs in the child between fork and exec, so the limit touches the probe alone and stays
        // with it when its program is loaded. Little may be done at that point, hence only a
        // captured number and one system call.
        probe.setChildProcessModifier([capMb] {
            // The address space, as `ulimit -v` bounds it.
            const rlimit cap { rlim_t(capMb) << 20, rlim_t(capMb) << 20 };
            // The shift by 20 turns megabytes into bytes, 300 into 314,572,800. With the soft and
            // the hard limit equal, the probe cannot raise its own.
            setrlimit(RLIMIT_AS, &cap);
        });
        probe.start(QStringLiteral(REPORT_UNDER_CAP), { file.fileName(), QString::number(rows), pdf });
        // Four minutes in place of Qt's default of 30 seconds, for the row with 300,000 rows.
        QVERIFY(probe.waitForFinished(240'000));
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        if (!fits) {
            // With so little memory the probe may die while starting or get as far as catching
            // bad_alloc and return 1. Both count; the exit code alone says nothing after a crash.
            QVERIFY2(probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0, "the cap did not bite");
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        // What the probe wrote to its error output becomes the failure's text.
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, qPrintable(err));
        QVERIFY(QFile(pdf).size() > 0);
        // On success the probe prints the number of pages laid out.
        QVERIFY(probe.readAllStandardOutput().trimmed().toInt() > 0);
    }
};

// The test class is declared in this source file, so the code moc makes for it is included right
// after.
QTEST_MAIN(TestDefinitionBounds)
#include "tst_definitionbounds.moc"
