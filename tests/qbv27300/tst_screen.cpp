// The quote inquiry screen as the host creates it: its components, their state, typing and Tab
// as a person would, and its message catalogue.
#include "DbFixture.h"
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

namespace {

// What leaving a control shows: its exit events and the focus-out events it receives.
class ExitWatch : public QObject
{
public:
    // Takes the control's OnExit slot for itself, so a handler the screen had set there does not
    // run while the watch lives. The destructor empties the slot and does not put the earlier
    // handler back, so a test that depends on that handler cannot use a watch on the same control.
    explicit ExitWatch(vcl::TControl *control)
        : m_control(control)
        , m_widget(control->Widget())
    {
        control->OnExit = [this](QObject *) { ++exits; };
        m_widget->installEventFilter(this);
    }
    // The watch can outlive its control: iniProcRestoresMinimisedScreen closes the screen while
    // its watch is still in scope. m_control is a plain pointer and cannot tell, so the QPointer
    // to the widget decides whether the control may still be touched. The event filter needs no
    // removal, as Qt drops it when either object is destroyed.
    ~ExitWatch() override
    {
        if (m_widget)
            m_control->OnExit = nullptr;
    }
    // Counted by the OnExit handler: the exits as the form's own code would learn of them.
    int exits = 0;
    // Counted from Qt's events. It also catches a focus that leaves and comes straight back, which
    // a look at the focus widget afterwards would miss.
    int focusOuts = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++focusOuts;
        // False passes the event on to the widget: the watch counts and must not change how the
        // focus behaves.
        return false;
    }

private:
    // Valid just as long as m_widget is not null.
    vcl::TControl *m_control;
    QPointer<QWidget> m_widget;
};

// A point of the widget that no child covers: a click there is a click on the widget itself.
QPoint bareSpot(const QWidget *widget)
{
    // Probes every third pixel from the bottom row upwards, each row from left to right. For a box
    // of 154 by 79 the first probe is (3, 76), under and left of the children placed in
    // grbOrcamento.
    for (int y = widget->height() - 3; y > 0; y -= 3) {
        for (int x = 3; x < widget->width(); x += 3) {
            if (!widget->childAt(x, y))
                return { x, y };
        }
    }
    // No bare point was found. A hit has x of at least 3, so the null point cannot be mistaken for
    // one, and the caller tests it with isNull().
    return {};
}

// A branch the demo database holds, so that the code's exit check lets the focus move on.
void typeKnownBranch(TfrmConsOrca *form)
{
    // SetText puts the code in without key events and without moving the focus, so a test may call
    // this wherever the focus stands.
    qobject_cast<vcl::TMaskEdit *>(form->FindComponent(QStringLiteral("medCdFilial")))->SetText(QStringLiteral("0001"));
}

} // namespace

// Runs every check on a freshly opened screen, while the platform, the MDI area, the scripted
// dialogs and the database connection are set up once and shared. The tests reach components by
// name and mostly through their properties, so a misspelt name shows up at run time and not when
// compiling.
class TestScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the first test and cleanupTestCase() once after the last.
    void initTestCase();
    void cleanupTestCase();
    // Runs before each test, and before each data row of one, with cleanup() after it. No row sees
    // text, focus or check marks left by another.
    void init();
    void cleanup();

    // QtTest pairs the slots by name: the one ending in _data fills the table, then the other runs
    // once per row and reads its columns with QFETCH. Column names and types must agree between
    // the two.
    void createdState_data();
    void createdState();
    void fontsAndColours_data();
    void fontsAndColours();
    void inheritedSettings();
    void searchAndDateSettings();
    void glyphs_data();
    void glyphs();
    void typing_data();
    void typing();
    void pasteIntoTheBranchCode_data();
    void pasteIntoTheBranchCode();
    void nameBoxTakesNoFocus();
    void tabOrder();
    void tabReachesCheckedRadioButton();
    void radioPairsAreExclusive();
    void catalogue_data();
    void catalogue();
    void opensOnTheBranchCode();
    void clickOnWhatTakesNoFocus_data();
    void clickOnWhatTakesNoFocus();
    void clickActivatesAnInactiveScreen();
    void tabNeverStopsOnTheForm();
    void clickInMaskEdit_data();
    void clickInMaskEdit();
    void keyboardEntrySelectsTheText_data();
    void keyboardEntrySelectsTheText();
    void twoDigitYearShownInFull();
    void iniProcRestoresMinimisedScreen();
    void deletedScreenLeavesNoInstance_data();
    void deletedScreenLeavesNoInstance();
    void dateTextThroughBasePointers_data();
    void dateTextThroughBasePointers();
    void calendarButtonWritesThePick_data();
    void calendarButtonWritesThePick();
    void disabledControlsLookDisabled_data();
    void disabledControlsLookDisabled();

private:
    // The default type serves the tests that read properties by name. Those that call a class's
    // own methods, such as Checked() or EditText(), name that class.
    template <class T = QWidget> T *widget(const char *name) const { return m_screen.component<T>(name); }
    // Holds the form under test; init() opens it and cleanup() closes it.
    ScreenFixture m_screen;
    // The parent of every screen here, and of the second sub-window that
    // clickActivatesAnInactiveScreen adds.
    QMdiArea m_area;
    // Created in initTestCase(), after the platform is set up, and not together with the test
    // object. Its uses read (*m_dialogs)->x because Scope has an arrow operator of its own that
    // leads on to the recorded dialogs.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

void TestScreen::initTestCase()
{
    // Comes before anything that builds a window or opens the database; the order of the steps in
    // this function matters.
    initHostPlatform();
    // The screen lives in an MDI area, as in the host's main window.
    vcl::Application->SetMdiArea(&m_area);
    m_area.resize(900, 600);
    m_area.show();
    // In place before the first screen opens, so that a message or a calendar is recorded and
    // answered by the script and does not wait for a person.
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
    // One SQLite demo database serves the whole run. It holds the branch 0001 that
    // typeKnownBranch() relies on.
    host::TdtmDBGeral::open(dbtest::demoDatabase(QStringLiteral("sqlite")).url());
}

void TestScreen::cleanupTestCase()
{
    // The data module goes first, because it works on the demo database that the next line
    // releases.
    delete host::dtmDBGeral;
    dbtest::releaseDemoDatabases();
}

void TestScreen::init()
{
    // A failure here makes QtTest skip the test function, so no test goes on to look up components
    // on a screen that did not open.
    QVERIFY(m_screen.show());
}

