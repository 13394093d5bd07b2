// The report editor opened from the real screen over the demo database: its first page, the query
// tried with the screen's filters, undo and redo, the refusals of Save and the question on close.
#include "DbFixture.h"
#include "HostFixture.h"
#include "SampleReports.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "host/screens/DadosGerRel.h"
#include "host/widgets/DateEditPlus.h"
#include "report/ReportDefinition.h"
#include "report/ReportDirectory.h"
#include "report/ReportEditor.h"
#include "report/ReportLayout.h"
#include "vcl/widgets/Mask.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

namespace {

// One name for three uses: the entry picked in the screen's list, the key from which file() builds
// the path, and the expected title.
const QString byClient = QStringLiteral("Orçamentos por cliente");


// A file that cannot be opened gives an empty array, the same as an empty file. Callers therefore
// compare the bytes from before and after a step and do not look for an error.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every test starts with openEditor(), which leaves the editor in m_editor for part() to search.
// init() and cleanup() run around each test function and each data row, so every row gets its own
// copy of the reports and an area without windows.
class TestEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void opensBesideItsFirstPage();
    void changesFollowAndUndo();
    void testRunsWithTheScreensFilters_data();
    void testRunsWithTheScreensFilters();
    void saveRefuses_data();
    void saveRefuses();
    void savedEditReadsBack();
    void closingWithChangesAsks();
    void columns();

private:
    // Opens the screen, fills its filters and presses Ctrl+E on the picked report.
    report::ReportEditor *openEditor();
    // Looks the child up by object name on each call. A missing or mistyped name ends the whole
    // run through qFatal, so callers use the result without a null check. The same happens once
    // the editor is gone, because m_editor is null by then.
    template <class T> T *part(const char *name) const
    {
        T *found = m_editor ? m_editor->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("no %s in the editor", name);
        return found;
    }
    void typeQuery(const QString &sql);
    // The columns' table, a column of it top to bottom.
    QStringList columnTexts(int column) const;
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Built from the current temporary directory, so it holds only after init() and changes from
    // test to test.
    QString file() const { return report::reportFile(m_reports->filePath(QStringLiteral("QBV273")), byClient); }
    // The first star opens the unique_ptr, the second is the Scope's own and leads to the scripted
    // dialogs.
    ScriptedDialogs &dialogs() const { return **m_dialogs; }

    // Declared first and so destroyed last, after the screen and the dialogs' scope.
    QMdiArea m_area;
    ScreenFixture m_screen;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_reports;
    // Becomes null by itself when the editor is deleted, which is how the closing tests see that
    // it has really gone.
    QPointer<report::ReportEditor> m_editor;
};

void TestEditor::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    // openEditor() searches this area's children for the editor, so the area is registered before
    // any screen is shown.
    vcl::Application->SetMdiArea(&m_area);
    m_area.resize(1200, 800);
    m_area.show();
}

void TestEditor::init()
{
    // Assigning a new directory deletes the previous test's one with its files, so a report saved
    // by one test never reaches the next.
    m_reports = std::make_unique<QTemporaryDir>();
    copySampleReports(m_reports->path());
    host::TfrmDadosGerRel::SetReportsDirectory(m_reports->path());
    // QSettings outlives a single test, so whatever is stored under this key has to be dropped for
    // the next test to start the same way.
    QSettings().remove(QStringLiteral("reports"));
}

void TestEditor::cleanup()
{
    // A test that failed halfway can leave a changed editor behind. The answers are set beforehand
    // in case taking the windows down asks something.
    dialogs().confirmAnswers = { true, true, true };
    // subWindowList() returns a list of its own, so deleting windows inside the loop does not
    // disturb the iteration.
    for (QMdiSubWindow *w : m_area.subWindowList())
        delete w;
    m_screen.close();
    dialogs().clear();
    // A yes left over here would answer a question in the next test.
    dialogs().confirmAnswers.clear();
}

void TestEditor::cleanupTestCase()
{
    dbtest::releaseDemoDatabases();
}

