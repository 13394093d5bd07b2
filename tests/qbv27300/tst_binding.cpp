// The report parameters the screen fills from its filters, for screen states and for the subsets
// of the twelve names a report query may declare.
#include "HostFixture.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "report/ReportDesigner.h"

#include <QtTest>

namespace {

// The order of the names counts twice: the expected list of the first data row follows it, and the
// date failure test declares its parameters in it, with P_DTINICIAL before P_DTFINAL and
// P_TCLIENTE.
const QStringList allNames { QStringLiteral("P_CDFILIAL"), QStringLiteral("P_TNRORCAEVENTO"),
    QStringLiteral("P_NRORCAEVENTOINI"), QStringLiteral("P_NRORCAEVENTOFIN"), QStringLiteral("P_TDTEVENTO"),
    QStringLiteral("P_DTINICIAL"), QStringLiteral("P_DTFINAL"), QStringLiteral("P_TCLIENTE"),
    QStringLiteral("P_CLIENTE"), QStringLiteral("P_TTIPOEVENTO"), QStringLiteral("P_TIPOEVENTO"),
    QStringLiteral("P_IDSITUORCEVE") };

// A parameter as the report query finds it: "type:value", dates as day counts.
QString describe(const vcl::TParam *p)
{
    // Uses the enum key as the type name, so a text parameter reads "ftString" and a date
    // "ftDateTime" in the expected lists.
    const QString type = QString::fromLatin1(QMetaEnum::fromType<vcl::TFieldType>().valueToKey(p->DataType()));
    // Asked before the null test so that a parameter nobody wrote reads differently from one
    // written with null. The binding rows expect neither word, so both cases fail there.
    if (!p->Bound())
        return QStringLiteral("unbound");
    if (p->IsNull())
        return type + QStringLiteral(":null");
    // Dates go out as plain numbers, so an empty date shows as "ftDateTime:0" and the day before
    // day 0 as "ftDateTime:-1", without any date format getting in between.
    if (p->DataType() == vcl::TDataSetEnums::ftDateTime)
        return type + QLatin1Char(':') + QString::number(p->AsDateTime());
    return type + QLatin1Char(':') + p->Value().toString();
}

} // namespace

// Puts the inquiry screen into a given state, has the report dialog prepare a set of declared
// parameters, and compares what was written with the expected texts. Qt Test pairs binding_data()
// with binding() by name and runs init() and cleanup() around each row, so a row starts from a
// newly created screen. setUp() writes the state into the controls and the two global selection
// strings, bind() declares the parameters and collects the outcome through describe(). The later
// tests build their own TParams, because they need declared types, a foreign parameter or an
// exception halfway.
class TestBinding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void binding_data();
    void binding();
    void declaredTypeStays();
    void otherParametersUntouched();
    void dateReadOnlyWhenDeclared();
    void dateErrorStopsBinding();

private:
    // Returns a plain QObject, which is enough because setUp() works through setProperty(). The
    // result is dereferenced there unchecked, so the name must exist on the screen.
    QObject *c(const char *name) const { return m_screen.component<QObject>(name); }
    // Applies "key=value;..." to the screen: cd, de, ate, dtde, dtate (texts), cli, tev (T or L),
    // sit (status codes checked), lcli, ltev (selection strings).
    void setUp(const QString &state);
    // Declares the given names without a type, prepares them and returns name and description for
    // each. The optional flag receives the result of PrepareQueryParams().
    QMap<QString, QString> bind(const QStringList &declared, bool *continueFlag = nullptr);

    ScreenFixture m_screen;
    // Not owned here. It points into the current screen, so init() looks it up again after each
    // creation and it must not be used after cleanup().
    report::TReportDesignerDialog *m_dialog = nullptr;
    // Declared after the screen and therefore destroyed before it. It is made once and stays for
    // the whole run.
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