void TestScreen::cleanup()
{
    // The screen closes before the records are cleared, so a message brought up by closing is
    // dropped as well. The dialogs are shared by all tests: a leftover entry would break
    // calendarButtonWritesThePick, which expects exactly one, and a leftover date would answer
    // somebody else's calendar.
    m_screen.close();
    (*m_dialogs)->clear();
    (*m_dialogs)->dateAnswers.clear();
}

void TestScreen::createdState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    // Relative to the parent named in the row, not to the form.
    QTest::addColumn<QRect>("geometry");
    // Below zero the order is not compared, as for labels and the flat buttons.
    QTest::addColumn<int>("tabOrder");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("checked"); // -1: not a check control

    // The component's name doubles as the row's tag, so a failure names the control. Captions go
    // through fromUtf8 because some hold accented letters; the names are plain ASCII. Most
    // controls are enabled and carry no check mark, hence the two defaults.
    auto row = [](const char *name, const char *cls, const char *parent, const char *caption, QRect g, int tab,
                   bool enabled = true, int checked = -1) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << QString::fromLatin1(parent)
                            << QString::fromUtf8(caption) << g << tab << enabled << checked;
    };
    row("lblFilial", "TLabel", "grbDadosRel", "Filial", { 6, 51, 30, 13 }, -1);
    row("medCdFilial", "TMaskEdit", "grbDadosRel", "", { 40, 48, 40, 21 }, 1);
    row("btnFilial", "TBtnPesquisa", "grbDadosRel", "", { 83, 48, 21, 21 }, -1);
    // Has a tab order of 8 but is disabled, so the tabOrder test does not meet it on the way
    // round.
    row("edtNmFilial", "TEdit", "grbDadosRel", "", { 107, 48, 208, 21 }, 8, false);
    row("grbOrcamento", "TGroupBox", "grbDadosRel", "Nr. Orçamento", { 6, 70, 154, 79 }, 2);
    row("grbDtEvento", "TGroupBox", "grbDadosRel", "Data do Evento", { 162, 70, 154, 79 }, 3);
    row("grbEvento", "TGroupBox", "grbDadosRel", "Tipo de Evento", { 7, 149, 154, 79 }, 4);
    row("grbCliente", "TGroupBox", "grbDadosRel", "Cliente", { 162, 149, 154, 79 }, 5);
    row("grbSituacao", "TGroupBox", "grbDadosRel", "Situação", { 6, 230, 309, 108 }, 6);
    row("Label3", "TLabel", "grbOrcamento", "de", { 6, 26, 36, 13 }, -1);
    row("Label4", "TLabel", "grbOrcamento", "até", { 6, 51, 36, 13 }, -1);
    row("medDeIntervalo", "TMaskEdit", "grbOrcamento", "", { 45, 23, 100, 21 }, 0);
    row("medAteIntervalo", "TMaskEdit", "grbOrcamento", "", { 45, 48, 100, 21 }, 1);
    row("Label1", "TLabel", "grbDtEvento", "de", { 6, 26, 36, 13 }, -1);
    row("Label2", "TLabel", "grbDtEvento", "até", { 6, 51, 36, 13 }, -1);
    row("depDeEvento", "TDateEditPlus", "grbDtEvento", "", { 36, 23, 100, 21 }, 0);
    row("depAteEvento", "TDateEditPlus", "grbDtEvento", "", { 36, 48, 100, 21 }, 1);
    // In both radio pairs the first button starts checked, and the list button beside the second
    // starts disabled: the rows for sbtTipoEven and sbtCliente belong to this state.
    row("rbtTTipoEven", "TRadioButton", "grbEvento", "Todos", { 6, 21, 67, 17 }, 0, true, 1);
    row("rbtLTipoEven", "TRadioButton", "grbEvento", "Lista", { 6, 48, 51, 17 }, 1, true, 0);
    row("sbtTipoEven", "TButtonFlat", "grbEvento", "", { 101, 45, 21, 21 }, -1, false);
    row("rbtTCliente", "TRadioButton", "grbCliente", "Todos", { 6, 21, 67, 17 }, 0, true, 1);
    row("rbtLCliente", "TRadioButton", "grbCliente", "Lista", { 6, 48, 60, 17 }, 1, true, 0);
    row("sbtCliente", "TButtonFlat", "grbCliente", "", { 101, 45, 21, 21 }, -1, false);
    // The one status box that starts checked; the seven after it start clear.
    row("chbPendente", "TCheckBox", "grbSituacao", "Pendente", { 6, 18, 117, 17 }, 0, true, 1);
    row("chbAprovado", "TCheckBox", "grbSituacao", "Aprovado", { 166, 18, 117, 17 }, 1, true, 0);
    row("chbFechado", "TCheckBox", "grbSituacao", "Fechado", { 7, 42, 117, 17 }, 2, true, 0);
    row("chbProducao", "TCheckBox", "grbSituacao", "Exec. Produção", { 166, 42, 113, 17 }, 3, true, 0);
    row("chbMateriais", "TCheckBox", "grbSituacao", "Exec. Materiais", { 6, 64, 115, 17 }, 4, true, 0);
    row("chbTotalmente", "TCheckBox", "grbSituacao", "Exec. Totalmente", { 166, 64, 119, 17 }, 5, true, 0);
    row("chbEncerrado", "TCheckBox", "grbSituacao", "Encerrado", { 7, 88, 86, 17 }, 6, true, 0);
    row("chbCancelado", "TCheckBox", "grbSituacao", "Cancelado", { 166, 88, 93, 17 }, 7, true, 0);
}

