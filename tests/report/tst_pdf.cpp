/*
 * Tests the PDF output of reports from the outside. Helpers build a report definition as text,
 * feed it rows held in memory and lay it out into a ReportDocument; the tests write that to a
 * temporary folder and read the file back with qpdf and the Poppler tools, which must be on the
 * PATH. Positions are compared in millimetres, either with the laid out rectangles or with the
 * same page drawn through QPainter. Other tests cover failed and cancelled writes, page ranges,
 * very long documents and runs written while they are still being laid out.
 */
#include "ListCursor.h"
#include "ScriptedDialogs.h"
#include "report/PdfWriter.h"
#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportLayout.h"
#include "report/ReportPreview.h"
#include "report/ReportRegister.h"
#include "report/ReportRender.h"
#include "report/ReportRun.h"
#include "vcl/kernel/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {


// What a page hands to its backend: the texts and their rectangles, in millimetres.
class RecordingPainter : public PagePainter
{
public:
    // Clearing here means the list holds just the page painted last, so one recorder can be used
    // for several pages.
    void beginPage(int) override { texts.clear(); }
    void draw(const PlacedElement &element, const FontSpec &) override
    {
        // Shapes and other kinds are dropped, so the size of `texts` can be compared directly with
        // the number of texts expected.
        if (element.kind == PlacedElement::Kind::Text)
            texts.append({ element.text, element.rect() });
    }
    void endPage() override { }
    QList<QPair<QString, QRectF>> texts;
};

// Result of an external tool. The status stays -1 with empty output if the tool could not start,
// crashed or ran out of time, so a check for status 0 fails in those cases too.
struct Run
{
    int status = -1;
    QString out;
};

// Blocks until the tool ends, for at most 120 seconds. Standard error is appended after standard
// output, so a failure message built from `out` carries the tool's complaints as well, and an
// `out` searched for text may hold warnings at its end.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()) };
}

// One element in the text form of a definition, its rectangle relative to its band. `props` must
// be whole lines ending in a line break, because the closing `end` follows directly.
QString element(const QString &cls, const QRectF &mm, const QString &props)
{
    // The counter lasts for the whole process, so element names do not repeat, even across
    // definitions. Coordinates are written with one decimal: 37.5 stays as it is, but 0.25 would
    // be rounded. `props` is filled in last, so a percent sign followed by a digit inside it is
    // not taken for a placeholder.
    static int n = 0;
    return QStringLiteral(
        "    object elm%1: %2\n      Left = %3\n      Top = %4\n      Width = %5\n      Height = %6\n%7    end\n")
        .arg(++n)
        .arg(cls)
        .arg(mm.left(), 0, 'f', 1)
        .arg(mm.top(), 0, 'f', 1)
        .arg(mm.width(), 0, 'f', 1)
        .arg(mm.height(), 0, 'f', 1)
        .arg(props);
}

// Wraps the output of element() in a band of `height` millimetres. Several elements are passed as
// one joined string, and bands are joined the same way before they go to definition().
QString band(const QString &type, double height, const QString &elements)
{
    // Numbered apart from the elements, with another prefix, so the two sets of names cannot
    // collide.
    static int n = 0;
    return QStringLiteral("  object bnd%1: TReportBand\n    BandType = %2\n    Height = %3\n%4  end\n")
        .arg(++n)
        .arg(type)
        .arg(height, 0, 'f', 1)
        .arg(elements);
}

// Parses the bands into a real definition. The query is there as part of the report, but the rows
// in these tests come from the cursor handed to the layout, not from its SQL.
// structureTextAndFonts looks for this title, accents included, in the PDF's metadata.
std::unique_ptr<TReportDefinition> definition(const QString &bands)
{
    return TReportDefinition::fromText(
        QStringLiteral("object rptPdf: TReportDefinition\n  Title = 'Orçamentos do mês'\n"
                       "  object qryPdf: TReportQuery\n    SQL.Strings = ('SELECT 1')\n"
                       "  end\n")
            + bands + QStringLiteral("end\n"),
        QStringLiteral("pdf.rpt"));
}