// Returns null when the screen cannot be shown or when Ctrl+E opened no editor, so tests wrap the
// call in QVERIFY before they touch any part.
report::ReportEditor *TestEditor::openEditor()
{
    if (!m_screen.show(dbtest::demoDatabase(QStringLiteral("sqlite")).url()))
        return nullptr;
    // These filters reach the queries tried in the editor: the branch typed as 1 comes back from
    // :P_CDFILIAL as 0001.
    m_screen.component<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("1"));
    m_screen.component<host::TDateEditPlus>("depDeEvento")->SetText(QStringLiteral("01/01/2022"));
    m_screen.component<host::TDateEditPlus>("depAteEvento")->SetText(QStringLiteral("31/12/2026"));
    auto *names = m_screen.component<QComboBox>("cbbReportNames");
    // findText gives -1 for an unknown name, which would leave no report picked.
    names->setCurrentIndex(names->findText(byClient));
    // Emptied after the screen is up, so that whatever is recorded from here on comes from opening
    // the editor.
    dialogs().clear();
    QTest::keyClick(m_screen.component("medCdFilial"), Qt::Key_E, Qt::ControlModifier);
    m_editor = m_area.findChild<report::ReportEditor *>();
    return m_editor;
}

// Replaces the whole query through key events, as a user would, so the editor sees ordinary edits
// and not a text set from outside.
void TestEditor::typeQuery(const QString &sql)
{
    auto *edit = part<QPlainTextEdit>("memSql");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Typed line by line: the keyboard has no key for a line break in a text.
    const QStringList lines = sql.split(u'\n');
    // Return goes before every line but the first: "A\nB" is typed as A, Return, B. An empty text
    // splits into one empty line and leaves the box empty.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines.at(i));
    }
    // Lets work queued by the typing run before the caller presses a button.
    QCoreApplication::processEvents();
}

void TestEditor::opensBesideItsFirstPage()
{
    QVERIFY(openEditor());
    // Opening must raise no message; if one came, its text is printed as the reason of the
    // failure.
    QVERIFY2(dialogs().shown.isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    QCOMPARE(m_area.activeSubWindow()->widget(), m_editor.data());
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("Editar relatório: %1").arg(byClient));
    QCOMPARE(part<QLineEdit>("edtTitle")->text(), byClient);
    QCOMPARE(part<QComboBox>("cbbOrientation")->currentText(), QStringLiteral("Paisagem"));
    QVERIFY(part<QPlainTextEdit>("memSql")->toPlainText().contains(QStringLiteral("FROM ORCAEVENTO O")));
    // The declared parameters, with their types and which take a list of keys.
    const QString params = part<QLabel>("lblParams")->text();
    QVERIFY2(params.contains(QStringLiteral("P_DTINICIAL (ftDateTime)"))
            && params.contains(QStringLiteral("P_CLIENTE (ftString), lista de chaves")),
        qPrintable(params));
    // Read without waiting: the first page must already be there when openEditor() returns. If it
    // is not, the preview's own error explains why.
    const report::ReportDocument *page = m_editor->previewDocument();
    QVERIFY2(page, qPrintable(m_editor->previewError()));
    // Only the first page is laid out, with the screen's filters.
    QCOMPARE(page->pageCount(), 1);
    // Wider than high is what Paisagem, checked above, means on the page.
    QVERIFY(page->pageSize.width() > page->pageSize.height());
    QVERIFY(page->pageTexts(0).join(u'\n').contains(QStringLiteral("Cliente:")));
}