void TestScreen::createdState()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(int, tabOrder);
    QFETCH(bool, enabled);
    QFETCH(int, checked);

    QObject *c = m_screen.form()->FindComponent(name);
    QVERIFY2(c, qPrintable(name));
    // The meta-object gives the name with its namespace. Taking the part after the last "::" turns
    // vcl::TLabel into TLabel, so the table need not say which namespace a class lives in.
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()).section(QLatin1String("::"), -1), className);
    auto *w = qobject_cast<QWidget *>(c);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // The position is read twice, from the component's own properties here and from the Qt widget
    // below. The two must agree, or code that moves a control by its properties would work from
    // other numbers than the ones on screen.
    QCOMPARE(QRect(c->property("Left").toInt(), c->property("Top").toInt(), c->property("Width").toInt(),
                 c->property("Height").toInt()),
        geometry);
    QCOMPARE(w->geometry(), geometry);
    // Not every class has a caption. The check that follows keeps a row from naming a caption that
    // would then silently go uncompared.
    const bool hasCaption = c->metaObject()->indexOfProperty("Caption") >= 0;
    QVERIFY2(hasCaption || caption.isEmpty(), "a caption was expected");
    if (hasCaption)
        QCOMPARE(c->property("Caption").toString(), caption);
    if (tabOrder >= 0)
        QCOMPARE(c->property("TabOrder").toInt(), tabOrder);
    QCOMPARE(c->property("Enabled").toBool(), enabled);
    // isEnabled() also takes the parents into account, so a row with true proves that the boxes
    // around the control are enabled too.
    QCOMPARE(w->isEnabled(), enabled);
    if (checked >= 0)
        QCOMPARE(c->property("Checked").toBool(), bool(checked));
    // Applies just to classes with a Text property; the others have nothing to start empty.
    if (c->metaObject()->indexOfProperty("Text") >= 0)
        QVERIFY2(c->property("Text").toString().isEmpty(), "inputs start empty");
    // True only if the parents are visible as well, up to the window: the control is really on
    // show.
    QVERIFY(w->isVisible());
}

void TestScreen::fontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    // Kept as int because the component's Color property is read back as a number; the VCL colour
    // constants are cast to match.
    QTest::addColumn<int>("color");
    QTest::newRow("lblFilial") << "lblFilial" << true << int(vcl::clBtnFace);
    QTest::newRow("grbOrcamento") << "grbOrcamento" << true << int(vcl::clBtnFace);
    // The rows that follow their box have bold text without asking for it, while the edits inside
    // the same boxes are regular. A change in how fonts pass from parent to child shows up in one
    // group or the other.
    QTest::newRow("Label3 follows its box") << "Label3" << true << int(vcl::clBtnFace);
    QTest::newRow("rbtTCliente follows its box") << "rbtTCliente" << true << int(vcl::clBtnFace);
    QTest::newRow("chbCancelado follows its box") << "chbCancelado" << true << int(vcl::clBtnFace);
    QTest::newRow("rbtLTipoEven own bold") << "rbtLTipoEven" << true << int(vcl::clBtnFace);
    QTest::newRow("medDeIntervalo regular") << "medDeIntervalo" << false << int(vcl::clWindow);
    QTest::newRow("depAteEvento regular") << "depAteEvento" << false << int(vcl::clInfoBk);
    QTest::newRow("medCdFilial required") << "medCdFilial" << false << int(vcl::clInfoBk);
    QTest::newRow("edtNmFilial display") << "edtNmFilial" << false << int(vcl::clBtnFace);
}

void TestScreen::fontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(int, color);
    QWidget *w = widget(qPrintable(name));
    QCOMPARE(w->font().bold(), bold);
    // The same for every row, so it is not a column. It is a size in pixels, which does not vary
    // with the screen's resolution as points would.
    QCOMPARE(w->font().pixelSize(), 11);
    QCOMPARE(w->property("Color").toInt(), color);
    // The property says what was asked for, the palette what gets painted. The info background is
    // the colour for which both are compared.
    if (color == int(vcl::clInfoBk))
        QCOMPARE(w->palette().color(QPalette::Base), vcl::toQColor(vcl::clInfoBk));
}

void TestScreen::inheritedSettings()
{
    QCOMPARE(m_screen.form()->objectName(), QStringLiteral("frmConsOrca"));
    QCOMPARE(m_screen.form()->Caption(), QStringLiteral("Consulta Orçamento"));
    QCOMPARE(m_screen.form()->size(), QSize(321, 370));
    QCOMPARE(m_screen.form()->property("FormStyle").value<vcl::TFormStyle>(), vcl::TFormEnums::fsMDIChild);
    QCOMPARE(m_screen.form()->property("BorderStyle").value<vcl::TFormBorderStyle>(), vcl::TFormEnums::bsSingle);
    // The position properties keep these values although the form sits inside an MDI sub-window.
    QCOMPARE(m_screen.form()->property("Left").toInt(), 396);
    QCOMPARE(m_screen.form()->property("Top").toInt(), 185);
    QCOMPARE(m_screen.form()->minimumSize(), m_screen.form()->maximumSize()); // the user cannot resize it

    QCOMPARE(widget("lblCodTela")->property("Caption").toString(), QStringLiteral("QBV27300"));
    QCOMPARE(widget("lblCodTela")->width(), 53);
    QCOMPARE(widget("lblCodRel")->property("Caption").toString(), QStringLiteral("QBV273"));
    QCOMPARE(widget("lblCodRel")->width(), 41);
    QCOMPARE(widget("lblCodRel")->parentWidget()->objectName(), QStringLiteral("panMenu"));
    QCOMPARE(widget("grbDadosRel")->size(), QSize(321, 343));
    QCOMPARE(widget("bvlSeparator")->width(), 317);
    QCOMPARE(widget("panRelat")->width(), 317);
    QCOMPARE(widget("cbbReportNames")->width(), 250);
    QCOMPARE(widget("panMenu")->width(), 321);
    // The button's name is the failure message, since a loop has no row tag to tell which one went
    // wrong.
    for (const char *button : { "sbtPreview", "sbtPrint", "sbtSalvarComo", "sbtReportEdit", "sbtConfigImpr" })
        QVERIFY2(widget(button)->parentWidget() == widget("panMenu"), button);

    // The label's focus control is the branch code: its accelerator lands there.
    QCOMPARE(qvariant_cast<QWidget *>(widget("lblFilial")->property("FocusControl")), widget("medCdFilial"));
    // A VCL mask: ">" turns letters to upper case and each "a" takes an optional letter or digit.
    // Four of them give the length of 4 on the next line, and the typing rows show the effect:
    // "ab1" becomes "AB1".
    QCOMPARE(widget("medCdFilial")->property("EditMask").toString(), QStringLiteral(">aaaa;0; "));
    QCOMPARE(widget("medCdFilial")->property("MaxLength").toInt(), 4);
    // Without a mask any character is accepted, and the length alone limits the quote numbers.
    QCOMPARE(widget("medDeIntervalo")->property("EditMask").toString(), QString());
    QCOMPARE(widget("medAteIntervalo")->property("MaxLength").toInt(), 10);

    // Opening the screen must leave the queries closed.
    for (const char *name : { "qryTipoEvento", "qryVdFilial", "qryFilial", "qryCliente" })
        QVERIFY2(!m_screen.component<QObject>(name)->property("Active").toBool(), name);
}

