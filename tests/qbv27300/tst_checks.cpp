// The checks of the quote inquiry screen and the interplay of its controls, driven as a person
// would: keys and clicks on the shown screen over the demo database, the dialogs scripted.
#include "DbFixture.h"
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QtTest>

using namespace host;

namespace {

// Compared with whole message lists, so wording, accents and the full stop must match the screen
// exactly.
const QString filialNaoInformada = QStringLiteral("Filial deve ser informada.");
const QString filialNaoCadastrada = QStringLiteral("Filial não cadastrada.");

} // namespace

// Drives the shown screen with keys and clicks and reads the outcome from three places: the
// messages caught by the scripted dialogs, the control that has the focus, and the texts left in
// the controls. Most tests begin with open(), which puts the focus on the branch code and empties
// the message list, and then fill the inputs so that a single one is at fault. The client and
// event type selections are globals and the database module is shared between tests, so cleanup()
// resets the former, and tests that alter data work on a small database of their own and delete
// the module themselves.
class TestChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void branchExit_data();
    void branchExit();
    void clicksRunNoExitCheck_data();
    void clicksRunNoExitCheck();
    void actionsRefuseAnEmptyBranch_data();
    void actionsRefuseAnEmptyBranch();
    void inputChecks_data();
    void inputChecks();
    void refusedControlHasItsTextSelected_data();
    void refusedControlHasItsTextSelected();
    // Supplies the "engine" column that the test fetches.
    void actionLooksTheBranchUpAgain_data() { dbtest::addEngines(); }
    void actionLooksTheBranchUpAgain();
    void databaseErrorInTheBranchCheck();
    void listButtonsFollowTheRadioButtons();
    void codeChangeClearsTheName();
    void lowerQuoteNumberCopiedOnExit_data();
    void lowerQuoteNumberCopiedOnExit();
    void f9RunsTheLookup_data();
    void f9RunsTheLookup();
    void emptyLookupIsRefused_data();
    void emptyLookupIsRefused();
    void selectionSurvivesCloseAndReopen();
    void branchSearchWritesCodeThenName();

private:
    // The screen shown over the shared module opened on `url`, the focus on the branch code.
    [[nodiscard]] bool open(const QString &url);
    // Without a template argument it gives the plain QWidget, which is enough for clicking,
    // focusing and asking whether a control is enabled.
    template <class T = QWidget> T *widget(const char *name) const { return m_screen.component<T>(name); }
    // Fills the inputs that pass every check: branch 0001, one day, "Todos", "Pendente".
    void fillValidInputs();
    void click(const char *name);
    // Gives an empty text when nothing has the focus, so a lost focus shows as a failed comparison
    // and not as a crash.
    QString focusName() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Valid from initTestCase() on: the first star opens the unique_ptr, the second the scope it
    // holds.
    ScriptedDialogs &dialogs() const { return **m_dialogs; }
    ScreenFixture m_screen;
    // Destroyed before the screen, being declared after it.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

void TestChecks::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

void TestChecks::cleanupTestCase()
{
    // The shared module was opened on one of these databases, so it goes before they are released.
    delete dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

void TestChecks::cleanup()
{
    // Runs after a failed test as well, so the next one does not inherit an open screen, a
    // selection or old messages.
    m_screen.close();
    ListaCliente.clear();
    ListaTipoEven.clear();
    dialogs().clear();
}

bool TestChecks::open(const QString &url)
{
    // On failure the controls are not touched, and the caller's QVERIFY ends the test.
    if (!m_screen.show(url))
        return false;
    widget<vcl::TMaskEdit>("medCdFilial")->SetFocus();
    // Comes after the focus change, so messages raised by opening or focusing do not count. Tests
    // that script an answer do so after open().
    dialogs().clear();
    // Checked because many tests type into whatever has the focus and would otherwise write into
    // another control.
    return focusName() == QLatin1StringView("medCdFilial");
}

// Writes the texts directly, without moving the focus, so no exit check runs. The period is
// 01/03/2026 to 31/03/2026; the radio buttons and the status are left as the screen opens.
void TestChecks::fillValidInputs()
{
    widget<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("0001"));
    widget<host::TDateEditPlus>("depDeEvento")->SetText(QStringLiteral("01/03/2026"));
    widget<host::TDateEditPlus>("depAteEvento")->SetText(QStringLiteral("31/03/2026"));
}

