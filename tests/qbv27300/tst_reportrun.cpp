// A report long enough to need many slices, on the real screen: the preview shows its first page
// while the rest is laid out, never a wrong page total, and stays safe whatever the user closes or
// cancels meanwhile; Print lays out under a progress that can stop it.
#include "DbFixture.h"
#include "HostFixture.h"
#include "SampleReports.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "host/db/DBGeral.h"
#include "host/screens/DadosGerRel.h"
#include "host/widgets/DateEditPlus.h"
#include "report/ReportPreview.h"
#include "vcl/widgets/Mask.h"

#include <QDirIterator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Drives the real report screen through Qt Test and checks what a long report shows, prints or
// leaves behind while its layout is still running. A test opens the screen on a demo database,
// fills the filters, presses Preview or Print with a mouse click, then reads either the
// ReportPreview that appeared or the dialogs and progress updates recorded by ScriptedDialogs. The
// layout moves on with the event loop, so a test decides how far a run gets by how many passes it
// allows. Databases are kept per engine for the whole program, while the screen, the windows and
// the scripted answers are reset around each test row.
const QString byEventDate = QStringLiteral("Orçamentos por data do evento");
// Follows a page count for as long as the real total is unknown, as in "de 7…".
const QString ellipsis(QChar(0x2026));

// The quotes the filters of fillFilters() pick: every quote of the one branch.
qint64 quoteCount(const QString &url)
{
    // Uses a connection of its own, so the count can be taken after a test has closed the screen
    // or lost the screen's connection. It is declared before the query so that the query is
    // destroyed first.
    host::TADOConnection connection;
    connection.SetConnectionString(url);
    QSqlQuery query(connection.Database());
    // Must select the same rows as fillFilters(), which types this branch as "1"; the row counts
    // compared in the tests rest on that. A failure ends the program, since a helper that returns
    // a value cannot use QVERIFY.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ORCAEVENTO WHERE CDFILIAL = '0001'")) || !query.next())
        qFatal("%s", qPrintable(query.lastError().text()));
    return query.value(0).toLongLong();
}

} // namespace

class TestReportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Qt Test calls the slot with the _data suffix first, then runs the test once for each row it
    // added. The pair is matched by name, so both must be renamed together.
    void firstPageWhileLayingOut_data() { dbtest::addEngines(); }
    void firstPageWhileLayingOut();
    void cancelKeepsThePagesDone_data();
    void cancelKeepsThePagesDone();
    void closingMidRunIsSafe_data();
    void closingMidRunIsSafe();
    void secondPreviewWhileOneRuns_data() { dbtest::addEngines(); }
    void secondPreviewWhileOneRuns();
    void connectionClosedMidRun_data();
    void connectionClosedMidRun();
    void serverSessionEndedMidRun();
    void printShowsProgress();
    void printSetUpInAdvanceWritesAsItLaysOut();
    void cancelledWhileWritingLeavesNoFile();
    void cancelledProgressPrintsNothing_data();
    void cancelledProgressPrintsNothing();
    void printFailingMidRunPrintsNothing_data();
    void printFailingMidRunPrintsNothing();

private:
    QString url(const QString &engine);
    bool open(const QString &engine);
    void fillFilters();
    report::ReportPreview *startPreview();
    // Searches the whole MDI area rather than the screen, so a preview is still found after the
    // screen that opened it has closed.
    QList<report::ReportPreview *> previews() const { return m_area.findChildren<report::ReportPreview *>(); }
    // The first dereference reaches the Scope, the second the ScriptedDialogs it holds. It needs
    // initTestCase() to have run.
    ScriptedDialogs &dialogs() const { return **m_dialogs; }
    QString pageCountLabel(report::ReportPreview *preview) const;

    QMdiArea m_area;
    ScreenFixture m_screen;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_reports;
    // Filled on first use by url() and kept until cleanupTestCase(), so the tests on one engine
    // read the same data and must not change it.
    std::map<QString, std::unique_ptr<dbtest::TestDatabase>> m_databases;
};