void TestScreen::searchAndDateSettings()
{
    QWidget *btn = widget("btnFilial");
    // Object-valued properties come back as pointers inside a QVariant, hence the cast before the
    // comparison.
    QCOMPARE(qvariant_cast<QWidget *>(btn->property("Associate")), widget("medCdFilial"));
    QCOMPARE(btn->property("Title").toString(), QStringLiteral("Filial"));
    QCOMPARE(qvariant_cast<QObject *>(btn->property("DataSource")),
        m_screen.form()->FindComponent(QStringLiteral("dtsFilial")));
    // Needed besides the comparison above, which would also pass if the property and the lookup
    // were both null.
    QVERIFY(m_screen.form()->FindComponent(QStringLiteral("dtsFilial")));
    QCOMPARE(btn->property("EmptyError").toString(), QStringLiteral("Não há filial cadastrada."));
    QCOMPARE(btn->property("Hint").toString(), QStringLiteral("Pesquisar"));
    // The hint must not depend on the parent's setting: with this false, the button's own ShowHint
    // counts. The tooltip two checks down is what Qt finally shows.
    QCOMPARE(btn->property("ParentShowHint").toBool(), false);
    QCOMPARE(btn->property("ShowHint").toBool(), true); // the search button's default
    QCOMPARE(btn->toolTip(), QStringLiteral("Pesquisar"));
    // With this policy a click leaves the focus in the branch code and so does not set off its
    // exit check; clickOnWhatTakesNoFocus tries it with a real click.
    QCOMPARE(btn->focusPolicy(), Qt::NoFocus);
    for (const char *name : { "sbtTipoEven", "sbtCliente" }) {
        QWidget *list = widget(name);
        QCOMPARE(list->property("Hint").toString(), QStringLiteral("Pesquisar"));
        QCOMPARE(list->property("ShowHint").toBool(), true);
        QCOMPARE(list->property("ParentShowHint").toBool(), false);
        QCOMPARE(list->property("Flat").toBool(), true);
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
    }
    // The order counts as much as the words: the list starts on Sunday.
    const QStringList weekdays { QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
        QStringLiteral("Quarta"), QStringLiteral("Quinta"), QStringLiteral("Sexta"), QStringLiteral("Sábado") };
    for (const char *name : { "depDeEvento", "depAteEvento" }) {
        auto *edit = widget<host::TDateEditPlus>(name);
        QCOMPARE(edit->ValidDateColor(), vcl::clBlue);
        QCOMPARE(edit->NomeSemana()->Strings(), weekdays);
        QCOMPARE(edit->SaveTime(), false);
        // An untouched date edit reads as an empty string, not as the separators and blanks of its
        // mask.
        QCOMPARE(edit->Text(), QString());
    }
}

void TestScreen::glyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    // The size of the whole picture. A glyph of 32 by 16 with two images is two squares of 16 side
    // by side.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bitsPerPixel");
    // Compared for glyphs only. The ButtonBitmap rows carry a 1 that the test does not read.
    QTest::addColumn<int>("images");
    QTest::newRow("sbtTipoEven") << "sbtTipoEven"
                                 << "Glyph" << QSize(32, 16) << 8 << 2;
    QTest::newRow("sbtCliente") << "sbtCliente"
                                << "Glyph" << QSize(32, 16) << 8 << 2;
    QTest::newRow("btnFilial") << "btnFilial"
                               << "Glyph" << QSize(32, 16) << 16 << 2;
    QTest::newRow("depDeEvento") << "depDeEvento"
                                 << "ButtonBitmap" << QSize(16, 16) << 16 << 1;
    QTest::newRow("depAteEvento") << "depAteEvento"
                                  << "ButtonBitmap" << QSize(16, 16) << 16 << 1;
}

void TestScreen::glyphs()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QSize, size);
    QFETCH(int, bitsPerPixel);
    QFETCH(int, images);
    QObject *c = m_screen.component<QObject>(qPrintable(name));
    auto *bitmap = qvariant_cast<vcl::TBitmap *>(c->property(qPrintable(property)));
    // Stops the test before the picture is used; an empty bitmap would have no header to read
    // below.
    QVERIFY(bitmap && !bitmap->Empty());
    QCOMPARE(bitmap->Image().size(), size);
    // The data is a complete BMP file with its headers, not bare pixels.
    const QByteArray bmp = bitmap->Data();
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // The BMP header stores the bits per pixel as two bytes at offset 28, low byte first. The
    // bytes 16 and 0 give 16 | (0 << 8) = 16. The casts to quint8 keep a byte above 127 from
    // turning negative where char is signed.
    QCOMPARE(int(quint8(bmp[28])) | int(quint8(bmp[29])) << 8, bitsPerPixel);
    if (property == QLatin1String("Glyph"))
        QCOMPARE(c->property("NumGlyphs").toInt(), images);
    // The two list buttons carry the same picture, byte for byte. Comparing them once, in this
    // row, is enough.
    if (name == QLatin1String("sbtCliente")) {
        auto *other = qvariant_cast<vcl::TBitmap *>(widget("sbtTipoEven")->property("Glyph"));
        QCOMPARE(bitmap->Data(), other->Data());
    }
}

void TestScreen::typing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters upper case") << "medCdFilial"
                                        << "ab1"
                                        << "AB1";
    // The fifth character finds no place left: the text stays as it was and the last character is
    // not replaced.
    QTest::newRow("fifth refused") << "medCdFilial"
                                   << "ab12c"
                                   << "AB12";
    // A refused key neither leaves a gap nor moves the caret, so the 1 lands right after the A.
    // The blank and the symbols in the next rows behave alike.
    QTest::newRow("hyphen refused") << "medCdFilial"
                                    << "a-1"
                                    << "A1";
    QTest::newRow("blank refused") << "medCdFilial"
                                   << "a 1"
                                   << "A1";
    QTest::newRow("symbols refused") << "medCdFilial"
                                     << "1.2/"
                                     << "12";
    // The same hyphen and blank that the branch code refuses are kept here, and letters stay in
    // lower case.
    QTest::newRow("quote any characters") << "medDeIntervalo"
                                          << "ab-1 x"
                                          << "ab-1 x";
    QTest::newRow("quote eleventh refused") << "medAteIntervalo"
                                            << "12345678901"
                                            << "1234567890";
}