void TestChecks::click(const char *name)
{
    // The control must exist, since its rectangle is read at once.
    QWidget *w = widget(name);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void TestChecks::branchExit_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");
    // Repeats the four cases for both engines, which gives eight rows.
    for (const char *engine : { "sqlite", "postgresql" }) {
        const QString e = QString::fromLatin1(engine);
        // An empty code stays empty and is not filled up with zeros.
        QTest::addRow("%s: empty", engine) << e << QString() << QStringList { filialNaoInformada } << QString()
                                           << QString() << QStringLiteral("medCdFilial");
        // The code 7 is filled up to 0007. The blank before the digit in the expected ending keeps
        // a name ending in 17 from matching.
        QTest::addRow("%s: short known code", engine)
            << e << QStringLiteral("7") << QStringList() << QStringLiteral("0007") << QStringLiteral(" 7")
            << QStringLiteral("medDeIntervalo");
        QTest::addRow("%s: whole known code", engine)
            << e << QStringLiteral("0012") << QStringList() << QStringLiteral("0012") << QStringLiteral(" 12")
            << QStringLiteral("medDeIntervalo");
        // The code is filled up before the lookup, so 0099 stays in the control even though the
        // branch is refused.
        QTest::addRow("%s: unknown code", engine)
            << e << QStringLiteral("99") << QStringList { filialNaoCadastrada } << QStringLiteral("0099") << QString()
            << QStringLiteral("medCdFilial");
    }
}

// Leaving the code checks it once: the adjusted code stays, the name shows only for a branch found,
// and a refusal keeps the focus on the code.
void TestChecks::branchExit()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, focus);
    DBTEST_REQUIRE_ENGINE(engine);
    QVERIFY(open(dbtest::demoDatabase(engine).url()));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    // Tab takes the focus out of the code, and that runs the exit check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QCOMPARE(dialogs().messages(), messages);
    QCOMPARE(widget<vcl::TMaskEdit>("medCdFilial")->Text(), code);
    // A text always ends with an empty text, so this proves nothing in the rows without a name.
    // The comparison after it covers them by requiring the box to be empty exactly when no name is
    // expected.
    QVERIFY2(widget<vcl::TEdit>("edtNmFilial")->Text().endsWith(name),
        qPrintable(widget<vcl::TEdit>("edtNmFilial")->Text()));
    QCOMPARE(widget<vcl::TEdit>("edtNmFilial")->Text().isEmpty(), name.isEmpty());
    QCOMPARE(focusName(), focus);
}

// The code is empty in all rows, so an exit check that ran would show up as a message.
void TestChecks::clicksRunNoExitCheck_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("search button") << QStringLiteral("btnFilial") << QStringList();
    QTest::newRow("label") << QStringLiteral("lblFilial") << QStringList();
    QTest::newRow("group box") << QStringLiteral("grbSituacao") << QStringList();
    QTest::newRow("name box") << QStringLiteral("edtNmFilial") << QStringList();
    // The action's own check speaks, once.
    QTest::newRow("action button") << QStringLiteral("sbtPreview") << QStringList { filialNaoInformada };
}

// A click on something that takes no focus leaves the empty code's exit check unrun.
void TestChecks::clicksRunNoExitCheck()
{
    QFETCH(QString, control);
    QFETCH(QStringList, messages);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    click(control.toLatin1().constData());
    QStringList shown = dialogs().messages();
    QCOMPARE(shown, messages);
    // The focus must still be on the code, also after the action button has refused.
    QCOMPARE(focusName(), QStringLiteral("medCdFilial"));
}

void TestChecks::actionsRefuseAnEmptyBranch_data()
{
    QTest::addColumn<QString>("button");
    // The five action buttons of the screen, each giving its row its name.
    for (const char *b : { "sbtPreview", "sbtPrint", "sbtSalvarComo", "sbtReportEdit", "sbtConfigImpr" })
        QTest::newRow(b) << QString::fromLatin1(b);
}