void TestReportRun::initTestCase()
{
    initHostPlatform();
    // Many steps of a report of a few hundred pages, however fast the layout gets: twenty rows a
    // step, each pass of the event loop one step.
    report::ReportRun::setDefaultStep({ std::chrono::hours(1), 20 });
    // Has to exist before the first init(), which already goes through dialogs().
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    vcl::Application->SetMdiArea(&m_area);
    m_area.resize(1000, 700);
    // A child widget reports isVisible() only when its ancestors are shown, so the checks on
    // labels and buttons need the area on screen.
    m_area.show();
}

// One branch of 6,000 quotes: about two hundred pages, many steps of layout.
QString TestReportRun::url(const QString &engine)
{
    // Looking up a new engine inserts an empty pointer, and the reference lets the code below fill
    // that same slot.
    std::unique_ptr<dbtest::TestDatabase> &db = m_databases[engine];
    if (!db) {
        db = std::make_unique<dbtest::TestDatabase>(engine);
        // At twenty rows a step, 6,000 quotes take about 300 steps, which leaves room to act in
        // the middle of a run.
        demo::DemoOptions options;
        options.clients = 300;
        options.quotes = 6000;
        options.branches = 1;
        options.seed = 1;
        demo::createDemoDatabase(db->url(), options);
    }
    return db->url();
}

void TestReportRun::init()
{
    // Each row gets a fresh copy of the reports; replacing the pointer destroys the previous
    // QTemporaryDir, which deletes its folder.
    m_reports = std::make_unique<QTemporaryDir>();
    copySampleReports(m_reports->path());
    host::TfrmDadosGerRel::SetReportsDirectory(m_reports->path());
    // Removes the whole "reports" group, so nothing a previous row saved there changes this one.
    QSettings().remove(QStringLiteral("reports"));
    dialogs().cancelProgressAt = 0;
}

void TestReportRun::cleanup()
{
    // Runs after a failed check too, when QVERIFY has left the test early, so previews may still
    // be open and running here. The loop goes over a copy of the window list, which deleting
    // windows does not disturb.
    m_screen.close();
    for (QMdiSubWindow *w : m_area.subWindowList())
        delete w;
    dialogs().clear();
    dialogs().printAnswers.clear();
    dialogs().presetPdf.clear();
}

void TestReportRun::cleanupTestCase()
{
    // The screen reads from one of these databases, so it is closed before they go.
    m_screen.close();
    m_databases.clear();
    dbtest::releaseDemoDatabases();
}

bool TestReportRun::open(const QString &engine)
{
    // Reports failure by its result because a QVERIFY in a helper would return from the helper
    // only and let the test go on.
    if (!m_screen.show(url(engine)))
        return false;
    // Drops what opening the screen recorded, so the messages a test checks come from the report
    // run alone. Tests set their print answers after this call.
    dialogs().clear();
    return true;
}

void TestReportRun::fillFilters()
{
    // The wide dates and the ticked boxes keep any quote of the branch from being filtered out,
    // which the comparisons with quoteCount() need.
    m_screen.component<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("1"));
    m_screen.component<host::TDateEditPlus>("depDeEvento")->SetText(QStringLiteral("01/01/1990"));
    m_screen.component<host::TDateEditPlus>("depAteEvento")->SetText(QStringLiteral("31/12/2099"));
    for (const char *box : { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais", "chbTotalmente",
             "chbEncerrado", "chbCancelado" })
        m_screen.component<QObject>(box)->setProperty("Checked", true);
    auto *names = m_screen.component<QComboBox>("cbbReportNames");
    // findText() gives -1 for a title that is not in the list, and that would leave the box with
    // no report selected.
    names->setCurrentIndex(names->findText(byEventDate));
}

// Presses Preview; the new preview, or nullptr.
report::ReportPreview *TestReportRun::startPreview()
{
    // The new preview is found by comparing the list before and after the click, so this also
    // works while another preview is open. The click is delivered before mouseClick() returns, so
    // the window is already there, with no extra pass of the event loop that would advance the
    // layout.
    const QList<report::ReportPreview *> before = previews();
    QWidget *button = m_screen.component("sbtPreview");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    for (report::ReportPreview *p : previews()) {
        if (!before.contains(p))
            return p;
    }
    return nullptr;
}

