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
#include "vcl/dialogs/PickDialog.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

using namespace host;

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
    void listHoldsEveryClient();
    void typingFiltersAndSpaceMarks();
    void foldIgnoresCaseAndAccents_data();
    void foldIgnoresCaseAndAccents();
    void searchInterruptedByKeysFindsTheRows_data();
    void searchInterruptedByKeysFindsTheRows();
    void endWhileLoadingLandsOnTheLastRow();
    void markedRowsOpenFirst();
    void allNoneInvert();
    void pastedCodesAreMarked();
    void escapeCancelsEnterConfirms();
    void realDialogThroughPesquisaLista();
    void searchStartsOnTheAssociatedCode_data();
    void searchStartsOnTheAssociatedCode();
    void searchReportsTheChosenRow();
    void emptyBranchTableIsRefusedOnce();

private:
    template <class T> T *component(const char *name) { return m_screen.component<T>(name); }
    // The client list as the dialog gets it, every row read.
    std::unique_ptr<SelectionList> clients();
    QStringList keysInOrder(const vcl::PickDialog &dialog) const;
    ScreenFixture m_screen;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    QString m_url;
};

void TestSelection::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    m_url = dbtest::demoDatabase(QStringLiteral("sqlite")).url();
}

void TestSelection::cleanupTestCase()
{
    m_screen.close();
    delete dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

void TestSelection::init()
{
    QVERIFY(m_screen.show(m_url));
}

void TestSelection::cleanup()
{
    m_screen.close();
    (*m_dialogs)->clear();
    (*m_dialogs)->pickHandler = nullptr;
    (*m_dialogs)->pickAnswers.clear();
}

std::unique_ptr<SelectionList> TestSelection::clients()
{
    auto *query = component<TADOIBQuery>("qryCliente");
    query->Open();
    auto list = std::make_unique<SelectionList>(query->Rows(), QStringLiteral("CDCLIENTE"));
    list->WaitForAll();
    return list;
}

QStringList TestSelection::keysInOrder(const vcl::PickDialog &dialog) const
{
    QStringList keys;
    for (int row : dialog.pickedRows())
        keys << dialog.list()->Key(row);
    return keys;
}

void TestSelection::selectionText_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("two codes") << QStringList { "001", "017" } << "'001','017'";
    QTest::newRow("a quote inside") << QStringList { "D'AVILA", "X" } << "'D''AVILA','X'";
    QTest::newRow("a comma inside") << QStringList { "A,B" } << "'A,B'";
    QTest::newRow("none") << QStringList {} << "";
}