// Every action checks the branch before anything else, and the base action does not run.
void TestChecks::actionsRefuseAnEmptyBranch()
{
    QFETCH(QString, button);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillValidInputs();
    // Everything else is valid, so the branch is the one input at fault.
    widget<vcl::TMaskEdit>("medCdFilial")->Clear();
    click(button.toLatin1().constData());
    QCOMPARE(dialogs().messages(), QStringList { filialNaoInformada });
    QCOMPARE(focusName(), QStringLiteral("medCdFilial"));

    // With the branch given, the same button reaches the base action (no report of the code yet).
    dialogs().clear();
    // The text is set without leaving the control, so the action's own check has to fill up the
    // code and fetch the name, as the last two comparisons show.
    widget<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("1"));
    click(button.toLatin1().constData());
    QCOMPARE(dialogs().messages().size(), 1);
    // The report code in the message shows that the base action was reached, since the branch
    // check does not mention it.
    QVERIFY2(dialogs().messages().constFirst().contains(QStringLiteral("QBV273")),
        qPrintable(dialogs().messages().constFirst()));
    QCOMPARE(widget<vcl::TMaskEdit>("medCdFilial")->Text(), QStringLiteral("0001"));
    QVERIFY(widget<vcl::TEdit>("edtNmFilial")->Text().endsWith(QStringLiteral(" 1")));
}

void TestChecks::inputChecks_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("clientList");
    QTest::addColumn<bool>("eventList");
    QTest::addColumn<bool>("noStatus");
    QTest::addColumn<QString>("message"); // empty: every check passes and the base action runs
    QTest::addColumn<QString>("focus");

    const QString ini = QStringLiteral("Data inicial do evento deve ser informada.");
    const QString fin = QStringLiteral("Data final do evento deve ser informada.");
    const QString order = QStringLiteral("Data inicial do evento deve ser menor ou igual a data final.");
    const QString dayZero = QStringLiteral("A data deve ser maior que 30/12/1899.");
    const QString from = QStringLiteral("depDeEvento");
    // Rows with this value end early in the test, once the message shows that the base action ran.
    const QString passes;
    // Both dates are missing, and the start date is the one reported.
    QTest::newRow("both dates empty") << ""
                                      << "" << false << false << false << ini << from;
    QTest::newRow("end date empty") << "01/03/2026"
                                    << "" << false << false << false << fin << "depAteEvento";
    // A period of a single day is accepted.
    QTest::newRow("equal dates") << "15/03/2026"
                                 << "15/03/2026" << false << false << false << passes << "";
    QTest::newRow("end a day before") << "15/03/2026"
                                      << "14/03/2026" << false << false << false << order << from;
    // 30/12/1899 is day 0 and still accepted as a start.
    QTest::newRow("start on day 0") << "30/12/1899"
                                    << "01/01/1900" << false << false << false << passes << "";
    // The start is day -1 and the end day 0, so the order is right and the day limit is what
    // refuses.
    QTest::newRow("start before day 0") << "29/12/1899"
                                        << "30/12/1899" << false << false << false << dayZero << from;
    // The end is day -1 and the start day 0. The order check answers here, not the day limit.
    QTest::newRow("end before day 0") << "30/12/1899"
                                      << "29/12/1899" << false << false << false << order << from;
    // With both lists empty the client is reported, so its check comes before that of the event
    // type.
    QTest::newRow("both lists empty") << "01/03/2026"
                                      << "02/03/2026" << true << true << false << "Cliente deve ser informado."
                                      << "rbtLCliente";
    QTest::newRow("event list empty") << "01/03/2026"
                                      << "02/03/2026" << false << true << false << "Tipo de evento deve ser informado."
                                      << "rbtLTipoEven";
    QTest::newRow("no status") << "01/03/2026"
                               << "02/03/2026" << false << false << true << "Informe a situação do orçamento."
                               << "chbPendente";
    // The message carries the impossible date itself. The empty end date is not mentioned, because
    // one message ends the checks.
    QTest::newRow("an impossible date") << "31/02/2026"
                                        << "" << false << false << false << "31/02/2026" << from;
    // An impossible date is reported before a missing one, even when the missing one is the start.
    QTest::newRow("impossible end date before an empty start")
        << ""
        << "30/02/2026" << false << false << false << "30/02/2026"
        << "depAteEvento";
}