// Every change is laid out again and is one step back; undoing every step is the saved report.
void TestEditor::changesFollowAndUndo()
{
    QVERIFY(openEditor());
    // Kept as text, so that the end of the undo can be compared with the whole definition and not
    // just with the fields touched here.
    const QString saved = m_editor->definitionText();
    auto *orientation = part<QComboBox>("cbbOrientation");
    orientation->setFocus();
    // Paisagem is current, and one step up in the list is Retrato.
    QTest::keyClick(orientation, Qt::Key_Up);
    QCOMPARE(orientation->currentText(), QStringLiteral("Retrato"));
    // The preview may still be the old landscape page at this point, so the check is repeated
    // until a page higher than wide appears or the time runs out.
    QTRY_VERIFY(m_editor->previewDocument()
        && m_editor->previewDocument()->pageSize.width() < m_editor->previewDocument()->pageSize.height());

    auto *title = part<QLineEdit>("edtTitle");
    title->setFocus();
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral(" 2"));
    // Typing is one step.
    QCOMPARE(m_editor->undoStack()->count(), 2);
    QVERIFY(m_editor->isModified());
    QVERIFY(m_editor->windowTitle().endsWith(QStringLiteral(" *")));

    // Ctrl+Z in the text box undoes the editor's step, not the box's own.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    // The title was changed last, so it goes back first; the second Ctrl+Z then reaches the
    // orientation although the focus is still in the title.
    QCOMPARE(title->text(), byClient);
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(orientation->currentText(), QStringLiteral("Paisagem"));
    QCOMPARE(m_editor->definitionText(), saved);
    // Being back at the saved state counts as unmodified, even with steps left to redo.
    QVERIFY(!m_editor->isModified());
    QTRY_VERIFY(m_editor->previewDocument()
        && m_editor->previewDocument()->pageSize.width() > m_editor->previewDocument()->pageSize.height());

    // Ctrl+Shift+Z redoes in the order the changes were made: the orientation first, then the
    // title.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(orientation->currentText(), QStringLiteral("Retrato"));
    QCOMPARE(title->text(), byClient + QStringLiteral(" 2"));
    QVERIFY(m_editor->isModified());
}

// Each row gives a query, a part of the result line, the first row's cells and the number of rows
// in the grid.
void TestEditor::testRunsWithTheScreensFilters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("said"); // what the result line holds
    QTest::addColumn<QStringList>("first"); // the first row shown; empty: none
    QTest::addColumn<int>("shown");

    QTest::newRow("rows") << QStringLiteral("SELECT 1 AS A, 'x' AS B UNION ALL SELECT 2, 'y' ORDER BY 1")
                          << QStringLiteral("2 linhas.") << QStringList { QStringLiteral("1"), QStringLiteral("x") } << 2;
    QTest::newRow("the screen's branch bound") << QStringLiteral("SELECT :P_CDFILIAL AS F") << QStringLiteral("1 linha.")
                                               << QStringList { QStringLiteral("0001") } << 1;
    QTest::newRow("more rows than shown")
        << QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 25) SELECT I FROM N")
        << QStringLiteral("25 linhas; as primeiras 20 abaixo.") << QStringList { QStringLiteral("1") } << 20;
    QTest::newRow("none") << QStringLiteral("SELECT 1 AS A WHERE 1 = 0") << QStringLiteral("Nenhuma linha.")
                          << QStringList() << 0;
    // Only the unknown column's name is expected, since the rest of the wording belongs to the
    // database.
    QTest::newRow("the database's error") << QStringLiteral("SELECT NADA FROM ORCAEVENTO") << QStringLiteral("NADA")
                                          << QStringList() << 0;
    QTest::newRow("a write") << QStringLiteral("DELETE FROM ORCAEVENTO")
                             << QStringLiteral("A consulta do relatório só pode ler dados.") << QStringList() << 0;
}

void TestEditor::testRunsWithTheScreensFilters()
{
    QFETCH(QString, sql);
    QFETCH(QString, said);
    QFETCH(QStringList, first);
    QFETCH(int, shown);
    QVERIFY(openEditor());
    typeQuery(sql);
    click(part<QPushButton>("btnTest"));
    const QString result = part<QLabel>("lblTestResult")->text();
    // A part is enough, which leaves room for the database's own words around it.
    QVERIFY2(result.contains(said), qPrintable(result));
    auto *grid = part<QTableWidget>("grdRows");
    QCOMPARE(grid->rowCount(), shown);
    // Compares the first row only; an empty list skips the loop, as there is no row 0 to read.
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(grid->item(0, c)->text(), first.at(c));
    // Every outcome, errors and the refused write included, is told in the result line and never
    // in a dialog.
    QVERIFY(dialogs().messages().isEmpty());
}