void TestScreen::typing()
{
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QWidget *edit = widget(qPrintable(name));
    // Taking the focus from the branch code needs a valid code in it. The rows that type into the
    // branch code itself must find it empty, or the keys would meet text already there.
    if (name != QLatin1StringView("medCdFilial"))
        typeKnownBranch(m_screen.form());
    edit->setFocus();
    // Polls for a while instead of checking once, since the window system may deliver the focus a
    // little later. Keys sent before that would test a control the user is not in.
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->property("Text").toString(), shown);
}

void TestScreen::pasteIntoTheBranchCode_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // Blanks at the ends are dropped before the length is judged: " 0001" has five characters but
    // leaves four. The line end in the next row goes the same way, and the letter is turned to
    // upper case as in typing.
    QTest::newRow("a blank before") << " 0001"
                                    << "0001";
    QTest::newRow("a line end after, as copied from a sheet") << "1a\n"
                                                              << "1A";
    // Unlike typing, where a refused key is skipped and the rest stands, a paste is taken whole or
    // not at all: "00 1" does not become "001".
    QTest::newRow("a blank inside: refused whole") << "00 1"
                                                   << "";
    QTest::newRow("too long: refused whole, not cut") << "00012"
                                                      << "";
}

void TestScreen::pasteIntoTheBranchCode()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    auto *code = widget<vcl::TMaskEdit>("medCdFilial");
    code->setFocus();
    QTRY_VERIFY(code->hasFocus());
    // This is the clipboard of the whole application, and the text stays on it afterwards; a test
    // that pastes must set its own first.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(code->Text(), shown);
}

void TestScreen::nameBoxTakesNoFocus()
{
    QWidget *name = widget("edtNmFilial");
    QWidget *code = widget("medCdFilial");
    code->setFocus();
    QTRY_VERIFY(code->hasFocus());
    QTest::mouseClick(name, Qt::LeftButton);
    // The keys are sent straight to the box although the focus is elsewhere, so both ways in are
    // tried: the click and the keyboard.
    QTest::keyClicks(name, QStringLiteral("xyz"));
    QVERIFY(!name->hasFocus());
    QCOMPARE(name->property("Text").toString(), QString());
}

void TestScreen::tabOrder()
{
    // The order follows from the TabOrder numbers at two levels: the boxes rank among themselves,
    // then the controls inside each. A radio pair is one stop, at its checked button, so
    // rbtLTipoEven and rbtLCliente are missing; so is edtNmFilial, which is disabled.
    const QStringList expected { QStringLiteral("medCdFilial"), QStringLiteral("medDeIntervalo"),
        QStringLiteral("medAteIntervalo"), QStringLiteral("depDeEvento"), QStringLiteral("depAteEvento"),
        QStringLiteral("rbtTTipoEven"), QStringLiteral("rbtTCliente"), QStringLiteral("chbPendente"),
        QStringLiteral("chbAprovado"), QStringLiteral("chbFechado"), QStringLiteral("chbProducao"),
        QStringLiteral("chbMateriais"), QStringLiteral("chbTotalmente"), QStringLiteral("chbEncerrado"),
        QStringLiteral("chbCancelado") };
    typeKnownBranch(m_screen.form());
    QWidget *first = widget("medCdFilial");
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QStringList visited { first->objectName() };
    // Starts at 1 because the first control is already in the list and needs no Tab to reach it.
    for (int i = 1; i < expected.size(); ++i) {
        // Each Tab goes to whatever holds the focus at that moment. Should one control refuse to
        // let go, its name repeats in the list and the final comparison shows where the walk
        // stuck.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << vcl::TControl::of(QApplication::focusWidget())->Name();
    }
    QCOMPARE(visited, expected);
}

void TestScreen::tabReachesCheckedRadioButton()
{
    auto *lista = widget<vcl::TRadioButton>("rbtLTipoEven");
    // Aims near the left edge, at half the height, where the round mark is: for a height of 17
    // that is the point (5, 8).
    QTest::mouseClick(lista, Qt::LeftButton, {}, QPoint(5, lista->height() / 2));
    QVERIFY(lista->Checked());
    typeKnownBranch(m_screen.form());
    QWidget *last = widget("depAteEvento");
    last->setFocus();
    QTRY_VERIFY(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Tab);
    // The button checked by the click receives the focus, though rbtTTipoEven comes first in the
    // tab order. The stop moves with the check mark.
    QCOMPARE(QApplication::focusWidget(), lista);
}

void TestScreen::radioPairsAreExclusive()
{
    auto *todos = widget<vcl::TRadioButton>("rbtTCliente");
    auto *lista = widget<vcl::TRadioButton>("rbtLCliente");
    // Tried in both directions: checking either button by code must clear its partner, with no
    // mouse or keyboard involved.
    lista->SetChecked(true);
    QVERIFY(!todos->Checked());
    todos->SetChecked(true);
    QVERIFY(!lista->Checked());
    // The other group is a pair of its own.
    QVERIFY(widget<vcl::TRadioButton>("rbtTTipoEven")->Checked());
}

void TestScreen::catalogue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // This key is the beginning of the next one, CLIENTE, and the two texts differ, so a lookup
    // has to match the whole key. Even and EVENTO are a similar pair.
    QTest::newRow("CLIE") << "CLIE"
                          << "Cliente deve ser informado.";
    QTest::newRow("CLIENTE") << "CLIENTE"
                             << "Cliente";
    QTest::newRow("Even") << "Even"
                          << "Tipo de evento deve ser informado.";
    QTest::newRow("EVENTO") << "EVENTO"
                            << "Tipo de Evento";
    QTest::newRow("DtIni>DtFin") << "DtIni>DtFin"
                                 << "Data inicial do evento deve ser menor ou igual a data final.";
    QTest::newRow("Dt<0") << "Dt<0"
                          << "A data deve ser maior que 30/12/1899.";
    // The text ends in a blank, easily lost by an editor or by trimming on load. The length of 42
    // checked in catalogue() counts it; without the blank it would be 41.
    QTest::newRow("Nivel_Subt keeps its blank") << "Nivel_Subt"
                                                << "Nível p/ totalização deve estar entre 1 e ";
    QTest::newRow("Arq_Rel_Err placeholders as stored")
        << "Arq_Rel_Err"
        << "O arquivo contendo a definição do relatório de código '%s' não foi encontrado no diretório '%s'.";
    QTest::newRow("FILI_N_CAD") << "FILI_N_CAD"
                                << "Filial não cadastrada.";
    QTest::newRow("SITU_N_INF") << "SITU_N_INF"
                                << "Informe a situação do orçamento.";
}