namespace {

// The pages of a PDF as pdfinfo counts them; 0 when it cannot read the file.
int pdfPageCount(const QString &path)
{
    // Needs pdfinfo on the path. A program that does not start also makes waitForFinished() return
    // false, so that case gives 0 as well.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), { path });
    if (!process.waitForFinished(60000))
        return 0;
    // The multiline option lets ^ match at the start of each output line, as "Pages:" need not
    // come first. A line "Pages:   212" gives 212.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
              .match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

namespace {

// Every file of a folder, the hidden ones too: a partial PDF is one.
QStringList filesIn(const QTemporaryDir &folder)
{
    // Without NoDotAndDotDot the list would never be empty, and the tests compare it with an empty
    // one.
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void addPrintPaths()
{
    // With false the PDF path is queued as the answer to the print dialog; with true it is set as
    // the printer before the report runs.
    QTest::addColumn<bool>("preset");
    QTest::newRow("print dialog") << false;
    QTest::newRow("set up in advance") << true;
}

} // namespace

QString TestReportRun::pageCountLabel(report::ReportPreview *preview) const
{
    // The label beside the page box: " de N ".
    for (QLabel *label : preview->findChildren<QLabel *>()) {
        // The leading space is part of what identifies the label; the result is trimmed, so " de
        // 12… " comes back as "de 12…". No match gives an empty string, which fails the callers'
        // comparison.
        if (label->text().startsWith(QLatin1String(" de ")))
            return label->text().trimmed();
    }
    return QString();
}

// The test runs the event loop itself, one pass at a time, and checks the preview between passes,
// when the layout stands still.
void TestReportRun::firstPageWhileLayingOut()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(engine));
    fillFilters();
    report::ReportPreview *shown = startPreview();
    QVERIFY(shown);
    QVERIFY2(shown->running(), "the layout ended before the preview opened");
    QVERIFY(shown->pagesShown() >= 1);
    // Pages are numbered from 0 here and from 1 in the printed text: page 0 carries "Página 1".
    QCOMPARE(shown->currentPage(), 0);
    auto *progress = shown->findChild<QLabel *>(QStringLiteral("lblProgress"));
    QVERIFY(progress);
    // The label may appear a little after the window. Waiting turns the event loop, so the layout
    // can move on meanwhile.
    QTRY_VERIFY(progress->isVisible());
    QVERIFY2(progress->text().startsWith(QStringLiteral("Gerando... ")), qPrintable(progress->text()));

    // While it runs: the pages so far and an ellipsis, on the bar and on the pages; End goes to
    // the last page done.
    int slicesSeen = 0;
    // For "Página 3 de 7…" the second group holds "7…", the total together with its ellipsis.
    const QRegularExpression total(QStringLiteral("^Página (\\d+) de (.+)$"));
    while (shown->running()) {
        ++slicesSeen;
        // Taken once per pass, so the label and the last page are checked against the same count.
        const int pages = shown->pagesShown();
        QCOMPARE(pageCountLabel(shown), QStringLiteral("de %1").arg(pages) + ellipsis);
        const QStringList lines = shown->document().pageTexts(pages - 1);
        const QRegularExpressionMatch match = total.match(lines.constLast());
        QVERIFY2(match.hasMatch(), qPrintable(lines.constLast()));
        QVERIFY2(match.captured(2).endsWith(ellipsis), qPrintable(lines.constLast()));
        QTest::keyClick(shown, Qt::Key_End);
        QCOMPARE(shown->currentPage(), shown->pagesShown() - 1);
        // Lets the next slice be laid out; without this the layout would stand still and the loop
        // would never end.
        QCoreApplication::processEvents();
    }
    // Makes sure the checks in the loop really ran several times; a run that ended early would
    // pass them unseen.
    QVERIFY2(slicesSeen > 3, qPrintable(QString::number(slicesSeen)));

    const report::ReportDocument &document = shown->document();
    QVERIFY(document.complete && !document.cancelled);
    // Equal counts show that no row was lost or read twice between slices.
    QCOMPARE(document.rows, quoteCount(url(engine)));
    QVERIFY(!progress->isVisible());
    QVERIFY(!shown->findChild<QWidget *>(QStringLiteral("pgbLayout"))->isVisible());
    QCOMPARE(pageCountLabel(shown), QStringLiteral("de %1").arg(document.pageCount()));
    // Page 1 was laid out long before the total was known, so it shows that the final count
    // reaches earlier pages as well as the last. With 200 pages the two lines are "Página 1 de
    // 200" and "Página 200 de 200".
    for (int page : { 0, document.pageCount() - 1 })
        QCOMPARE(document.pageTexts(page).constLast(),
            QStringLiteral("Página %1 de %2").arg(page + 1).arg(document.pageCount()));
    QTest::keyClick(shown, Qt::Key_End);
    QCOMPARE(shown->currentPage(), document.pageCount() - 1);
    QVERIFY(dialogs().messages().isEmpty());
}

void TestReportRun::cancelKeepsThePagesDone_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Cancelar") << false;
}

