// Preview and Print on the real screen over the demo database: the rows of the picked report, the
// print dialog, the reports folder and the title remembered.
#include "DbFixture.h"
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "host/db/DBGeral.h"
#include "host/screens/DadosGerRel.h"
#include "host/widgets/DateEditPlus.h"
#include "report/PrintSetup.h"
#include "report/ReportFindBar.h"
#include "report/ReportPreview.h"
#include "vcl/widgets/Mask.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Each title does two jobs: `pick` looks it up in the combo, and the tests search for it in the
// preview, the PDF and the kept settings. It must match the Title of the sample definition letter
// for letter, accents included.
const QString byEventDate = QStringLiteral("Orçamentos por data do evento");
const QString byClient = QStringLiteral("Orçamentos por cliente");
const QString byStatus = QStringLiteral("Resumo por situação");

// The quotes of branch 1 with their event in 2022-2026, every status: read straight from the tables.
QStringList expectedEvents(const QString &url)
{
    // A connection of the test's own, apart from the screen's, so that the expected rows do not
    // pass through the code under test. The query is declared after it and so is destroyed first,
    // before the connection it uses.
    host::TADOConnection connection;
    connection.SetConnectionString(url);
    QSqlQuery query(connection.Database());
    // The branch and the dates repeat what `fillFilters` puts in the screen, where the branch is
    // entered as "1". Change one and the other must follow, or the expected rows are no longer
    // those of the report. A failed query ends the whole run, since an empty list would look like
    // a real result.
    if (!query.exec(QStringLiteral("SELECT NMEVENTO FROM ORCAEVENTO WHERE CDFILIAL = '0001' AND DTEVENTO BETWEEN "
                                   "'2022-01-01' AND '2026-12-31' ORDER BY DTEVENTO, NRORCAEVENTO")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Per status, in code order, its name and how many of the branch's quotes in the tests' date range
// have it (0 for none): read straight from the tables.
QList<QPair<QString, int>> expectedStatuses(const QString &url)
{
    host::TADOConnection connection;
    connection.SetConnectionString(url);
    QSqlQuery query(connection.Database());
    if (!query.exec(QStringLiteral("SELECT IDSITUORCEVE, COUNT(*) FROM ORCAEVENTO WHERE CDFILIAL = '0001' AND DTEVENTO "
                                   "BETWEEN '2022-01-01' AND '2026-12-31' GROUP BY IDSITUORCEVE")))
        qFatal("%s", qPrintable(query.lastError().text()));
    // GROUP BY gives no row for a status without quotes, so the counts are kept by code and joined
    // to the full status list below. `counts.value` gives 0 for a code that is not there, which is
    // the number the summary must print.
    QHash<QString, int> counts;
    while (query.next())
        counts.insert(query.value(0).toString(), query.value(1).toInt());
    if (!query.exec(QStringLiteral("SELECT IDSITUORCEVE, NMSITUORCEVE FROM SITUORCEVE ORDER BY IDSITUORCEVE")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QList<QPair<QString, int>> statuses;
    while (query.next())
        statuses.append({ query.value(1).toString(), counts.value(query.value(0).toString()) });
    return statuses;
}

// The clients of the branch's quotes in the tests' date range, read straight from the tables.
QStringList expectedClients(const QString &url)
{
    host::TADOConnection connection;
    connection.SetConnectionString(url);
    QSqlQuery query(connection.Database());
    // DISTINCT because a client with several quotes would otherwise come back once for each.
    // `findInThePreview` takes its search word from these names.
    if (!query.exec(QStringLiteral("SELECT DISTINCT C.NMRAZSOCCLIE FROM ORCAEVENTO O JOIN CLIENTE C ON C.CDCLIENTE = "
                                   "O.CDCLIENTE WHERE O.CDFILIAL = '0001' AND O.DTEVENTO BETWEEN '2022-01-01' AND "
                                   "'2026-12-31' ORDER BY C.NMRAZSOCCLIE")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// As a user types a name who does not bother with capitals or accents.
QString plainLower(const QString &text)
{
    QString plain;
    // Form D splits an accented letter into its base letter and a combining mark, and the marks
    // are then dropped: "Conceição" becomes "conceicao". Text without accents only changes to
    // lower case, and `findInThePreview` relies on that to tell which words have one.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    }
    return plain.toLower();
}

// How much of `area` of the page shown is tinted by the find highlight (white turned yellow).
double tintedShare(QWidget *view, const QRect &area)
{
    // The rectangle is in the view's own coordinates and is used directly as pixel positions in
    // the grabbed image, so the two must have the same scale (a device pixel ratio of 1).
    const QImage image = view->grab().toImage();
    int tinted = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            // White paper (255, 255, 255) fails on blue and black ink (0, 0, 0) fails on red, so
            // only the yellowed background counts, a pure yellow (255, 255, 0) for one. The
            // letters inside a marked word stay uncounted, so a marked area gives well under 1.
            tinted += c.red() > 200 && c.green() > 150 && c.blue() < 200;
        }
    }
    // An empty rectangle has no pixels and gives 0, not a division by zero.
    return all ? double(tinted) / all : 0;
}

QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    // Runs a command line tool to its end and gives all it wrote, standard output first and then
    // standard error. A tool that is not installed also ends in the qFatal below, as waiting for a
    // process that did not start fails too.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    // The exit code is wanted only where the caller passes a place for it; the other callers judge
    // by the text alone.
    if (status)
        *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// A PDF a test wrote must pass qpdf's check; its text as pdftotext reads it.
QString checkedPdfText(const QString &path)
{
    int status = -1;
    const QString check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &status);
    if (status != 0)
        qWarning("qpdf --check %s: %s", qPrintable(path), qPrintable(check));
    // A refused file gives an empty text, so the callers' searches for titles and event names fail
    // as well, with qpdf's own words already in the log.
    if (status != 0)
        return QString();
    // `-layout` keeps the columns where they stand on the page, and the final "-" sends the text
    // to standard output, where `run` picks it up.
    return run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
}

void copySamples(const QString &to)
{
    QDirIterator it(QStringLiteral(SAMPLE_REPORTS_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cuts the samples' root off the path and puts the rest under `to`, so the subfolders are
        // kept: root/QBV273/x.rpt becomes to/QBV273/x.rpt. The length is counted in bytes, which
        // equals the number of characters when the root's path is plain ASCII.
        const QString target = to + source.mid(qsizetype(qstrlen(SAMPLE_REPORTS_DIR)));
        // QFile::copy does not create folders, so the target's folder has to be there first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace

// Qt Test runs each private slot between `init` and `cleanup`, and a slot named with `_data` first
// fills the table of the test it is named after. A typical test opens the screen, fills the
// filters, picks a report and clicks; then it reads the boxes recorded by the scripted dialogs, or
// the preview found in the MDI area.
class TestReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Gives one row per database engine in the "engine" column, which the test reads with QFETCH
    // before it asks for that engine.
    void previewShowsTheQuotes_data() { dbtest::addEngines(); }
    void previewShowsTheQuotes();
    void printThroughTheDialog_data() { dbtest::addEngines(); }
    void printThroughTheDialog();
    void summaryByStatusMatchesSql_data() { dbtest::addEngines(); }
    void summaryByStatusMatchesSql();
    void quoteRangeWithOneEnd_data();
    void quoteRangeWithOneEnd();
    void emptyResultSaysSo_data();
    void emptyResultSaysSo();
    void everyStatusAndGroupsGoingOn_data() { dbtest::addEngines(); }
    void everyStatusAndGroupsGoingOn();
    void findInThePreview_data() { dbtest::addEngines(); }
    void findInThePreview();
    void cancelledPrintPrintsNothing();
    void noReportOfTheCode();
    void malformedDefinitionAmongGoodOnes();
    void pickedTitleRemembered();
    void laterActionsSaySo_data();
    void laterActionsSaySo();
    void actionKeys_data();
    void actionKeys();
    void actionHintsNameTheirKeys();
    void valueTheQueryCannotTake_data();
    void valueTheQueryCannotTake();
    void printerSetupKeptPerReport();
    void printerGoneOffersTheDefault();
    void keptSetupThatDoesNotRead_data();
    void keptSetupThatDoesNotRead();

private:
    bool open(const QString &url);
    void fillFilters();
    void pick(const QString &title);
    void click(const char *name);
    // Gives the first preview found in the area, or null when there is none. With two open it
    // could be the older one, so a test that previews again closes the earlier window first.
    report::ReportPreview *preview() const { return m_area.findChild<report::ReportPreview *>(); }
    QStringList previewLines(const QString &title);
    // The first star follows the unique_ptr and the second asks the Scope for its dialogs, so this
    // may be called only once `initTestCase` has made the Scope.
    ScriptedDialogs &dialogs() const { return **m_dialogs; }

    // Members are destroyed in reverse order: the reports folder and the dialogs' Scope go first,
    // then the screen, and last the area that held the windows.
    QMdiArea m_area;
    ScreenFixture m_screen;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_reports;
};

void TestReports::initTestCase()
{
    // Runs once, before any test. The area must be the application's MDI area before a screen
    // opens, and it is really shown because the tests check focus, visibility and the size of the
    // viewport.
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    vcl::Application->SetMdiArea(&m_area);
    m_area.resize(1000, 700);
    m_area.show();
}

void TestReports::init()
{
    // Every test gets a folder of its own; assigning the new one deletes the last test's folder
    // with its contents. The samples are copied so that a test can add a broken definition without
    // touching the originals.
    m_reports = std::make_unique<QTemporaryDir>();
    copySamples(m_reports->path());
    // Set again for every test, as `noReportOfTheCode` points the screen to an empty folder.
    host::TfrmDadosGerRel::SetReportsDirectory(m_reports->path());
    // The picked title and the print setups outlive a screen by design. Without these two removals
    // a test would start from what an earlier one left, and the result would depend on the order
    // of the tests.
    QSettings().remove(QStringLiteral("reports"));
    QSettings().remove(QStringLiteral("printSetup"));
}

void TestReports::cleanup()
{
    // The screen closes first, then whatever windows are left, such as previews, are deleted.
    // `subWindowList` returns a list of its own, so deleting windows does not disturb the loop.
    m_screen.close();
    for (QMdiSubWindow *w : m_area.subWindowList())
        delete w;
    dialogs().clear();
    dialogs().printAnswers.clear();
    dialogs().saveAnswers.clear();
    // The handlers capture local variables of the test by reference. Left in place, the next print
    // or setup dialog would write into variables that no longer exist.
    dialogs().printHandler = nullptr;
    dialogs().printerSetupHandler = nullptr;
}

void TestReports::cleanupTestCase()
{
    dbtest::releaseDemoDatabases();
}

bool TestReports::open(const QString &url)
{
    // False when the screen cannot be shown, which the tests check with QVERIFY. Boxes shown while
    // opening are forgotten afterwards, so later checks see only what the test's own actions
    // caused. A test about the opening itself calls `m_screen.show` directly.
    if (!m_screen.show(url))
        return false;
    dialogs().clear();
    return true;
}

void TestReports::fillFilters()
{
    // The branch is entered in its short form, while the tables hold '0001'; the comparisons with
    // `expectedEvents` therefore also cover the step from one to the other.
    m_screen.component<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("1"));
    m_screen.component<host::TDateEditPlus>("depDeEvento")->SetText(QStringLiteral("01/01/2022"));
    m_screen.component<host::TDateEditPlus>("depAteEvento")->SetText(QStringLiteral("31/12/2026"));
    // All the status boxes are ticked, so the status filter leaves nothing out and the SQL of the
    // expected lists needs no condition on it. "Checked" is set by name, so the box's own class is
    // not needed here.
    for (const char *box : { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais", "chbTotalmente",
             "chbEncerrado", "chbCancelado" })
        m_screen.component<QObject>(box)->setProperty("Checked", true);
}

void TestReports::pick(const QString &title)
{
    auto *names = m_screen.component<QComboBox>("cbbReportNames");
    const int index = names->findText(title);
    // QVERIFY in a helper leaves only the helper: a title that is not listed is recorded as a
    // failure, but the calling test goes on with the selection unchanged.
    QVERIFY(index >= 0);
    names->setCurrentIndex(index);
}

void TestReports::click(const char *name)
{
    // A real mouse click in the middle of the button, so the press and release go through the same
    // events as a user's click.
    QWidget *w = m_screen.component(name);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void TestReports::previewShowsTheQuotes()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QString url = dbtest::demoDatabase(engine).url();
    QVERIFY(open(url));
    fillFilters();
    pick(byEventDate);
    click("sbtPreview");
    // Checked before the preview is looked for, so that when the screen refuses to run, the
    // failure shows the text of its box and not just a missing preview.
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));

    report::ReportPreview *shown = preview();
    QVERIFY(shown);
    // The report can still be running after the click returns. The macro keeps the event loop
    // going until it ends; reading the document earlier could give only part of the rows.
    QTRY_VERIFY(!shown->running());
    QVERIFY(m_area.subWindowList().size() >= 2);
    const report::ReportDocument &document = shown->document();
    const QStringList events = expectedEvents(url);
    QVERIFY(!events.isEmpty());
    // Counted apart from the texts below: a quote printed twice would pass the search for its name
    // but not this count.
    QCOMPARE(document.rows, qint64(events.size()));
    // The texts in the order they were placed, so that the lines of a wrapped name follow each other.
    QStringList text;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (int i = 0; i < document.pages[size_t(page)].size(); ++i)
            text << document.element(page, i).text;
    }
    // Joined with a space so that a name wrapped over two lines is whole again: "Festa de" and
    // "Casamento" give "Festa de Casamento".
    const QString all = text.join(u' ');
    for (const QString &event : events)
        QVERIFY2(all.contains(event), qPrintable(event));
    QVERIFY(all.contains(QStringLiteral("Orçamentos por data do evento")));

    // It opens fitting the page to the width of its window, as laid out once shown.
    auto *scroll = shown->findChild<QScrollArea *>();
    QVERIFY(scroll && scroll->widget());
    QTRY_COMPARE(scroll->widget()->width(), scroll->viewport()->width() - 16);

    // The page keys and the zoom, as the user reaches them.
    shown->setZoomPercent(200);
    QCOMPARE(shown->zoomPercent(), 200);
    // Leaves the fixed 200 percent for the mode that follows the window. The zoom read next is the
    // base for the resize, which has no effect on a fixed zoom.
    shown->fitWidth();
    QCOMPARE(shown->zoomMode(), report::ReportPreview::ZoomMode::FitWidth);
    // A wider window widens the page that fits it.
    const int narrow = shown->zoomPercent();
    QWidget *frame = shown->parentWidget();
    QVERIFY(frame);
    // The preview's parent is its window in the area, so resizing it is what dragging its border
    // does. The new zoom is waited for, as the layout may follow only when events are handled.
    frame->resize(frame->width() + 300, frame->height());
    QTRY_VERIFY2(shown->zoomPercent() > narrow, qPrintable(QString::number(shown->zoomPercent())));
    QTest::keyClick(shown, Qt::Key_End);
    // Pages are numbered from 0, so the last of three is 2.
    QCOMPARE(shown->currentPage(), document.pageCount() - 1);
    QTest::keyClick(shown, Qt::Key_Home);
    QCOMPARE(shown->currentPage(), 0);
    QTest::keyClick(shown, Qt::Key_PageDown);
    // With a single page there is no next one and Page Down stays on 0; with three pages min(1, 2)
    // gives 1.
    QCOMPARE(shown->currentPage(), std::min(1, document.pageCount() - 1));
    QTest::keyClick(shown, Qt::Key_PageUp);
    QCOMPARE(shown->currentPage(), 0);

    // PDF export from the preview, to the file the dialog gives.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("export.pdf"));
    // Queues the file name that the next save dialog answers with, so no real dialog waits for a
    // user.
    dialogs().saveAnswers = { pdf };
    shown->findChild<QAction *>(QStringLiteral("actPdf"))->trigger();
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    const QString pdfText = checkedPdfText(pdf);
    // The first event in SQL order stands for the rows; on failure only the first 400 characters
    // of the text are shown.
    QVERIFY2(pdfText.contains(events.constFirst()), qPrintable(pdfText.left(400)));
    QVERIFY(pdfText.contains(QStringLiteral("Orçamentos")));

    // Esc on the whole report closes its window.
    QPointer<report::ReportPreview> watched = shown;
    QTest::keyClick(shown, Qt::Key_Escape);
    // A QPointer turns null when its object is destroyed, so this waits for the preview to be
    // really gone and not merely hidden. `shown` must not be used after this point.
    QTRY_VERIFY(!watched);
}

void TestReports::printThroughTheDialog()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QString url = dbtest::demoDatabase(engine).url();
    QVERIFY(open(url));
    fillFilters();
    pick(byClient);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    // The scripted print dialog answers with a file, so the report goes through the usual printing
    // path but ends in a PDF that can be read back.
    dialogs().printAnswers = { pdf };
    click("sbtPrint");
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    // Print goes straight to the printer and leaves no preview window behind.
    QVERIFY(!preview());
    const QString text = checkedPdfText(pdf);
    QVERIFY2(!text.isEmpty(), "no PDF, or one qpdf refuses");
    // Grouped by client: every event of the filter is on paper, accents and all.
    for (const QString &event : expectedEvents(url))
        QVERIFY2(text.contains(event), qPrintable(event));
    QVERIFY(text.contains(QStringLiteral("Orçamentos por cliente")));
}

// The summary sample: one line per status with its count, in status order, as SQL counts them,
// every status listed, with 0 where none has quotes.
void TestReports::summaryByStatusMatchesSql()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QString url = dbtest::demoDatabase(engine).url();
    QVERIFY(open(url));
    fillFilters();
    pick(byStatus);
    click("sbtPreview");
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    report::ReportPreview *shown = preview();
    QVERIFY(shown);
    QTRY_VERIFY(!shown->running());
    const report::ReportDocument &document = shown->document();
    const QList<QPair<QString, int>> statuses = expectedStatuses(url);
    QVERIFY(!statuses.isEmpty());
    // One row per status and not per quote, as a status with a count of 0 has its row too.
    QCOMPARE(document.rows, qint64(statuses.size()));
    QStringList lines;
    for (int page = 0; page < document.pageCount(); ++page)
        lines << document.pageTexts(page);
    // Each search starts after the line found for the status before, so a status printed out of
    // order is not found and the test fails.
    qsizetype from = 0;
    for (const auto &[name, count] : statuses) {
        // The closing space ends the number: "Pendente 6 " does not match the line "Pendente 60
        // 6.000,00", which it would without the space.
        const QString expected = name + u' ' + QString::number(count) + u' ';
        qsizetype at = from;
        while (at < lines.size() && !lines.at(at).startsWith(expected))
            ++at;
        QVERIFY2(at < lines.size(), qPrintable(expected + u'\n' + lines.join(u'\n')));
        from = at + 1;
    }
}

// A range with one end open reaches the last quote numbers the column holds, and the first.
void TestReports::quoteRangeWithOneEnd_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("numbers");
    const QStringList engines { QStringLiteral("sqlite"), QStringLiteral("postgresql") };
    for (const QString &engine : engines) {
        // 2147483647 is the largest signed 32-bit integer. The numbers on both sides of 1000000000
        // differ in length, so a comparison as text would go wrong: as text "1000000000" comes
        // before "999999999".
        QTest::addRow("%s, from only", qPrintable(engine))
            << engine << QStringLiteral("1000000000") << QString()
            << QStringList { QStringLiteral("1000000000"), QStringLiteral("2147483647") };
        QTest::addRow("%s, up to only", qPrintable(engine))
            << engine << QString() << QStringLiteral("999999999")
            << QStringList { QStringLiteral("5"), QStringLiteral("999999999") };
        // Starting at 6 leaves out quote 5, and the upper end is itself part of the range.
        QTest::addRow("%s, both ends", qPrintable(engine))
            << engine << QStringLiteral("6") << QStringLiteral("2147483647")
            << QStringList { QStringLiteral("999999999"), QStringLiteral("1000000000"), QStringLiteral("2147483647") };
    }
}