void TestScreen::catalogue()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    auto *catalogue = m_screen.component<host::TMessages>("msgPadrao");
    // The rows above cover ten of the sixteen messages. The count notices one that is added or
    // lost among the others.
    QCOMPARE(catalogue->Messages()->Count(), 16);
    QCOMPARE(catalogue->Msg(key), text);
    if (key == QLatin1String("Nivel_Subt"))
        QCOMPARE(catalogue->Msg(key).size(), 42);
    auto *second = m_screen.component<host::TMessages>("msgMensagens");
    // The second catalogue exists but is empty; looking it up here also proves that the component
    // is there.
    QCOMPARE(second->Messages()->Count(), 0);
}

void TestScreen::opensOnTheBranchCode()
{
    // init() opened the screen as the host does: typing goes to the branch code straight away.
    QCOMPARE(QApplication::focusWidget(), widget("medCdFilial"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QCOMPARE(widget("medCdFilial")->property("Text").toString(), QStringLiteral("AB"));
}

void TestScreen::clickOnWhatTakesNoFocus_data()
{
    // The names starting with "#" are not components: the test works out a point on the
    // sub-window's frame for them.
    QTest::addColumn<QString>("target"); // a component, or the sub-window's title bar or border
    QTest::addColumn<bool>("takesFocus");
    QTest::newRow("label") << "lblFilial" << false;
    QTest::newRow("search button") << "btnFilial" << false;
    QTest::newRow("disabled name box") << "edtNmFilial" << false;
    QTest::newRow("event type list button") << "sbtTipoEven" << false;
    QTest::newRow("client list button") << "sbtCliente" << false;
    QTest::newRow("preview button") << "sbtPreview" << false;
    QTest::newRow("printer setup button") << "sbtConfigImpr" << false;
    QTest::newRow("group box") << "grbOrcamento" << false;
    QTest::newRow("outer group box") << "grbDadosRel" << false;
    QTest::newRow("button panel") << "panMenu" << false;
    QTest::newRow("screen code label") << "lblCodTela" << false;
    QTest::newRow("sub-window title bar") << "#title" << false;
    QTest::newRow("sub-window border") << "#border" << false;
    // The counter-example: it shows that the click and the watch work, so that the zeros expected
    // in the other rows mean something.
    QTest::newRow("an edit takes it") << "medDeIntervalo" << true;
}

void TestScreen::clickOnWhatTakesNoFocus()
{
    QFETCH(QString, target);
    QFETCH(bool, takesFocus);
    auto *code = widget<vcl::TMaskEdit>("medCdFilial");
    code->setFocus();
    QTRY_VERIFY(code->hasFocus());
    // Set up once the focus is in, so arriving does not count. As it holds OnExit, the screen's
    // own handler stays out of the way when the last row leaves the branch code with nothing
    // typed.
    ExitWatch watch(code);

    QWidget *clicked = nullptr;
    QPoint at;
    QMdiSubWindow *frame = m_screen.form()->SubWindow();
    QVERIFY(frame);
    // The form's top left corner inside the frame. Its y is the depth of the title bar and its x
    // the width of the border, so half of each falls in the middle of them: with the form at (4,
    // 28), the title is clicked at y 14 and the border at x 2.
    const QPoint client = m_screen.form()->mapTo(frame, QPoint(0, 0));
    if (target == QLatin1String("#title")) {
        clicked = frame;
        at = QPoint(frame->width() / 2, client.y() / 2);
    } else if (target == QLatin1String("#border")) {
        clicked = frame;
        at = QPoint(client.x() / 2, frame->height() / 2);
    } else {
        clicked = widget(qPrintable(target));
        // The centre of a box or panel may lie on one of its children, which would then get the
        // click in its place.
        at = clicked->children().isEmpty() ? clicked->rect().center() : bareSpot(clicked);
    }
    QVERIFY(!at.isNull());
    QTest::mouseClick(clicked, Qt::LeftButton, {}, at);
    (*m_dialogs)->clear();
    (*m_dialogs)->dateAnswers.clear(); // an action button reports that it cannot run: not the concern here

    if (takesFocus) {
        QCOMPARE(QApplication::focusWidget(), clicked);
        // Exactly one exit: moving to another edit must report neither none nor two.
        QCOMPARE(watch.exits, 1);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), code);
    QCOMPARE(watch.exits, 0);
    // Stricter than the focus check above: it also rules out a focus that went away and was put
    // back, which would have run the exit check for nothing.
    QCOMPARE(watch.focusOuts, 0);
    QVERIFY(!m_screen.form()->hasFocus());
}

void TestScreen::clickActivatesAnInactiveScreen()
{
    QWidget *code = widget("medCdFilial");
    QTRY_VERIFY(code->hasFocus());
    auto *editor = new QLineEdit;
    // The sub-window takes the editor as its widget and owns it, so deleting the sub-window at the
    // end frees both.
    QMdiSubWindow *other = m_area.addSubWindow(editor);
    other->show();
    m_area.setActiveSubWindow(other);
    editor->setFocus();
    // The screen has truly lost the focus before the click; otherwise the click would have nothing
    // to bring back.
    QTRY_VERIFY(editor->hasFocus());

    // Even a click on a label brings the screen back, with the focus where the user left it.
    QTest::mouseClick(widget("lblFilial"), Qt::LeftButton);
    // The activation is expected at once, whereas the focus is given time to follow.
    QCOMPARE(m_area.activeSubWindow(), m_screen.form()->SubWindow());
    QTRY_COMPARE(QApplication::focusWidget(), code);
    // The area is shared by all tests, so the extra window must not remain in it for the next one.
    delete other;
}

void TestScreen::tabNeverStopsOnTheForm()
{
    // The last status box leads round to the report picker and on to the branch code; back alike.
    typeKnownBranch(m_screen.form());
    QWidget *last = widget("chbCancelado");
    last->setFocus();
    QTRY_VERIFY(last->hasFocus());
    const QStringList forward { QStringLiteral("cbbReportNames"), QStringLiteral("medCdFilial") };
    for (const QString &expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checked before the name, to tell a stop on the form itself from a stop on the wrong
        // control.
        QVERIFY(QApplication::focusWidget() != m_screen.form());
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
    // Starts where the forward walk ended, on the branch code, so the two loops cannot change
    // places.
    const QStringList backward { QStringLiteral("cbbReportNames"), QStringLiteral("chbCancelado") };
    for (const QString &expected : backward) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != m_screen.form());
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
}

void TestScreen::clickInMaskEdit_data()
{
    QTest::addColumn<QString>("text"); // what the edit holds before the click
    QTest::addColumn<int>("clickAt"); // the caret position clicked; -1: the right half of the edit
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // A click beyond the typed text must put the caret at the first open place. Were it to stay
    // where the click fell, the first digit would land in the year and not in the day.
    QTest::newRow("empty, right half") << "" << -1 << "15032026"
                                       << "15/03/2026";
    QTest::newRow("day typed, right half") << "15" << -1 << "032026"
                                           << "15/03/2026";
    // Position 1 lies between the 1 and the 5. The 6 overwrites the 5 and nothing shifts, so the
    // day becomes 16.
    QTest::newRow("inside the typed text") << "15/03/2026" << 1 << "6"
                                           << "16/03/2026";
}

void TestScreen::clickInMaskEdit()
{
    QFETCH(QString, text);
    QFETCH(int, clickAt);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    typeKnownBranch(m_screen.form());
    auto *date = widget<host::TDateEditPlus>("depDeEvento");
    date->SetText(text);
    // Three fifths of the width is in the right half but short of the calendar button at the end:
    // for 100 by 21 the point is (60, 10).
    QPoint at(date->width() * 3 / 5, date->height() / 2);
    if (clickAt >= 0) {
        // Moves right one pixel at a time until the edit reports the wanted caret position, so the
        // test does not depend on the width of the font's digits.
        for (at.rx() = 0; at.x() < date->width() && date->cursorPositionAt(at) != clickAt; ++at.rx()) { }
    }
    QVERIFY2(!date->childAt(at), "the click falls on the calendar button");
    QTest::mouseClick(date, Qt::LeftButton, {}, at);
    QVERIFY(date->hasFocus());
    QTest::keyClicks(date, keys);
    // EditText is what the edit shows, separators and open places included.
    QCOMPARE(date->EditText(), shown);
}

void TestScreen::keyboardEntrySelectsTheText_data()
{
    QTest::addColumn<QString>("from"); // the control the keys start on, holding `typedFirst`
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<bool>("back"); // Shift+Tab
    QTest::addColumn<QString>("to"); // where the focus lands, holding `held`
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // The upper bound takes the lower one's text in the lower one's exit handler, after the focus
    // has come to it: that text is selected too.
    QTest::newRow("upper quote written on the way in") << "medDeIntervalo"
                                                       << "100" << false << "medAteIntervalo"
                                                       << ""
                                                       << "250"
                                                       << "250";
    // The branch code must hold a known branch for the focus to leave it at the start, and the
    // same text is what the single 3 then replaces.
    QTest::newRow("branch code, Shift+Tab") << "medDeIntervalo"
                                            << "" << true << "medCdFilial"
                                            << "0001"
                                            << "3"
                                            << "3";
    // Two digits replace the whole date. The month and year are open again, which shows that the
    // rest was cleared and not just the day overwritten.
    QTest::newRow("date edit, Tab") << "medAteIntervalo"
                                    << "" << false << "depDeEvento"
                                    << "01/03/2026"
                                    << "02"
                                    << "02/__/____";
}

// An edit entered by Tab or Shift+Tab has its whole text selected: typing replaces it.
void TestScreen::keyboardEntrySelectsTheText()
{
    QFETCH(QString, from);
    QFETCH(QString, typedFirst);
    QFETCH(bool, back);
    QFETCH(QString, to);
    QFETCH(QString, held);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    typeKnownBranch(m_screen.form());
    auto *target = widget<vcl::TMaskEdit>(qPrintable(to));
    // Set before the keys are sent. In the first row it is empty, and the text to be replaced
    // arrives from the lower edit's exit handler instead.
    target->SetText(held);
    QWidget *start = widget(qPrintable(from));
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // An empty string sends no keys, so the last two rows just press Tab or Shift+Tab.
    QTest::keyClicks(start, typedFirst);
    QTest::keyClick(start, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClicks(target, keys);
    // Had the text not been selected, the first row would show the 250 together with the 100
    // copied from the lower edit.
    QCOMPARE(target->EditText(), shown);
}

// 150326 is 15/03/2026: the date edit takes the year's last two digits and shows all four once
// left (in any year from 1977 to 2075, whose window holds 2026).
void TestScreen::twoDigitYearShownInFull()
{
    typeKnownBranch(m_screen.form());
    auto *date = widget<host::TDateEditPlus>("depDeEvento");
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    // Six digits and no separators: the mask supplies the slashes, so they fall into day, month
    // and the first half of the year.
    QTest::keyClicks(date, QStringLiteral("150326"));
    // Leaving the edit is what completes the year, so the checks below must come after this key.
    QTest::keyClick(date, Qt::Key_Tab);
    // A refused date would bring up a message. Any that appeared are joined into the failure text,
    // which tells why the date was not accepted.
    QVERIFY2((*m_dialogs)->messages().isEmpty(), qPrintable((*m_dialogs)->messages().join(u'|')));
    QCOMPARE(QApplication::focusWidget(), widget("depAteEvento"));
    QCOMPARE(date->EditText(), QStringLiteral("15/03/2026"));
    // Compares the date itself as well as its text: day and month must not have changed places on
    // the way.
    QCOMPARE(date->GetDate(), vcl::EncodeDate(2026, 3, 15).value());
}

void TestScreen::iniProcRestoresMinimisedScreen()
{
    // The fixture's screen stands for another window; IniProc opens the module's own instance.
    IniProc();
    // Turns null by itself when the screen is deleted, which the end of the test waits for.
    QPointer<TfrmConsOrca> screen(frmConsOrca);
    QVERIFY(screen && screen != m_screen.form());
    typeKnownBranch(screen);
    auto *interval = qobject_cast<vcl::TMaskEdit *>(screen->FindComponent(QStringLiteral("medDeIntervalo")));
    QVERIFY(interval);
    interval->setFocus();
    QTRY_VERIFY(interval->hasFocus());
    ExitWatch watch(interval);

    screen->SubWindow()->showMinimized(); // the title bar's minimise button
    QVERIFY(screen->SubWindow()->isMinimized());
    // Another window is brought to the front, so the second IniProc has two things to undo: the
    // minimised state and the lost activation.
    m_area.setActiveSubWindow(m_screen.form()->SubWindow());

    IniProc();
    // The screen already open is used again; a second instance would have lost what the user
    // typed.
    QCOMPARE(frmConsOrca, screen.data());
    QVERIFY(!screen->SubWindow()->isMinimized());
    QCOMPARE(m_area.activeSubWindow(), screen->SubWindow());
    QTRY_COMPARE(QApplication::focusWidget(), interval);
    QCOMPARE(watch.exits, 0); // minimising is no leaving of the edit

    screen->Close();
    // Closing deletes the form later, from the event loop, so this has to wait. The watch is still
    // alive here and finds its widget gone when it is destroyed.
    QTRY_VERIFY(!screen);
    QVERIFY(!ConsOrcaCriado);
}

void TestScreen::deletedScreenLeavesNoInstance_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("deleted by the host") << false;
    QTest::newRow("closed") << true;
}

void TestScreen::deletedScreenLeavesNoInstance()
{
    QFETCH(bool, closedFirst);
    IniProc();
    QPointer<TfrmConsOrca> first(frmConsOrca);
    QVERIFY(first && ConsOrcaCriado);
    if (closedFirst) {
        first->Close();
        QTRY_VERIFY(!first);
    } else {
        // Deleting the frame takes the form with it immediately, so the next check need not wait,
        // unlike the one after Close().
        delete first->Frame();
        QVERIFY(!first);
    }
    // Both ways out must reset the pointer and the flag alike. If either survived, the next
    // IniProc could take the deleted screen for an open one.
    QVERIFY(!frmConsOrca);
    QVERIFY(!ConsOrcaCriado);

    IniProc();
    QPointer<TfrmConsOrca> second(frmConsOrca);
    QVERIFY(second && ConsOrcaCriado);
    // Finding a component shows that the second screen was built in full and is not merely an
    // empty form.
    QVERIFY(second->FindComponent(QStringLiteral("depDeEvento")));
    QTRY_COMPARE(m_area.activeSubWindow(), second->SubWindow());
    // The fixture closes just its own screen, so this one is removed here.
    delete second->Frame();
    QVERIFY(!frmConsOrca);
}

void TestScreen::dateTextThroughBasePointers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // No keys at all: every way of reading must give an empty string, not the mask's separators.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("date") << "15032026"
                          << "15/03/2026";
}