// A quote list: a repeated header with a rule, one row per client in three styles and a page
// count at the foot; `detailHeight` sets how many rows a page holds.
std::unique_ptr<TReportDefinition> quoteList(double detailHeight = 6)
{
    // structureTextAndFonts depends on the styles used here: bold in the heading, italic in the
    // status, underline in the amount, plain text elsewhere and one caption in a family that does
    // not exist. Changing a style changes the list of embedded fonts it expects.
    return definition(
        band(QStringLiteral("btPageHeader"), 14,
            element(QStringLiteral("TReportText"), QRectF(10, 0, 190, 8),
                QStringLiteral("      Caption = 'Orçamentos'\n      Alignment = taCenter\n      Font.Size = 14\n"
                               "      Font.Style = [fsBold]\n"))
                + element(
                    QStringLiteral("TReportText"), QRectF(10, 8, 60, 5), QStringLiteral("      Caption = 'Cliente'\n"))
                + element(QStringLiteral("TReportText"), QRectF(75, 8, 50, 5),
                    QStringLiteral("      Caption = 'Situação'\n      Alignment = taCenter\n"))
                + element(QStringLiteral("TReportText"), QRectF(130, 8, 40, 5),
                    QStringLiteral("      Caption = 'Substituta'\n      Font.Name = 'Família Que Não Existe'\n"))
                + element(QStringLiteral("TReportShape"), QRectF(10, 13, 190, 0),
                    QStringLiteral("      Shape = shHorizontalLine\n      PenWidth = 0.3\n")))
        + band(QStringLiteral("btDetail"), detailHeight,
            element(QStringLiteral("TReportField"), QRectF(10, 0, 60, 5), QStringLiteral("      FieldName = 'NOME'\n"))
                + element(QStringLiteral("TReportField"), QRectF(75, 0, 50, 5),
                    QStringLiteral(
                        "      FieldName = 'SITUACAO'\n      Alignment = taCenter\n      Font.Style = [fsItalic]\n"))
                + element(QStringLiteral("TReportField"), QRectF(130, 0, 40, 5),
                    QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = '#,##0.00'\n"
                                   "      Alignment = taRightJustify\n      Font.Style = [fsUnderline]\n"))
                + element(QStringLiteral("TReportShape"), QRectF(172, 0.5, 4, 4),
                    QStringLiteral("      Shape = shRectangle\n")))
        + band(QStringLiteral("btPageFooter"), 6,
            element(QStringLiteral("TReportSystem"), QRectF(150, 0, 50, 5),
                QStringLiteral("      Data = sdPageOfPages\n      Alignment = taRightJustify\n"))));
}

// Its rows; the row `failAt` (from 0), when given, fails as a connection lost mid-read.
std::unique_ptr<RowCursor> quoteRows(int rows, int failAt = -1)
{
    // Row i, counted from 1, has a name padded to five digits, a status that alternates and an
    // amount of i * 10.5. Row 150 gives "São João 00150", "Aprovado" (150 % 2 is 0) and 1575. The
    // padding keeps row 1 from matching inside row 10 when a test searches for it.
    QList<QVariantList> data;
    const QStringList situations { QStringLiteral("Aprovado"), QStringLiteral("Em negociação") };
    for (int i = 1; i <= rows; ++i)
        data.append({ QStringLiteral("São João %1").arg(i, 5, 10, QLatin1Char('0')), situations[i % 2], i * 10.5 });
    // `failAt` is passed on as it is; -1 stands for no failure. It counts from 0, while the
    // numbers in the names count from 1, so 120 points at the row named 00121.
    return std::make_unique<ListCursor>(
        QStringList { QStringLiteral("NOME"), QStringLiteral("SITUACAO"), QStringLiteral("VALOR") }, data, failAt);
}

// The definition and the cursor are temporaries that end with the return statement, so the
// document returned has to stand without them.
ReportDocument quotes(int rows, double detailHeight = 6)
{
    return layoutReport(*quoteList(detailHeight), *quoteRows(rows));
}

// The PDF's words and their boxes in millimetres, as pdftotext finds them on `page` (from 1).
QList<QPair<QString, QRectF>> words(const QString &pdf, int page)
{
    // The same number is given as first and last page, which limits the output to that page. If
    // the tool fails the output is empty, the result is an empty list, and the callers' checks on
    // size or content fail.
    const Run r = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") });
    // Each word is one element with its four edges as attributes. The captured text is used as it
    // stands in the markup, with no decoding of entities, so a test word should not contain
    // characters such as & or <.
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QPair<QString, QRectF>> found;
    // The tool reports points, 72 to the inch, measured from the top left corner. A left edge of
    // 144 points becomes 144 * 25.4 / 72 = 50.8 mm, directly comparable with the layout's
    // rectangles.
    const double mm = 25.4 / 72;
    for (auto it = word.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
        const QPointF bottomRight(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm);
        found.append({ m.captured(5), QRectF(topLeft, bottomRight) });
    }
    return found;
}

// The document drawn by the preview's backend on Qt's own PDF device, for comparison.
void writeThroughQPainter(const ReportDocument &doc, const QString &path)
{
    // Size, resolution and margins are set before the painter opens, because the first page begins
    // with it. The painter is declared after the writer and so is destroyed first, which ends the
    // drawing; the file is complete once the function returns.
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // The whole sheet in device pixels: 210 mm at 1200 dpi is 210 * 1200 / 25.4, about 9921. With
    // margins of zero the painter's origin is the corner of the paper, so the positions match
    // those of the PDF writer without an offset.
    const QRectF sheet(0, 0, doc.pageSize.width() * 1200 / 25.4, doc.pageSize.height() * 1200 / 25.4);
    QPainterPagePainter backend(painter, sheet, doc.pageSize);
    // Draws the first page and no other, so comparisons with this file must stay on page 1.
    paintPage(doc, 0, backend);
}

} // namespace