void TestReports::quoteRangeWithOneEnd()
{
    QFETCH(QString, engine);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, numbers);
    DBTEST_REQUIRE_ENGINE(engine);
    // A database for this test alone, as it inserts quotes that would upset the counts of the
    // shared demo database. `emptyResultSaysSo` shows that it starts with no quote for these
    // filters, so the inserted ones are all that can appear.
    const auto db = dbtest::smallDemoDatabase(engine);
    QStringList inserts;
    // `arg` replaces every %1, so the number is both the key and the end of the event's name:
    // quote 5 is "Evento 5". All of them share one event date, which leaves the number to decide
    // their order.
    for (const char *number : { "5", "999999999", "1000000000", "2147483647" })
        inserts << QStringLiteral("INSERT INTO ORCAEVENTO (CDFILIAL, NRORCAEVENTO, DTORCAEVENTO, DTEVENTO, CDCLIENTE, "
                                  "CDTIPOEVENTO, IDSITUORCEVE, NMEVENTO, NRCONVIDADOS, VLSERVICOS, VLMATERIAIS, "
                                  "VLDESCONTO, VLTOTALORCA) VALUES ('0001', %1, '2024-01-10', '2024-02-01', "
                                  "(SELECT MIN(CDCLIENTE) FROM CLIENTE), (SELECT MIN(CDTIPOEVENTO) FROM TIPOEVENTO), "
                                  "'1', 'Evento %1', 10, 100, 0, 0, 100)")
                       .arg(QLatin1String(number));
    dbtest::run(db->url(), inserts);
    QVERIFY(open(db->url()));
    fillFilters();
    m_screen.component<vcl::TMaskEdit>("medDeIntervalo")->SetText(from);
    m_screen.component<vcl::TMaskEdit>("medAteIntervalo")->SetText(to);
    pick(byEventDate);
    click("sbtPreview");
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    report::ReportPreview *shown = preview();
    QVERIFY(shown);
    QTRY_VERIFY(!shown->running());
    QStringList events;
    // At most three quotes are expected, so the first page is enough. The pattern needs a capital
    // E and a number after the word, which the title "Orçamentos por data do evento" does not
    // have.
    const QStringList lines = shown->document().pageTexts(0);
    static const QRegularExpression event(QStringLiteral("Evento (\\d+)"));
    for (const QString &line : lines) {
        if (const auto m = event.match(line); m.hasMatch())
            events << m.captured(1);
    }
    // Compares the order as well as the contents: 999999999 must come before 1000000000.
    QCOMPARE(events, numbers);
}