void TestBinding::initTestCase()
{
    initHostPlatform();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

void TestBinding::init()
{
    // The screen must exist before the next line can find the dialog in it.
    m_screen.create();
    m_dialog = qobject_cast<report::TReportDesignerDialog *>(c("rpddPadrao"));
    // Without a handler on the dialog there is no binding to test. A failure here keeps Qt Test
    // from running the row at all.
    QVERIFY(m_dialog && m_dialog->BeforeGetQueryParams);
    // The selections are globals that a new screen does not reset. Without this, the clients
    // '001','017' of one row would turn up in a later row that expects an empty list.
    ListaCliente.clear();
    ListaTipoEven.clear();
}

void TestBinding::cleanup()
{
    m_screen.close();
}

// Keys left out keep the value the screen opened with, and an empty state changes nothing. An
// unknown key ends the run, so a typing error in a row cannot pass unnoticed.
void TestBinding::setUp(const QString &state)
{
    // The position gives the status code: code 1 is the first box, code 8 the last. The "sit"
    // branch sets all eight boxes, checking those whose digit occurs in the value, so "sit=53"
    // checks codes 3 and 5 and "sit=" unchecks everything.
    static const char *boxes[] = { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais",
        "chbTotalmente", "chbEncerrado", "chbCancelado" };
    // A semicolon ends a pair and so cannot be part of a value; commas and quotes can, as in
    // lcli='001','017'.
    for (const QString &pair : state.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a value may itself contain one.
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("cd"))
            c("medCdFilial")->setProperty("Text", value);
        else if (key == QLatin1String("de"))
            c("medDeIntervalo")->setProperty("Text", value);
        else if (key == QLatin1String("ate"))
            c("medAteIntervalo")->setProperty("Text", value);
        else if (key == QLatin1String("dtde"))
            c("depDeEvento")->setProperty("Text", value);
        else if (key == QLatin1String("dtate"))
            c("depAteEvento")->setProperty("Text", value);
        else if (key == QLatin1String("cli"))
            c(value == QLatin1String("T") ? "rbtTCliente" : "rbtLCliente")->setProperty("Checked", true);
        else if (key == QLatin1String("tev"))
            c(value == QLatin1String("T") ? "rbtTTipoEven" : "rbtLTipoEven")->setProperty("Checked", true);
        else if (key == QLatin1String("sit"))
            for (int code = 1; code <= 8; ++code)
                c(boxes[code - 1])->setProperty("Checked", value.contains(QString::number(code)));
        else if (key == QLatin1String("lcli"))
            ListaCliente = value;
        else if (key == QLatin1String("ltev"))
            ListaTipoEven = value;
        else
            qFatal("unknown key %s", qPrintable(key));
    }
}

QMap<QString, QString> TestBinding::bind(const QStringList &declared, bool *continueFlag)
{
    vcl::TParams params;
    // Declared as ftUnknown, so a type in the result comes from the binding and not from the
    // declaration.
    for (const QString &name : declared)
        params.CreateParam(vcl::TDataSetEnums::ftUnknown, name, vcl::TDataSetEnums::ptUnknown);
    const bool result = m_dialog->PrepareQueryParams(&params);
    if (continueFlag)
        *continueFlag = result;
    QMap<QString, QString> written;
    // Goes through the parameters present after the call, not through the declared names. The map
    // is keyed by name, so two parameters of one name would leave one entry.
    for (int i = 0; i < params.Count(); ++i)
        written[params.Items(i)->Name()] = describe(params.Items(i));
    return written;
}