// Preview with each input at fault: one message, the focus on the control at fault; the first
// failing check wins.
void TestChecks::inputChecks()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, clientList);
    QFETCH(bool, eventList);
    QFETCH(bool, noStatus);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    widget<vcl::TMaskEdit>("medCdFilial")->SetText(QStringLiteral("0001"));
    widget<host::TDateEditPlus>("depDeEvento")->SetText(from);
    widget<host::TDateEditPlus>("depAteEvento")->SetText(to);
    // Texts that are no numbers, an upper bound below the lower: never checked.
    widget<vcl::TMaskEdit>("medDeIntervalo")->SetText(QStringLiteral("zz"));
    widget<vcl::TMaskEdit>("medAteIntervalo")->SetText(QStringLiteral("-5"));
    // The selection is empty because cleanup() cleared it, so choosing "Lista" alone puts this
    // input at fault.
    if (clientList)
        click("rbtLCliente");
    if (eventList)
        click("rbtLTipoEven");
    // "Pendente" is the status checked when the screen opens, so this click leaves none.
    if (noStatus)
        click("chbPendente");
    // Puts the focus back on the code, so that finding it on the control at fault later proves
    // that the refusal moved it.
    widget<vcl::TMaskEdit>("medCdFilial")->SetFocus();
    // Drops whatever the preparing clicks may have raised; what counts is the message of the
    // action.
    dialogs().clear();

    click("sbtPreview");
    const QStringList shown = dialogs().messages();
    QCOMPARE(shown.size(), 1);
    if (message.isEmpty()) {
        QVERIFY2(shown.constFirst().contains(QStringLiteral("QBV273")), qPrintable(shown.constFirst()));
        return;
    }
    // Searches within the message because the rows with impossible dates give just the date and
    // not the whole sentence.
    QVERIFY2(shown.constFirst().contains(message), qPrintable(shown.constFirst()));
    QCOMPARE(focusName(), focus);
}

void TestChecks::refusedControlHasItsTextSelected_data()
{
    QTest::addColumn<QString>("focusFirst");
    QTest::addColumn<QString>("branch"); // typed into the code before leaving it
    QTest::addColumn<QString>("action"); // the button clicked; empty: Tab out of the code
    QTest::addColumn<QString>("atFault");
    QTest::addColumn<QString>("selected");
    // The dates are in the wrong order in this row too, but leaving the code checks the branch
    // alone.
    QTest::newRow("unknown branch, on leaving it") << "medCdFilial"
                                                   << "99" << QString() << "medCdFilial"
                                                   << "0099";
    QTest::newRow("dates in the wrong order, from another control") << "medCdFilial" << QString() << "sbtPreview"
                                                                    << "depDeEvento"
                                                                    << "15/03/2026";
    // The focus does not change here, so the selection cannot be a side effect of entering the
    // control.
    QTest::newRow("dates in the wrong order, the focus already there") << "depDeEvento" << QString() << "sbtPrint"
                                                                       << "depDeEvento"
                                                                       << "15/03/2026";
}

// The control at fault gets the focus with its whole text selected, so that typing replaces it.
void TestChecks::refusedControlHasItsTextSelected()
{
    QFETCH(QString, focusFirst);
    QFETCH(QString, branch);
    QFETCH(QString, action);
    QFETCH(QString, atFault);
    QFETCH(QString, selected);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillValidInputs();
    // Replaces the valid period by one that ends a day before it starts.
    widget<host::TDateEditPlus>("depDeEvento")->SetText(QStringLiteral("15/03/2026"));
    widget<host::TDateEditPlus>("depAteEvento")->SetText(QStringLiteral("14/03/2026"));
    auto *start = widget<vcl::TMaskEdit>(qPrintable(focusFirst));
    start->SetFocus();
    // Removes a selection that focusing may have made, so the one found at the end comes from the
    // refusal.
    start->deselect();
    if (!branch.isEmpty())
        widget<vcl::TMaskEdit>("medCdFilial")->SetText(branch);
    dialogs().clear();
    if (action.isEmpty())
        QTest::keyClick(start, Qt::Key_Tab);
    else
        click(qPrintable(action));
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(focusName(), atFault);
    QCOMPARE(widget<vcl::TMaskEdit>(qPrintable(atFault))->selectedText(), selected);
}

