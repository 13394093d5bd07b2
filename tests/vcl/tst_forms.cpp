// Forms, the application object and the screen: exit events, the Tab chain, the event guard,
// the cursor, and creating a form that fails.
#include "ScriptedDialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/StdCtrls.h"

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Three edits made in code, with Tab positions that differ from their creation order.
class ThreeEdits : public vcl::TForm
{
    Q_OBJECT
public:
    explicit ThreeEdits(QWidget *parent = nullptr)
        : vcl::TForm(parent)
    {
        setObjectName(QStringLiteral("frmThree"));
        resize(300, 120);
        // By creation order the positions are 2, 0 and 1, so Tab goes from edt1 to edt2 to edt0. A
        // chain that followed creation order would fail the tests.
        const int tabOrders[] = { 2, 0, 1 };
        for (int i = 0; i < 3; ++i) {
            auto *edit = new vcl::TEdit(this);
            edit->setObjectName(QStringLiteral("edt%1").arg(i));
            edit->setGeometry(10, 10 + 30 * i, 100, 21);
            edit->SetTabOrder(tabOrders[i]);
            InsertComponent(edit);
            edits << edit;
        }
    }
    QList<vcl::TEdit *> edits;
};

// Its definition names a resource that does not exist, so creating the form fails while the
// definition is read.
class Broken : public vcl::TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/no/such/definition.dfm")
public:
    using vcl::TForm::TForm;
};

} // namespace

class TestForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabFollowsTabOrder();
    void exitOnlyBetweenControls();
    void refusingExitKeepsFocus();
    void firstShowingFocuses_data();
    void firstShowingFocuses();
    void clickOnTheFormKeepsFocus();
    void guardReportsErrorsAndSwallowsAborts();
    void cursor();
    void failedCreationLeavesNothing();

private:
    // Waits for the focus, which may arrive only after events are processed. A failure here marks
    // the test as failed but returns from this helper alone.
    void focus(QWidget *w)
    {
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
    }
    // Replaced before every test by init, so no test sees focus or handlers left by another.
    ThreeEdits *m_form = nullptr;
    // Stays in place for the whole run and records the dialogs that would otherwise wait for a
    // user.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
    QStringList m_events;
};

void TestForms::initTestCase()
{
    // Comes before initialize, so that any standard path looked up from then on is a test location
    // and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    vcl::initialize();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

void TestForms::init()
{
    vcl::Application->CreateForm(m_form);
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form->Frame()));
    // The handlers are attached once the form is active, so the focus given by its first showing
    // is not recorded.
    m_events.clear();
    for (vcl::TEdit *edit : m_form->edits) {
        edit->OnExit = [this](QObject *sender) { m_events << QStringLiteral("exit ") + sender->objectName(); };
        edit->OnEnter = [this](QObject *sender) { m_events << QStringLiteral("enter ") + sender->objectName(); };
    }
}

void TestForms::cleanup()
{
    // Every test starts with a new window and an empty dialog record, which the counts of shown
    // messages depend on.
    delete m_form->Frame();
    (*m_dialogs)->clear();
}