void TestReportRun::cancelKeepsThePagesDone()
{
    QFETCH(bool, escape);
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    report::ReportPreview *shown = startPreview();
    QVERIFY(shown && shown->running());
    // Also stops when the run ends, so it cannot hang; the check after it then fails instead of
    // cancelling a finished run.
    while (shown->running() && shown->pagesShown() < 3)
        QCoreApplication::processEvents();
    QVERIFY(shown->running());
    if (escape) {
        QTest::keyClick(shown, Qt::Key_Escape);
    } else {
        auto *cancel = shown->findChild<QPushButton *>(QStringLiteral("btnCancel"));
        QVERIFY(cancel && cancel->isVisible() && cancel->text() == QStringLiteral("Cancelar"));
        // The click must leave the keyboard focus where it was, as the button is hidden once the
        // run has stopped.
        QWidget *focused = QApplication::focusWidget();
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        QCOMPARE(QApplication::focusWidget(), focused);
    }
    // Checked with no event loop pass in between: cancelling takes effect at once, not on the next
    // slice.
    QVERIFY(!shown->running());
    const report::ReportDocument &document = shown->document();
    QVERIFY(document.cancelled);
    QVERIFY(document.pageCount() >= 3);
    QVERIFY(document.rows < quoteCount(url(QStringLiteral("sqlite"))));
    // The total stays unknown, on the bar, under the pages and on every page; what is kept is read
    // on screen only, as it would pass for the whole report on paper or in a file.
    const int pages = document.pageCount();
    QCOMPARE(pageCountLabel(shown), QStringLiteral("de %1").arg(pages) + ellipsis);
    auto *progress = shown->findChild<QLabel *>(QStringLiteral("lblProgress"));
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(
        progress->text(), QStringLiteral("Relatório interrompido: %1 páginas de um total desconhecido").arg(pages));
    QVERIFY(!shown->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible());
    for (int page : { 0, pages - 1 })
        QCOMPARE(document.pageTexts(page).constLast(),
            QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages) + ellipsis);
    for (const char *action : { "actPrint", "actPdf" })
        QVERIFY2(!shown->findChild<QAction *>(QLatin1String(action))->isEnabled(), action);
    // Nothing more comes; Esc now closes the window.
    QTest::qWait(50);
    QCOMPARE(shown->document().pageCount(), pages);
    QVERIFY(dialogs().messages().isEmpty());
    // The QPointer turns null when the preview is destroyed, which a plain pointer could not show.
    // The deletion may come after the key press, hence the wait.
    QPointer<report::ReportPreview> watched = shown;
    QTest::keyClick(shown, Qt::Key_Escape);
    QTRY_VERIFY(!watched);
}

void TestReportRun::closingMidRunIsSafe_data()
{
    // Each engine is paired with both ways of closing, which gives four rows.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("closePreview");
    for (const QString &engine : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
        QTest::addRow("%s, the preview", qPrintable(engine)) << engine << true;
        QTest::addRow("%s, the screen", qPrintable(engine)) << engine << false;
    }
}