// A branch deleted after the exit check passed is refused by the next action.
void TestChecks::actionLooksTheBranchUpAgain()
{
    QFETCH(QString, engine);
    DBTEST_REQUIRE_ENGINE(engine);
    // A database of its own, because the test deletes a branch that other tests rely on.
    const auto db = dbtest::smallDemoDatabase(engine);
    QVERIFY(open(db->url()));
    fillValidInputs();
    // Runs the exit check on branch 0001, which passes while the row still exists. The two checks
    // below confirm it before the row is deleted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dialogs().messages().isEmpty());
    QVERIFY(!widget<vcl::TEdit>("edtNmFilial")->Text().isEmpty());

    // The code on the screen does not change, so the coming refusal can only come from a new
    // lookup.
    dbtest::run(db->url(), { QStringLiteral("DELETE FROM FILIAL WHERE CDFILIAL = '0001'") });
    click("sbtPrint");
    QCOMPARE(dialogs().messages(), QStringList { filialNaoCadastrada });
    QCOMPARE(focusName(), QStringLiteral("medCdFilial"));
    QCOMPARE(widget<vcl::TMaskEdit>("medCdFilial")->Text(), QStringLiteral("0001"));
    m_screen.close();
    // The module is opened on the database held by the local variable, so the screen and the
    // module go before that variable does.
    delete dtmDBGeral;
}

// A database error in the lookup reaches the host's error report with the database's own text, and
// the focus goes back to the code.
void TestChecks::databaseErrorInTheBranchCheck()
{
    const auto db = dbtest::smallDemoDatabase(QStringLiteral("sqlite"));
    QVERIFY(open(db->url()));
    // Renaming the table after the screen is open makes the lookup itself fail, which is different
    // from finding no row.
    dbtest::run(db->url(), { QStringLiteral("ALTER TABLE FILIAL RENAME TO FILIAL_OLD") });
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QStringList shown = dialogs().messages();
    QCOMPARE(shown.size(), 1);
    // The missing table's name shows that the text came from the database. Case is ignored because
    // the message may spell the name differently.
    QVERIFY2(
        shown.constFirst().contains(QStringLiteral("FILIAL"), Qt::CaseInsensitive), qPrintable(shown.constFirst()));
    // A failed lookup must not be passed off as an unknown branch.
    QVERIFY(!shown.constFirst().contains(filialNaoCadastrada));
    QCOMPARE(focusName(), QStringLiteral("medCdFilial"));
    m_screen.close();
    delete dtmDBGeral;
}

void TestChecks::listButtonsFollowTheRadioButtons()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    // The branch is filled in because the clicks below may take the focus out of the code, and an
    // empty one would raise a message.
    fillValidInputs();
    auto *tipo = widget<host::TButtonFlat>("sbtTipoEven");
    auto *cliente = widget<host::TButtonFlat>("sbtCliente");
    QVERIFY(!tipo->isEnabled());
    QVERIFY(!cliente->isEnabled());
    click("rbtLTipoEven");
    // Each choice is followed by a look at the buttons, which shows that one group does not switch
    // the other's button.
    QVERIFY(tipo->isEnabled());
    QVERIFY(!cliente->isEnabled());
    click("rbtLCliente");
    QVERIFY(cliente->isEnabled());
    click("rbtTTipoEven");
    QVERIFY(!tipo->isEnabled());
    click("rbtTCliente");
    QVERIFY(!cliente->isEnabled());
    // Choosing "Lista" with nothing selected is not an error yet; that check belongs to the
    // actions.
    QVERIFY(dialogs().messages().isEmpty());
}

