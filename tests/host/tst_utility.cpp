// The utility library the report screens call: emptiness, the zero-padded code, the error
// message that ends a user action, the message catalogue and the date edit.
#include "HostFixture.h"
#include "ScriptedDialogs.h"
#include "host/utils/Messages.h"
#include "host/utils/Utils.h"
#include "host/widgets/DateEditPlus.h"
#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QtTest>

class TestUtility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void emptyString_data();
    void emptyString();
    void ajusta_data();
    void ajusta();
    void format();
    void mensErro();
    void msg_data();
    void msg();
    void dateEdit_data();
    void dateEdit();
    void typedDate();

private:
    // Created in initTestCase and kept as long as the test object, so no test can open a real
    // message box that would wait for a click.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

void TestUtility::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

void TestUtility::cleanup()
{
    (*m_dialogs)->clear();
}

void TestUtility::emptyString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "    " << true;
    QTest::newRow("a code") << "0001" << false;
    // Blanks around a code do not matter, only whether something is left without them.
    QTest::newRow("code among blanks") << "  1 " << false;
    QTest::newRow("selection") << "'001','017'" << false;
}

void TestUtility::emptyString()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(host::EmptyString(text), empty);
}

void TestUtility::ajusta_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("adjusted");
    QTest::newRow("one digit") << "1"
                               << "0001";
    QTest::newRow("blanks trimmed") << " 12 "
                                    << "0012";
    // The padding works on text, not on numbers: "AB" is filled up to "00AB".
    QTest::newRow("letters") << "AB"
                             << "00AB";
    QTest::newRow("full width") << "ABCD"
                                << "ABCD";
    // The width of 4 is a minimum. A longer code must not be cut, as that could turn it into
    // another code.
    QTest::newRow("longer kept whole") << "12345"
                                       << "12345";
}

void TestUtility::ajusta()
{
    QFETCH(QString, text);
    QFETCH(QString, adjusted);
    QCOMPARE(host::Ajusta(text, 4), adjusted);
}

void TestUtility::format()
{
    QCOMPARE(host::Format(
                 QStringLiteral("código '%s' no diretório '%s'."), { QStringLiteral("QBV273"), QStringLiteral("/r") }),
        QStringLiteral("código 'QBV273' no diretório '/r'."));
    // A percent sign not followed by s is ordinary text. In printf rules "% d" would be a
    // conversion, so this sentence would come out garbled there.
    QCOMPARE(host::Format(QStringLiteral("100% de %s"), { QStringLiteral("x") }), QStringLiteral("100% de x"));
}

void TestUtility::mensErro()
{
    // Flag false: shown, and the caller goes on.
    host::MensErro(QStringLiteral("Aviso."), false);
    // Flag true: shown, then the action ends without another message.
    bool after = false;
    // MensErro leaves the lambda by an exception that the guard absorbs, so the line after it
    // never runs.
    vcl::EventGuard::run([&] {
        host::MensErro(QStringLiteral("Filial deve ser informada."), true);
        after = true;
    });
    QVERIFY(!after);
    // The exact list also proves that the guard added no third message of its own.
    QCOMPARE((*m_dialogs)->messages(), (QStringList { "Aviso.", "Filial deve ser informada." }));
    QCOMPARE((*m_dialogs)->shown.last().messageKind, vcl::MessageKind::Error);
}

void TestUtility::msg_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("prefix of a longer key") << "CLIE"
                                            << "Cliente deve ser informado.";
    QTest::newRow("longer key") << "CLIENTE"
                                << "Cliente";
    QTest::newRow("text with bars after the first") << "BAR"
                                                    << "a|b";
    QTest::newRow("trailing blank kept") << "SP"
                                         << "fim ";
    QTest::newRow("case matters") << "clie"
                                  << "clie";
    QTest::newRow("missing key shows itself") << "NADA"
                                              << "NADA";
}

void TestUtility::msg()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    host::TMessages catalogue;
    // CLIENTE stands before CLIE on purpose: a lookup by prefix would find "Cliente" for the key
    // CLIE. Each line splits at its first bar, so "BAR|a|b" gives "a|b", and the line without a
    // bar must not disturb the other lookups.
    catalogue.Messages()->SetStrings(
        { QStringLiteral("CLIENTE|Cliente"), QStringLiteral("CLIE|Cliente deve ser informado."),
            QStringLiteral("BAR|a|b"), QStringLiteral("SP|fim "), QStringLiteral("sem barra") });
    QCOMPARE(catalogue.Msg(key), text);
}

void TestUtility::dateEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("date");
    // An empty edit gives 0.0, the same number as 30/12/1899 in the next row, so the date alone
    // does not tell the two apart.
    QTest::newRow("empty passes") << "" << false << 0.0;
    QTest::newRow("day 0") << "30/12/1899" << false << 0.0;
    QTest::newRow("before day 0") << "29/12/1899" << false << -1.0;
    // 46082 days after 30/12/1899, the same day count typedDate expects.
    QTest::newRow("a date") << "01/03/2026" << false << 46082.0;
    QTest::newRow("no such day") << "31/02/2026" << true << 0.0;
    QTest::newRow("partly typed") << "12/05/2" << true << 0.0;
}

void TestUtility::dateEdit()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(double, date);
    QWidget window;
    // Both children are declared after their parent, so they are destroyed first and the window
    // does not delete them a second time.
    QLineEdit other(&window);
    host::TDateEditPlus edit(&window);
    edit.move(0, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so that finding it in the date edit afterwards can only come
    // from the check. This needs an active window, hence the wait above.
    other.setFocus();
    edit.SetText(text);

    bool checked = false;
    vcl::EventGuard::run([&] {
        edit.CheckValidDate();
        checked = true;
    });
    QCOMPARE(checked, !refused);
    if (refused) {
        QCOMPARE((*m_dialogs)->messages().size(), 1);
        QVERIFY2((*m_dialogs)->messages().first().contains(edit.Text().trimmed()), "the message names the text");
        // The focus may arrive only once events are processed, so this waits for it.
        QTRY_VERIFY(edit.hasFocus());
        // Even after the message, the bad text has no date: GetDate raises an error and does not
        // fall back to 0.
        QVERIFY_THROWS_EXCEPTION(vcl::Exception, edit.GetDate());
    } else {
        QVERIFY((*m_dialogs)->messages().isEmpty());
        QCOMPARE(edit.GetDate(), date);
        QVERIFY(!edit.hasFocus());
    }
}

void TestUtility::typedDate()
{
    QWidget window;
    host::TDateEditPlus edit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    // Only the eight digits are typed; the edit puts in the slashes itself.
    QTest::keyClicks(&edit, QStringLiteral("01032026"));
    QCOMPARE(edit.Text(), QStringLiteral("01/03/2026"));
    QCOMPARE(edit.GetDate(), 46082.0);
    edit.Clear();
    // Clearing must take the slashes away as well. If they stayed, EmptyString would call a blank
    // date filled in.
    QCOMPARE(edit.Text(), QString());
    QVERIFY(host::EmptyString(edit.Text()));
}

QTEST_MAIN(TestUtility)
#include "tst_utility.moc"