// Closing the preview ends its run and lets its statement go; closing the screen leaves the
// preview going to its end.
void TestReportRun::closingMidRunIsSafe()
{
    QFETCH(QString, engine);
    QFETCH(bool, closePreview);
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(engine));
    fillFilters();
    QPointer<report::ReportPreview> shown = startPreview();
    QVERIFY(shown && shown->running());
    // Five passes lay out about 100 of the 6,000 rows, so the run is well under way and far from
    // its end.
    for (int step = 0; step < 5; ++step)
        QCoreApplication::processEvents();
    QVERIFY(shown->running());
    if (closePreview) {
        // The parent is the MDI window around the preview; close() returns true only when the
        // window accepts it, and the preview is destroyed later.
        QVERIFY(shown->parentWidget()->close());
        QTRY_VERIFY(!shown);
        // The connection took no harm: the report runs again, whole.
        report::ReportPreview *again = startPreview();
        QVERIFY(again);
        // A whole layout, one slice per pass, gets 30 seconds instead of the default wait.
        QTRY_VERIFY_WITH_TIMEOUT(!again->running(), 30000);
        QCOMPARE(again->document().rows, quoteCount(url(engine)));
    } else {
        m_screen.close();
        QTRY_VERIFY(!m_screen.form());
        // The event loop has turned while the screen went away, so this shows that the run
        // outlived it.
        QVERIFY(shown && shown->running());
        QTRY_VERIFY_WITH_TIMEOUT(!shown->running(), 30000);
        QCOMPARE(shown->document().rows, quoteCount(url(engine)));
    }
    QVERIFY(dialogs().messages().isEmpty());
}

// Both runs read through the same screen and take turns in the event loop. Neither may stop the
// other or take its rows, so both must end with the full count and the same number of pages.
void TestReportRun::secondPreviewWhileOneRuns()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(engine));
    fillFilters();
    report::ReportPreview *first = startPreview();
    QVERIFY(first && first->running());
    report::ReportPreview *second = startPreview();
    QVERIFY(second && second != first);
    QVERIFY(first->running());
    QTRY_VERIFY_WITH_TIMEOUT(!first->running() && !second->running(), 30000);
    const qint64 quotes = quoteCount(url(engine));
    QCOMPARE(first->document().rows, quotes);
    QCOMPARE(second->document().rows, quotes);
    QCOMPARE(second->document().pageCount(), first->document().pageCount());
    QVERIFY(dialogs().messages().isEmpty());
}

void TestReportRun::connectionClosedMidRun_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("quit");
    for (const QString &engine : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
        QTest::addRow("%s, closed", qPrintable(engine)) << engine << false;
        QTest::addRow("%s, data module gone", qPrintable(engine)) << engine << true;
    }
}

// The program closing its database mid-run, or quitting, which takes the screen and the data
// module away first: the run stops on its next read with a message, the pages done stay, and the
// preview closes without touching what went.
void TestReportRun::connectionClosedMidRun()
{
    QFETCH(QString, engine);
    QFETCH(bool, quit);
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(engine));
    fillFilters();
    QPointer<report::ReportPreview> shown = startPreview();
    QVERIFY(shown && shown->running());
    if (quit) {
        m_screen.close();
        QTRY_VERIFY(!m_screen.form());
        // The global must read null after the delete, so that code looking at it later does not
        // find a dangling pointer.
        delete host::dtmDBGeral;
        QVERIFY(!host::dtmDBGeral);
    } else {
        // Closes the connection while the report's statement is still open on it.
        host::dtmDBGeral->adcGeral->Close();
    }
    QTRY_VERIFY(!shown->running());
    // Comparing the whole list also shows that the message came exactly once, with the page count
    // the preview really kept.
    QCOMPARE(dialogs().messages(),
        QStringList { QStringLiteral("O relatório parou antes do fim; as %1 páginas já geradas foram mantidas.\n\n"
                                     "O banco de dados foi fechado enquanto o relatório era lido.")
                          .arg(shown->document().pageCount()) });
    QVERIFY(shown->document().pageCount() >= 1);
    // A run stopped by a failure is kept apart from one the user cancelled.
    QVERIFY(!shown->document().cancelled);
    // Deleting the MDI window destroys the preview inside it at once, so the QPointer is null with
    // no wait.
    delete shown->parentWidget();
    QVERIFY(!shown);
}