// Each private slot is a test run by Qt Test. A slot ending in _data fills a table, and the test
// of the same name then runs once per row, reading its columns with QFETCH. Every test makes its
// own temporary folder, removed when the test returns.
class TestPdf : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The definitions name their classes as text, so the classes have
    // to be registered before the first one is parsed.
    void initTestCase() { registerClasses(); }

    // A report of several pages: a valid file, its texts in order with their accents, the fonts
    // embedded as subsets (the missing family falls back to DejaVu Sans), title and page size.
    void structureTextAndFonts()
    {
        // 150 rows of 6 mm make 900 mm of detail, more than three sheets of 297 mm can hold, so
        // the report is sure to break across pages.
        const ReportDocument doc = quotes(150);
        QVERIFY(doc.pageCount() >= 3);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("orcamentos.pdf"));
        QVERIFY(writePdf(doc, pdf));

        // qpdf ends with 0 only when it finds neither errors nor warnings; a file it merely warns
        // about has another status and fails here too.
        const Run check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        QVERIFY2(check.status == 0, qPrintable(check.out));

        const QString text
            = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") }).out;
        // "1.575,00" is the amount of row 150, 150 * 10.5, printed with a point for thousands and
        // a comma for decimals although the display format is written as '#,##0.00'.
        for (const QString &expected : { QStringLiteral("Orçamentos"), QStringLiteral("Situação"),
                 QStringLiteral("Em negociação"), QStringLiteral("Substituta"), QStringLiteral("1.575,00"),
                 QStringLiteral("Page 1 of %1").arg(doc.pageCount()) })
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text.left(600)));
        // One comparison catches both faults: a missing row gives -1, which is never greater than
        // `at`, and a row out of order gives a position before the previous one. Starting at -1
        // lets the first row stand at position 0.
        qsizetype at = -1;
        for (int i = 1; i <= 150; ++i) {
            const qsizetype next = text.indexOf(QStringLiteral("São João %1").arg(i, 5, 10, QLatin1Char('0')));
            QVERIFY2(next > at, qPrintable(QStringLiteral("row %1 missing or out of order").arg(i)));
            at = next;
        }

        const QString fonts = run(QStringLiteral("pdffonts"), { pdf }).out;
        // The first two lines are the column titles and the dashes under them.
        const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QStringList names;
        for (const QString &line : lines) {
            // The type "CID TrueType" contains a space itself, so columns cannot be counted from
            // the left. Counted from the right, the last five are fixed, and the first three of
            // those say embedded, subset and with a Unicode map.
            const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(line.contains(QStringLiteral("CID TrueType")), qPrintable(line));
            // name type... emb sub uni object generation
            QCOMPARE(cols.mid(cols.size() - 5, 3),
                QStringList({ QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes") }));
            // A subset's name starts with a tag of six capitals and a plus sign, as in
            // ABCDEF+DejaVuSans. Those seven characters are cut off below, leaving the plain font
            // name.
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(cols[0]).hasMatch(), qPrintable(line));
            names << cols[0].mid(7);
        }
        // Sorted so that the order in which the fonts were embedded does not matter. The
        // comparison is exact: plain DejaVuSans appears once although plain captions, the missing
        // family and the underlined amount all use it, so a font embedded twice would fail.
        names.sort();
        QCOMPARE(names,
            QStringList({ QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"),
                QStringLiteral("DejaVuSans-Oblique") }));

        const QString info = run(QStringLiteral("pdfinfo"), { pdf }).out;
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Orçamentos do mês\n"))), qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(doc.pageCount()))), qPrintable(info));
        // A4 in points: 210 * 72 / 25.4 is 595.28 and 297 * 72 / 25.4 is 841.89.
        QVERIFY2(info.contains(QStringLiteral("595.28 x 841.89 pts (A4)")), qPrintable(info));
    }

    // A word lands inside its element as the preview aligns it: its left, right or centre on the
    // rectangle's, whatever the font's size and style, and where the preview's painter draws it.
    void alignment_data()
    {
        // `font` holds further property lines appended to the element, empty for the default font.
        // Each `word` is free of spaces, because the test expects to find exactly one box on the
        // page.
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("word");
        QTest::newRow("left") << QStringLiteral("taLeftJustify") << QString() << QStringLiteral("Esquerda");
        QTest::newRow("right") << QStringLiteral("taRightJustify") << QString() << QStringLiteral("Situação");
        QTest::newRow("centre") << QStringLiteral("taCenter") << QString() << QStringLiteral("Orçamentos");
        QTest::newRow("right bold large")
            << QStringLiteral("taRightJustify") << QStringLiteral("      Font.Size = 16\n      Font.Style = [fsBold]\n")
            << QStringLiteral("João");
        QTest::newRow("centre italic small")
            << QStringLiteral("taCenter") << QStringLiteral("      Font.Size = 6\n      Font.Style = [fsItalic]\n")
            << QStringLiteral("1.234.567,89");
    }
    void alignment()
    {
        QFETCH(QString, alignment);
        QFETCH(QString, font);
        QFETCH(QString, word);
        // The element is 70 mm wide, far wider than the words, so left, right and centre alignment
        // give clearly different positions and a mistaken one cannot pass within the tolerance.
        const auto def = definition(band(QStringLiteral("btDetail"), 12,
            element(QStringLiteral("TReportField"), QRectF(37.5, 2, 70, 8),
                QStringLiteral("      FieldName = 'W'\n      Alignment = %1\n").arg(alignment) + font)));
        ListCursor cursor({ QStringLiteral("W") }, { { word } });
        const ReportDocument doc = layoutReport(*def, cursor);
        // The recorder receives the rectangle as the backends do, already placed on the page, so
        // no margin has to be added here.
        RecordingPainter recorded;
        paintPage(doc, 0, recorded);
        QCOMPARE(recorded.texts.size(), 1);
        const QRectF rect = recorded.texts[0].second;

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("alinhado.pdf"));
        writePdf(doc, pdf);
        const auto found = words(pdf, 1);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].first, word);
        const QRectF box = found[0].second;
        // The point alignment fixes: the left or right edge, or the centre.
        auto anchor = [&](const QRectF &r) {
            // Reduces a box to the one coordinate its alignment fixes. For a box from 47.5 to
            // 117.5 mm that is 47.5 on the left, 117.5 on the right or 82.5 in the centre. The
            // other edges depend on the word's width and are not compared with the element.
            if (alignment == QLatin1String("taLeftJustify"))
                return r.left();
            return alignment == QLatin1String("taRightJustify") ? r.right() : r.center().x();
        };
        const double tolerance = 0.2; // mm
        QVERIFY2(std::abs(anchor(box) - anchor(rect)) < tolerance, qPrintable(QString::number(anchor(box))));

        // Where the preview's painter puts the same word, across and down.
        const QString painted = out.filePath(QStringLiteral("pintado.pdf"));
        // The comparison above covers only the horizontal position. The painted file adds the
        // vertical one, which the element's rectangle cannot give, since the word fills only part
        // of its 8 mm height.
        writeThroughQPainter(doc, painted);
        const auto reference = words(painted, 1);
        QCOMPARE(reference.size(), 1);
        const QRectF expected = reference[0].second;
        QVERIFY2(std::abs(anchor(box) - anchor(expected)) < tolerance,
            qPrintable(QStringLiteral("%1 against %2").arg(anchor(box)).arg(anchor(expected))));
        QVERIFY2(std::abs(box.center().y() - expected.center().y()) < 0.1,
            qPrintable(QStringLiteral("%1 against %2").arg(box.center().y()).arg(expected.center().y())));
    }

    // A text keeps to its box on every device: shortened with an ellipsis, wrapped onto further
    // lines (its band growing) where the definition says so, and a number too wide for its box
    // filled with '#', never cut to another number. The neighbours print whole and in place.
    void textKeepsToItsBox_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("shortened") << QStringLiteral("taLeftJustify") << false;
        QTest::newRow("shortened, right") << QStringLiteral("taRightJustify") << false;
        QTest::newRow("wrapped") << QStringLiteral("taLeftJustify") << true;
        QTest::newRow("wrapped, centred") << QStringLiteral("taCenter") << true;
    }
    void textKeepsToItsBox()
    {
        QFETCH(QString, alignment);
        QFETCH(bool, wrap);
        // Four neighbours with gaps of 2 to 3 mm between them: 10 to 40, 42 to 67, 70 to 92 and 94
        // to 134. These are positions in the band; the checks below add the 10 mm page margin, so
        // the name lies between 20 and 50 mm on paper.
        const QRectF name(10, 0.5, 30, 5), status(42, 0.5, 25, 5), total(70, 0.5, 22, 5), next(94, 0.5, 40, 5);
        const auto def = definition(band(QStringLiteral("btDetail"), 6,
            element(QStringLiteral("TReportField"), name,
                QStringLiteral("      FieldName = 'NOME'\n      Alignment = %1\n      WordWrap = %2\n")
                    .arg(alignment, wrap ? QStringLiteral("True") : QStringLiteral("False")))
                + element(QStringLiteral("TReportField"), status, QStringLiteral("      FieldName = 'SITUACAO'\n"))
                + element(QStringLiteral("TReportField"), total,
                    QStringLiteral("      FieldName = 'VALOR'\n      DisplayFormat = '#,##0.00'\n"
                                   "      Alignment = taRightJustify\n"))
                + element(QStringLiteral("TReportField"), next, QStringLiteral("      FieldName = 'OUTRO'\n"))));
        const QString longName = QStringLiteral("Confraternização Empresarial de Fim de Ano");
        // The first row overflows its name and amount boxes. The second is short in every column,
        // and the position of its name shows where the first row's band ended.
        ListCursor cursor(
            { QStringLiteral("NOME"), QStringLiteral("SITUACAO"), QStringLiteral("VALOR"), QStringLiteral("OUTRO") },
            { { longName, QStringLiteral("Aprovado"), 123456789012345.67, QStringLiteral("Vizinho") },
                { QStringLiteral("Curto"), QStringLiteral("Pendente"), 10.5, QStringLiteral("Depois") } });
        const ReportDocument doc = layoutReport(*def, cursor);
        const double mm = 25.4 / 72;
        const double top = 10 + 0.5; // the top margin and the element's top
        QTemporaryDir out;
        const QString ours = out.filePath(QStringLiteral("proprio.pdf"));
        QVERIFY(writePdf(doc, ours));
        const QString painted = out.filePath(QStringLiteral("pintado.pdf"));
        writeThroughQPainter(doc, painted);

        // The PDF writer and the painter of the preview and the printer (on Qt's PDF device).
        for (const QString &pdf : { ours, painted }) {
            const auto found = words(pdf, 1);
            QStringList inName;
            // Tops are rounded to whole points, so the words of one line count as a single line.
            QList<double> lineTops;
            double curtoTop = -1;
            for (const auto &[word, box] : found) {
                const QString where
                    = QStringLiteral("%1: '%2' at %3..%4").arg(pdf).arg(word).arg(box.left()).arg(box.right());
                // Top of the second row's name. If the word is not found it stays -1, which fails
                // the position checks below.
                if (word == QLatin1String("Curto"))
                    curtoTop = box.top();
                // Picks the first row's name by place: centre left of 50 mm and no more than 20 mm
                // below the first line. Selecting by centre rather than by edges means that a word
                // sticking out of the box is still picked, and then fails the check on its edges.
                if (box.center().x() < name.right() + 10 && box.top() < top + 20 && word != QLatin1String("Curto")) {
                    QVERIFY2(box.left() >= name.left() + 10 - 0.2 && box.right() <= name.right() + 10 + 0.2,
                        qPrintable(where));
                    inName << word;
                    if (!lineTops.contains(std::round(box.top() / mm)))
                        lineTops << std::round(box.top() / mm);
                }
                // Selects the words of the amount column, between 79.5 and 104 mm. "Vizinho"
                // starts at about 104 and so ends beyond it. The test for '#' applies only to the
                // first row, within 5 mm of its top; the second row's amount fits and prints as a
                // number.
                if (box.left() >= total.left() + 10 - 0.5 && box.right() <= next.left() + 10) {
                    QVERIFY2(box.right() <= total.right() + 10 + 0.2, qPrintable(where));
                    if (box.top() < top + 5)
                        QVERIFY2(QRegularExpression(QStringLiteral("^#+$")).match(word).hasMatch(), qPrintable(where));
                }
            }
            for (const QString &neighbour : { QStringLiteral("Aprovado"), QStringLiteral("Vizinho") })
                QVERIFY2(std::any_of(found.begin(), found.end(), [&](const auto &w) { return w.first == neighbour; }),
                    qPrintable(neighbour));
            // The words come in reading order, so joining them with spaces rebuilds the name
            // across its lines. When wrapped it must equal the original, with no word lost, split
            // or shortened.
            const QString joined = inName.join(u' ');
            if (wrap) {
                QCOMPARE(joined, longName);
                // The check below counts 5 mm per line: with two lines the next name must start
                // below 10.5 + 5 + 1 = 16.5 mm, with three below 21.5 mm.
                QVERIFY2(lineTops.size() >= 2, qPrintable(joined));
                // The band grew: the next row starts under the last line.
                QVERIFY2(curtoTop > top + (lineTops.size() - 1) * 5 + 1, qPrintable(QString::number(curtoTop)));
            } else {
                // Without wrapping the band keeps its 6 mm, so the second row's element starts at
                // 10 + 6 + 0.5 = 16.5 mm, in the middle of the range from 15.5 to 17.5 accepted
                // below.
                QCOMPARE(lineTops.size(), 1);
                // The ellipsis is the single character U+2026, not three dots, so removing one
                // character leaves the part of the name that was kept, which must be its
                // beginning.
                QVERIFY2(joined.endsWith(QChar(0x2026)) && longName.startsWith(joined.chopped(1)), qPrintable(joined));
                QVERIFY2(curtoTop > top + 5 && curtoTop < top + 7, qPrintable(QString::number(curtoTop)));
            }
        }

        // On screen: nothing of the text between its box and the neighbour's, and the further
        // lines drawn where they are.
        const double scale = 6; // pixels per millimetre, about 150 dpi
        // An A4 page becomes 1260 by 1782 pixels. The backend is the one used for the painted PDF,
        // now at the coarse resolution of a screen, where rounded glyph widths could push a text
        // out of its box.
        QImage page(QSize(int(doc.pageSize.width() * scale), int(doc.pageSize.height() * scale)), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read and before the image is used
            // again.
            QPainter painter(&page);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QPainterPagePainter backend(painter, QRectF(QPointF(0, 0), QSizeF(page.size())), doc.pageSize);
            paintPage(doc, 0, backend);
        }
        // Counts the dark pixels in a rectangle given in page millimetres, its right and lower
        // ends excluded. The grey limit of 160 lets faint antialiased edges pass as white.
        auto inked = [&](double left, double right, double from, double to) {
            int dark = 0;
            for (int y = int(from * scale); y < int(to * scale); ++y) {
                for (int x = int(left * scale); x < int(right * scale); ++x)
                    dark += qGray(page.pixel(x, y)) < 160;
            }
            return dark;
        };
        // The gaps between name and status, and between amount and neighbour, narrowed by 0.2 mm
        // on each side. The first runs from 50.2 to 51.8 mm, pixels 301 to 309.
        QCOMPARE(inked(10 + name.right() + 0.2, 10 + status.left() - 0.2, top, top + 5), 0);
        QCOMPARE(inked(10 + total.right() + 0.2, 10 + next.left() - 0.2, top, top + 5), 0);
        // Shows that the page was really painted; on a blank image the two checks for zero above
        // would pass as well.
        QVERIFY(inked(10 + name.left(), 10 + name.right(), top, top + 5) > 0);
        // The second line of the name fills the 5 mm after the first; the strip is drawn in by 0.3
        // mm at both ends so that it does not touch the lines around it.
        if (wrap)
            QVERIFY(inked(10 + name.left(), 10 + name.right(), top + 5.3, top + 9.7) > 0);
    }

    // An underlined font draws a rule under the word's width, just below its baseline; a plain one
    // does not.
    void underline_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("ruled");
        QTest::newRow("underlined") << QStringLiteral("[fsUnderline]") << true;
        QTest::newRow("underlined bold") << QStringLiteral("[fsBold, fsUnderline]") << true;
        QTest::newRow("plain") << QStringLiteral("[]") << false;
    }
    void underline()
    {
        // A rule is not text, so pdftotext cannot show it. The test finds the word's box with
        // words(), renders the page to an image and searches the pixels of the box for an unbroken
        // dark row.
        QFETCH(QString, style);
        QFETCH(bool, ruled);
        const auto def = definition(band(QStringLiteral("btDetail"), 12,
            element(QStringLiteral("TReportField"), QRectF(20, 2, 70, 8),
                QStringLiteral("      FieldName = 'W'\n      Font.Size = 14\n      Font.Style = %1\n").arg(style))));
        ListCursor cursor({ QStringLiteral("W") }, { { QStringLiteral("Sublinhado") } });
        const ReportDocument doc = layoutReport(*def, cursor);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("sublinhado.pdf"));
        writePdf(doc, pdf);
        const auto found = words(pdf, 1);
        QCOMPARE(found.size(), 1);
        const QRectF box = found[0].second;
        const int dpi = 200;
        // With -singlefile the tool adds no page number to the name, and -gray makes it a PGM
        // file, hence "pagina.pgm" below.
        QCOMPARE(run(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                         pdf, out.filePath(QStringLiteral("pagina")) })
                     .status,
            0);
        const QImage page(out.filePath(QStringLiteral("pagina.pgm")));
        QVERIFY(!page.isNull());
        // From millimetres on the page to pixels in the image: 25.4 mm gives 200. It works for
        // both axes, as the image covers the whole page at one resolution.
        auto px = [&](double mm) { return int(mm * dpi / 25.4); };
        // The rows between the baseline's neighbourhood and the box's bottom, across the inner 90%.
        const int left = px(box.left() + box.width() * 0.05), right = px(box.right() - box.width() * 0.05);
        bool ruleFound = false;
        // Starts at 60% of the box's height, which leaves out the upper parts of the letters, and
        // stops at the first row that qualifies.
        for (int y = px(box.top() + box.height() * 0.6); y <= px(box.bottom()) && !ruleFound; ++y) {
            int dark = 0;
            for (int x = left; x <= right; ++x)
                dark += qGray(page.pixel(x, y)) < 128;
            // Letters leave gaps between them, so a row through the text stays well under 95%
            // dark, while a rule crosses the whole width. For 200 pixels more than 190 must be
            // dark. "Sublinhado" has no letters that reach below the baseline and could blur the
            // result.
            ruleFound = dark > (right - left + 1) * 0.95;
        }
        QCOMPARE(ruleFound, ruled);
    }

    // A file that cannot be made raises a message naming it, and leaves nothing behind.
    void unwritablePath_data()
    {
        // Both paths have a parent that cannot hold a file: one does not exist, the other is a
        // regular file.
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << QStringLiteral("nao-existe/relatorio.pdf");
        QTest::newRow("folder is a file") << QStringLiteral("arquivo.txt/relatorio.pdf");
    }
    void unwritablePath()
    {
        QFETCH(QString, relative);
        QTemporaryDir out;
        // Created for both rows of the table, though only one path goes through it, so the final
        // listing is the same for both.
        QFile plain(out.filePath(QStringLiteral("arquivo.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString path = out.filePath(relative);
        const ReportDocument doc = quotes(5);
        try {
            // The call has to throw. If it returns, whatever its result, QFAIL records the failure
            // and leaves the test.
            writePdf(doc, path);
            QFAIL("no exception");
        } catch (const vcl::Exception &e) {
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        }
        // Only the file made by the test itself may remain, so the missing folder must not have
        // been created on the way.
        QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({ QStringLiteral("arquivo.txt") }));
    }

    // Progress hears every page of the whole; a false from it stops and leaves no file.
    void progressAndCancel()
    {
        const ReportDocument doc = quotes(200);
        QVERIFY(doc.pageCount() >= 4);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("parcial.pdf"));
        QList<QPair<int, int>> heard;
        // The callback is told how many pages are written and answers whether to go on: true after
        // page 1, false after page 2. writePdf then returns false rather than throwing, since a
        // cancelled write is not an error.
        QVERIFY(!writePdf(doc, pdf, [&](int written, int count) {
            heard.append({ written, count });
            return written < 2;
        }));
        // Exactly two calls: after the refusal no further page is reported. The second number is
        // the full page count from the first call on.
        QCOMPARE(heard, (QList<QPair<int, int>> { { 1, doc.pageCount() }, { 2, doc.pageCount() } }));
        QVERIFY(QDir(out.path()).isEmpty());

        // Emptied so that the counts below belong to the second write alone. That one uses the
        // same path, which shows that a cancelled write does not stand in the way of the next.
        heard.clear();
        QVERIFY(writePdf(doc, pdf, [&](int written, int count) {
            heard.append({ written, count });
            return true;
        }));
        QCOMPARE(heard.size(), doc.pageCount());
        QCOMPARE(heard.last(), qMakePair(doc.pageCount(), doc.pageCount()));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({ QStringLiteral("parcial.pdf") }));
    }

    // Over an old PDF: a stopped write keeps it as it was, a whole one takes its place with its
    // permissions; no hidden file stays beside it either way.
    void replacesTheOldFileOnlyWhenWhole()
    {
        const ReportDocument doc = quotes(200);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("antigo.pdf"));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Read and write for the owner, read for the group and nothing for others, so a new file
        // that merely took default permissions would be likely to differ.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(pdf, permissions));
        // Hidden files are listed too, so a temporary file left beside the target would appear as
        // a second entry.
        const auto entries = [&] { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); };

        // Stops after the second page, when part of the new PDF has already been produced. The old
        // content must survive byte for byte.
        QVERIFY(!writePdf(doc, pdf, [](int written, int) { return written < 2; }));
        QCOMPARE(entries(), QStringList({ QStringLiteral("antigo.pdf") }));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        QVERIFY(writePdf(doc, pdf));
        QCOMPARE(entries(), QStringList({ QStringLiteral("antigo.pdf") }));
        // The "user" bits tell what this process may do, not the file's mode.
        const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(pdf) & ~user, permissions);
        QCOMPARE(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).status, 0);
    }

    // Printing to a PDF file writes through the PDF writer, the dialog's page range honoured.
    void printToPdfFileKeepsPageRange()
    {
        // At least four pages are needed so that the range 2 to 3 leaves something out on both
        // sides.
        const ReportDocument doc = quotes(200);
        QVERIFY(doc.pageCount() >= 4);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("impresso.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // The output format, file name and range are set after this call, so they hold over
        // anything it sets on the printer.
        preparePrinter(doc, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printDocument(doc, printer);

        QCOMPARE(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).status, 0);
        const QString info = run(QStringLiteral("pdfinfo"), { pdf }).out;
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\n"))), qPrintable(info));
        // Qt's own PDF engine names Qt as the producer. Finding the test program's name instead
        // shows that the file came from the report's PDF writer and not from QPrinter.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+tst_pdf\n"))), qPrintable(info));
        const QString text = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).out;
        // The printed numbers are those of the whole document: the file has two pages, but they
        // still read 2 and 3 of the full count. Row 1 is on page 1, outside the range, and must
        // not appear.
        QVERIFY(text.contains(QStringLiteral("Page 2 of %1").arg(doc.pageCount())));
        QVERIFY(text.contains(QStringLiteral("Page 3 of %1").arg(doc.pageCount())));
        QVERIFY(!text.contains(QStringLiteral("São João 00001")));
    }

    // Thousands of pages make a file a reader still opens whole, to its last row.
    void largeDocumentStaysValid()
    {
        const int rows = 9000;
        // Header, three rows and footer take 14 + 3 * 85 + 6 = 275 of the sheet's 297 mm, and a
        // fourth row cannot fit. 9000 rows therefore need at least 3000 pages.
        const ReportDocument doc = quotes(rows, 85); // three rows a page
        QVERIFY(doc.pageCount() >= 3000);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("grande.pdf"));
        QVERIFY(writePdf(doc, pdf));
        const Run check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        QVERIFY2(check.status == 0, qPrintable(check.out.right(400)));
        // Only the last page is extracted, which the reader must locate among thousands. It has to
        // hold row 09000 and a page number equal to the count.
        const QString last = QString::number(doc.pageCount());
        const QString text = run(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), last, QStringLiteral("-l"), last, pdf, QStringLiteral("-") })
                                 .out;
        QVERIFY2(text.contains(QStringLiteral("São João %1").arg(rows, 5, 10, QLatin1Char('0'))), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(last)));
    }

    // A run written as it is laid out reads as the PDF of the whole document, the page count on
    // every page though no page waited for it; each page goes once written.
    void runWrittenAsItIsLaidOut()
    {
        const ReportDocument doc = quotes(200);
        QVERIFY(doc.pageCount() >= 4);
        QTemporaryDir out;
        const QString whole = out.filePath(QStringLiteral("inteiro.pdf"));
        QVERIFY(writePdf(doc, whole));

        // The run takes ownership of its definition and rows, which are made with the same
        // arguments as those behind `doc`, so the two files can be compared text for text.
        ReportRun layout(quoteList(), quoteRows(200));
        layout.setStep({ std::chrono::hours(1), 5 });
        // Checked inside the signal because the pages are already gone when writePdfRun returns.
        // Each time pages are added, the first one still held must be the first of the new ones. A
        // failed QCOMPARE leaves only the lambda, but still marks the test as failed.
        connect(&layout, &ReportRun::pagesAdded, this, [&](int first, int) {
            // Those told before are written and gone.
            QCOMPARE(layout.document().firstPage, first);
        });
        const QString streamed = out.filePath(QStringLiteral("corrido.pdf"));
        QVERIFY(writePdfRun(layout, streamed, QStringLiteral("Orçamentos")));
        // Nothing is left in memory at the end, the last pages included.
        QVERIFY(layout.document().pages.empty());
        const Run check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), streamed });
        QVERIFY2(check.status == 0, qPrintable(check.out));
        const QString text
            = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), streamed, QStringLiteral("-") }).out;
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(doc.pageCount())));
        QCOMPARE(text, run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), whole, QStringLiteral("-") }).out);
        // Boxes are compared on the first page, written long before the total was known, and on
        // the last. Left and right edges are turned into text with one decimal, so differences too
        // small to change the rounded tenth of a millimetre do not count.
        for (int page : { 1, doc.pageCount() }) {
            const auto placed = [&](const QString &pdf) {
                QStringList boxes;
                for (const auto &[word, box] : words(pdf, page))
                    boxes
                        << QStringLiteral("%1 %2 %3").arg(word).arg(box.left(), 0, 'f', 1).arg(box.right(), 0, 'f', 1);
                return boxes;
            };
            QCOMPARE(placed(streamed), placed(whole));
        }
    }

    // A run that does not end leaves no file, not even a partial one: stopped by the user, its rows
    // failing (their error raised), or a file that cannot be made (told with its name, the run
    // stopped).
    void runNotEndedLeavesNoFile_data()
    {
        // In `failAt` -1 means that all rows can be read. An empty `error` means that no exception
        // may come out; otherwise its message must contain the text.
        QTest::addColumn<int>("stopAt"); // progress update; 0: none
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("stopped") << 3 << -1 << QStringLiteral("parcial.pdf") << QString();
        QTest::newRow("rows failing") << 0 << 120 << QStringLiteral("parcial.pdf")
                                      << QStringLiteral("server closed the connection unexpectedly");
        QTest::newRow("no folder") << 0 << -1 << QStringLiteral("nao-existe/parcial.pdf")
                                   << QStringLiteral("nao-existe/parcial.pdf");
    }
    void runNotEndedLeavesNoFile()
    {
        QFETCH(int, stopAt);
        QFETCH(int, failAt);
        QFETCH(QString, name);
        QFETCH(QString, error);
        // The scripted dialogs answer in place of real ones for as long as this object lives, so
        // it has to be created before the run is written.
        ScriptedDialogs::Scope scripted;
        (*scripted).cancelProgressAt = stopAt;
        QTemporaryDir out;
        ReportRun layout(quoteList(), quoteRows(200, failAt));
        layout.setStep({ std::chrono::hours(1), 5 });
        QString raised;
        try {
            // Only a run that is stopped gets as far as this comparison, with false as the result.
            // When the rows fail or the file cannot be made, the call throws and the message is
            // kept for the check below.
            QCOMPARE(writePdfRun(layout, out.filePath(name), QStringLiteral("Orçamentos")), false);
        } catch (const vcl::Exception &e) {
            raised = e.Message();
        }
        QVERIFY2(error.isEmpty() ? raised.isEmpty() : raised.contains(error), qPrintable(raised));
        // Holds for all three cases: even when only the file failed, the layout must not be left
        // waiting to continue. The row count below 200 shows that it was not quietly completed
        // either.
        QVERIFY(layout.isOver());
        QVERIFY(layout.document().rows < 200);
        // The update that was answered with a cancel is the last one: stopped at 3, exactly three
        // are recorded.
        if (stopAt > 0)
            QCOMPARE((*scripted).progress.size(), stopAt);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Every printable character of ASCII and Latin-1 reads back as written: the glyph numbers go
    // as bytes of a literal string, among them those a string must escape.
    void everyCharacterReadsBack()
    {
        // The ranges are 0x21 to 0x7E, 94 characters, and 0xC0 to 0xFF, 64 characters. The space
        // is left out, as it would split the text into words when it is read back.
        QString ascii, latin;
        for (char16_t c = 0x21; c < 0x7F; ++c)
            ascii += QChar(c);
        for (char16_t c = 0xC0; c <= 0xFF; ++c)
            latin += QChar(c);
        // Built by hand, without definition or layout, so that each text reaches the writer
        // exactly as given. Such a document has to bring its own page size, font table and pages.
        ReportDocument doc;
        doc.title = QStringLiteral("Caracteres");
        // A4 on its side, wide enough for elements of 280 mm, so that each string stays on one
        // line.
        doc.pageSize = QSizeF(297, 210);
        doc.fonts.push_back({ QStringLiteral("DejaVu Sans"), 8, {} });
        doc.fonts.push_back({ QStringLiteral("DejaVu Sans"), 8, TFontStyles(TReportEnums::fsBold) });
        doc.pages.resize(1);
        PlacedElement e;
        e.left = 10;
        e.width = 280;
        e.height = 5;
        // The numbers are positions in doc.fonts, plain and then bold. Each text is placed 10 mm
        // below the one before, which gives four separate lines in a known order: ASCII and Latin
        // in plain, then both in bold.
        for (quint16 font : { 0, 1 }) {
            e.font = font;
            for (const QString &text : { ascii, latin }) {
                e.top += 10;
                e.text = text;
                doc.pages[0].add(e);
            }
        }
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("caracteres.pdf"));
        QVERIFY(writePdf(doc, pdf));
        QCOMPARE(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).status, 0);
        // pdftotext ends a page with a form feed, which would count as one more line. The filter
        // keeps only lines with something other than white space.
        const QStringList lines = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                                      .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(QStringLiteral("\\S")));
        QCOMPARE(lines.mid(0, 4), (QStringList { ascii, latin, ascii, latin }));
    }
};

// Supplies main() and the application object that fonts and painting need. The moc file is
// included after the class because a Q_OBJECT class declared in a .cpp file needs its generated
// code in the same unit.
QTEST_MAIN(TestPdf)
#include "tst_pdf.moc"