// Previews a report on the filled screen and gives the lines of all its pages.
QStringList TestReports::previewLines(const QString &title)
{
    pick(title);
    click("sbtPreview");
    // A refusal gives the boxes' texts in place of the report's lines, so the caller's comparison
    // fails with the reason in view. A report that does not finish in time gives an empty list.
    if (!dialogs().messages().isEmpty())
        return dialogs().messages();
    report::ReportPreview *shown = preview();
    if (!shown || !QTest::qWaitFor([shown] { return !shown->running(); }))
        return {};
    QStringList lines;
    for (int page = 0; page < shown->document().pageCount(); ++page)
        lines << shown->document().pageTexts(page);
    // The lines are copied by now, so the preview can go. `everyStatusAndGroupsGoingOn` calls this
    // three times on one screen, and `preview` must find the newest report each time.
    for (QMdiSubWindow *w : m_area.subWindowList()) {
        if (w->widget() == shown)
            delete w;
    }
    return lines;
}

// No quote for the filters: the report's own line says so, with no headings nor totals.
void TestReports::emptyResultSaysSo_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("title");
    for (const QString &engine : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
        // The summary is left out because it lists the statuses even when there are no quotes, so
        // it has no empty case of this kind.
        for (const QString &title : { byEventDate, byClient })
            QTest::addRow("%s, %s", qPrintable(engine), qPrintable(title)) << engine << title;
    }
}