void TestBinding::binding_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("declared");
    QTest::addColumn<QStringList>("expected"); // NAME=type:value, one per declared name

    // Shared by the rows that need a branch and a period. It sets no status, so the expected "1"
    // of the first row comes from the box the screen opens with.
    const QString start = QStringLiteral("cd=0001;dtde=01/03/2026;dtate=31/03/2026;");
    // 01/03/2026 is day 46082, 31/03/2026 day 46112.
    QTest::newRow("typical request") << start + QStringLiteral("cli=L;lcli='001','017'") << allNames
                                     << QStringList { "P_CDFILIAL=ftString:0001", "P_TNRORCAEVENTO=ftString:T",
                                            "P_NRORCAEVENTOINI=ftString:", "P_NRORCAEVENTOFIN=ftString:",
                                            "P_TDTEVENTO=ftString:", "P_DTINICIAL=ftDateTime:46082",
                                            "P_DTFINAL=ftDateTime:46112",
                                            "P_TCLIENTE=ftString:", "P_CLIENTE=ftString:'001','017'",
                                            "P_TTIPOEVENTO=ftString:T",
                                            "P_TIPOEVENTO=ftString:", "P_IDSITUORCEVE=ftString:1" };
    // A full screen with no declared parameter must still let the report proceed and write
    // nothing.
    QTest::newRow("nothing declared") << start << QStringList() << QStringList();
    // No status checked means no restriction: the result equals that of the next row, where all
    // eight are checked.
    QTest::newRow("only status, none checked") << QStringLiteral("sit=") << QStringList { "P_IDSITUORCEVE" }
                                               << QStringList { "P_IDSITUORCEVE=ftString:12345678" };
    QTest::newRow("all statuses") << QStringLiteral("sit=12345678") << QStringList { "P_IDSITUORCEVE" }
                                  << QStringList { "P_IDSITUORCEVE=ftString:12345678" };
    // The digits come out in ascending code order, whatever the order in the state text.
    QTest::newRow("statuses in code order")
        << QStringLiteral("sit=53") << QStringList { "P_IDSITUORCEVE" } << QStringList { "P_IDSITUORCEVE=ftString:35" };
    QTest::newRow("pending and cancelled")
        << QStringLiteral("sit=18") << QStringList { "P_IDSITUORCEVE" } << QStringList { "P_IDSITUORCEVE=ftString:18" };
    QTest::newRow("only upper bound declared, range empty")
        << QString() << QStringList { "P_NRORCAEVENTOFIN" } << QStringList { "P_NRORCAEVENTOFIN=ftString:" };
    // The upper bound is written from its own control, without the lower bound or the flag being
    // declared.
    QTest::newRow("only upper bound declared, filled")
        << QStringLiteral("de=100;ate=250") << QStringList { "P_NRORCAEVENTOFIN" }
        << QStringList { "P_NRORCAEVENTOFIN=ftString:250" };
    // One filled bound is enough to turn the flag from T to empty. The missing bound stays empty
    // and is not taken from the other one.
    QTest::newRow("only lower bound filled")
        << QStringLiteral("de=100") << QStringList { "P_TNRORCAEVENTO", "P_NRORCAEVENTOINI", "P_NRORCAEVENTOFIN" }
        << QStringList { "P_TNRORCAEVENTO=ftString:", "P_NRORCAEVENTOINI=ftString:100", "P_NRORCAEVENTOFIN=ftString:" };
    // The bounds are passed on as text, so "abc" arrives unchanged.
    QTest::newRow("only upper bound filled")
        << QStringLiteral("ate=abc") << QStringList { "P_TNRORCAEVENTO", "P_NRORCAEVENTOINI", "P_NRORCAEVENTOFIN" }
        << QStringList { "P_TNRORCAEVENTO=ftString:", "P_NRORCAEVENTOINI=ftString:", "P_NRORCAEVENTOFIN=ftString:abc" };
    // With both dates empty the flag is T, yet the two date parameters are still written, as day
    // 0.
    QTest::newRow("no dates") << QString() << QStringList { "P_TDTEVENTO", "P_DTINICIAL", "P_DTFINAL" }
                              << QStringList { "P_TDTEVENTO=ftString:T", "P_DTINICIAL=ftDateTime:0",
                                     "P_DTFINAL=ftDateTime:0" };
    // Day 0 is 30/12/1899, so the day before gives -1. The empty first date gives 0, and one date
    // alone is enough to clear the flag.
    QTest::newRow("only the last date") << QStringLiteral("dtate=29/12/1899")
                                        << QStringList { "P_TDTEVENTO", "P_DTINICIAL", "P_DTFINAL" }
                                        << QStringList { "P_TDTEVENTO=ftString:", "P_DTINICIAL=ftDateTime:0",
                                               "P_DTFINAL=ftDateTime:-1" };
    // The state names neither radio group, so both stay on "all" as the screen opens. The
    // selections C and E are present but must not reach the parameters.
    QTest::newRow("both groups all") << QStringLiteral("lcli=C;ltev=E")
                                     << QStringList { "P_TCLIENTE", "P_CLIENTE", "P_TTIPOEVENTO", "P_TIPOEVENTO" }
                                     << QStringList { "P_TCLIENTE=ftString:T",
                                            "P_CLIENTE=ftString:", "P_TTIPOEVENTO=ftString:T",
                                            "P_TIPOEVENTO=ftString:" };
    // The two groups differ: the client flag becomes empty, while the event type flag carries the
    // selection E just as P_TIPOEVENTO does.
    QTest::newRow("both groups listed") << QStringLiteral("cli=L;tev=L;lcli=C;ltev=E")
                                        << QStringList { "P_TCLIENTE", "P_CLIENTE", "P_TTIPOEVENTO", "P_TIPOEVENTO" }
                                        << QStringList { "P_TCLIENTE=ftString:", "P_CLIENTE=ftString:C",
                                               "P_TTIPOEVENTO=ftString:E", "P_TIPOEVENTO=ftString:E" };
    // An empty selection under "Lista" gives empty texts and does not fall back to T.
    QTest::newRow("listed with empty selections")
        << QStringLiteral("cli=L;tev=L") << QStringList { "P_TCLIENTE", "P_CLIENTE", "P_TTIPOEVENTO", "P_TIPOEVENTO" }
        << QStringList {
               "P_TCLIENTE=ftString:", "P_CLIENTE=ftString:", "P_TTIPOEVENTO=ftString:", "P_TIPOEVENTO=ftString:"
           };
    // An empty branch is written as an empty text, not left unbound or null. The binding does not
    // check the input.
    QTest::newRow("empty branch") << QString() << QStringList { "P_CDFILIAL" }
                                  << QStringList { "P_CDFILIAL=ftString:" };
}