// The date edit's text is the same whichever class it is read through, the stored property too.
void TestScreen::dateTextThroughBasePointers()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    typeKnownBranch(m_screen.form());
    auto *date = widget<host::TDateEditPlus>("depDeEvento");
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    QTest::keyClicks(date, typed);
    // Both pointers refer to the same object. If a class redefined Text() without it being
    // virtual, the result would depend on the pointer's type, and code written for plain edits
    // would read something else than the date edit's own code.
    const vcl::TMaskEdit *mask = date;
    const vcl::TCustomEdit *edit = date;
    QCOMPARE(date->Text(), text);
    QCOMPARE(mask->Text(), text);
    QCOMPARE(edit->Text(), text);
    QCOMPARE(date->property("Text").toString(), text);
    // Cleared through the base, it is empty through the date edit.
    static_cast<vcl::TCustomEdit *>(date)->Clear();
    QCOMPARE(date->Text(), QString());
    // The check after Clear() also goes both ways, so the text cannot be held in two places that
    // drift apart.
    QCOMPARE(mask->Text(), QString());
}

void TestScreen::calendarButtonWritesThePick_data()
{
    QTest::addColumn<QString>("before");
    // An invalid QDate stands for closing the calendar, so "no pick" needs no column of its own.
    QTest::addColumn<QDate>("answer"); // invalid: the calendar closes without a pick
    QTest::addColumn<QString>("selected"); // the day the calendar opens on
    QTest::addColumn<QString>("after");
    QTest::newRow("picked over a date") << "01/02/2026" << QDate(2026, 3, 15) << "01/02/2026"
                                        << "15/03/2026";
    QTest::newRow("picked on an empty edit") << "" << QDate(2025, 12, 31) << ""
                                             << "31/12/2025";
    QTest::newRow("closed without a pick") << "01/02/2026" << QDate() << "01/02/2026"
                                           << "01/02/2026";
}