void TestSelection::selectionText()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QCOMPARE(QuoteKeys(keys), text);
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
        request.list->WaitForAll();
        for (int row = 0; row < request.list->rowCount(); ++row) {
            const QString key = request.list->Key(row);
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
    QCOMPARE(shown.text, QStringLiteral("Código|Nome"));
    QVERIFY(shown.multiSelect);
    QCOMPARE(shown.preselectedKeys, (QStringList { "002", "005" }));
    QVERIFY(seen.size() > 5);
}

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
void TestSelection::listHoldsEveryClient()
{
    auto *query = component<TADOIBQuery>("qryCliente");
    std::unique_ptr<SelectionList> list = clients();
    QVERIFY(list->Error().isEmpty());
    QVERIFY(!list->Loading());
    TADOIBDataSet *rows = query->Rows();
    while (rows->FetchMore()) { }
    QCOMPARE(list->rowCount(), rows->FetchedRows());
    QVERIFY(list->rowCount() > 10000);
    const int key = rows->ColumnIndex(QStringLiteral("CDCLIENTE"));
    const int name = rows->ColumnIndex(QStringLiteral("NMRAZSOCCLIE"));
    for (int row : { 0, 255, 256, 1023, 1024, 5000, list->rowCount() - 1 }) {
        QCOMPARE(list->Key(row), rows->ValueAt(row, key).toString());
        QCOMPARE(list->index(row, 2).data().toString(), rows->ValueAt(row, name).toString());
    }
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
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    const int all = dialog.shownRows();
    QCOMPARE(all, list->rowCount());

    // One client's registration number, typed without its accents or case.
    const QString target = list->index(4321, 0).data().toString();
    QTest::keyClicks(dialog.filterEdit(), target);
    QTRY_VERIFY(!dialog.searching());
    QVERIFY(dialog.shownRows() >= 1);
    QVERIFY(dialog.shownRows() < all);
    for (int r = 0; r < dialog.shownRows(); ++r)
        QVERIFY(list->index(dialog.listRow(r), 0).data().toString().contains(target));

    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dialog.view());
    const int row = dialog.listRow(dialog.view()->currentIndex().row());
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(dialog.isMarked(row));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("1 de %1 marcados").arg(all));
    QTest::keyClick(dialog.view(), Qt::Key_Space);
    QVERIFY(!dialog.isMarked(row));

    // Typing in the list goes on in the filter; accents and case do not matter.
    const QString city = QStringLiteral("são paulo");
    dialog.filterEdit()->clear();
    dialog.view()->setFocus();
    QTest::keyClicks(dialog.view(), QStringLiteral("S"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("AO PAULO"));
    QCOMPARE(dialog.filterEdit()->text(), QStringLiteral("SAO PAULO"));
    QTRY_VERIFY(!dialog.searching());
    QVERIFY(dialog.shownRows() > 0);
    QVERIFY(dialog.shownRows() < all);
    QVERIFY(list->index(dialog.listRow(0), 5).data().toString().toLower().contains(city));
}

void TestSelection::foldIgnoresCaseAndAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Long enough for the eight-byte path, with the letters next to A-Z that must stay.
    QTest::newRow("ascii") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ @[`{ 0123456789"
                           << "abcdefghijklmnopqrstuvwxyz @[`{ 0123456789";
    QTest::newRow("accents amid ascii") << "JOSÉ DA CONCEIÇÃO ARAÚJO LTDA, SÃO JOÃO DEL-REI"
                                        << "jose da conceicao araujo ltda, sao joao del-rei";
    QTest::newRow("accent at a boundary") << "ABCDEFGÃO"
                                          << "abcdefgao";
    QTest::newRow("other scripts kept") << "ŁÓDŹ Ω €"
                                        << "ŁodŹ Ω €";
}

void TestSelection::foldIgnoresCaseAndAccents()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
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
    QTest::newRow("words in any column") << "paulo  ltda" << 0;
    QTest::newRow("nothing") << "zzzz-nenhum" << 0;
}

void TestSelection::searchInterruptedByKeysFindsTheRows()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    std::unique_ptr<SelectionList> list = clients();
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
    if (from == 1 || text.startsWith(u'S'))
        QVERIFY(!shown.isEmpty());
}

// End pressed while the rows are still being read goes to the last row read so far and stays on
// the last row as more arrive; moving away stops that.
void TestSelection::endWhileLoadingLandsOnTheLastRow()
{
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
        fill = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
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
    request.preselectedKeys = { late, early, QStringLiteral("NO SUCH CLIENT") };
    vcl::PickDialog dialog(request);
    QCOMPARE(dialog.markedCount(), 2);
    QCOMPARE(list->Key(dialog.listRow(0)), early);
    QCOMPARE(list->Key(dialog.listRow(1)), late);
    QCOMPARE(list->Key(dialog.listRow(2)), list->Key(0));
    QCOMPARE(dialog.shownRows(), list->rowCount());
    // The answer follows the list: the rows listed first come first.
    QCOMPARE(keysInOrder(dialog), (QStringList { early, late }));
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
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("%1 de %1 marcados").arg(all));
    dialog.findChild<QPushButton *>(QStringLiteral("none"))->click();
    QCOMPARE(dialog.markedCount(), 0);

    // On a filtered list the buttons act on the rows shown.
    dialog.filterEdit()->setText(list->index(10, 0).data().toString());
    QTRY_VERIFY(!dialog.searching());
    const int shown = dialog.shownRows();
    QVERIFY(shown >= 1 && shown < all);
    dialog.findChild<QPushButton *>(QStringLiteral("invert"))->click();
    QCOMPARE(dialog.markedCount(), shown);
    dialog.filterEdit()->clear();
    dialog.findChild<QPushButton *>(QStringLiteral("invert"))->click();
    QCOMPARE(dialog.markedCount(), all - shown);
}