void TestReports::emptyResultSaysSo()
{
    QFETCH(QString, engine);
    QFETCH(QString, title);
    DBTEST_REQUIRE_ENGINE(engine);
    const auto db = dbtest::smallDemoDatabase(engine);
    QVERIFY(open(db->url()));
    fillFilters();
    const QStringList lines = previewLines(title);
    // The title, the print date, the line and the page number.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), title);
    QCOMPARE(lines.at(2), QStringLiteral("Nenhum orçamento para estes filtros."));
    QCOMPARE(lines.at(3), QStringLiteral("Página 1 de 1"));
}

// The summary lists every status asked for, 0 where none has quotes; a client's quotes going on
// to the next page carry its header, saying so.
void TestReports::everyStatusAndGroupsGoingOn()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const auto db = dbtest::smallDemoDatabase(engine);
    QStringList inserts;
    // Quotes 1 to 60 get status '1' and quote 61 gets status '8', each with a total of 100: 60 x
    // 100 gives "6.000,00", the last one "100,00" and the sum "6.100,00". All belong to the same
    // client, and 61 rows are enough to carry that group past one page.
    for (int number = 1; number <= 61; ++number)
        inserts << QStringLiteral("INSERT INTO ORCAEVENTO (CDFILIAL, NRORCAEVENTO, DTORCAEVENTO, DTEVENTO, CDCLIENTE, "
                                  "CDTIPOEVENTO, IDSITUORCEVE, NMEVENTO, NRCONVIDADOS, VLSERVICOS, VLMATERIAIS, "
                                  "VLDESCONTO, VLTOTALORCA) VALUES ('0001', %1, '2024-01-10', '2024-02-01', "
                                  "(SELECT MIN(CDCLIENTE) FROM CLIENTE), (SELECT MIN(CDTIPOEVENTO) FROM TIPOEVENTO), "
                                  "'%2', 'Evento %1', 10, 100, 0, 0, 100)")
                       .arg(number)
                       .arg(number == 61 ? 8 : 1);
    dbtest::run(db->url(), inserts);
    QVERIFY(open(db->url()));
    fillFilters();

    const QStringList summary = previewLines(byStatus);
    const QStringList expected { QStringLiteral("Pendente 60 6.000,00"), QStringLiteral("Aprovado 0 0,00"),
        QStringLiteral("Fechado 0 0,00"), QStringLiteral("Exec. Produção 0 0,00"),
        QStringLiteral("Exec. Materiais 0 0,00"), QStringLiteral("Exec. Totalmente 0 0,00"),
        QStringLiteral("Encerrado 0 0,00"), QStringLiteral("Cancelado 1 100,00"),
        QStringLiteral("Total geral 61 6.100,00") };
    // Under the title, the print date and the headings.
    QCOMPARE(summary.mid(3, expected.size()), expected);
    // A status left out is not listed.
    m_screen.component<QObject>("chbAprovado")->setProperty("Checked", false);
    // "Aprovado" had no quotes before either, so its line goes away because of the box and not
    // because of its count.
    QVERIFY(!previewLines(byStatus).join(u'\n').contains(QStringLiteral("Aprovado")));

    const QStringList byClientLines = previewLines(byClient);
    // Searching a string list with a regular expression needs the whole line to match, hence the
    // ".*" at the end.
    const qsizetype header = byClientLines.indexOf(QRegularExpression(QStringLiteral("^Cliente: .*")));
    // Position 0 is the title, so a header found is above 0; -1, for none, fails here too.
    QVERIFY(header > 0);
    QVERIFY2(!byClientLines.at(header).contains(QStringLiteral("(continuação)")), qPrintable(byClientLines.at(header)));
    const qsizetype again = byClientLines.indexOf(QRegularExpression(QStringLiteral("^Cliente: .*")), header + 1);
    QVERIFY2(again > header, qPrintable(byClientLines.join(u'\n')));
    QCOMPARE(byClientLines.at(again), byClientLines.at(header) + QStringLiteral(" (continuação)"));
    // On the next page, under its headings.
    const qsizetype foot = byClientLines.indexOf(QRegularExpression(QStringLiteral("Página 1 de \\d+")), header);
    // The foot of page 1 lies between the two headers, which proves that the repeated one stands
    // on the next page and not lower down on the same one.
    QVERIFY2(foot > header && foot < again, qPrintable(byClientLines.join(u'\n')));
}