void TestScreen::calendarButtonWritesThePick()
{
    QFETCH(QString, before);
    QFETCH(QDate, answer);
    QFETCH(QString, selected);
    QFETCH(QString, after);
    typeKnownBranch(m_screen.form());
    auto *date = widget<host::TDateEditPlus>("depDeEvento");
    date->SetText(before);
    // The calendar button is a child widget of the edit, found by its class because it is no
    // component with a name.
    auto *button = date->findChild<QToolButton *>();
    QVERIFY(button && button->isVisible());
    (*m_dialogs)->dateAnswers = { answer };
    // The scripted answer is in place before the click, as the calendar opens and is answered
    // while the click is handled; the checks below do not wait.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE((*m_dialogs)->shown.size(), 1);
    QCOMPARE((*m_dialogs)->shown.first().kind, QStringLiteral("date"));
    // The calendar must open on the date the edit holds, or on no date for an empty edit, and not
    // on the day that is then picked.
    QCOMPARE((*m_dialogs)->shown.first().text, selected);
    QCOMPARE(date->Text(), after);
}

void TestScreen::disabledControlsLookDisabled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("name box") << "edtNmFilial"
                              << "";
    // A date edit paints a valid date in its own colour, but not while disabled.
    QTest::newRow("date edit with a date") << "depDeEvento"
                                           << "15/03/2026";
}

void TestScreen::disabledControlsLookDisabled()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget *control = widget(qPrintable(name));
    // Disabled before the text is set, so that a valid date arrives while the control is off: the
    // moment its own date colour could wrongly be applied.
    control->setEnabled(false);
    if (!text.isEmpty())
        control->setProperty("Text", text);
    const QPalette own = control->palette();
    // The colour the application's style gives to disabled text in this class of widget. Taking it
    // from there keeps the test independent of the desktop theme.
    const QColor disabledText = QApplication::palette(control).color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(own.color(QPalette::Disabled, QPalette::Text), disabledText);
    // Without this the check above could pass on a palette whose disabled and active text look the
    // same, and the user would see no difference.
    QVERIFY(own.color(QPalette::Disabled, QPalette::Text) != own.color(QPalette::Active, QPalette::Text));
    // An enabled edit keeps the font colour of the definition.
    QCOMPARE(widget("medDeIntervalo")->palette().color(QPalette::Text), vcl::toQColor(vcl::clWindowText));
}

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code: the class is declared in a .cpp file, and without that code its slots would
// not link.
QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