void TestBinding::binding()
{
    QFETCH(QString, state);
    QFETCH(QStringList, declared);
    QFETCH(QStringList, expected);
    setUp(state);
    // Starts false so that a true value can only have come from the call.
    bool proceed = false;
    const QMap<QString, QString> first = bind(declared, &proceed);
    QVERIFY2(proceed, "the Boolean comes back as the dialog passed it");
    QStringList got;
    // Built in declared order, because the map sorts by name and the expected lists do not.
    for (const QString &name : declared)
        got << name + QLatin1Char('=') + first.value(name);
    QCOMPARE(got, expected);
    QCOMPARE(bind(declared), first); // a second call with the same screen writes the same
}

void TestBinding::declaredTypeStays()
{
    setUp(QStringLiteral("de=100;ate=250"));
    // Built by hand because bind() declares each parameter as ftUnknown, and here the declared
    // type is the point.
    vcl::TParams params;
    params.CreateParam(vcl::TDataSetEnums::ftInteger, QStringLiteral("P_NRORCAEVENTOINI"), vcl::TDataSetEnums::ptInput);
    params.CreateParam(vcl::TDataSetEnums::ftInteger, QStringLiteral("P_TCLIENTE"), vcl::TDataSetEnums::ptInput);
    m_dialog->PrepareQueryParams(&params);
    // A value write keeps the query's type; a text write makes the parameter a text.
    QCOMPARE(describe(params.ParamByName(QStringLiteral("P_NRORCAEVENTOINI"))), QStringLiteral("ftInteger:100"));
    // No client choice was set, so the flag is T, which an integer parameter could not hold.
    QCOMPARE(describe(params.ParamByName(QStringLiteral("P_TCLIENTE"))), QStringLiteral("ftString:T"));
}

void TestBinding::otherParametersUntouched()
{
    vcl::TParams params;
    vcl::TParam *other
        = params.CreateParam(vcl::TDataSetEnums::ftInteger, QStringLiteral("P_NIVEL"), vcl::TDataSetEnums::ptInput);
    // Gives the foreign parameter a value first, so that an overwrite or a clearing would show.
    other->SetAsVariant(3);
    params.CreateParam(vcl::TDataSetEnums::ftUnknown, QStringLiteral("P_CDFILIAL"), vcl::TDataSetEnums::ptUnknown);
    m_dialog->PrepareQueryParams(&params);
    QCOMPARE(describe(other), QStringLiteral("ftInteger:3"));
    // Still two: the binding fills what is declared and adds none of its other names.
    QCOMPARE(params.Count(), 2);
}

void TestBinding::dateReadOnlyWhenDeclared()
{
    // The last date is not a date: reading it would fail, so it must not be read when its
    // parameter is not declared.
    setUp(QStringLiteral("dtde=10/03/2026;dtate=99/99/2026"));
    // P_DTFINAL is left out on purpose. 10/03/2026 is nine days after day 46082, hence 46091
    // below, and the given date clears the flag.
    const QMap<QString, QString> written = bind({ QStringLiteral("P_TDTEVENTO"), QStringLiteral("P_DTINICIAL") });
    QCOMPARE(written.value(QStringLiteral("P_DTINICIAL")), QStringLiteral("ftDateTime:46091"));
    QCOMPARE(written.value(QStringLiteral("P_TDTEVENTO")), QStringLiteral("ftString:"));
}

void TestBinding::dateErrorStopsBinding()
{
    setUp(QStringLiteral("dtde=10/03/2026;dtate=99/99/2026"));
    vcl::TParams params;
    // Declares all twelve names, so that P_DTFINAL is read this time and there are parameters both
    // before and after it.
    for (const QString &name : allNames)
        params.CreateParam(vcl::TDataSetEnums::ftUnknown, name, vcl::TDataSetEnums::ptUnknown);
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, m_dialog->PrepareQueryParams(&params));
    // What was written before the failing read keeps its value; what comes after is untouched.
    QVERIFY(params.ParamByName(QStringLiteral("P_DTINICIAL"))->Bound());
    // The read failed before the write, so the parameter has neither a value nor a null.
    QVERIFY(!params.ParamByName(QStringLiteral("P_DTFINAL"))->Bound());
    QVERIFY(!params.ParamByName(QStringLiteral("P_TCLIENTE"))->Bound());
}

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