// Every change of the code blanks the name, typed or written by the branch check.
void TestChecks::codeChangeClearsTheName()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    auto *name = widget<vcl::TEdit>("edtNmFilial");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The name has to be there first, otherwise the empty box at the end would prove nothing.
    QVERIFY(name->Text().endsWith(QStringLiteral(" 3")));
    widget<vcl::TMaskEdit>("medCdFilial")->SetFocus();
    // End drops a selection made on focusing, so Backspace removes one character and not the whole
    // code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QVERIFY(name->Text().isEmpty());
}

void TestChecks::lowerQuoteNumberCopiedOnExit_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    // The lower bound 100 replaces the 250 that the test puts into the upper one.
    QTest::newRow("a lower bound") << QStringLiteral("100") << QStringLiteral("100");
    // An empty lower bound leaves the 250 in place.
    QTest::newRow("an empty lower bound") << QString() << QStringLiteral("250");
}

void TestChecks::lowerQuoteNumberCopiedOnExit()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    fillValidInputs();
    widget<vcl::TMaskEdit>("medDeIntervalo")->SetText(lower);
    widget<vcl::TMaskEdit>("medAteIntervalo")->SetText(QStringLiteral("250"));
    widget<vcl::TMaskEdit>("medDeIntervalo")->SetFocus();
    // The copy happens on leaving the lower bound, so the focus has to be there first. Setting the
    // text alone does not trigger it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("medAteIntervalo"));
    QCOMPARE(widget<vcl::TMaskEdit>("medAteIntervalo")->Text(), upper);
}

void TestChecks::f9RunsTheLookup_data()
{
    QTest::addColumn<QString>("radio");
    // The modifiers travel as an int and are turned back into Qt::KeyboardModifiers for the key
    // press.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("title"); // empty: no lookup
    QTest::newRow("event types") << "rbtLTipoEven" << int(Qt::NoModifier) << "Tipo de Evento";
    QTest::newRow("event types, Shift") << "rbtLTipoEven" << int(Qt::ShiftModifier) << "Tipo de Evento";
    QTest::newRow("clients, Ctrl") << "rbtLCliente" << int(Qt::ControlModifier) << "Cliente";
    QTest::newRow("on Todos") << "rbtTTipoEven" << int(Qt::NoModifier) << "";
}

// F9 on a "Lista" button runs its lookup at once, with the list button still disabled and "Todos"
// still checked, and changes neither.
void TestChecks::f9RunsTheLookup()
{
    QFETCH(QString, radio);
    QFETCH(int, modifiers);
    QFETCH(QString, title);
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    // Moving the focus off the code runs its exit check, so a valid branch is needed for the
    // message list to stay empty.
    fillValidInputs();
    // The focus is set directly because a click would check the radio button and enable its list
    // button.
    widget(radio.toLatin1().constData())->setFocus();
    // One answer that picks the first two rows, counted from 0.
    dialogs().pickAnswers = { { 0, 1 } };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::KeyboardModifiers(modifiers));

    const bool clients = radio == QLatin1StringView("rbtLCliente");
    // Messages are recorded in the same list as lookups, so the lookups are filtered out by kind.
    QList<ScriptedDialogs::Shown> picks;
    for (const ScriptedDialogs::Shown &s : std::as_const(dialogs().shown))
        if (s.kind == QLatin1StringView("pick"))
            picks << s;
    const QString &selection = clients ? ListaCliente : ListaTipoEven;
    if (title.isEmpty()) {
        QVERIFY(picks.isEmpty());
        QVERIFY(ListaTipoEven.isEmpty());
        return;
    }
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.constFirst().title, title);
    QVERIFY(picks.constFirst().multiSelect);
    // Two picked rows must give two quoted values with a comma between them, in the form
    // '001','017'.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^'[^']+','[^']+'$")).match(selection).hasMatch(), qPrintable(selection));
    QVERIFY(dialogs().messages().isEmpty());
    QVERIFY(widget<vcl::TRadioButton>("rbtTTipoEven")->Checked());
    QVERIFY(widget<vcl::TRadioButton>("rbtTCliente")->Checked());
    QVERIFY(!widget("sbtTipoEven")->isEnabled());
    QVERIFY(!widget("sbtCliente")->isEnabled());
}