void TestForms::tabFollowsTabOrder()
{
    focus(m_form->edits[1]);
    QTest::keyClick(m_form->edits[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->edits[2]);
    QTest::keyClick(m_form->edits[2], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->edits[0]);
}

void TestForms::exitOnlyBetweenControls()
{
    focus(m_form->edits[1]);
    m_events.clear();
    QTest::keyClick(m_form->edits[1], Qt::Key_Tab);
    // The exit of the old control has to come before the enter of the new one.
    QCOMPARE(m_events, (QStringList { "exit edt1", "enter edt2" }));

    // Another window taking the activation is no exit, nor is coming back.
    m_events.clear();
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // The window can be active before its focus is back, so this waits for it before checking that
    // no event was recorded.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->edits[2]);
    QCOMPARE(m_events, QStringList());
}

void TestForms::refusingExitKeepsFocus()
{
    // As a check on leaving a field does: the focus goes back and the user stays put.
    m_form->edits[1]->OnExit = [this](QObject *sender) {
        m_events << QStringLiteral("exit ") + sender->objectName();
        // The focus is set before Abort, which throws and would skip anything after it.
        m_form->edits[1]->SetFocus();
        vcl::Abort();
    };
    focus(m_form->edits[1]);
    m_events.clear();
    QTest::keyClick(m_form->edits[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->edits[1]);
    // One exit and no enter: neither reaching edt2 nor returning to edt1 fires a handler. The
    // abort is silent, so no dialog appears either.
    QCOMPARE(m_events, QStringList { "exit edt1" });
    QCOMPARE((*m_dialogs)->shown.size(), 0);
}

void TestForms::firstShowingFocuses_data()
{
    QTest::addColumn<int>("active"); // the edit made ActiveControl; -1: none
    QTest::addColumn<bool>("activeEnabled");
    QTest::addColumn<int>("focused");
    // The second edit has Tab position 0, so it gets the focus when no control is named.
    QTest::newRow("first of the Tab order") << -1 << true << 1;
    QTest::newRow("ActiveControl") << 2 << true << 2;
    // A disabled control cannot take the focus, so the choice falls back to the first in the Tab
    // order.
    QTest::newRow("disabled ActiveControl") << 0 << false << 1;
}

void TestForms::firstShowingFocuses()
{
    QFETCH(int, active);
    QFETCH(bool, activeEnabled);
    QFETCH(int, focused);
    ThreeEdits *form = nullptr;
    vcl::Application->CreateForm(form);
    std::unique_ptr<ThreeEdits> owned(form);
    if (active >= 0) {
        // Set before Show, because the first showing is what decides the focus.
        form->SetActiveControl(form->edits[active]);
        form->edits[active]->SetEnabled(activeEnabled);
    }
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_COMPARE(QApplication::focusWidget(), form->edits[focused]);
}

void TestForms::clickOnTheFormKeepsFocus()
{
    focus(m_form->edits[1]);
    m_events.clear();
    // Near the bottom right corner of the form, well clear of the edits, which end 110 pixels
    // across and 91 down. The click therefore lands on the form itself.
    QTest::mouseClick(m_form, Qt::LeftButton, {}, QPoint(m_form->width() - 5, m_form->height() - 5));
    QCOMPARE(QApplication::focusWidget(), m_form->edits[1]);
    QCOMPARE(m_events, QStringList());
    QTest::keyClick(m_form->edits[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->edits[2]);
}

void TestForms::guardReportsErrorsAndSwallowsAborts()
{
    vcl::EventGuard::run([] { throw vcl::Exception(QStringLiteral("Falha ao ler o arquivo.")); });
    vcl::EventGuard::run([] { vcl::Abort(); });
    vcl::EventGuard::run([] { throw std::runtime_error("disk full"); });
    // Three runs but two messages, in order: the abort leaves none, and an exception from the
    // standard library is reported like the library's own.
    QCOMPARE((*m_dialogs)->messages(), (QStringList { "Falha ao ler o arquivo.", "disk full" }));
    QCOMPARE((*m_dialogs)->shown.first().messageKind, vcl::MessageKind::Error);
}

void TestForms::cursor()
{
    vcl::Screen->SetCursor(vcl::crHourGlass);
    QCOMPARE(vcl::Screen->property("Cursor").toInt(), -11);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Going back to the default has to remove the override altogether; an arrow set as override
    // would hide the cursors of the widgets.
    vcl::Screen->SetCursor(vcl::crDefault);
    QCOMPARE(vcl::Screen->Cursor(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestForms::failedCreationLeavesNothing()
{
    const int before = int(vcl::Application->Forms().size());
    // A non-null address that is never dereferenced. It shows that the failed creation itself sets
    // the variable to null.
    Broken *broken = reinterpret_cast<Broken *>(quintptr(1));
    QVERIFY_THROWS_EXCEPTION(vcl::EReadError, vcl::Application->CreateForm(broken));
    QCOMPARE(broken, nullptr);
    // The failed form must not stay in the application's list.
    QCOMPARE(int(vcl::Application->Forms().size()), before);
}

// Widgets need a full QApplication, unlike tests that open no window.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