// Ctrl+F, a name typed without accents, Enter: the page with it shown, the name marked and
// in sight; F3 and Enter on to the next place, with Shift back; Esc closes the bar and the page has the focus.
void TestReports::findInThePreview()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    const QString url = dbtest::demoDatabase(engine).url();
    QVERIFY(open(url));
    fillFilters();
    pick(byClient);
    click("sbtPreview");
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    report::ReportPreview *shown = preview();
    QVERIFY(shown);
    QTRY_VERIFY(!shown->running());
    const report::ReportDocument &document = shown->document();

    // A part of a client's name with an accent, as the tables have it, printed in two places at least
    // (client or event names), the first of them past the first page.
    QString name;
    QList<int> pages;
    QStringList pageTexts;
    // Each page is folded once, in the same way as the words looked for, so the counts below
    // ignore case and accents as the find bar is expected to.
    for (int page = 0; page < document.pageCount(); ++page)
        pageTexts << plainLower(document.pageTexts(page).join(u'\n'));
    for (const QString &client : expectedClients(url)) {
        for (const QString &word : client.split(u' ', Qt::SkipEmptyParts)) {
            const QString plain = plainLower(word);
            // A word equal to its folded form has no accent and would prove nothing about accents.
            // Words under four letters turn up inside too many others to be of use.
            if (plain == word.toLower() || plain.size() < 4)
                continue;
            // Emptied for every word, since `pages` is used after the loops and must hold only the
            // pages of the word chosen.
            pages.clear();
            qsizetype places = 0;
            for (int page = 0; page < pageTexts.size(); ++page) {
                if (const qsizetype n = pageTexts.at(page).count(plain)) {
                    // A page is listed once however many places it has, while `places` counts them
                    // all: two hits on page 3 give one page and two places.
                    pages << page;
                    places += n;
                }
            }
            // Two places, so that F3 has somewhere to go, and none on the first page, so that
            // Enter has to turn pages to show the hit.
            if (places >= 2 && !pages.isEmpty() && pages.first() > 0) {
                name = word;
                break;
            }
        }
        // The break above leaves only the loop over the words; this one ends the loop over the
        // clients.
        if (!name.isEmpty())
            break;
    }
    QVERIFY2(!name.isEmpty(), "no part of a client's name with an accent in two places past the first page");

    // Large enough that the hit needs scrolling to.
    shown->setZoomPercent(200);
    QCOMPARE(shown->currentPage(), 0);
    auto *edit = shown->findChild<QLineEdit *>(QStringLiteral("edtFind"));
    // The bar exists from the start but stays hidden until Ctrl+F.
    QVERIFY(edit && !edit->isVisible());
    QCOMPARE(shown->findChild<QAction *>(QStringLiteral("actFind"))->text(), QStringLiteral("Localizar"));
    QTest::keyClick(shown, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(edit->isVisible());
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, plainLower(name));
    // Home and End move in the text being typed, not through the pages.
    QTest::keyClick(edit, Qt::Key_Home);
    QCOMPARE(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_End);
    QCOMPARE(edit->cursorPosition(), edit->text().size());
    QCOMPARE(shown->currentPage(), 0);
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(shown->currentPage(), pages.first());
    // A copy, not a reference, as the bar's current hit changes with every search below and is
    // compared with this one.
    const report::SearchHit first = shown->findBar()->hit();
    QVERIFY(first.isValid());
    QCOMPARE(first.page, pages.first());
    // The hit gives a start and a length within the text of one placed element. That text keeps
    // its accents and capitals, so both sides are folded before they are compared.
    const QString marked = document.element(first.page, first.element).text;
    QCOMPARE(plainLower(marked.mid(first.start, first.length)), plainLower(name));

    auto *scroll = shown->findChild<QScrollArea *>();
    QWidget *view = scroll->widget();
    // Pixels per millimetre, the page size being in millimetres: a page 297 wide shown 594 pixels
    // wide gives 2, and a hit 10 from the left begins at pixel 20. The rectangle is then drawn in
    // by one pixel on each side to keep clear of rounded edges.
    const double scale = view->width() / document.pageSize.width();
    const QRect onPage
        = QRectF(first.rect.topLeft() * scale, first.rect.size() * scale).toRect().adjusted(1, 1, -1, -1);
    // More than half and not all, because the ink of the letters is not counted as tinted.
    QVERIFY2(tintedShare(view, onPage) > 0.5, "the hit is not marked");
    // Mapped into the viewport, the point includes the scrolling done so far; at 200 percent it
    // lies inside only if the preview scrolled to the hit.
    const QPoint centre = view->mapTo(scroll->viewport(), onPage.center());
    QVERIFY2(scroll->viewport()->rect().contains(centre), "the hit is not in sight");

    // F3 goes on to the next place, Shift+F3 comes back.
    QTest::keyClick(edit, Qt::Key_F3);
    const report::SearchHit next = shown->findBar()->hit();
    QVERIFY(next.isValid() && !(next == first));
    // The next place may be on the same page or on a later one; either way it must be one of the
    // pages counted from the texts.
    QVERIFY2(pages.contains(next.page), qPrintable(QString::number(next.page)));
    QCOMPARE(shown->currentPage(), next.page);
    QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(shown->findBar()->hit(), first);
    QCOMPARE(shown->currentPage(), first.page);
    QTest::keyClick(edit, Qt::Key_Return);
    // From the first hit again, Enter must reach the same place as F3 did, so the two keys share
    // one order of hits.
    QCOMPARE(shown->findBar()->hit(), next);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shown->findBar()->hit(), first);

    // Nothing found: said in the bar, no box, the page stays.
    auto *status = shown->findChild<QLabel *>(QStringLiteral("lblFindStatus"));
    QVERIFY(status);
    QVERIFY(status->text().isEmpty());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("nenhum cliente assim"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(status->text(), QStringLiteral("Texto não encontrado."));
    QVERIFY(dialogs().shown.isEmpty());
    QCOMPARE(shown->currentPage(), first.page);
    // The old hit is dropped although its page stays on show, so nothing remains marked for a text
    // that was not found.
    QVERIFY(!shown->findBar()->hit().isValid());

    // Found again, then Esc: the bar goes, with its mark, and the page has the focus.
    edit->selectAll();
    QTest::keyClicks(edit, plainLower(name));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(shown->findBar()->hit(), first);
    QVERIFY(status->text().isEmpty());
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!edit->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), shown);
    // The same area of the same page as before, as neither the zoom nor the page has changed. A
    // small share is allowed for and not exactly 0.
    QVERIFY(tintedShare(view, onPage) < 0.1);
    // With the bar closed Home turns to the first page again, whereas in the edit it moved the
    // cursor.
    QTest::keyClick(shown, Qt::Key_Home);
    QCOMPARE(shown->currentPage(), 0);
}