void TestSelection::pastedCodesAreMarked()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.multiSelect = true;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QString a = list->Key(7), b = list->Key(list->rowCount() - 2);
    // A column copied from a spreadsheet: one code a line, other cells after a tab.
    QGuiApplication::clipboard()->setText(a + QStringLiteral("\tx\r\n") + b + QStringLiteral("\r\nNAO EXISTE\r\n"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.markedCount(), 2);
    QVERIFY(dialog.filterEdit()->text().isEmpty());
    QCOMPARE(keysInOrder(dialog), (QStringList { a, b }));
    QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("2 códigos colados marcados; 1 não estão na lista."));
    // A single line is a filter text as usual.
    QGuiApplication::clipboard()->setText(QStringLiteral("Silva"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.filterEdit()->text(), QStringLiteral("Silva"));
}

void TestSelection::escapeCancelsEnterConfirms()
{
    std::unique_ptr<SelectionList> list = clients();
    vcl::PickRequest request;
    request.multiSelect = true;
    request.list = list.get();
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
        QCOMPARE(keysInOrder(dialog), QStringList { list->Key(list->rowCount() - 1) });
    }
}

// The Qt service opens the real dialog: a queued step drives the modal window with keys.
void TestSelection::realDialogThroughPesquisaLista()
{
    auto previous = vcl::DialogService::install(nullptr);
    auto restore = qScopeGuard([&] { vcl::DialogService::install(std::move(previous)); });
    QString selection = QStringLiteral("'005'");
    bool driven = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        auto *dialog = qobject_cast<vcl::PickDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tipo de Evento"));
        QCOMPARE(dialog->list()->Key(dialog->listRow(0)), QStringLiteral("005"));
        QTest::keyClick(dialog->filterEdit(), Qt::Key_Down); // to the second row, "001"
        QTest::keyClick(dialog->view(), Qt::Key_Space);
        QTest::keyClick(dialog->view(), Qt::Key_Return);
        driven = true;
    });
    QVERIFY(PesquisaLista(component<vcl::TDataSource>("dtsTipoEvento_"), QStringLiteral("CDTIPOEVENTO"),
        QStringLiteral("Tipo de Evento"), false, selection));
    QVERIFY(driven);
    QCOMPARE(selection, QStringLiteral("'005','001'"));
}

void TestSelection::searchStartsOnTheAssociatedCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::newRow("full code") << "0003" << 2;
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

void TestSelection::emptyBranchTableIsRefusedOnce()
{
    const auto empty = dbtest::smallDemoDatabase(QStringLiteral("sqlite"), 2);
    dbtest::run(empty->url(), { QStringLiteral("DELETE FROM FILIAL") });
    QVERIFY(m_screen.show(empty->url()));
    auto *edit = component<QLineEdit>("medCdFilial");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    int after = 0;
    component<TBtnPesquisa>("btnFilial")->OnAfterPesq = [&](QObject *) { ++after; };
    QTest::mouseClick(component<TBtnPesquisa>("btnFilial"), Qt::LeftButton);
    QCOMPARE((*m_dialogs)->messages(), QStringList { "Não há filial cadastrada." });
    QCOMPARE((*m_dialogs)->shown.first().messageKind, vcl::MessageKind::Error);
    QCOMPARE((*m_dialogs)->shown.size(), 1);
    QCOMPARE(after, 0);
    QCOMPARE(QApplication::focusWidget(), edit);
    m_screen.close();
    TdtmDBGeral::open(m_url);
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