// The server ends the session that reads the report: the server's own words reach the user, and
// the pages done stay.
void TestReportRun::serverSessionEndedMidRun()
{
    const QString engine = QStringLiteral("postgresql");
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(engine));
    fillFilters();
    report::ReportPreview *shown = startPreview();
    QVERIFY(shown && shown->running());
    {
        // The block closes this second connection before the wait begins.
        host::TADOConnection killer;
        killer.SetConnectionString(url(engine));
        QSqlQuery q(killer.Database());
        // Ends every other session on this database and spares its own through pg_backend_pid().
        // The second argument makes the server wait up to 5,000 ms for each session to end.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = "
                                      "current_database() AND pid <> pg_backend_pid()")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!shown->running(), 30000);
    const QStringList messages = dialogs().messages();
    QCOMPARE(messages.size(), 1);
    // The language of the text depends on the server and its client library: "terminat" matches
    // the English "terminating connection", "conex" the Portuguese "conexão".
    QVERIFY2(messages.constFirst().contains(QStringLiteral("terminat"), Qt::CaseInsensitive)
            || messages.constFirst().contains(QStringLiteral("conex"), Qt::CaseInsensitive),
        qPrintable(messages.constFirst()));
    const report::ReportDocument &document = shown->document();
    QVERIFY(document.pageCount() >= 1);
    QVERIFY(document.rows < quoteCount(url(engine)));
    // One arg() fills both places marked %1, so with 14 pages kept the last one reads "Página 14
    // de 14…".
    QCOMPARE(document.pageTexts(document.pageCount() - 1).constLast(),
        QStringLiteral("Página %1 de %1").arg(document.pageCount()) + ellipsis);
    QVERIFY(!shown->findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled());
}

// The click returns only when printing is over, so the recorded updates and the PDF can be read
// straight after it.
void TestReportRun::printShowsProgress()
{
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    dialogs().printAnswers = { pdf };
    QWidget *button = m_screen.component("sbtPrint");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    // The layout counts its pages, then the PDF its pages written out of the whole.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QList<ScriptedDialogs::ProgressUpdate> layout, writing;
    // An update counts as layout only until the first writing update. A late "Gerando" would
    // therefore land in the writing list and fail the text check there.
    for (const ScriptedDialogs::ProgressUpdate &update : std::as_const(dialogs().progress)) {
        QCOMPARE(update.title, byEventDate);
        (writing.isEmpty() && update.text.startsWith(QStringLiteral("Gerando")) ? layout : writing) << update;
    }
    QVERIFY(!layout.isEmpty());
    for (qsizetype i = 0; i < layout.size(); ++i) {
        // The count may repeat but not fall: at about thirty rows a page, a step of twenty rows
        // can end on the page where it began.
        QVERIFY(i == 0 || layout.at(i).done >= layout.at(i - 1).done);
        // The Brazilian locale groups thousands with a dot, 1.234, which a plain number passed to
        // arg() would not.
        QCOMPARE(layout.at(i).text, QStringLiteral("Gerando... %1 páginas").arg(brazil.toString(layout.at(i).done)));
    }
    const int pages = pdfPageCount(pdf);
    QVERIFY(pages > 1);
    // One update for each page written, counted from 1 up to the number of pages in the file.
    QCOMPARE(writing.size(), pages);
    for (int i = 0; i < pages; ++i) {
        QCOMPARE(writing.at(i).done, i + 1);
        QCOMPARE(writing.at(i).text,
            QStringLiteral("Gravando o PDF... página %1 de %2").arg(brazil.toString(i + 1), brazil.toString(pages)));
    }
}

// A printer set up before the report runs, as a run without a window has it: the pages are
// written as they are laid out, under the layout's progress, each with the whole report's count.
void TestReportRun::printSetUpInAdvanceWritesAsItLaysOut()
{
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    dialogs().presetPdf = pdf;
    QWidget *button = m_screen.component("sbtPrint");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    // A single record of the preset kind shows that no print dialog came up.
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(dialogs().shown.constFirst().kind, QStringLiteral("preset print"));
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QList<ScriptedDialogs::ProgressUpdate> &updates = dialogs().progress;
    QVERIFY(updates.size() > 3);
    // No update speaks of writing, as there is no separate writing phase on this path.
    for (const ScriptedDialogs::ProgressUpdate &update : updates)
        QCOMPARE(update.text, QStringLiteral("Gerando... %1 páginas").arg(brazil.toString(update.done)));
    const int pages = pdfPageCount(pdf);
    QCOMPARE(pages, int(updates.constLast().done));
    QCOMPARE(filesIn(out), QStringList { QStringLiteral("printed.pdf") });
    QProcess text;
    // The "-" sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    QVERIFY(text.waitForFinished(60000));
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    // The first page goes out before the layout ends and must still carry the final total, so it
    // is checked along with a middle page and the last.
    for (int page : { 1, pages / 2, pages })
        QVERIFY2(
            all.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages)), qPrintable(QString::number(page)));
}