void TestReports::cancelledPrintPrintsNothing()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillFilters();
    pick(byEventDate);
    QTemporaryDir out;
    // No answer is queued for the print dialog, which counts as the user cancelling it. The dialog
    // must still have been asked, once, with the report's title.
    click("sbtPrint");
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(dialogs().shown.constFirst().kind, QStringLiteral("print"));
    QCOMPARE(dialogs().shown.constFirst().text, byEventDate);
    QVERIFY(QDir(out.path()).isEmpty());
    QVERIFY(!preview());
}

void TestReports::noReportOfTheCode()
{
    QTemporaryDir empty;
    // Replaces the folder that `init` set, and comes before the screen opens because the list of
    // reports is filled then.
    host::TfrmDadosGerRel::SetReportsDirectory(empty.path());
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    QCOMPARE(m_screen.component<QComboBox>("cbbReportNames")->count(), 0);
    fillFilters();
    click("sbtPreview");
    const QStringList shown = dialogs().messages();
    QCOMPARE(shown.size(), 1);
    // The box must name both the report code and the folder searched, the path written with the
    // separators of the platform.
    QVERIFY2(shown.constFirst().contains(QStringLiteral("'QBV273'"))
            && shown.constFirst().contains(QDir::toNativeSeparators(empty.path() + QStringLiteral("/QBV273"))),
        qPrintable(shown.constFirst()));
    QVERIFY(!preview());
}

void TestReports::malformedDefinitionAmongGoodOnes()
{
    QFile broken(m_reports->filePath(QStringLiteral("QBV273/Quebrado.rpt")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The unknown property stands on the third line of the file, after the object line and the
    // title, and that is the number the message must give.
    broken.write("object r: TReportDefinition\n  Title = 'Quebrado'\n  Wrong = 2\nend\n");
    broken.close();
    // Not through `open`, which would clear the very box this test is about.
    QVERIFY(m_screen.show(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    const QStringList shown = dialogs().messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().contains(QStringLiteral("Quebrado.rpt"))
            && QRegularExpression(QStringLiteral("(line|linha) 3")).match(shown.constFirst()).hasMatch(),
        qPrintable(shown.constFirst()));
    auto *names = m_screen.component<QComboBox>("cbbReportNames");
    QStringList listed;
    for (int i = 0; i < names->count(); ++i)
        listed << names->itemText(i);
    // The broken file costs only its own entry: the good reports are all listed, in order of
    // title.
    QCOMPARE(listed, QStringList({ byClient, byEventDate, byStatus }));
}

void TestReports::pickedTitleRemembered()
{
    const QString url = dbtest::demoDatabase(QStringLiteral("sqlite")).url();
    QVERIFY(open(url));
    auto *names = m_screen.component<QComboBox>("cbbReportNames");
    // Nothing is remembered at this point, as `init` removed the settings, so the first title of
    // the list is the current one.
    QCOMPARE(names->currentText(), byClient);
    // The user's pick: a key in the picker, which activates the next title.
    QTest::keyClick(names, Qt::Key_Down);
    QCOMPARE(names->currentText(), byEventDate);
    m_screen.close();

    // The screen is opened anew, so the title can come only from what the first one stored.
    QVERIFY(open(url));
    QCOMPARE(m_screen.component<QComboBox>("cbbReportNames")->currentText(), byEventDate);
}

void TestReports::laterActionsSaySo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("save as") << "sbtSalvarComo" << QStringLiteral("Salvar como: disponível numa próxima versão.");
    QTest::newRow("edit") << "sbtReportEdit" << QStringLiteral("Editar relatório: disponível numa próxima versão.");
}

void TestReports::laterActionsSaySo()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    // Valid filters, so that a message about a missing field cannot take the place of the one
    // expected.
    fillFilters();
    click(qPrintable(button));
    QCOMPARE(dialogs().messages(), QStringList { message });
}

void TestReports::actionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("valid"); // false: the end date is missing
    QTest::addColumn<QString>("ran"); // "preview", "print", the action's message, or empty: nothing

    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Every key gives two rows: one with valid filters and the outcome in `ran`, and one named
    // "refused" with the end date missing. The keypad's Enter has a key code and a modifier of its
    // own, so it needs its own entry.
    const struct
    {
        const char *name;
        int key;
        int modifiers;
        QString ran;
    } keys[] = {
        { "F5", Qt::Key_F5, 0, QStringLiteral("preview") },
        { "Ctrl+Enter", Qt::Key_Return, ctrl, QStringLiteral("preview") },
        { "Ctrl+Enter of the keypad", Qt::Key_Enter, ctrl | int(Qt::KeypadModifier), QStringLiteral("preview") },
        { "Ctrl+P", Qt::Key_P, ctrl, QStringLiteral("print") },
        { "Ctrl+Shift+S", Qt::Key_S, ctrlShift, QStringLiteral("Salvar como: disponível numa próxima versão.") },
        { "Ctrl+E", Qt::Key_E, ctrl, QStringLiteral("Editar relatório: disponível numa próxima versão.") },
        { "Ctrl+Shift+P", Qt::Key_P, ctrlShift, QStringLiteral("printer setup") },
    };
    for (const auto &k : keys) {
        QTest::addRow("%s", k.name) << k.key << k.modifiers << true << k.ran;
        QTest::addRow("%s, refused", k.name) << k.key << k.modifiers << false << QString();
    }
    // Esc has no refused row: it runs no action, so there is no check that could refuse it.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << true << QString();
}