void TestEditor::saveRefuses_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("query that does not run") << QStringLiteral("FROM ORCAEVENTO O") << QStringLiteral("FROM NADA O")
                                             << QStringLiteral("a consulta não roda");
    // Drops the last field from the SELECT. The query still runs, but the column that shows the
    // field stays in the report, so this row reaches the check of the columns.
    QTest::newRow("column without its field")
        << QStringLiteral("S.NMSITUORCEVE, O.VLTOTALORCA") << QStringLiteral("S.NMSITUORCEVE")
        << QStringLiteral("a coluna \"Valor Total\" mostra o campo \"VLTOTALORCA\", que a consulta não devolve");
}

// A report that would not run is not saved, and the user reads why, the column named.
void TestEditor::saveRefuses()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QVERIFY(openEditor());
    const QByteArray before = contents(file());
    // The words selected in the query, and typed over.
    auto *edit = part<QPlainTextEdit>("memSql");
    edit->setFocus();
    // find() selects the match, so the keys that follow replace it. It returns false if the sample
    // query no longer holds these words, which would make the rest meaningless.
    QVERIFY(edit->find(from));
    QTest::keyClicks(edit, to);
    QCoreApplication::processEvents();
    QVERIFY(!edit->toPlainText().contains(from));
    // Leaves only what Save itself shows to be counted.
    dialogs().clear();
    click(part<QPushButton>("btnSave"));
    const QStringList shown = dialogs().messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().contains(message), qPrintable(shown.constFirst()));
    // The refusal leaves the stored file byte for byte as it was, and the edit stays open to be
    // corrected.
    QCOMPARE(contents(file()), before);
    QVERIFY(m_editor->isModified());
}