void TestChecks::emptyLookupIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("event types") << "TIPOEVENTO"
                                 << "rbtLTipoEven"
                                 << "sbtTipoEven"
                                 << "Tipo de evento deve ser informado.";
    // Both rows follow the same path: the table emptied first, then the radio button, its list
    // button and the message expected.
    QTest::newRow("clients") << "ENDECLIE"
                             << "rbtLCliente"
                             << "sbtCliente"
                             << "Cliente deve ser informado.";
}

// A lookup with no rows: its message once, the focus on "Lista", no dialog, the selection kept.
void TestChecks::emptyLookupIsRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, radio);
    QFETCH(QString, button);
    QFETCH(QString, message);
    const auto db = dbtest::smallDemoDatabase(QStringLiteral("sqlite"), 2);
    // Empties the table before the screen opens, so the lookup runs without an error and finds
    // nothing.
    dbtest::run(db->url(), { QStringLiteral("DELETE FROM %1").arg(table) });
    QVERIFY(open(db->url()));
    fillValidInputs();
    // Both selections get a known value, so that a lookup clearing or replacing either one would
    // show.
    ListaTipoEven = ListaCliente = QStringLiteral("'antes'");
    // Choosing "Lista" enables the list button that is clicked below.
    click(radio.toLatin1().constData());
    // Takes the focus away from the radio button, so that finding it there again is the work of
    // the refusal.
    widget<vcl::TMaskEdit>("medCdFilial")->SetFocus();
    click(button.toLatin1().constData());
    QCOMPARE(dialogs().messages(), QStringList { message });
    // The message itself counts as one shown dialog, so a size of 1 means that no lookup opened.
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(focusName(), radio);
    QCOMPARE(ListaTipoEven, QStringLiteral("'antes'"));
    QCOMPARE(ListaCliente, QStringLiteral("'antes'"));
    // Closes the screen and deletes the module while the database they use still exists.
    m_screen.close();
    delete dtmDBGeral;
}

// The selection outlives the screen: a new instance finds it and the client check passes.
void TestChecks::selectionSurvivesCloseAndReopen()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    click("rbtLCliente");
    // One answer with a single pick, the fourth row counted from 0.
    dialogs().pickAnswers = { { 3 } };
    click("sbtCliente");
    // Kept as a copy, since the global is what the reopened screen is compared against.
    const QString picked = ListaCliente;
    QVERIFY(!picked.isEmpty());
    // Becomes null when the form is destroyed, which tells a real deletion from mere hiding.
    QPointer<TfrmConsOrca> closed(m_screen.form());
    m_screen.form()->Close();
    // Waits with events running, because the form need not be gone when Close() returns.
    QTRY_VERIFY(!closed);

    QVERIFY(m_screen.show());
    QCOMPARE(ListaCliente, picked);
    fillValidInputs();
    click("rbtLCliente");
    dialogs().clear();
    click("sbtPreview");
    QCOMPARE(dialogs().messages().size(), 1);
    // Reaching the base action means that the client check accepted the selection made on the
    // earlier instance.
    QVERIFY2(dialogs().messages().constFirst().contains(QStringLiteral("QBV273")),
        qPrintable(dialogs().messages().constFirst()));
}

// The branch picked in the search: its code, then its name; the next keystroke clears the name.
void TestChecks::branchSearchWritesCodeThenName()
{
    QVERIFY(open(dbtest::demoDatabase(QStringLiteral("sqlite")).url()));
    // Picks the fifth row, counted from 0, which is the branch 0005 expected below.
    dialogs().pickAnswers = { { 4 } };
    click("btnFilial");
    QCOMPARE(widget<vcl::TMaskEdit>("medCdFilial")->Text(), QStringLiteral("0005"));
    // A change of the code blanks the name, so a name still present shows that it was written
    // after the code.
    QVERIFY(widget<vcl::TEdit>("edtNmFilial")->Text().endsWith(QStringLiteral(" 5")));
    QCOMPARE(focusName(), QStringLiteral("medCdFilial"));
    // End first, so that Backspace changes one character as a person's keystroke would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QVERIFY(widget<vcl::TEdit>("edtNmFilial")->Text().isEmpty());
}

QTEST_MAIN(TestChecks)
#include "tst_checks.moc"
