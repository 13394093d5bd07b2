// The layout run in steps: the same pages as one whole run, the pages done readable between
// steps with no wrong page total, and a run stopped by the user or by the database keeping them.
#include "report/QueryRunner.h"
#include "report/ReportLayout.h"
#include "report/ReportRegister.h"
#include "report/ReportRun.h"
#include "vcl/kernel/SysUtils.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace report;

namespace {

// Rows made on the fly; the row `failAt` (from 0) raises the database's error, as a connection
// lost mid-read does. `destroyed` tells when the layout let the cursor go.
class GeneratedCursor : public RowCursor
{
public:
    GeneratedCursor(int rows, int groupSize, int failAt = -1, bool *destroyed = nullptr)
        : m_rows(rows)
        , m_groupSize(groupSize)
        , m_failAt(failAt)
        , m_destroyed(destroyed)
    {
    }
    ~GeneratedCursor() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    QStringList columns() const override
    {
        return { QStringLiteral("CLI"), QStringLiteral("NR"), QStringLiteral("VL") };
    }
    bool next() override
    {
        if (++m_row == m_failAt)
            throw vcl::EDatabaseError(QStringLiteral("server closed the connection unexpectedly"));
        return m_row < m_rows;
    }
    QVariant value(int column) const override
    {
        switch (column) {
        case 0:
            // Uneven groups, so that breaks fall in different places on the pages.
            return QStringLiteral("C%1").arg(m_row / (m_groupSize + m_row % 3), 3, 10, QLatin1Char('0'));
        case 1:
            return m_row + 1;
        default:
            return (m_row * 137 % 1000) / 100.0;
        }
    }

private:
    int m_rows;
    int m_groupSize;
    int m_failAt;
    bool *m_destroyed;
    int m_row = -1;
};

QString band(
    const QString &name, const QString &type, double height, const QString &elements, const QString &group = QString())
{
    QString text = QStringLiteral("  object %1: TReportBand\n    BandType = %2\n    Height = %3\n")
                       .arg(name, type)
                       .arg(height, 0, 'f', 1);
    if (!group.isEmpty())
        text += QStringLiteral("    GroupExpression = '%1'\n").arg(group);
    return text + elements + QStringLiteral("  end\n");
}

QString element(const QString &name, const QString &cls, double left, const QString &props)
{
    return QStringLiteral("    object %1: %2\n      Left = %3\n      Width = 40.0\n%4    end\n")
        .arg(name, cls)
        .arg(left, 0, 'f', 1)
        .arg(props);
}

QString field(const QString &name, double left, const QString &column)
{
    return element(name, QStringLiteral("TReportField"), left, QStringLiteral("      FieldName = '%1'\n").arg(column));
}

QString text(const QString &name, double left, const QString &caption)
{
    return element(name, QStringLiteral("TReportText"), left, QStringLiteral("      Caption = '%1'\n").arg(caption));
}

QString pageOfPages()
{
    return band(QStringLiteral("bndPag"), QStringLiteral("btPageFooter"), 6,
        element(QStringLiteral("sysPag"), QStringLiteral("TReportSystem"), 0,
            QStringLiteral("      Data = sdPageOfPages\n")));
}

std::unique_ptr<TReportDefinition> definition(const QString &bands)
{
    return TReportDefinition::fromText(QStringLiteral("object rptTeste: TReportDefinition\n  Title = 'Teste'\n"
                                                      "  object qryTeste: TReportQuery\n    SQL.Strings = (\n"
                                                      "      'SELECT 1')\n  end\n")
            + bands + QStringLiteral("end\n"),
        QStringLiteral("t.rpt"));
}

QString detail()
{
    return band(QStringLiteral("bndDet"), QStringLiteral("btDetail"), 5,
        field(QStringLiteral("fldNr"), 0, QStringLiteral("NR"))
            + field(QStringLiteral("fldVl"), 50, QStringLiteral("VL")));
}

QString groupsAndTotals()
{
    return band(QStringLiteral("bndCab"), QStringLiteral("btPageHeader"), 10,
               text(QStringLiteral("t1"), 0, QStringLiteral("Relação")))
        + band(QStringLiteral("bndGrupo"), QStringLiteral("btGroupHeader"), 6,
            field(QStringLiteral("fldCli"), 0, QStringLiteral("CLI")), QStringLiteral("CLI"))
        + detail()
        + band(QStringLiteral("bndRod"), QStringLiteral("btGroupFooter"), 6,
            text(QStringLiteral("txtTot"), 0, QStringLiteral("Total"))
                + element(QStringLiteral("totCli"), QStringLiteral("TReportTotal"), 50,
                    QStringLiteral("      FieldName = 'VL'\n"))
                + element(QStringLiteral("cntCli"), QStringLiteral("TReportTotal"), 100,
                    QStringLiteral("      Kind = tkCount\n")),
            QStringLiteral("CLI"))
        + band(QStringLiteral("bndSum"), QStringLiteral("btSummary"), 6,
            text(QStringLiteral("txtGeral"), 0, QStringLiteral("Geral"))
                + element(QStringLiteral("totGeral"), QStringLiteral("TReportTotal"), 50,
                    QStringLiteral("      FieldName = 'VL'\n")))
        + pageOfPages();
}

// Everything a backend receives of a page, element by element.
QStringList dump(const ReportDocument &doc, int page)
{
    QStringList out;
    for (int i = 0; i < doc.page(page).size(); ++i) {
        const PlacedElement e = doc.element(page, i);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(int(e.kind))
                   .arg(e.left)
                   .arg(e.top)
                   .arg(e.width)
                   .arg(e.height)
                   .arg(e.penWidth)
                   .arg(e.font)
                   .arg(e.alignment)
                   .arg(e.text);
    }
    return out;
}

const QString ellipsis(QChar(0x2026));

} // namespace

class TestLayouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerClasses();
    }

    void stepsGiveTheSamePages_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("groupSize");
        QTest::newRow("details over many pages") << detail() + pageOfPages() << 700 << 10;
        QTest::newRow("groups, footers and totals") << groupsAndTotals() << 900 << 17;
        // Groups that end at a page's foot: the footer takes its last row along.
        QTest::newRow("footers carried") << groupsAndTotals() << 600 << 40;
        QTest::newRow("title and summary, one page") << band(QStringLiteral("bndTit"), QStringLiteral("btTitle"), 20,
                                                            text(QStringLiteral("tt"), 0, QStringLiteral("Título")))
                + detail()
                + band(QStringLiteral("bndSum"), QStringLiteral("btSummary"), 6,
                    element(QStringLiteral("cnt"), QStringLiteral("TReportTotal"), 0,
                        QStringLiteral("      Kind = tkCount\n")))
                                                     << 12 << 5;
        QTest::newRow("no rows") << groupsAndTotals() << 0 << 5;
        // Rows two lines high: a code wrapped in a narrow box grows its band.
        QTest::newRow("wrapped rows") << band(QStringLiteral("bndDet"), QStringLiteral("btDetail"), 5,
                                             QStringLiteral(
                                                 "    object fldCli: TReportField\n      Width = 5.0\n"
                                                 "      FieldName = 'CLI'\n      WordWrap = True\n    end\n"))
                + pageOfPages() << 300 << 10;
    }

    // One row a step, the pages done read between steps: a page done never changes afterwards
    // but for its page total, which says it is not known yet until the end.
    void stepsGiveTheSamePages()
    {
        QFETCH(QString, bands);
        QFETCH(int, rows);
        QFETCH(int, groupSize);
        const auto def = definition(bands);
        const QDateTime printed(QDate(2024, 3, 9), QTime(10, 0));
        GeneratedCursor wholeRows(rows, groupSize);
        const ReportDocument whole = layoutReport(*def, wholeRows, { printed, QSizeF() });
        QVERIFY(whole.complete);

        ReportLayouter layouter(
            definition(bands), std::make_unique<GeneratedCursor>(rows, groupSize), { printed, QSizeF() });
        std::vector<QStringList> seen;
        int steps = 0;
        while (!layouter.step({ std::chrono::hours(1), 1 })) {
            ++steps;
            const ReportDocument &doc = layouter.document();
            QVERIFY(!doc.complete);
            QVERIFY(layouter.pagesDone() <= doc.pageCount());
            for (int p = int(seen.size()); p < layouter.pagesDone(); ++p)
                seen.push_back(dump(doc, p));
            for (int p = 0; p < layouter.pagesDone(); ++p) {
                const QStringList lines = doc.pageTexts(p);
                for (const QString &line : lines) {
                    if (line.startsWith(QLatin1String("Page ")))
                        QCOMPARE(line,
                            QStringLiteral("Page %1 of %2")
                                .arg(p + 1)
                                .arg(QString::number(doc.pageCount()) + ellipsis));
                }
            }
        }
        QVERIFY(steps >= rows - 1);
        QVERIFY(layouter.error().isEmpty());
        const ReportDocument stepped = layouter.takeDocument();
        QVERIFY(stepped.complete && !stepped.cancelled);
        QCOMPARE(stepped.rows, whole.rows);
        QCOMPARE(stepped.pageCount(), whole.pageCount());
        for (int p = 0; p < whole.pageCount(); ++p) {
            QCOMPARE(dump(stepped, p), dump(whole, p));
            // As they were when done, once the total is known.
            if (p < int(seen.size()))
                QCOMPARE(seen[size_t(p)].join(u'\n').replace(QRegularExpression(QStringLiteral(" of \\d+…")),
                             QStringLiteral(" of %1").arg(whole.pageCount())),
                    dump(whole, p).join(u'\n'));
        }
        if (bands.contains(QLatin1String("sdPageOfPages")))
            QCOMPARE(whole.pageTexts(whole.pageCount() - 1).constLast(),
                QStringLiteral("Page %1 of %1").arg(whole.pageCount()));
    }

    // A wrapped text takes at most its MaxLines lines, the last one saying with "…" that more
    // was cut; within them, every word.
    void wrappedTextKeepsToItsLines_data()
    {
        QTest::addColumn<QString>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::newRow("three by default") << QString() << 3;
        QTest::newRow("five") << QStringLiteral("      MaxLines = 5\n") << 5;
        QTest::newRow("one") << QStringLiteral("      MaxLines = 1\n") << 1;
        QTest::newRow("room for all") << QStringLiteral("      MaxLines = 20\n") << -1;
    }
    void wrappedTextKeepsToItsLines()
    {
        QFETCH(QString, maxLines);
        QFETCH(int, lines);
        const QString caption = QStringList(24, QStringLiteral("palavra")).join(u' ');
        const auto def = definition(band(QStringLiteral("bndDet"), QStringLiteral("btDetail"), 5,
            element(QStringLiteral("txtLongo"), QStringLiteral("TReportText"), 0,
                QStringLiteral("      Caption = '%1'\n      WordWrap = True\n").arg(caption) + maxLines)));
        GeneratedCursor rows(1, 1);
        const ReportDocument doc = layoutReport(*def, rows);
        const QStringList shown = doc.pageTexts(0);
        if (lines < 0) {
            QVERIFY2(shown.size() > 5, qPrintable(shown.join(u'|')));
            QCOMPARE(shown.join(u' '), caption);
            return;
        }
        QCOMPARE(shown.size(), lines);
        QVERIFY2(shown.constLast().endsWith(ellipsis), qPrintable(shown.constLast()));
        QVERIFY2(caption.startsWith(shown.first(lines - 1).join(u' ')), qPrintable(shown.join(u'|')));
    }

    // Cancelled: the pages done stay, their total is unknown, the partial totals are not printed as
    // the report's, and the rows are let go at once.
    void cancelKeepsThePagesDone()
    {
        bool released = false;
        ReportLayouter layouter(
            definition(groupsAndTotals()), std::make_unique<GeneratedCursor>(5000, 17, -1, &released));
        while (layouter.pagesDone() < 3)
            QVERIFY(!layouter.step({ std::chrono::hours(1), 1 }));
        const int pages = layouter.document().pageCount();
        layouter.cancel();
        QVERIFY(layouter.finished() && layouter.cancelled());
        QVERIFY(released);
        QVERIFY(layouter.error().isEmpty());
        QVERIFY(layouter.step({ std::chrono::hours(1), 1 }));
        const ReportDocument doc = layouter.takeDocument();
        QVERIFY(doc.complete && doc.cancelled);
        QCOMPARE(doc.pageCount(), pages);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList lines = doc.pageTexts(p);
            QCOMPARE(lines.constLast(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages) + ellipsis);
            for (const QString &line : lines)
                QVERIFY2(!line.startsWith(QLatin1String("Geral")), qPrintable(line));
        }
    }

    // A cursor that fails mid-run: the pages done stay with the database's message, and the
    // whole-run function raises it.
    void databaseErrorKeepsThePagesDone()
    {
        const auto def = definition(groupsAndTotals());
        bool released = false;
        ReportLayouter layouter(
            definition(groupsAndTotals()), std::make_unique<GeneratedCursor>(5000, 17, 400, &released));
        while (!layouter.step({ std::chrono::hours(1), 50 })) { }
        QVERIFY(released);
        QVERIFY2(
            layouter.error().contains(QStringLiteral("server closed the connection")), qPrintable(layouter.error()));
        QVERIFY(!layouter.cancelled());
        const ReportDocument doc = layouter.takeDocument();
        QCOMPARE(doc.rows, qint64(400));
        QVERIFY(doc.pageCount() > 1 && doc.complete);
        QCOMPARE(doc.pageTexts(doc.pageCount() - 1).constLast(),
            QStringLiteral("Page %1 of %1").arg(doc.pageCount()) + ellipsis);
        QVERIFY(!doc.pageTexts(doc.pageCount() - 1).join(u'\n').contains(QLatin1String("Geral")));

        GeneratedCursor failing(5000, 17, 400);
        try {
            layoutReport(*def, failing);
            QFAIL("no error");
        } catch (const vcl::EDatabaseError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("server closed the connection")));
        }
    }

    // The print date is the one asked for, in steps as in one go; without one, the time of the run.
    void printDate()
    {
        const QString bands = band(QStringLiteral("bndCab"), QStringLiteral("btPageHeader"), 6,
                                  element(QStringLiteral("sysData"), QStringLiteral("TReportSystem"), 0,
                                      QStringLiteral("      Data = sdPrintDate\n")))
            + detail();
        const QDateTime asked(QDate(2023, 11, 2), QTime(8, 45));
        GeneratedCursor rows(3, 5);
        QCOMPARE(layoutReport(*definition(bands), rows, { asked, QSizeF() }).pageTexts(0).constFirst(),
            QStringLiteral("02/11/2023 08:45"));
        ReportLayouter stepped(definition(bands), std::make_unique<GeneratedCursor>(3, 5), { asked, QSizeF() });
        stepped.runToEnd();
        QCOMPARE(stepped.document().pageTexts(0).constFirst(), QStringLiteral("02/11/2023 08:45"));

        const QDateTime before = QDateTime::currentDateTime();
        GeneratedCursor again(3, 5);
        const QString shown = layoutReport(*definition(bands), again).pageTexts(0).constFirst();
        const QDateTime now = QDateTime::fromString(shown, QStringLiteral("dd/MM/yyyy HH:mm"));
        QVERIFY2(now.isValid(), qPrintable(shown));
        QVERIFY(now.secsTo(before) < 60 && now <= QDateTime::currentDateTime());
    }

    // A step lays out the rows it is given, or stops once the pages asked for are done, or when
    // its time is up; never at the end of the report here.
    void stepKeepsToItsSize()
    {
        ReportLayouter layouter(definition(groupsAndTotals()), std::make_unique<GeneratedCursor>(2'000'000, 17));
        QVERIFY(!layouter.step({ std::chrono::hours(1), 7 }));
        QCOMPARE(layouter.document().rows, qint64(7));
        QVERIFY(!layouter.step({ std::chrono::hours(1), 0, 3 }));
        QCOMPARE(layouter.pagesDone(), 3);
        QCOMPARE(layouter.document().pageCount(), 4);
        const qint64 rows = layouter.document().rows;
        QVERIFY(!layouter.step({ std::chrono::milliseconds(1) }));
        QVERIFY(layouter.document().rows > rows);
    }

    // A run tells every page once, in order, as soon as it is done, then how it ended, once:
    // whether it is cancelled between steps or by a listener mid-step, or its rows fail. Seven
    // rows a step.
    void runTellsPagesThenItsEnd_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("cancelAt"); // pages done; -1: no cancel
        QTest::addColumn<bool>("byListener");
        QTest::addColumn<QString>("end");
        QTest::newRow("to its end") << -1 << -1 << false << QStringLiteral("finished");
        QTest::newRow("cancelled between steps") << -1 << 3 << false << QStringLiteral("cancelled");
        QTest::newRow("cancelled by a listener") << -1 << 3 << true << QStringLiteral("cancelled");
        QTest::newRow("rows failing") << 400 << -1 << false
                                      << QStringLiteral("failed: server closed the connection unexpectedly");
    }
    void runTellsPagesThenItsEnd()
    {
        QFETCH(int, failAt);
        QFETCH(int, cancelAt);
        QFETCH(bool, byListener);
        QFETCH(QString, end);
        const int rows = 900;
        ReportRun run(definition(groupsAndTotals()), std::make_unique<GeneratedCursor>(rows, 17, failAt));
        run.setStep({ std::chrono::hours(1), 7 });
        int told = 0;
        QStringList ends;
        connect(&run, &ReportRun::pagesAdded, this, [&](int first, int count) {
            QVERIFY(ends.isEmpty());
            QCOMPARE(first, told);
            QVERIFY(count > 0);
            told += count;
            QCOMPARE(told, run.pagesDone());
            if (byListener && told >= cancelAt)
                run.cancel();
        });
        connect(&run, &ReportRun::finished, this, [&] { ends << QStringLiteral("finished"); });
        connect(&run, &ReportRun::cancelled, this, [&] { ends << QStringLiteral("cancelled"); });
        connect(&run, &ReportRun::failed, this, [&](const QString &message) { ends << "failed: " + message; });
        int steps = 1;
        for (; !run.advance(); ++steps) {
            QCOMPARE(run.document().rows, qint64(7 * steps));
            if (!byListener && cancelAt >= 0 && run.pagesDone() >= cancelAt)
                run.cancel();
        }
        if (end == QLatin1String("finished"))
            QCOMPARE(steps, rows / 7 + 1);
        QCOMPARE(ends, QStringList { end });
        QCOMPARE(told, run.document().pageCount());
        QVERIFY(run.isOver());
        QCOMPARE(run.wasCancelled(), cancelAt >= 0);
        if (cancelAt >= 0)
            QCOMPARE(told, cancelAt + 1); // the page under way is closed and kept
        // Over is over: nothing more is told.
        QVERIFY(run.advance());
        run.cancel();
        QCOMPARE(ends.size(), 1);
        QCOMPARE(told, run.document().pageCount());
    }

    // A writer lets each page go once it is told: the run holds only the page under way, and the
    // pages go on numbered and counted as when all are kept.
    void releasedPagesKeepTheirNumbers()
    {
        const auto def = definition(groupsAndTotals());
        GeneratedCursor wholeRows(900, 17);
        const ReportDocument whole = layoutReport(*def, wholeRows);
        ReportRun run(definition(groupsAndTotals()), std::make_unique<GeneratedCursor>(900, 17));
        run.setStep({ std::chrono::hours(1), 5 });
        QStringList last;
        connect(&run, &ReportRun::pagesAdded, this, [&](int first, int count) {
            QCOMPARE(run.document().firstPage, first);
            last = dump(run.document(), first + count - 1);
            run.releasePagesBefore(first + count);
            QVERIFY(run.document().pages.size() <= 1);
        });
        while (!run.advance()) { }
        QCOMPARE(run.document().pageCount(), whole.pageCount());
        QCOMPARE(run.document().rows, whole.rows);
        QCOMPARE(last, dump(whole, whole.pageCount() - 1));
    }
};

QTEST_MAIN(TestLayouter)
#include "tst_layouter.moc"