// A saved edit is the file the reader reads back, and undo to it leaves nothing to save.
void TestEditor::savedEditReadsBack()
{
    QVERIFY(openEditor());
    auto *margin = part<QDoubleSpinBox>("spnMargin1");
    margin->setFocus();
    // Without the selection the digits would be added to the present value.
    margin->selectAll();
    QTest::keyClicks(margin, QStringLiteral("25"));
    // Leaving the box ends the entry, and the two digits must count as one step.
    QTest::keyClick(margin, Qt::Key_Tab);
    QCOMPARE(m_editor->undoStack()->count(), 1);
    QTest::keyClick(m_editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(dialogs().messages().isEmpty(), qPrintable(dialogs().messages().join(u'|')));
    QVERIFY(!m_editor->isModified());
    // Read again from disk, so the comparison covers writing and parsing and not just the editor's
    // memory.
    const auto stored = report::TReportDefinition::fromFile(file());
    QCOMPARE(stored->TopMargin(), 25.0);
    QCOMPARE(stored->toText(), m_editor->definitionText());
    // No partial file is left beside it.
    QCOMPARE(QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    // Closing asks nothing once saved.
    m_area.activeSubWindow()->close();
    // The window may be deleted only on a later turn of the event loop, hence the wait.
    QTRY_VERIFY(!m_editor);
    QVERIFY(dialogs().shown.isEmpty());
}

void TestEditor::closingWithChangesAsks()
{
    QVERIFY(openEditor());
    const QByteArray before = contents(file());
    QTest::keyClicks(part<QLineEdit>("edtTitle"), QStringLiteral("x"));
    dialogs().clear();
    // Answering no must keep the editor open with its change.
    dialogs().confirmAnswers = { false };
    m_area.activeSubWindow()->close();
    QCoreApplication::processEvents();
    QVERIFY(m_editor);
    QCOMPARE(dialogs().shown.size(), 1);
    // The kind also records the default button, so pressing Enter by reflex does not lose the
    // edit.
    QCOMPARE(dialogs().shown.constFirst().kind, QStringLiteral("confirm, no by default"));

    // The Close button takes the same question as the window's own close. Yes discards the change:
    // the file afterwards equals the one read at the start.
    dialogs().confirmAnswers = { true };
    click(part<QPushButton>("btnClose"));
    QTRY_VERIFY(!m_editor);
    QCOMPARE(contents(file()), before);
}

// Column 0 holds the field names and column 1 the headings. Every cell must have an item, as none
// is checked for null.
QStringList TestEditor::columnTexts(int column) const
{
    auto *grid = part<QTableWidget>("grdColumns");
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

// The columns as the user sees them: renamed, moved by Alt+arrows, removed and added back from
// the query's fields, every step on the page and undone back to the saved report.
void TestEditor::columns()
{
    QVERIFY(openEditor());
    const QString saved = m_editor->definitionText();
    // Fetches the preview anew on each call, so the repeated checks below see the latest page.
    // With no page, or no such line, it gives an empty string.
    const auto header = [this] {
        const report::ReportDocument *page = m_editor->previewDocument();
        // The line of the headings, which always holds the status's.
        for (const QString &line : page ? page->pageTexts(0) : QStringList()) {
            // This heading is never renamed, moved or removed by the test, so it marks the line at
            // every step.
            if (line.contains(QStringLiteral("Situação")))
                return line;
        }
        return QString();
    };
    QCOMPARE(columnTexts(0),
        QStringList({ "NRORCAEVENTO", "DTEVENTO", "NMEVENTO", "NMTIPOEVENTO", "NMSITUORCEVE", "VLTOTALORCA" }));
    QCOMPARE(columnTexts(1),
        QStringList({ "Orçamento", "Dt. Evento", "Evento", "Tipo de Evento", "Situação", "Valor Total" }));

    auto *grid = part<QTableWidget>("grdColumns");
    grid->setFocus();
    // Row 2, column 1 is the heading "Evento".
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 opens an editor inside the cell and gives it the focus; if the grid still had it, the
    // keys below would not reach a text box.
    QWidget *cell = QApplication::focusWidget();
    QVERIFY(cell && cell != grid);
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, QStringLiteral("Nome do evento"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTRY_VERIFY2(header().contains(QStringLiteral("Nome do evento")), qPrintable(header()));

    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    QTRY_COMPARE(columnTexts(0).mid(0, 2), QStringList({ "DTEVENTO", "NRORCAEVENTO" }));
    QCOMPARE(columnTexts(1).mid(0, 2), QStringList({ "Dt. Evento", "Orçamento" }));
    // The selection follows the moved column, so pressing Alt+Down again would carry on with the
    // same one.
    QCOMPARE(grid->currentRow(), 1);
    QTRY_VERIFY2(header().startsWith(QStringLiteral("Dt. Evento Orçamento")), qPrintable(header()));

    // The move swapped only rows 0 and 1, so row 3 is still NMTIPOEVENTO.
    grid->setCurrentCell(3, 0);
    click(part<QPushButton>("btnRemoveColumn"));
    QTRY_VERIFY(!columnTexts(0).contains(QStringLiteral("NMTIPOEVENTO")));
    QTRY_VERIFY(!header().contains(QStringLiteral("Tipo de Evento")));

    // A sheet with room at the right for one more column.
    auto *paper = part<QComboBox>("cbbPaper");
    paper->setFocus();
    QTest::keyClick(paper, Qt::Key_End);
    QCOMPARE(paper->currentText(), QStringLiteral("Ofício"));
    dialogs().clear();
    // Index 2 is the third field offered, NMTIPOEVENTO, the one just removed.
    dialogs().pickAnswers = { { 2 } };
    click(part<QPushButton>("btnAddColumn"));
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(dialogs().shown.constFirst().kind, QStringLiteral("pick"));
    // Only query fields without a column are offered: two that never had one and the one removed
    // above.
    QCOMPARE(dialogs().shown.constFirst().rows,
        QList<QStringList>({ { "CDCLIENTE" }, { "NMRAZSOCCLIE" }, { "NMTIPOEVENTO" } }));
    QTRY_COMPARE(columnTexts(0).constLast(), QStringLiteral("NMTIPOEVENTO"));
    // The heading is shortened to its box.
    QTRY_VERIFY2(header().endsWith(QStringLiteral("Valor Total NMTIPOEVEN…")), qPrintable(header()));

    // Rename, move, removal, paper and addition, one step each.
    QCOMPARE(m_editor->undoStack()->count(), 5);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_editor->definitionText(), saved);
    QTRY_COMPARE(columnTexts(1),
        QStringList({ "Orçamento", "Dt. Evento", "Evento", "Tipo de Evento", "Situação", "Valor Total" }));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