// A key runs its action as a click on the button does: the edit holding the focus keeps it and
// runs no exit check (the lower quote number is not copied into the upper one), the checks run
// once, and a refusal puts the focus on the control at fault (which leaves the edit, as a click's
// refusal does).
void TestReports::actionKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, valid);
    QFETCH(QString, ran);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillFilters();
    pick(byEventDate);
    if (!valid)
        m_screen.component<host::TDateEditPlus>("depAteEvento")->Clear();
    auto *lower = m_screen.component<vcl::TMaskEdit>("medDeIntervalo");
    auto *upper = m_screen.component<vcl::TMaskEdit>("medAteIntervalo");
    // Different values on purpose: if the key made the focus leave the edit, its exit check would
    // turn the 999 into 100.
    lower->SetText(QStringLiteral("100"));
    upper->SetText(QStringLiteral("999"));
    lower->SetFocus();
    QTRY_COMPARE(QApplication::focusWidget(), lower);
    dialogs().clear();

    // The key goes to the edit and not to the screen, as when the user presses it while typing.
    QTest::keyClick(lower, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (!valid) {
        // Comparing the whole list also proves that the check ran once; a second run would add the
        // same message again.
        QCOMPARE(dialogs().messages(), QStringList { QStringLiteral("Data final do evento deve ser informada.") });
        QCOMPARE(QApplication::focusWidget(), m_screen.component("depAteEvento"));
        QVERIFY(!preview());
        return;
    }
    // The screen's focus stays in the edit, also behind a preview that took the window's.
    QCOMPARE(upper->Text(), QStringLiteral("999"));
    // The form's own active control, not the application's focus widget, since a preview that has
    // just opened may hold the window's focus.
    QCOMPARE(m_screen.form()->ActiveControl(), lower);
    if (ran == QLatin1StringView("preview")) {
        QVERIFY2(dialogs().shown.isEmpty(), qPrintable(dialogs().messages().join(u'|')));
        QVERIFY(preview());
    } else if (ran == QLatin1StringView("print") || ran == QLatin1StringView("printer setup")) {
        QCOMPARE(dialogs().shown.size(), 1);
        // `ran` is also the kind recorded for the dialog, so these two words in the table must
        // stay the same as the kinds.
        QCOMPARE(dialogs().shown.constFirst().kind, ran);
    } else {
        // An empty `ran`, the Esc row, expects no message at all; any other value is the message
        // itself.
        QCOMPARE(dialogs().messages(), ran.isEmpty() ? QStringList() : QStringList { ran });
        QVERIFY(!preview());
        QCOMPARE(QApplication::focusWidget(), lower);
    }
}

void TestReports::actionHintsNameTheirKeys()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    QStringList hints;
    for (const char *button : { "sbtPreview", "sbtPrint", "sbtSalvarComo", "sbtReportEdit", "sbtConfigImpr" })
        hints << m_screen.component(button)->toolTip();
    QCOMPARE(hints,
        QStringList({ "Visualizar (F5, Ctrl+Enter)", "Imprimir (Ctrl+P)", "Salvar como (Ctrl+Shift+S)",
            "Editar relatório (Ctrl+E)", "Configurar impressora (Ctrl+Shift+P)" }));
}

void TestReports::valueTheQueryCannotTake_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in the lower quote number")
        << "medDeIntervalo"
        << "abc" << QStringLiteral("Nr. Orçamento de: 'abc' não é um número inteiro.");
    QTest::newRow("upper quote number") << "medAteIntervalo"
                                        << "12x" << QStringLiteral("Nr. Orçamento até: '12x' não é um número inteiro.");
}

// The sample reports take quote numbers as whole numbers: other text is refused naming the field
// as the screen shows it, with the focus on it and its text selected, and nothing runs.
void TestReports::valueTheQueryCannotTake()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillFilters();
    pick(byEventDate);
    auto *field = m_screen.component<vcl::TMaskEdit>(qPrintable(edit));
    field->SetText(text);
    // The focus starts on another field, so finding it on the faulty one afterwards shows that the
    // refusal moved it there.
    m_screen.component<vcl::TMaskEdit>("medCdFilial")->SetFocus();
    click("sbtPreview");
    QCOMPARE(dialogs().messages(), QStringList { message });
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), text);
    QVERIFY(!preview());
}

// The previews' windows go; the screen stays.
static void closePreviews(QMdiArea &area)
{
    for (QMdiSubWindow *w : area.subWindowList()) {
        if (w->findChild<report::ReportPreview *>())
            delete w;
    }
}

// The sheet of the preview that the picked report opens, once laid out.
static QSizeF previewSheet(report::ReportPreview *shown)
{
    // Without a preview this gives an invalid size, so the comparison fails with a readable
    // message and no null pointer is followed.
    return shown ? shown->document().pageSize : QSizeF();
}