// Stopped while the PDF is written: no file, not even a part of one.
void TestReportRun::cancelledWhileWritingLeavesNoFile()
{
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    QTemporaryDir out;
    dialogs().printAnswers = { out.filePath(QStringLiteral("printed.pdf")) };
    ScriptedDialogs &scripted = dialogs();
    // The number of layout updates is not known beforehand, so the cancel is armed from inside the
    // run. If 300 layout updates and two writing updates are recorded, it is set to 303, the
    // update for page 3.
    scripted.progressHandler = [&scripted](const ScriptedDialogs::ProgressUpdate &update) {
        if (update.text.startsWith(QStringLiteral("Gravando")) && update.done == 2)
            scripted.cancelProgressAt = int(scripted.progress.size()) + 1;
    };
    QWidget *button = m_screen.component("sbtPrint");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QVERIFY(dialogs().progress.last().text.startsWith(QStringLiteral("Gravando")));
    QCOMPARE(dialogs().progress.last().done, 3);
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    QVERIFY(QDir(out.path()).isEmpty());
}

void TestReportRun::cancelledProgressPrintsNothing_data()
{
    addPrintPaths();
}

// Stopped mid-run: nothing printed, not even a part of a file, whether or not pages went out.
void TestReportRun::cancelledProgressPrintsNothing()
{
    QFETCH(bool, preset);
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    // The path goes either to the preset printer or to a new dialog answer. emplaceBack() returns
    // a reference to the empty string it adds, so one assignment serves both choices.
    QTemporaryDir out;
    (preset ? dialogs().presetPdf : dialogs().printAnswers.emplaceBack()) = out.filePath(QStringLiteral("printed.pdf"));
    dialogs().cancelProgressAt = 3;
    QWidget *button = m_screen.component("sbtPrint");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Exactly three updates: nothing is laid out or reported after the one that cancels.
    QCOMPARE(dialogs().progress.size(), 3);
    // Pages had been laid out by then, so the empty folder is not just the result of a run that
    // never began.
    QVERIFY(dialogs().progress.constLast().done > 0);
    // Compares the whole kind, so a "preset print" record is allowed while a print dialog is not.
    for (const ScriptedDialogs::Shown &shown : std::as_const(dialogs().shown))
        QVERIFY(shown.kind != QLatin1String("print"));
    QVERIFY(dialogs().messages().isEmpty());
    QCOMPARE(filesIn(out), QStringList());
    QVERIFY(previews().isEmpty());
}

void TestReportRun::printFailingMidRunPrintsNothing_data()
{
    addPrintPaths();
}

// Part of a report on paper would pass for the whole: a read that fails mid-run prints nothing
// and says why.
void TestReportRun::printFailingMidRunPrintsNothing()
{
    QFETCH(bool, preset);
    QVERIFY(open(QStringLiteral("sqlite")));
    fillFilters();
    QTemporaryDir out;
    (preset ? dialogs().presetPdf : dialogs().printAnswers.emplaceBack()) = out.filePath(QStringLiteral("printed.pdf"));
    // Closes the database from inside the first progress update, so that the next read of the
    // layout fails.
    dialogs().progressHandler = [](const ScriptedDialogs::ProgressUpdate &) { host::dtmDBGeral->adcGeral->Close(); };
    QWidget *button = m_screen.component("sbtPrint");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Told with the title picked and its file.
    const QStringList messages = dialogs().messages();
    QCOMPARE(messages.size(), 1);
    // Only the two ends are compared, since the folder between them is temporary and differs from
    // run to run.
    QVERIFY2(messages.constFirst().startsWith(QStringLiteral("Relatório \"Orçamentos por data do evento\" ("))
            && messages.constFirst().endsWith(QStringLiteral(
                "/Orçamentos por data do evento.rpt): O banco de dados foi fechado enquanto o relatório era lido.")),
        qPrintable(messages.constFirst()));
    // The dialog belongs after the layout, so a layout that fails must never reach it.
    for (const ScriptedDialogs::Shown &shown : std::as_const(dialogs().shown))
        QVERIFY(shown.kind != QLatin1String("print"));
    QCOMPARE(filesIn(out), QStringList());
}

// Supplies main() with a QApplication. The .moc include below it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestReportRun)
#include "tst_reportrun.moc"