// The setup is the report's: the other report keeps its sheet, a screen opened again finds it, the
// preview lays out on it, Print's printer gets it, the printed PDF's pages have its size, and the
// dialogs start from it the next time. A cancelled setup keeps nothing.
void TestReports::printerSetupKeptPerReport()
{
    const QString url = dbtest::demoDatabase(QStringLiteral("sqlite")).url();
    QVERIFY(open(url));
    fillFilters();
    pick(byClient);
    // The sheet is changed to A6 before the handler returns false, which cancels the dialog. Had
    // the change been kept, the preview below would show it.
    dialogs().printerSetupHandler = [](QPrinter &printer) {
        printer.setPageSize(QPageSize(QPageSize::A6));
        return false;
    };
    click("sbtConfigImpr");
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(dialogs().shown.constFirst().kind, QStringLiteral("printer setup"));
    click("sbtPreview");
    // The sample's own sheet: A4 lying.
    QCOMPARE(previewSheet(preview()), QSizeF(297, 210));
    closePreviews(m_area);

    // The dialogs start from the report's page.
    QPageLayout offered;
    // The page offered is read before it is changed, as the same printer carries the dialog's
    // starting values in and the user's choice out.
    dialogs().printerSetupHandler = [&offered](QPrinter &printer) {
        offered = printer.pageLayout();
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter);
        printer.setCopyCount(3);
        return true;
    };
    click("sbtConfigImpr");
    QCOMPARE(offered.pageSize().id(), QPageSize::A4);
    QCOMPARE(offered.orientation(), QPageLayout::Landscape);
    QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    m_screen.close();

    QVERIFY(open(url));
    fillFilters();
    pick(byEventDate);
    click("sbtPreview");
    QCOMPARE(previewSheet(preview()), QSizeF(297, 210));
    closePreviews(m_area);
    pick(byClient);
    click("sbtPreview");
    report::ReportPreview *shown = preview();
    // A5 upright is 148 by 210 millimetres. The other report, previewed just before, still has its
    // own 297 by 210.
    QCOMPARE(previewSheet(shown), QSizeF(148, 210));
    QTRY_VERIFY(!shown->running());
    // The margins are the report's margins now: nothing is placed in them.
    const report::ReportDocument &document = shown->document();
    // Without this check a page with nothing on it would pass the loop below, as there would be no
    // element to compare.
    QVERIFY(document.pageCount() > 0 && document.pages.front().size() > 0);
    for (int i = 0; i < document.pages.front().size(); ++i) {
        const report::PlacedElement element = document.element(0, i);
        // The margins are given as left, top, right, bottom, so 15 is the left one and 20 the top
        // one. The hundredth of a millimetre allows for rounding.
        QVERIFY(element.left >= 15 - 0.01);
        QVERIFY(element.top >= 20 - 0.01);
    }
    // The preview's own Print goes to the report's printer too.
    int previewCopies = 0;
    // Notes the copies and then cancels, so the preview's Print is tested up to the dialog and
    // nothing is printed.
    dialogs().printHandler = [&previewCopies](QPrinter &printer) {
        previewCopies = printer.copyCount();
        return false;
    };
    shown->findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
    QCOMPARE(previewCopies, 3);
    closePreviews(m_area);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    int copies = 0;
    // Stands for a user who accepts: it turns the output to a PDF and leaves the page alone, so
    // the size of the file's pages comes from the kept setup.
    dialogs().printHandler = [&](QPrinter &printer) {
        copies = printer.copyCount();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    click("sbtPrint");
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    QCOMPARE(copies, 3);
    // PDF sizes are in points, 72 to the inch: 148 / 25.4 x 72 is about 419.5 and 210 / 25.4 x 72
    // about 595.3, the two numbers matched here.
    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size: +419\\.\\d* x 595\\.\\d* pts"))), qPrintable(info));

    dialogs().printerSetupHandler = [&offered](QPrinter &printer) {
        offered = printer.pageLayout();
        return false;
    };
    click("sbtConfigImpr");
    QCOMPARE(offered.pageSize().id(), QPageSize::A5);
    QCOMPARE(offered.orientation(), QPageLayout::Portrait);
    QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(15, 20, 15, 20));
}

// A printer chosen once and gone since is named, and the dialog offers the system's default.
void TestReports::printerGoneOffersTheDefault()
{
    const QString gone = QStringLiteral("Impressora do 2º andar");
    // The test makes sense only on a system without a printer of this name.
    QVERIFY(!report::printerExists(gone));
    report::PrintSetup setup;
    setup.printer = gone;
    // Written straight to the settings under the report's code and title, as if chosen in an
    // earlier session, and before the screen opens.
    setup.write(QStringLiteral("QBV273"), byClient);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillFilters();
    pick(byClient);
    // A system may have no default printer, and then this is empty. Both the message and the
    // printer offered are worked out from it, so the test holds in either case.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    const QString told
        = QStringLiteral("A impressora \"%1\" escolhida para este relatório não está mais disponível. ").arg(gone)
        + (fallback.isEmpty()
                ? QStringLiteral("O sistema não tem impressora padrão: escolha uma no diálogo de impressão.")
                : QStringLiteral("A impressora padrão do sistema, \"%1\", é oferecida no lugar.").arg(fallback));
    // A text no printer has. The fallback may be empty, so an empty start could not tell a dialog
    // that offered no printer from one that was not opened.
    QString offered = QStringLiteral("(not asked)");
    dialogs().printHandler = [&offered](QPrinter &printer) {
        offered = printer.printerName();
        return false;
    };
    click("sbtPrint");
    QCOMPARE(dialogs().messages(), QStringList { told });
    QCOMPARE(offered, fallback);

    // Begins the second half with no messages recorded: Printer setup must tell about the missing
    // printer by itself, and once.
    dialogs().clear();
    offered = QStringLiteral("(not asked)");
    dialogs().printerSetupHandler = [&offered](QPrinter &printer) {
        offered = printer.printerName();
        return false;
    };
    click("sbtConfigImpr");
    QCOMPARE(dialogs().messages(), QStringList { told });
    QCOMPARE(offered, fallback);
}

void TestReports::keptSetupThatDoesNotRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("part");
    QTest::newRow("paper") << "paperWidth" << "largo" << "papel";
    QTest::newRow("no paper") << "paperHeight" << "0" << "papel";
    QTest::newRow("orientation") << "orientation" << "sideways" << "orientação";
    // Three numbers, where a sheet has four margins.
    QTest::newRow("margins") << "margins" << "10 10 10" << "margens";
    // Four proper numbers, but 200 millimetres is more than the whole width, 148, of the A5 sheet
    // that the test keeps.
    QTest::newRow("margins wider than the sheet") << "margins" << "10 10 200 10" << "margens";
    QTest::newRow("copies") << "copies" << "0" << "cópias";
    QTest::newRow("sides") << "duplex" << "both" << "frente e verso";
}

// An entry the settings hold that does not read is told and left out: the report runs on its own
// page, and a new setup takes its place.
void TestReports::keptSetupThatDoesNotRead()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, part);
    report::PrintSetup setup;
    setup.paper = QPageSize(QPageSize::A5);
    setup.margins = QMarginsF(15, 20, 15, 20);
    // A complete and readable setup is stored first and one entry is then overwritten, so each row
    // has a single thing that does not read.
    setup.write(QStringLiteral("QBV273"), byClient);
    {
        // The block ends this settings object, and with it any write still pending, before the
        // screen opens and reads the entry.
        QSettings settings;
        const QStringList keys = settings.allKeys().filter(QStringLiteral("printSetup/"));
        // The slash and the "$" hold the match to the entry of exactly that name. The check for
        // one result fails if the stored name changes, where otherwise the bad value would go
        // unused.
        const QStringList chosen = keys.filter(QRegularExpression(QStringLiteral("/") + key + QStringLiteral("$")));
        QCOMPARE(chosen.size(), 1);
        settings.setValue(chosen.constFirst(), value);
    }
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillFilters();
    pick(byClient);
    click("sbtPreview");
    QCOMPARE(dialogs().messages(),
        QStringList { QStringLiteral("A configuração de impressão guardada para o relatório \"%1\" não pôde ser lida "
                                     "(%2) e foi ignorada; escolha-a de novo em Configurar impressora.")
                          .arg(byClient, part) });
    // One bad entry sets the whole setup aside: in the "copies" row the A5 sheet still reads well,
    // and yet the report is laid out on its own 297 by 210.
    QCOMPARE(previewSheet(preview()), QSizeF(297, 210));
}

// Makes the application object, runs the slots and returns the number of failures. The class is
// declared in a .cpp file, so the code moc generates for it has to be included below.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
