/*
 * Tests the streaming of form definitions: text is parsed into a tree of nodes, the tree is
 * applied to live objects, and live objects are captured back into a tree and written as text. The
 * component, panel, form and module classes declared first are the targets, with properties,
 * events and handlers chosen so that each kind of value has somewhere to land. initTestCase
 * registers them before any definition is applied, because the reader creates nested objects by
 * class name. Failing definitions are judged by the place at the front of the error message and by
 * the names it quotes, so the checks hold in any language. The class registry, the table of named
 * constants and the list of unsupported properties are shared by all tests, while loadedOrder is
 * cleared before each one.
 */
#include "Expect.h"
#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/kernel/Translations.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/streaming/UnsupportedProperties.h"
#include "vcl/widgets/Buttons.h"
#include "vcl/widgets/ExtCtrls.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/Mask.h"
#include "vcl/widgets/Menus.h"
#include "vcl/widgets/StdCtrls.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace testns {
using TShade = qint32;
} // namespace testns

// Holds the enum and flag types behind the Mode and Options properties. Being a gadget gives them
// a meta-object without making the class a QObject.
class TTestEnums
{
    Q_GADGET
public:
    enum TMode { mdOff, mdOn, mdAuto };
    // Makes the keys readable by name, so "Mode = mdAuto" can be looked up. The values run from 0
    // to 2, which is why the tests accept "Mode = 2" but expect 13 and -1 to be refused.
    Q_ENUM(TMode)
    enum TOption { opA = 0x1, opB = 0x2, opC = 0x4 };
    // The bits are 1, 2 and 4. "Options = 5" therefore means opA and opC, while 9 contains the bit
    // 8, which belongs to no option, and has to be refused.
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)
};
// Lets "opA | opC" yield a TOptions value, the form in which the tests compare it with m_options.
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestEnums::TOptions)

class TTestComponent;

// One entry of a TTestItems collection. Its properties are set from the lines between "item" and
// "end" in a definition, and Link shows that a reference inside an item is resolved just as one on
// a component is.
class TTestItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(int Size MEMBER m_size)
    Q_PROPERTY(TTestEnums::TMode Mode MEMBER m_mode)
    Q_PROPERTY(TTestComponent *Link MEMBER m_link)
public:
    // The collection is passed as parent, so items still in it are destroyed along with it.
    explicit TTestItem(QObject *parent)
        : QObject(parent)
    {
    }
    QString m_name;
    // Deliberately not zero: an item that leaves Size out must keep 10, and a captured definition
    // must not contain "Size = 10" because that is the default.
    int m_size = 10;
    TTestEnums::TMode m_mode = TTestEnums::mdOff;
    // Stays null until the reference named by Link is resolved, which may happen long after the
    // item was read.
    TTestComponent *m_link = nullptr;
};

// A typed collection behind the general TCollection interface. The reader needs only AddItem and
// the item's meta-object; the tests use Item to get at the concrete type.
class TTestItems : public vcl::TCollection
{
    Q_OBJECT
public:
    using TCollection::TCollection;
    // Creates the item with its defaults and lists it before any of its properties are set. The
    // list keeps creation order, so Item(0) is the first "item" of the definition.
    QObject *AddItem() override
    {
        auto *item = new TTestItem(this);
        m_items.append(item);
        return item;
    }
    void Clear() override
    {
        // Deleting a child also takes it off its parent's list of children, so the collection does
        // not delete it a second time. The pointers left in m_items are invalid until the next
        // line clears them.
        qDeleteAll(m_items);
        m_items.clear();
    }
    int Count() const override { return int(m_items.size()); }
    // value() returns null for an index outside the list, where at() would assert.
    QObject *ItemAt(int index) const override { return m_items.value(index); }
    TTestItem *Item(int index) const { return m_items.value(index); }

private:
    QList<TTestItem *> m_items;
};

// Loaded() calls of all test components, in order.
static QStringList loadedOrder;

// The main target of the tests, with a property for each kind of value the notation knows. Items
// and Messages have no WRITE function: a definition can fill them but cannot replace the object
// behind them.
class TTestComponent : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Number MEMBER m_number)
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(TTestEnums::TMode Mode MEMBER m_mode)
    Q_PROPERTY(TTestEnums::TOptions Options MEMBER m_options)
    Q_PROPERTY(testns::TShade Shade MEMBER m_shade)
    Q_CLASSINFO("IdentType:Shade", "testns::TShade")
    Q_PROPERTY(double Ratio MEMBER m_ratio)
    Q_PROPERTY(QStringList Lines MEMBER m_lines)
    Q_PROPERTY(QByteArray Data MEMBER m_data)
    Q_PROPERTY(QVariant Extra MEMBER m_extra)
    Q_PROPERTY(TTestComponent *Partner READ Partner WRITE SetPartner)
    Q_PROPERTY(TTestItems *Items READ Items)
    Q_PROPERTY(vcl::TStrings *Messages READ Messages)
public:
    // Both sub-objects are created here and parented to the component. They must exist before a
    // definition is applied, because no setter could supply them later.
    explicit TTestComponent(QObject *owner = nullptr)
        : TComponent(owner)
        , m_items(new TTestItems(this))
        , m_messages(new vcl::TStrings(this))
    {
    }
    TTestComponent *Partner() const { return m_partner; }
    void SetPartner(TTestComponent *p) { m_partner = p; }
    TTestItems *Items() const { return m_items; }
    vcl::TStrings *Messages() const { return m_messages; }
    // Notes the state at the moment of the call rather than at the end of the test. That way a
    // test can tell that Partner was already set when Loaded ran, and in which order the
    // components were told.
    void Loaded() override
    {
        ++loadedCount;
        partnerAtLoaded = m_partner;
        loadedOrder.append(objectName());
    }

    // Events are plain members, not Q_PROPERTY entries. The reader knows them only through the
    // addEvent calls in initTestCase, which tie the name to the member.
    vcl::TNotifyEvent OnChange;
    vcl::TKeyEvent OnKey;

    int m_number = 0;
    QString m_text;
    bool m_flag = false;
    TTestEnums::TMode m_mode = TTestEnums::mdOff;
    // Starts with opB set so that "Options = []" makes a visible difference: it has to clear the
    // value when read, and has to be written when captured, since empty is not the default.
    TTestEnums::TOptions m_options = TTestEnums::opB;
    // TShade is only another name for qint32, so the type alone cannot lead to the constants. The
    // IdentType class info on the property names the table in which shDark and shLight are found.
    testns::TShade m_shade = 0;
    double m_ratio = 0;
    QStringList m_lines;
    QByteArray m_data;
    QVariant m_extra;
    int loadedCount = 0;
    // A snapshot of m_partner taken in Loaded. As a QPointer it turns null by itself if the
    // partner is destroyed.
    QPointer<TTestComponent> partnerAtLoaded;

private:
    // The partner is not owned. It may belong to another form or module, and QPointer resets to
    // null when that component goes away.
    QPointer<TTestComponent> m_partner;
    TTestItems *m_items;
    vcl::TStrings *m_messages;
};

// A class whose properties a test lists as not supported once definitions have used them.
class TTestLateComponent : public TTestComponent
{
    Q_OBJECT
public:
    using TTestComponent::TTestComponent;
};

// A visual control for nesting tests: it can be the parent of other controls and of plain
// components. Its Visible property keeps its own flag beside the state of the widget.
class TTestPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TTestPanel(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }
    // Returns the wish, not the fact. QWidget::isVisible() is false for every child until the
    // window is shown, so a form captured before showing would otherwise store each panel as
    // hidden.
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible)
    {
        m_visible = visible;
        // The lower-case setVisible is QWidget's own. The two names differ only in the first
        // letter, and calling the upper-case one here would recurse without end.
        setVisible(visible);
    }
    QString m_caption;
    vcl::TNotifyEvent OnClick;

private:
    bool m_visible = true;
};

// The root that most definitions are applied to. As a QWidget it parents the controls, and as a
// ComponentRoot it keeps the components by name, which is why it is passed twice to applyDfm.
class TTestForm : public QWidget, public vcl::ComponentRoot
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(int Tag MEMBER m_tag)
public:
    explicit TTestForm(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }
    // Q_INVOKABLE puts the method into the meta-object, where a definition's "OnChange =
    // HandleChange" can find it by name. The entry carries the class name so that a test can tell
    // this method from the one in the derived form.
    Q_INVOKABLE void HandleChange(QObject *Sender) { calls.append("TTestForm::HandleChange " + Sender->objectName()); }
    Q_INVOKABLE void HandleOther(QObject *Sender) { calls.append("TTestForm::HandleOther " + Sender->objectName()); }
    // The key arrives by reference and is set to 0 after it was logged. The test then sees 13 in
    // the log and 0 in its own variable, which proves that no copy was handed over on the way.
    Q_INVOKABLE void HandleKey(QObject *Sender, quint16 &Key, vcl::TShiftState Shift)
    {
        calls.append(
            QStringLiteral("TTestForm::HandleKey %1 %2 %3").arg(Sender->objectName()).arg(Key).arg(Shift.toInt()));
        Key = 0;
    }
    // Can be found by name but takes an int where a notify event passes a QObject pointer. It
    // separates the error for a handler that does not fit from the one for a handler that does not
    // exist.
    Q_INVOKABLE void WrongParams(int) { }

    // Gives null both for an unknown name and for a component of another class, so callers check
    // the result before they use it.
    TTestComponent *component(const QString &name) const { return qobject_cast<TTestComponent *>(FindComponent(name)); }

    vcl::TNotifyEvent OnCreate;
    // The log of handler calls in the order they were made, each as "Class::Method sender".
    QStringList calls;
    int m_tag = 0;
};

// A form whose class is derived from the one the base definition was written for, as with an
// inherited screen.
class TTestDerivedForm : public TTestForm
{
    Q_OBJECT
public:
    using TTestForm::TTestForm;
    // This hides the base method and does not override it, since neither is virtual. It runs for a
    // base definition only because the handler name is looked up on the class of the actual
    // object.
    Q_INVOKABLE void HandleChange(QObject *Sender)
    {
        calls.append("TTestDerivedForm::HandleChange " + Sender->objectName());
    }
};

// A root that is no widget, used in the way a shared data module is: its components are reached
// from other definitions by a dotted name such as dtmShared.cmpShared.
class TTestModule : public QObject, public vcl::ComponentRoot
{
    Q_OBJECT
};

namespace {

// Passed as the name of the definition when parsing and when applying, so it is what an error from
// either step must name first.
const QString Source = QStringLiteral("Cli_test.dfm");

// The reader's sentence for an error that names nothing, as the installed translation words it.
QString said(const char *text)
{
    // Uses the translation context of the reader, so test and reader get the same wording. The
    // translations must be installed before this runs; QtTest calls initTestCase ahead of the data
    // functions, which ensures that.
    return QCoreApplication::translate("vcl::Streaming", text);
}

// The place a reader error names first, "<file>, <line word> <n>: ", whatever the language.
using Place = std::pair<QString, int>;
Place placeOf(const QString &message)
{
    static const QRegularExpression place(QStringLiteral("^([^,]+), [^\\d:]+ (\\d+): "));
    const QRegularExpressionMatch m = place.match(message);
    // A message without a place yields its first 80 characters and -1. No expected place equals
    // that, so the comparison fails and prints the start of the message.
    return m.hasMatch() ? Place(m.captured(1), m.captured(2).toInt()) : Place(message.left(80), -1);
}

// A definition with every kind of value, a nested control, a component inside a component and
// bound events.
const char *const RichDefinition = R"(object frmTest: TTestForm
  Caption = 'Consulta Or'#231'amento'
  Tag = 7
  OnCreate = HandleOther
  object cmpMain: TTestComponent
    Left = 8
    Number = -8
    Text = 'It''s a long text, longer than one line of the definition can hold'+
      ' comfortably'
    Flag = True
    Mode = mdAuto
    Options = [opA, opC]
    Shade = shLight
    Ratio = 1.5
    Lines = (
      'first'
      'a'#9'tab')
    Data = {
      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
      FF}
    Extra = 'free'
    Partner = cmpOther
    Items = <
      item
        Name = 'P_CDFILIAL'
        Size = 4
        Link = cmpOther
      end
      item
        Mode = mdOn
      end>
    Messages.Strings = (
      'FILI_N_INF|Filial deve ser informada.'
      'CLIE|Cliente deve ser informado.')
    OnChange = HandleChange
    OnKey = HandleKey
    object fldInner: TTestComponent
      Number = $1F
      Options = []
    end
  end
  object cmpOther: TTestComponent
  end
  object pnlMain: TTestPanel
    Caption = 'Panel'
    OnClick = HandleOther
    object pnlHidden: TTestPanel
      Visible = False
    end
  end
end
)";

// Parses and applies in one step and hands the form back, so that a test can write it as one
// expression. If either step throws, the form is still owned by the parameter and is destroyed
// with it.
std::unique_ptr<TTestForm> applyOnto(
    std::unique_ptr<TTestForm> form, const QString &text, const QString &source = Source)
{
    vcl::applyDfm(vcl::parseDfm(text, source), form.get(), form.get(), source);
    return form;
}

QString describeValue(const vcl::DfmValue &v)
{
    // Each arg call fills the lowest markers still open: three calls for the numbers, one call
    // with three strings for %4 to %6, and the last one for %7.
    return QStringLiteral("kind %1 int %2 real %3 text '%4' items [%5] bytes %6 items %7")
        .arg(int(v.kind))
        .arg(v.integer)
        .arg(v.real)
        .arg(v.text, v.items.join(u','), QString::fromLatin1(v.bytes.toHex()))
        .arg(v.collection.size());
}

// The first difference between two trees, line numbers aside; empty when they are equal.
QString differenceOf(
    const std::vector<vcl::DfmProperty> &a, const std::vector<vcl::DfmProperty> &b, const QString &where);

QString differenceOf(const vcl::DfmValue &a, const vcl::DfmValue &b, const QString &where)
{
    // Reals are compared exactly, so the writer has to print enough digits to get the same number
    // back. The collection sizes must match here because the loop below uses one index for both.
    if (a.kind != b.kind || a.integer != b.integer || a.real != b.real || a.text != b.text || a.items != b.items
        || a.bytes != b.bytes || a.collection.size() != b.collection.size())
        return where + ": " + describeValue(a) + " / " + describeValue(b);
    for (size_t i = 0; i < a.collection.size(); ++i) {
        // Items have no name of their own, so the path only says "[item]". This calls the overload
        // for property lists, which in turn comes back here for each value; hence the declaration
        // ahead of both.
        const QString d = differenceOf(a.collection[i].properties, b.collection[i].properties, where + "[item]");
        if (!d.isEmpty())
            return d;
    }
    return QString();
}

// Compares by position, so the same properties in another order count as a difference. Order
// carries meaning when a definition is applied, as the geometry tests show.
QString differenceOf(
    const std::vector<vcl::DfmProperty> &a, const std::vector<vcl::DfmProperty> &b, const QString &where)
{
    if (a.size() != b.size())
        return QStringLiteral("%1: %2 properties / %3").arg(where).arg(a.size()).arg(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The path is checked before the value, as comparing values of two different properties
        // would give a misleading message.
        if (a[i].path != b[i].path)
            return where + ": property " + a[i].path + " / " + b[i].path;
        const QString d = differenceOf(a[i].value, b[i].value, where + "." + a[i].path);
        if (!d.isEmpty())
            return d;
    }
    return QString();
}

// Checks the entry itself, then its properties, then its children in depth. The kind is part of
// the comparison, so "object" turned into "inherited" or "inline" is noticed.
QString differenceOf(const vcl::DfmNode &a, const vcl::DfmNode &b)
{
    const QString where = a.name + ":" + a.className;
    if (a.kind != b.kind || a.name != b.name || a.className != b.className)
        return where + " / " + b.name + ":" + b.className;
    QString d = differenceOf(a.properties, b.properties, where);
    if (!d.isEmpty())
        return d;
    // Equal counts are needed before the loop indexes both lists with the same i.
    if (a.children.size() != b.children.size())
        return QStringLiteral("%1: %2 children / %3").arg(where).arg(a.children.size()).arg(b.children.size());
    for (size_t i = 0; i < a.children.size(); ++i) {
        d = differenceOf(a.children[i], b.children[i]);
        if (!d.isEmpty())
            return d;
    }
    return QString();
}

QString wrap(const QString &property)
{
    return "object cmp: TTestComponent\n  " + property + "\nend\n";
}

} // namespace

// QtTest runs the slots in the order they are declared, and a slot ending in _data fills the table
// for the one it is named after. Entries made in the shared tables by one test remain for those
// that follow.
class tst_Streaming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before every test and every data row, so the order of Loaded calls seen by a test is
    // its own.
    void init() { loadedOrder.clear(); }

    void roundTrip_data();
    void roundTrip();
    void writerEscapesAndSplits();
    void readErrors_data();
    void readErrors();
    void damagedTextNeverCrashes();
    void hostileValuesRefused_data();
    void hostileValuesRefused();
    void valuesAtTheLimitsRead();
    void geometryTakenInDefinitionOrder_data();
    void geometryTakenInDefinitionOrder();
    void unsupportedPropertiesTakeTheirDefault_data();
    void unsupportedPropertiesTakeTheirDefault();
    void unsupportedDefaultsAreTheClassDefaults();
    void unsupportedListedLaterIsRefused();
    void loadFromFile();

    void applySetsEveryKindOfValue();
    void inheritedDefinitionLandsOnTop();
    void pendingGlobalReferences();
    void captureRoundTrip();

    void componentRootNames();
    void identTableIgnoresNamespace();
    void stringsText();
};

void tst_Streaming::initTestCase()
{
    // Sends the standard paths to test locations, so that a run does not touch the settings of the
    // user.
    QStandardPaths::setTestModeEnabled(true);
    // In the program's language: the tests read the facts of a message, not its words.
    vcl::installTranslations();
    // Must be complete before the first definition is applied: an entry with an unregistered class
    // is an error, as the row "unknown class" shows.
    auto &registry = vcl::ClassRegistry::instance();
    registry.addClass<TTestComponent>();
    registry.addClass<TTestLateComponent>();
    registry.addClass<TTestPanel>();
    registry.addClass<TTestForm>();
    registry.addClass<TTestDerivedForm>();
    // Ties the name used in a definition to the member that holds the handler. An event registered
    // for a class is found for classes derived from it as well, which identTableIgnoresNamespace
    // checks with TTestDerivedForm.
    registry.addEvent<TTestComponent>("OnChange", &TTestComponent::OnChange);
    registry.addEvent<TTestComponent>("OnKey", &TTestComponent::OnKey);
    registry.addEvent<TTestPanel>("OnClick", &TTestPanel::OnClick);
    registry.addEvent<TTestForm>("OnCreate", &TTestForm::OnCreate);
    // Adds the library's classes, which the tests below need for entries such as TPanel, TImage
    // and TMaskEdit.
    vcl::registerClasses();
    // Two named numbers for the Shade property. A name outside this table, such as clInfoBk, is
    // refused there even though it is a proper identifier of the notation.
    vcl::IdentTable::add("testns::TShade", { { "shDark", 0x101010 }, { "shLight", 0xF0F0F0 } });
}

// The second column is the form the writer gives to the same value. Where both columns are equal
// the text was already in that form; where they differ, the row shows what the writer normalizes.
void tst_Streaming::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // Wraps both columns in the same entry, so a row states just the property.
    auto row = [](const char *name, const QString &property, const QString &written) {
        QTest::newRow(name) << wrap(property) << wrap(written);
    };
    row("integer", "Left = 396", "Left = 396");
    row("negative", "Left = -8", "Left = -8");
    // The base is not remembered: $1F is read as 31 and written in decimal.
    row("hexadecimal", "Left = $1F", "Left = 31");
    // The lowest 64-bit integer. Its digits without the sign are one more than the highest
    // positive value, so they cannot be read as a signed number first and negated afterwards.
    row("largest", "Left = -9223372036854775808", "Left = -9223372036854775808");
    row("float", "Ratio = 1.5", "Ratio = 1.5");
    // The ".0" has to stay. Written as "2" the value would be read back as an integer, and the
    // trees would differ in kind.
    row("float whole", "Ratio = 2.0", "Ratio = 2.0");
    row("float exponent", "Ratio = 2.5E10", "Ratio = 2.5e+10");
    row("string", "Text = 'It''s'", "Text = 'It''s'");
    // Code 231 is "ç". The writer puts printable characters inside the quotes, so the three pieces
    // of the input become a single literal.
    row("character code", "Text = 'Consulta Or'#231'amento'", "Text = 'Consulta Orçamento'");
    row("hex character code", "Text = #$41'B'", "Text = 'AB'");
    row("UTF-8 literal", "Text = 'Situação'", "Text = 'Situação'");
    // A carriage return and a line feed cannot stand inside quotes without ending the line, so
    // they remain codes between two quoted parts.
    row("control characters", "Text = 'a'#13#10'b'", "Text = 'a'#13#10'b'");
    row("only codes", "Text = #13#10", "Text = #13#10");
    row("joined", "Text = 'a very ' +\n    'long text'", "Text = 'a very long text'");
    row("empty string", "Text = ''", "Text = ''");
    // A literal is split after 64 characters: 70 of them give one piece of 64 and one of 6, joined
    // by a plus sign at the end of the first line.
    row("long string", "Text = '" + QString(70, 'x') + "'", "Text = '" + QString(64, 'x') + "' +\n    'xxxxxx'");
    // TTestComponent has no property of this name. That does not matter here, since parsing and
    // writing look at no class; names are checked only when a definition is applied.
    row("identifier", "Color = clInfoBk", "Color = clInfoBk");
    row("reference", "ADOConnection = dtmDBGeral.adcGeral", "ADOConnection = dtmDBGeral.adcGeral");
    row("set", "Font.Style = [ fsBold,fsItalic ]", "Font.Style = [fsBold, fsItalic]");
    row("empty set", "Font.Style = []", "Font.Style = []");
    // The plus sign joins 'b' and 'c' into one entry, while plain white space separates entries,
    // so the list holds two strings and not three.
    row("list", "Messages.Strings = ( 'a'\n'b' + 'c' )", "Messages.Strings = (\n    'a'\n    'bc')");
    row("empty list", "Lines = ()", "Lines = ()");
    // White space between the digits carries no meaning, and neither does an odd grouping of them:
    // the writer joins the bytes to 424D3604.
    row("binary", "Glyph.Data = {\n 424D\n  36 04 }", "Glyph.Data = {\n    424D3604}");
    // 66 digits are 33 bytes. The writer puts 32 bytes on a line, so one byte is left for the
    // second, and the digits come out in upper case.
    row("long binary", "Data = {" + QString(66, 'a') + "}", "Data = {\n    " + QString(64, 'A') + "\n    AA}");
    row("empty binary", "Data = {}", "Data = {}");
    // The second item has no properties and must survive as an empty one. The closing bracket
    // follows the last "end" directly.
    row("collection", "Params = <item DataType = ftString Name = 'P' end item end>",
        "Params = <\n    item\n      DataType = ftString\n      Name = 'P'\n    end\n    item\n    end>");
    row("nested collection", "Bands = <\n item\n Params = <\n item\n Size = 1\n end>\n end>",
        "Bands = <\n    item\n      Params = <\n        item\n          Size = 1\n        end>\n    end>");
    row("empty collection", "Params = <>", "Params = <>");

    // Covers the three words that can open an entry, and an entry with a class but no name.
    // Property lines come before child entries at each level.
    const QString tree = "inherited frmConsOrca: TfrmConsOrca\n"
                         "  Left = 396\n"
                         "  object TLabel\n"
                         "  end\n"
                         "  inline fraBox: TFrame\n"
                         "    inherited lblA: TLabel\n"
                         "      Caption = 'A'\n"
                         "    end\n"
                         "  end\n"
                         "end\n";
    QTest::newRow("entries") << tree << tree;
}

// Two checks are needed. The text comparison fixes the layout, while reading the written text
// again and comparing trees shows that the writer lost nothing, even where the layout differs from
// the input.
void tst_Streaming::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, written);

    const vcl::DfmNode parsed = vcl::parseDfm(text, Source);
    const QString out = vcl::writeDfm(parsed);
    QCOMPARE(out, written);
    const vcl::DfmNode again = vcl::parseDfm(out, Source);
    QCOMPARE(differenceOf(parsed, again), QString());
}

// Trees built in code hold what no text gives directly: characters a quote cannot carry.
void tst_Streaming::writerEscapesAndSplits()
{
    vcl::DfmNode node;
    node.name = "cmp";
    node.className = "TTestComponent";
    // Fills a property by hand as the parser would for a string, bypassing the parser so that any
    // character can be put in.
    auto add = [&node](const QString &path, const QString &text) {
        vcl::DfmProperty p;
        p.path = path;
        p.value.kind = vcl::DfmValue::Kind::String;
        p.value.text = text;
        node.properties.push_back(p);
    };
    // The tab becomes #9, the quote is doubled, and the lone surrogate 0xD800 becomes #55296,
    // because half a pair has no valid encoding in a text file. The complete pair after it is an
    // ordinary character and stays inside the quotes.
    add("Text", QString("tab\there") + QChar(0xD800) + "'" + QString::fromUcs4(U"\U0001F600", 1));
    // The pair would take places 64 and 65 of the literal, so a cut after 64 would part its
    // halves. The writer has to break one place earlier: 63 letters on the first line, the pair
    // and the "z" on the next.
    add("Hint", QString(63, 'y') + QString::fromUcs4(U"\U0001F600", 1) + "z");

    const QString out = vcl::writeDfm(node);
    QCOMPARE(out,
        "object cmp: TTestComponent\n"
        "  Text = 'tab'#9'here'#55296'''"
            + QString::fromUcs4(U"\U0001F600", 1)
            + "'\n"
              "  Hint = '"
            + QString(63, 'y') + "' +\n    '" + QString::fromUcs4(U"\U0001F600", 1)
            + "z'\n"
              "end\n");
    QCOMPARE(differenceOf(vcl::parseDfm(out, Source), node), QString());
}

void tst_Streaming::readErrors_data()
{
    // The facts each message names, whatever language it is worded in; where an error names
    // nothing, the sentence the reader's translation gives for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("facts");

    auto form = [](const QString &body) { return "object frmTest: TTestForm\n" + body + "end\n"; };

    // Errors of the text itself.
    QTest::newRow("missing equals") << form("  Caption = 'x'\n  Tag 5\n") << 3 << QStringList { "'='", "'Tag'" };
    QTest::newRow("unterminated string") << form("  Caption = 'Consulta\n") << 2
                                         << QStringList { said("unterminated string") };
    QTest::newRow("missing end") << "object frmTest: TTestForm\n  object cmpMain: TTestComponent\n    Number = 1\n"
                                 << 4 << QStringList { "'end'", "'cmpMain'", " 2" };
    QTest::newRow("missing value") << form("  Caption = =\n") << 2 << QStringList { "'Caption'", "'='" };
    // Shown as the notation writes it: a NUL cuts no message short.
    QTest::newRow("NUL") << form(QStringLiteral("  Tag = 1\n  ") + QChar(0) + QStringLiteral(" = 1\n")) << 3
                         << QStringList { "#0" };
    QTest::newRow("number in a list") << form("  object c: TTestComponent\n    Lines = (\n      'a'\n      5)\n  end\n")
                                      << 5 << QStringList { "'Lines'", "'5'" };
    // Three digits make one byte and a half.
    QTest::newRow("odd binary") << form("  object c: TTestComponent\n    Data = {\n      ABC}\n  end\n") << 4
                                << QStringList { said("binary data has an odd number of hexadecimal digits") };
    QTest::newRow("bad binary digit") << form("  object c: TTestComponent\n    Data = {\n      0G}\n  end\n") << 4
                                      << QStringList { "'G'" };
    // Twenty digits, more than a 64-bit integer can hold. The number has to be refused by the
    // parser, before any property type comes into play.
    QTest::newRow("integer too large") << form("  Tag = 99999999999999999999\n") << 2
                                       << QStringList { said("number out of range: %1").arg("99999999999999999999") };
    QTest::newRow("trailing text") << form("") + "object x: TTestForm\nend\n"
                                   << 3 << QStringList { "'object'", "'end'" };
    QTest::newRow("empty text") << QString() << 1 << QStringList { "'object'", "'inherited'", "'inline'" };

    // Errors found while applying.
    QTest::newRow("unknown class") << form("  object cmpMain: TTestComponent\n  end\n  object x: TNoSuchClass\n  end\n")
                                   << 4 << QStringList { "'TNoSuchClass'" };
    QTest::newRow("unknown property") << form("  object cmpMain: TTestComponent\n    Nmber = 1\n  end\n") << 3
                                      << QStringList { "'Nmber'", "'cmpMain' (TTestComponent)" };
    // Messages is known but has no property "Lines", so the message quotes the whole path and not
    // just the part that failed.
    QTest::newRow("unknown sub-property") << form("  object cmpMain: TTestComponent\n    Messages.Lines = ()\n  end\n")
                                          << 3 << QStringList { "'Messages.Lines'" };
    QTest::newRow("unknown inherited") << form("  inherited cmpMain: TTestComponent\n  end\n") << 2
                                       << QStringList {
                                              said("inherited component '%1' does not exist").arg("cmpMain")
                                          };
    // The second cmpMain sits inside the panel, yet it clashes with the first: names are unique
    // within the root, not within a parent.
    QTest::newRow("duplicate name") << form("  object cmpMain: TTestComponent\n  end\n  object pnlMain: TTestPanel\n"
                                            "    object cmpMain: TTestComponent\n    end\n  end\n")
                                    << 5
                                    << QStringList { said("a component named '%1' already exists").arg("cmpMain") };
    QTest::newRow("unknown handler") << form("  object cmpMain: TTestComponent\n    OnChange = HandleNothing\n  end\n")
                                     << 3 << QStringList { "'HandleNothing'", "'OnChange'", "TTestForm" };
    // The method is found but its parameters do not fit. The message therefore has to state what
    // the event passes, beginning with the sender as QObject*.
    QTest::newRow("handler with wrong parameters")
        << form("  object cmpMain: TTestComponent\n    OnChange = WrongParams\n  end\n") << 3
        << QStringList { "'WrongParams'", "TTestForm", "'OnChange'", "QObject*" };
    // HandleKey fits OnKey but wants a key and a shift state, which a notify event does not
    // supply.
    QTest::newRow("key handler on notify event")
        << form("  object cmpMain: TTestComponent\n    OnChange = HandleKey\n  end\n") << 3
        << QStringList { "'HandleKey'", "QObject*" };
    QTest::newRow("wrong reference class")
        << form("  object pnlMain: TTestPanel\n  end\n  object cmpMain: TTestComponent\n"
                "    Partner = pnlMain\n  end\n")
        << 5 << QStringList { "'pnlMain'", "TTestPanel", "'Partner'", "TTestComponent" };
    // The first part names a component of this very form, so there is nothing to wait for and the
    // error comes at once. A dotted name with an unknown first part is kept until such a root
    // appears; see pendingGlobalReferences.
    QTest::newRow("unknown reference") << form(
        "  object cmpMain: TTestComponent\n    Partner = cmpMain.Nothing\n  end\n")
                                       << 3 << QStringList { "'cmpMain.Nothing'" };
    // A widget needs a widget as parent, and cmpMain is not one. The other way round is allowed: a
    // component may sit inside a panel.
    QTest::newRow("control inside a component")
        << form("  object cmpMain: TTestComponent\n    object pnlMain: TTestPanel\n    end\n  end\n") << 3
        << QStringList { "'pnlMain' (TTestPanel)", "'cmpMain' (TTestComponent)" };
    QTest::newRow("wrong root class") << QString("object frmTest: TTestPanel\nend\n") << 1
                                      << QStringList { "'TTestPanel'", "(TTestForm)" };
    // An inherited entry has to name a class that the existing component fits, so the name alone
    // is not enough.
    QTest::newRow("inherited of another class") << form("  object cmpMain: TTestComponent\n  end\n"
                                                        "  inherited cmpMain: TTestPanel\n  end\n")
                                                << 4 << QStringList { "'cmpMain'", "TTestComponent", "TTestPanel" };
    // Numbers are not converted to bool; the message has to say which two words are accepted.
    QTest::newRow("bool from number") << form("  object cmpMain: TTestComponent\n    Flag = 1\n  end\n") << 3
                                      << QStringList { "'Flag'", said("True or False") };
    QTest::newRow("unknown enum key") << form("  object cmpMain: TTestComponent\n    Mode = mdSometimes\n  end\n") << 3
                                      << QStringList { "'mdSometimes'", "'Mode'" };
    QTest::newRow("unknown set key") << form("  object cmpMain: TTestComponent\n    Options = [opA, opZ]\n  end\n") << 3
                                     << QStringList { "'opZ'", "'Options'" };
    QTest::newRow("unknown constant") << form("  object cmpMain: TTestComponent\n    Shade = clInfoBk\n  end\n") << 3
                                      << QStringList { "'clInfoBk'", "'Shade'", "testns::TShade" };
    // 4294967296 is 2 to the power of 32. It reads well as a 64-bit number but would become 0 if
    // cut down to the int of the property.
    QTest::newRow("integer out of range") << form("  object cmpMain: TTestComponent\n    Number = 4294967296\n  end\n")
                                          << 3 << QStringList { "4294967296", "'Number'" };
    QTest::newRow("string for a number") << form("  Tag = '7'\n") << 2 << QStringList { "'Tag'", said("an integer") };
    // There is no setter, so the object cannot be replaced, whatever the reference names. Only its
    // own properties, such as Messages.Strings, can be set.
    QTest::newRow("read-only sub-object") << form("  object cmpMain: TTestComponent\n    Messages = cmpMain\n  end\n")
                                          << 3 << QStringList { "'Messages'", "'cmpMain' (TTestComponent)" };
    // Round brackets hold a list of strings. A collection takes angle brackets, and the message
    // has to show that form even though the list is empty.
    QTest::newRow("items in a plain property") << form("  object cmpMain: TTestComponent\n    Items = ()\n  end\n") << 3
                                               << QStringList { "'Items'", "'< item ... end >'" };
    QTest::newRow("unknown item property") << form("  object cmpMain: TTestComponent\n    Items = <\n      item\n"
                                                   "        Weight = 1\n      end>\n  end\n")
                                           << 5 << QStringList { "'Weight'", "TTestItem" };
}

// Parsing and applying run inside the same guarded call, so a row need not say which of the two
// steps finds its error.
void tst_Streaming::readErrors()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QStringList, facts);

    // A new form for each row, since a failing definition may already have created components
    // before the error.
    auto form = std::make_unique<TTestForm>();
    // Holds the message of the expected exception, or nothing if none was raised; the next line
    // needs that to tell a definition that was wrongly accepted.
    const auto error = expectThrow<vcl::EReadError>(
        [&] { vcl::applyDfm(vcl::parseDfm(text, Source), form.get(), form.get(), Source); });
    QVERIFY2(error, "no error raised");
    QCOMPARE(placeOf(*error), Place(Source, line));
    for (const QString &fact : std::as_const(facts))
        QVERIFY2(error->contains(fact), qPrintable(fact + " not in: " + *error));
}

// Every prefix of a definition and a run of random damage: each either reads or fails with a
// read error; none crashes or raises anything else.
void tst_Streaming::damagedTextNeverCrashes()
{
    const QString full = QString::fromUtf8(RichDefinition);
    int failures = 0;
    // Catches only read errors. Any other exception leaves the lambda and ends the test as failed,
    // which is the point of the check. The form is new for each attempt, so damage from one text
    // does not affect the next.
    auto attempt = [&failures](const QString &text) {
        try {
            const vcl::DfmNode node = vcl::parseDfm(text, Source);
            auto form = std::make_unique<TTestForm>();
            vcl::applyDfm(node, form.get(), form.get(), Source);
        } catch (const vcl::EReadError &e) {
            ++failures;
            // Records the failure without ending the loop, so the remaining texts are still tried.
            // Even for badly damaged text the message must start with the definition's name.
            if (placeOf(e.Message()).first != Source)
                QTest::qFail(qPrintable("message without place: " + e.Message()), __FILE__, __LINE__);
        }
    };
    // Stops before the full length, so the undamaged text itself is not among the attempts.
    for (qsizetype n = 0; n < full.size(); ++n)
        attempt(full.left(n));
    // Any prefix shorter than the trimmed text lacks at least the last letter of the closing "end"
    // and must fail. With a trimmed size of N these are the lengths 0 to N-1, so N failures at
    // least. The prefix of length N lacks only the line break and may read.
    QVERIFY(failures >= full.trimmed().size());

    // A fixed seed gives the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(27300);
    // Mostly characters with a meaning in the notation, which are more likely than letters to
    // upset its structure.
    const QString damage = QStringLiteral("'#${}()<>[]=:+,.-x9 \n");
    for (int round = 0; round < 500; ++round) {
        QString text = full;
        // Replaces one to three characters. The length stays the same, and the same position may
        // be hit twice.
        for (int hits = 1 + random.bounded(3); hits > 0; --hits)
            text[random.bounded(int(text.size()))] = damage.at(random.bounded(int(damage.size())));
        attempt(text);
    }
    // Deep nesting ends in an error, not in an exhausted stack.
    attempt(QString("object a: TTestForm\n").repeated(100000));
    // Collections nest by another path than entries do, so the depth limit has to hold for values
    // as well.
    attempt("object a: TTestComponent\n  Items = " + QString("<item Items = ").repeated(100000));
}

namespace {

// A BMP file header and info header with the given size, 32 bits a pixel, and `pixels` bytes.
QByteArray bmpHeader(qint32 width, qint32 height, int pixels)
{
    // 14 bytes of file header and 40 of info header make 54. Filling with zeros also sets the
    // fields not written below, among them the compression field, where 0 means uncompressed.
    QByteArray bmp(54 + pixels, '\0');
    // Writes the low byte first, as the format requires. put(28, 32, 2) stores 0x20 at 28 and 0x00
    // at 29.
    auto put = [&bmp](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, quint32(bmp.size()), 4);
    put(10, 54, 4); // pixel data offset
    put(14, 40, 4); // info header size
    put(18, quint32(width), 4);
    // The conversion keeps the bit pattern, so a negative height arrives in the file as such. In
    // this format it means that the rows run from top to bottom.
    put(22, quint32(height), 4);
    put(26, 1, 2); // planes
    put(28, 32, 2); // bits a pixel
    return bmp;
}

} // namespace

// Values a hostile or broken resource module may hold: each is refused with the definition's
// name, the line and the property, before it reaches the object.
void tst_Streaming::hostileValuesRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("facts");

    auto component = [](const QString &body) {
        return "object frmTest: TTestForm\n  object cmpMain: TTestComponent\n" + body + "  end\nend\n";
    };
    auto panel = [](const QString &body) {
        return "object frmTest: TTestForm\n  object pnlMain: TPanel\n" + body + "  end\nend\n";
    };

    // Enum values may be given as numbers, so the range has to be checked against the keys.
    // Storing 13 would leave the member with a value no key stands for.
    QTest::newRow("enum beyond its values") << component("    Mode = 13\n") << 3 << QStringList { "Mode", "13" };
    QTest::newRow("negative enum") << component("    Mode = -1\n") << 3 << QStringList { "Mode", "-1" };
    // This text starts with a TForm, which makes hostileValuesRefused build that form in place of
    // TTestForm.
    QTest::newRow("form border style") << QString("object frmTest: TForm\n  Caption = 'x'\n  BorderStyle = 13\nend\n")
                                       << 3 << QStringList { "BorderStyle", "13" };
    // 9 is 1 + 8. The bit for opA is valid, but one unknown bit is enough to refuse the whole
    // value.
    QTest::newRow("flags beyond the set") << component("    Options = 9\n") << 3 << QStringList { "Options", "9" };

    // Adding any width to this position would overflow an int. The highest value that
    // valuesAtTheLimitsRead expects to pass is 16777215.
    QTest::newRow("largest left") << panel("    Left = 2147483647\n") << 3 << QStringList { "Left", "2147483647" };
    QTest::newRow("smallest top") << panel("    Top = -2147483648\n") << 3 << QStringList { "Top", "-2147483648" };
    QTest::newRow("largest width") << panel("    Width = 2147483647\n") << 3 << QStringList { "Width", "2147483647" };
    QTest::newRow("negative height") << panel("    Height = -5\n") << 3 << QStringList { "Height", "-5" };
    QTest::newRow("left plus width") << panel("    Left = 16000000\n    Width = 1000000\n") << 4
                                     << QStringList { "Width", "pnlMain", "17000000" };
    // The same sum in the other order. Now Top comes second and gets the blame, so the check
    // cannot be tied to the size alone.
    QTest::newRow("height plus top") << panel("    Height = 16000000\n    Top = 1000000\n") << 4
                                     << QStringList { "Top", "pnlMain", "17000000" };
    // Qt's own properties are not stored: set from a definition, the text written back would not
    // read (a name with a blank) or would lose them.
    QTest::newRow("objectName") << component("    objectName = 'x y'\n") << 3 << QStringList { "objectName" };
    QTest::newRow("Qt's own property") << panel("    styleSheet = 'color: red'\n") << 3
                                       << QStringList { "styleSheet", "pnlMain" };
    QTest::newRow("form left") << QString("object frmTest: TForm\n  Left = 2147483647\nend\n") << 2
                               << QStringList { "Left", "2147483647" };
    // The client width counts towards the right edge as Width does: 100 + 16777200 is 16777300,
    // which is 85 above the limit.
    QTest::newRow("form client width") << QString(
        "object frmTest: TForm\n  Left = 100\n  ClientWidth = 16777200\nend\n")
                                       << 3 << QStringList { "ClientWidth", "16777300" };

    // Rows times height of this header pass 2^63 bytes; the data holds 62.
    const QByteArray bmp = bmpHeader(0x7FFFFFFF, -0x7FFFFFFF - 1, 8);
    QTest::newRow("bitmap header beyond 64 bits")
        << QString("object frmTest: TTestForm\n  object imgLogo: TImage\n    Picture.Data = {\n      "
               + QString::fromLatin1(bmp.toHex()) + "}\n  end\nend\n")
        << 3 << QStringList { "Picture.Data", QString::number(bmp.size()) };

    // One character more than the 2048 that valuesAtTheLimitsRead accepts.
    QTest::newRow("long mask") << "object frmTest: TTestForm\n  object medCode: TMaskEdit\n    EditMask = '"
            + QString(2049, '0') + "'\n  end\nend\n"
                               << 3 << QStringList { "EditMask", "2048" };
    // One character above the limit of 65536, which itself is accepted.
    QTest::newRow("long string") << component("    Text = '" + QString(64 * 1024 + 1, 'x') + "'\n") << 3
                                 << QStringList { "65536" };
    // Both pieces are below the limit and only the joined 80000 characters exceed it. The expected
    // line is 5, where the second piece stands, so the length has to be checked while joining.
    QTest::newRow("long joined string") << component(
        "    Number = 1\n    Text = '" + QString(40000, 'x') + "' +\n      '" + QString(40000, 'y') + "'\n")
                                        << 5 << QStringList { "65536" };
    // Each "#65" is one character, so this is again one above the limit. It shows that codes are
    // counted like quoted characters.
    QTest::newRow("long character codes")
        << component("    Text = " + QString("#65").repeated(64 * 1024 + 1) + "\n") << 3 << QStringList { "65536" };
    QTest::newRow("long list item") << component("    Lines = (\n      'a'\n      '" + QString(70000, 'x') + "')\n")
                                    << 5 << QStringList { "65536" };
    QTest::newRow("long definition") << component("    Text = 'x'\n" + QString(8 * 1024 * 1024, ' ')) << 1
                                     << QStringList { "8388608" };
}

void tst_Streaming::hostileValuesRefused()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QStringList, facts);

    // Owns whichever form is built, while components points to the ComponentRoot part of the same
    // object. It is declared outside the branches because the form must live until the definition
    // was applied.
    std::unique_ptr<QWidget> root;
    vcl::ComponentRoot *components = nullptr;
    if (text.startsWith("object frmTest: TForm\n")) {
        auto form = std::make_unique<vcl::TForm>();
        // Has to be taken before the move below, which leaves the local pointer empty. The object
        // itself stays where it is, so the address remains valid.
        components = form.get();
        root = std::move(form);
    } else {
        auto form = std::make_unique<TTestForm>();
        components = form.get();
        root = std::move(form);
    }
    const auto error = expectThrow<vcl::EReadError>(
        [&] { vcl::applyDfm(vcl::parseDfm(text, Source), root.get(), components, Source); });
    QVERIFY2(error, "no error raised");
    const QString message = *error;
    QCOMPARE(placeOf(message), Place(Source, line));
    // A message may quote part of a very long text, so just its first 300 characters are printed.
    for (const QString &fact : facts)
        QVERIFY2(message.contains(fact), qPrintable(fact + " not in: " + message.left(300)));
}

// Position and size take effect where the definition gives them: a label that sizes itself to
// its caption in between ends at its caption's size, one given its size after that at the size
// given. The same holds for a control already on screen.
void tst_Streaming::geometryTakenInDefinitionOrder_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("fitsCaption");

    // AutoSize is turned off last in both texts, so the caption is set while the label still
    // adapts to it. Here the caption comes after the size and replaces 200 by 40 with its own
    // extent.
    const QString sizeThenCaption = "    Left = 8\n    Top = 9\n    Width = 200\n    Height = 40\n"
                                    "    Caption = 'ab'\n    AutoSize = False\n";
    const QString captionThenSize = "    Caption = 'ab'\n    Left = 8\n    Top = 9\n    Width = 200\n"
                                    "    Height = 40\n    AutoSize = False\n";
    QTest::newRow("size, then caption") << sizeThenCaption << false << true;
    QTest::newRow("caption, then size") << captionThenSize << false << false;
    QTest::newRow("shown: size, then caption") << sizeThenCaption << true << true;
    QTest::newRow("shown: caption, then size") << captionThenSize << true << false;
}

void tst_Streaming::geometryTakenInDefinitionOrder()
{
    QFETCH(QString, body);
    QFETCH(bool, shown);
    QFETCH(bool, fitsCaption);

    vcl::TForm form;
    // Starts with a longer caption, so the label first has a size that fits neither "ab" nor 200
    // by 40.
    const QString created = "object frmTest: TForm\n  object lblTest: TLabel\n    Caption = 'a longer caption'\n";
    // A shown control gets its changes from a second definition, applied while the window is on
    // screen. Otherwise everything is applied in one go to a form that is not shown.
    if (shown) {
        vcl::applyDfm(vcl::parseDfm(created + "  end\nend\n", Source), &form, &form, Source);
        form.Show();
        // Showing a window is not finished when Show returns, so the test waits until the window
        // is exposed and fails if that does not happen in time.
        QVERIFY(QTest::qWaitForWindowExposed(form.Frame()));
        // Both entries are "inherited" because the label exists by now; "object" would be refused
        // as a duplicate name.
        vcl::applyDfm(
            vcl::parseDfm("inherited frmTest: TForm\n  inherited lblTest: TLabel\n" + body + "  end\nend\n", Source),
            &form, &form, Source);
    } else {
        vcl::applyDfm(vcl::parseDfm(created + body + "  end\nend\n", Source), &form, &form, Source);
    }
    auto *label = qobject_cast<vcl::TLabel *>(form.FindComponent("lblTest"));
    QVERIFY(label);
    // Without a shown form the label is not visible either, whatever its own setting.
    QCOMPARE(label->isVisible(), shown);
    QCOMPARE(label->pos(), QPoint(8, 9));
    QCOMPARE(label->size(), fitsCaption ? label->sizeHint() : QSize(200, 40));
    // Guards the test itself: if the caption happened to need 200 by 40, the line above could not
    // tell the two cases apart.
    QVERIFY(label->sizeHint() != QSize(200, 40));
}

// A property a class publishes but does not act on reads at its default and is refused at any
// other value, as an unknown name is: a definition must not seem to set what nothing honours.
void tst_Streaming::unsupportedPropertiesTakeTheirDefault_data()
{
    // Rows marked as not accepted expect an error that names the class and the property. Pairs
    // with the same property show that the value decides, not the name.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("form KeyPreview default") << "TForm"
                                             << "KeyPreview = False" << true;
    QTest::newRow("form KeyPreview") << "TForm"
                                     << "KeyPreview = True" << false;
    QTest::newRow("combo Sorted default") << "TComboBox"
                                          << "Sorted = False" << true;
    QTest::newRow("combo Sorted") << "TComboBox"
                                  << "Sorted = True" << false;
    QTest::newRow("combo ItemHeight") << "TComboBox"
                                      << "ItemHeight = 16" << false;
    QTest::newRow("button ModalResult default") << "TButton"
                                                << "ModalResult = 0" << true;
    QTest::newRow("button ModalResult") << "TButton"
                                        << "ModalResult = 1" << false;
    QTest::newRow("button Cancel") << "TButton"
                                   << "Cancel = True" << false;
    QTest::newRow("edit AutoSelect default") << "TEdit"
                                             << "AutoSelect = True" << true;
    QTest::newRow("edit AutoSelect") << "TEdit"
                                     << "AutoSelect = False" << false;
    QTest::newRow("mask edit Ctl3D") << "TMaskEdit"
                                     << "Ctl3D = False" << false;
    QTest::newRow("popup AutoPopup") << "TPopupMenu"
                                     << "AutoPopup = False" << false;
    QTest::newRow("speed button Spacing default") << "TSpeedButton"
                                                  << "Spacing = 4" << true;
    QTest::newRow("speed button Margin") << "TSpeedButton"
                                         << "Margin = 2" << false;
    QTest::newRow("data source Enabled") << "TDataSource"
                                         << "Enabled = False" << false;
    // What the screens' definitions set, and the platform acts on or only records, still reads.
    QTest::newRow("edit ParentCtl3D") << "TEdit"
                                      << "ParentCtl3D = False" << true;
    QTest::newRow("form OldCreateOrder") << "TForm"
                                         << "OldCreateOrder = True" << true;
}

void tst_Streaming::unsupportedPropertiesTakeTheirDefault()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(bool, accepted);

    const bool onForm = className == "TForm";
    const QString text = onForm
        ? "object frmTest: TForm\n  " + property + "\nend\n"
        : "object frmTest: TForm\n  object ctlTest: " + className + "\n    Tag = 1\n    " + property + "\n  end\nend\n";
    const int line = onForm ? 2 : 4;
    vcl::TForm form;
    const auto error
        = expectThrow<vcl::EReadError>([&] { vcl::applyDfm(vcl::parseDfm(text, Source), &form, &form, Source); });
    if (accepted) {
        // If an error was raised after all, its text becomes the message of the failed check.
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        return;
    }
    QVERIFY2(error, "no error raised");
    QCOMPARE(placeOf(*error), Place(Source, line));
    // Takes the part before the first blank: "KeyPreview = True" gives "KeyPreview".
    const QString name = property.section(' ', 0, 0);
    for (const QString &fact : { name, className })
        QVERIFY2(error->contains(fact), qPrintable(fact + " not in: " + *error));
}

// A package may list a property as not supported after definitions have already set it.
void tst_Streaming::unsupportedListedLaterIsRefused()
{
    auto text = [](int number) {
        return QString("object frmTest: TTestForm\n  object cmpLate: TTestLateComponent\n    Number = %1\n  end\nend\n")
            .arg(number);
    };
    // This first read has to succeed. It makes sure the class was already used by a definition
    // when the property is listed below.
    QCOMPARE(applyOnto(std::make_unique<TTestForm>(), text(5))->component("cmpLate")->m_number, 5);
    // The entry stays for the rest of the run, which is why the test has a class of its own: later
    // tests still set Number on TTestComponent to values such as -8. The 0 is the default that
    // remains allowed.
    vcl::addUnsupportedProperty<TTestLateComponent>("Number", 0);
    const auto error = expectThrow<vcl::EReadError>([&] { applyOnto(std::make_unique<TTestForm>(), text(5)); });
    QVERIFY2(error, "no error raised");
    QCOMPARE(placeOf(*error), Place(Source, 3));
    QVERIFY2(error->contains("Number"), qPrintable(*error));
    // Listing a property does not ban its name; a definition that gives the default still reads.
    const auto accepted = expectThrow<vcl::EReadError>([&] { applyOnto(std::make_unique<TTestForm>(), text(0)); });
    QVERIFY2(!accepted, qPrintable(accepted.value_or(QString())));
}

// The table's defaults are what a new instance has: the default a definition may give is the
// value the property holds anyway.
void tst_Streaming::unsupportedDefaultsAreTheClassDefaults()
{
    const QList<vcl::UnsupportedProperty> listed = vcl::unsupportedProperties();
    QVERIFY(!listed.isEmpty());
    // Owner of the components created in the loop. It is declared before them, so each one is
    // destroyed first and takes itself off the owner's children.
    vcl::TForm owner;
    for (const vcl::UnsupportedProperty &p : listed) {
        // The meta-object gives the qualified name, while the registry is asked for the plain one:
        // "vcl::TForm" becomes "TForm".
        const QString className = QString::fromLatin1(p.meta->className()).section("::", -1);
        std::unique_ptr<QObject> fresh;
        // A form is built directly; the other classes come from the registry, in the same way as
        // for a definition, and so must be registered with a create function.
        if (p.meta == &vcl::TForm::staticMetaObject) {
            fresh = std::make_unique<vcl::TForm>();
        } else {
            const vcl::ClassEntry *entry = vcl::ClassRegistry::instance().findClass(className);
            QVERIFY2(entry && entry->create, qPrintable(className));
            fresh.reset(entry->create(&owner));
        }
        const QVariant value = fresh->property(p.name);
        // Reading an undeclared property gives an invalid QVariant, so this catches a listed name
        // that the class does not have.
        QVERIFY2(value.isValid(), qPrintable(className + "." + p.name));
        QCOMPARE(value, p.defaultValue);
    }
}

// What real definitions hold, up to each limit, still reads.
void tst_Streaming::valuesAtTheLimitsRead()
{
    // Two rows of two pixels at 4 bytes each need exactly the 16 bytes given, so the data is
    // neither short nor too long.
    const QByteArray bmp = bmpHeader(2, 2, 16);
    // Each value sits on its limit: the text has 65536 characters, the mask 2048, and Top plus
    // Height is 16777000 + 215 = 16777215. The bits in "Options = 5" are 1 and 4, both known.
    const QString text = "object frmTest: TTestForm\n"
                         "  object cmpMain: TTestComponent\n"
                         "    Mode = 2\n"
                         "    Options = 5\n"
                         "    Text = '"
        + QString(64 * 1024, 'x')
        + "'\n"
          "  end\n"
          "  object pnlMain: TPanel\n"
          "    Left = -16777215\n"
          "    Width = 16777215\n"
          "    Top = 16777000\n"
          "    Height = 215\n"
          "  end\n"
          "  object imgLogo: TImage\n"
          "    Picture.Data = {"
        + QString::fromLatin1(bmp.toHex())
        + "}\n"
          "  end\n"
          "  object medCode: TMaskEdit\n"
          "    EditMask = '"
        + QString(2048, '0')
        + "'\n"
          "  end\n"
          "end\n";
    auto form = applyOnto(std::make_unique<TTestForm>(), text);
    TTestComponent *main = form->component("cmpMain");
    QVERIFY(main);
    QCOMPARE(main->m_mode, TTestEnums::mdAuto);
    QCOMPARE(main->m_options, TTestEnums::opA | TTestEnums::opC);
    QCOMPARE(main->m_text.size(), 64 * 1024);
    auto *panel = qobject_cast<vcl::TPanel *>(form->FindComponent("pnlMain"));
    QVERIFY(panel);
    QCOMPARE(panel->Left(), -16777215);
    QCOMPARE(panel->Width(), 16777215);
    QCOMPARE(panel->Top(), 16777000);
    auto *image = qobject_cast<vcl::TImage *>(form->FindComponent("imgLogo"));
    QVERIFY(image);
    QCOMPARE(image->Picture()->Image().size(), QSize(2, 2));
    auto *mask = qobject_cast<vcl::TMaskEdit *>(form->FindComponent("medCode"));
    QVERIFY(mask);
    QCOMPARE(mask->EditMask().size(), 2048);
}

// Reads real files, which adds what the text tests cannot cover: the decoding of the bytes, a byte
// order mark, and the name that an error shows for the file.
void tst_Streaming::loadFromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Cli_test.dfm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // C3 A7 is "ç" in UTF-8. The literal is cut right after it because a hexadecimal escape takes
    // all hex digits that follow, and the "a" of the next letters is one.
    file.write("object frmTest: TTestForm\n  Caption = 'Consulta Or\xC3\xA7"
               "amento'\n  Tag 5\nend\n");
    // Closing writes the buffered bytes to disk, so that loadDfm finds the complete text.
    file.close();

    const auto error = expectThrow<vcl::EReadError>([&] { vcl::loadDfm(path); });
    QVERIFY2(error, "no error raised");
    // Expects only the file name although a full path was passed in, so the directory is left out
    // of the place.
    QCOMPARE(placeOf(*error), Place(Source, 3));
    QVERIFY2(error->contains("'='") && error->contains("'Tag'"), qPrintable(*error));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xEF\xBB\xBFobject frmTest: TTestForm\n  Caption = 'Consulta Or\xC3\xA7"
               "amento'\nend\n");
    file.close();
    const vcl::DfmNode node = vcl::loadDfm(path);
    QCOMPARE(node.properties.at(0).value.text, QString("Consulta Orçamento"));

    const QString missing = dir.filePath("Nothing.dfm");
    // A file that cannot be opened has no line to report. The message has to give the full path
    // instead, so the user can see where the file was looked for.
    const auto missingError = expectThrow<vcl::EReadError>([&] { vcl::loadDfm(missing); });
    QVERIFY2(missingError, "no error raised");
    QVERIFY2(missingError->contains(missing), qPrintable(*missingError));
}

void tst_Streaming::applySetsEveryKindOfValue()
{
    auto form = applyOnto(std::make_unique<TTestForm>(), QString::fromUtf8(RichDefinition));

    QCOMPARE(form->objectName(), QString("frmTest"));
    QCOMPARE(form->windowTitle(), QString("Consulta Orçamento"));
    QCOMPARE(form->m_tag, 7);

    TTestComponent *main = form->component("cmpMain");
    TTestComponent *other = form->component("cmpOther");
    QVERIFY(main && other);
    QCOMPARE(main->parent(), form.get());
    // Read through the meta-object. The check at the end that no dynamic properties exist shows
    // that Left is a declared one.
    QCOMPARE(main->property("Left").toInt(), 8);
    QCOMPARE(main->m_number, -8);
    QCOMPARE(main->m_text, QString("It's a long text, longer than one line of the definition can hold comfortably"));
    QCOMPARE(main->m_flag, true);
    QCOMPARE(main->m_mode, TTestEnums::mdAuto);
    QCOMPARE(main->m_options, TTestEnums::opA | TTestEnums::opC);
    QCOMPARE(main->m_shade, 0xF0F0F0);
    QCOMPARE(main->m_ratio, 1.5);
    QCOMPARE(main->m_lines, QStringList({ "first", "a\ttab" }));
    // Expected bytes: 00 to 1F from the first line and FF from the second, 33 in all. The line
    // break inside the data adds nothing.
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i));
    bytes.append(char(0xFF));
    QCOMPARE(main->m_data, bytes);
    QCOMPARE(main->m_extra, QVariant(QString("free")));
    // The definition names cmpOther before its entry is reached, so the reference can be filled in
    // only once the component has been created.
    QCOMPARE(main->Partner(), other);
    QCOMPARE(main->Messages()->Strings(),
        QStringList({ "FILI_N_INF|Filial deve ser informada.", "CLIE|Cliente deve ser informado." }));

    QCOMPARE(main->Items()->Count(), 2);
    QCOMPARE(main->Items()->Item(0)->m_name, QString("P_CDFILIAL"));
    QCOMPARE(main->Items()->Item(0)->m_size, 4);
    QCOMPARE(main->Items()->Item(0)->m_link, other);
    // The second item gives no Size, so the default of 10 has to stay; it must not take over the 4
    // of the item before it.
    QCOMPARE(main->Items()->Item(1)->m_size, 10);
    QCOMPARE(main->Items()->Item(1)->m_mode, TTestEnums::mdOn);

    // A component inside a component is owned by it, and known to the form by name.
    TTestComponent *inner = form->component("fldInner");
    QVERIFY(inner);
    QCOMPARE(inner->parent(), main);
    QCOMPARE(inner->m_number, 31);
    // The default is opB, so an empty set proves that "[]" was applied and not skipped.
    QCOMPARE(inner->m_options, TTestEnums::TOptions());

    auto *panel = qobject_cast<TTestPanel *>(form->FindComponent("pnlMain"));
    auto *hidden = qobject_cast<TTestPanel *>(form->FindComponent("pnlHidden"));
    QVERIFY(panel && hidden);
    QCOMPARE(hidden->parentWidget(), panel);
    QCOMPARE(panel->m_caption, QString("Panel"));
    // isVisible is false for all children until the window is shown, so this has to come before
    // the checks on both panels.
    form->show();
    QVERIFY(panel->isVisible());
    QVERIFY(!hidden->isVisible());

    // Events call the form's methods by name, the key event through a reference parameter.
    main->OnChange(main);
    // 13 goes in and is logged with the shift state as 1; the handler then sets the caller's
    // variable to 0.
    quint16 key = 13;
    main->OnKey(main, key, vcl::ssShift);
    QCOMPARE(key, quint16(0));
    panel->OnClick(panel);
    form->OnCreate(form.get());
    QCOMPARE(form->calls,
        QStringList({ "TTestForm::HandleChange cmpMain", "TTestForm::HandleKey cmpMain 13 1",
            "TTestForm::HandleOther pnlMain", "TTestForm::HandleOther frmTest" }));

    // Loaded runs once per component, in creation order, after references are set.
    QCOMPARE(loadedOrder, QStringList({ "cmpMain", "fldInner", "cmpOther" }));
    QCOMPARE(main->partnerAtLoaded.data(), other);

    // An unknown property leaves no dynamic property behind.
    const QString typo
        = "inherited frmTest: TTestForm\n  inherited cmpMain: TTestComponent\n    Colour = 1\n  end\nend\n";
    QVERIFY_THROWS_EXCEPTION(
        vcl::EReadError, vcl::applyDfm(vcl::parseDfm(typo, Source), form.get(), form.get(), Source));
    // QObject::setProperty creates a dynamic property for an undeclared name without complaint, so
    // a misspelt name could otherwise pass unnoticed.
    QVERIFY(main->dynamicPropertyNames().isEmpty());
}

// Applies a base and a derived definition to one object. What the derived one leaves out must stay
// as the base set it, and what it names must replace the base value.
void tst_Streaming::inheritedDefinitionLandsOnTop()
{
    const QString base = "object frmBase: TTestForm\n"
                         "  Caption = 'Base'\n"
                         "  Tag = 1\n"
                         "  object pnlMain: TTestPanel\n"
                         "    Caption = 'Panel'\n"
                         "    object cmpMain: TTestComponent\n"
                         "      Number = 1\n"
                         "      Text = 'base'\n"
                         "      Lines = (\n"
                         "        'base line')\n"
                         "      Partner = cmpMain\n"
                         "      OnChange = HandleChange\n"
                         "    end\n"
                         "  end\n"
                         "end\n";
    const QString derived = "inherited frmDerived: TTestDerivedForm\n"
                            "  Caption = 'Derived'\n"
                            "  inherited pnlMain: TTestPanel\n"
                            "    inherited cmpMain: TTestComponent\n"
                            "      Number = 2\n"
                            "      Lines = (\n"
                            "        'derived line')\n"
                            "      Partner = cmpExtra\n"
                            "    end\n"
                            "    object cmpExtra: TTestComponent\n"
                            "      OnChange = HandleOther\n"
                            "    end\n"
                            "  end\n"
                            "end\n";

    // The object has the derived class from the start, even while the base definition is applied
    // to it. The base has to come first, since the "inherited" entries refer to components it
    // creates.
    auto form = std::make_unique<TTestDerivedForm>();
    vcl::applyDfm(vcl::parseDfm(base, "Base.dfm"), form.get(), form.get(), "Base.dfm");
    vcl::applyDfm(vcl::parseDfm(derived, "Derived.dfm"), form.get(), form.get(), "Derived.dfm");

    // The root keeps the name the base gave it; an inherited root entry does not rename it to
    // frmDerived.
    QCOMPARE(form->objectName(), QString("frmBase"));
    QCOMPARE(form->windowTitle(), QString("Derived"));
    // Tag and Text below are not mentioned in the derived definition and keep their base values.
    QCOMPARE(form->m_tag, 1);
    TTestComponent *main = form->component("cmpMain");
    TTestComponent *extra = form->component("cmpExtra");
    QVERIFY(main && extra);
    QCOMPARE(main->m_number, 2);
    QCOMPARE(main->m_text, QString("base"));
    // A list is replaced as a whole. The new line is not added to the one from the base.
    QCOMPARE(main->m_lines, QStringList({ "derived line" }));
    // The base made cmpMain its own partner, so this shows that a later reference wins, even one
    // to a component whose entry follows further down.
    QCOMPARE(main->Partner(), extra);
    QCOMPARE(extra->parent(), form->FindComponent("pnlMain"));
    // The panel, cmpMain and cmpExtra. Inherited entries find existing components and add none.
    QCOMPARE(form->ComponentCount(), 3);

    // The base definition names HandleChange; on the derived screen the derived method runs.
    main->OnChange(main);
    extra->OnChange(extra);
    QCOMPARE(form->calls, QStringList({ "TTestDerivedForm::HandleChange cmpMain", "TTestForm::HandleOther cmpExtra" }));

    // The same base definition on the base class runs the base method.
    auto plain = applyOnto(std::make_unique<TTestForm>(), base, "Base.dfm");
    plain->component("cmpMain")->OnChange(plain->component("cmpMain"));
    QCOMPARE(plain->calls, QStringList({ "TTestForm::HandleChange cmpMain" }));
}

// Follows references to a root that does not exist yet, through five cases: a form that waits, a
// form destroyed while waiting, a name that will be missing, a reference replaced in the meantime,
// and a root with another name.
void tst_Streaming::pendingGlobalReferences()
{
    const QString screen = "object frmTest: TTestForm\n"
                           "  object cmpMain: TTestComponent\n"
                           "    Partner = dtmShared.cmpShared\n"
                           "    Items = <\n"
                           "      item\n"
                           "        Link = dtmShared.cmpShared\n"
                           "      end>\n"
                           "  end\n"
                           "end\n";
    // Read before the data module exists: the references wait for it.
    auto form = applyOnto(std::make_unique<TTestForm>(), screen, "Screen.dfm");
    TTestComponent *main = form->component("cmpMain");
    // An unknown root is no error at this point; the property is simply not set yet.
    QCOMPARE(main->Partner(), nullptr);

    // The form goes away while its references are still waiting. They have to be dropped with it,
    // or resolving them later would write into a destroyed object.
    auto gone = applyOnto(std::make_unique<TTestForm>(), screen, "Gone.dfm");
    gone.reset();
    auto broken = applyOnto(std::make_unique<TTestForm>(),
        "object frmTest: TTestForm\n  object cmpMain: TTestComponent\n\n    Partner = dtmShared.cmpMissing\n  "
        "end\nend\n",
        "Broken.dfm");
    // A definition read again replaces the reference it waited for.
    auto replaced = applyOnto(std::make_unique<TTestForm>(), screen, "Replaced.dfm");
    // The new reference can be resolved at once. The older one to dtmShared must be forgotten, or
    // it would overwrite this value when the module appears.
    vcl::applyDfm(vcl::parseDfm("inherited frmTest: TTestForm\n  inherited cmpMain: TTestComponent\n"
                                "    Partner = cmpMain\n  end\nend\n",
                      "Replaced.dfm"),
        replaced.get(), replaced.get(), "Replaced.dfm");
    TTestComponent *self = replaced->component("cmpMain");
    QCOMPARE(self->Partner(), self);

    // A root with another name must leave the waiting references alone and raise nothing.
    TTestModule module;
    module.setObjectName("dtmOther");
    vcl::notifyGlobalComponentCreated(&module);
    QCOMPARE(main->Partner(), nullptr);

    // The module gets its name dtmShared from the definition. Applying it resolves nothing by
    // itself; the references are filled in by the notification further down.
    TTestModule shared;
    vcl::applyDfm(
        vcl::parseDfm("object dtmShared: TTestModule\n  object cmpShared: TTestComponent\n  end\nend\n", "Shared.dfm"),
        &shared, &shared, "Shared.dfm");
    auto *target = qobject_cast<TTestComponent *>(shared.FindComponent("cmpShared"));
    QVERIFY(target);
    // The missing component is reported as an error, but the checks below need the other
    // references to be set as well. So one bad name must not stop the rest from being handled.
    const auto error = expectThrow<vcl::EReadError>([&] { vcl::notifyGlobalComponentCreated(&shared); });
    QVERIFY2(error, "the missing component was not reported");
    QCOMPARE(placeOf(*error), Place("Broken.dfm", 4));
    QVERIFY2(error->contains("'dtmShared.cmpMissing'"), qPrintable(*error));
    // The good references are set all the same, the dead form's is dropped.
    QCOMPARE(main->Partner(), target);
    QCOMPARE(main->Items()->Item(0)->m_link, target);
    QCOMPARE(self->Partner(), self);
    QCOMPARE(broken->component("cmpMain")->Partner(), nullptr);

    // Each reference is resolved once.
    main->SetPartner(nullptr);
    vcl::notifyGlobalComponentCreated(&shared);
    QCOMPARE(main->Partner(), nullptr);
}

// Captures a form, applies the result to a new form and captures that again. Equal texts mean that
// nothing was lost or changed on the way through the live objects.
void tst_Streaming::captureRoundTrip()
{
    auto first = applyOnto(std::make_unique<TTestForm>(), QString::fromUtf8(RichDefinition));
    const QString captured = vcl::writeDfm(vcl::captureDfm(first.get(), first.get()));

    auto second = applyOnto(std::make_unique<TTestForm>(), captured, "Captured.dfm");
    QCOMPARE(vcl::writeDfm(vcl::captureDfm(second.get(), second.get())), captured);

    // What the definition set is there, by the definition's names; defaults are left out.
    for (const char *line : { "object frmTest: TTestForm\n", "  Caption = 'Consulta Orçamento'\n",
             "    Shade = shLight\n", "    Options = [opA, opC]\n", "    Partner = cmpOther\n",
             "    OnKey = HandleKey\n", "    Messages.Strings = (\n", "        Link = cmpOther\n",
             "    object fldInner: TTestComponent\n      Number = 31\n      Options = []\n",
             "  object cmpOther: TTestComponent\n  end\n", "      Visible = False\n", "  OnCreate = HandleOther\n" })
        QVERIFY2(captured.contains(QString::fromUtf8(line)), qPrintable(line + ("\nnot in\n" + captured)));
    // The second item of the collection has this size, but only as its default.
    QVERIFY2(!captured.contains("Size = 10"), qPrintable(captured));
    // Both kinds of panel are covered: the visible one is at its default and left out, the hidden
    // one is stored, as the list above requires. The form was not shown, so this depends on the
    // flag kept by TTestPanel.
    QVERIFY2(!captured.contains("Visible = True"), qPrintable(captured));

    // A handler set by code has no name and is not stored; a value set by code is.
    TTestComponent *other = second->component("cmpOther");
    // A lambda cannot be found by name on the form, so there is nothing a definition could say for
    // it. The final check compares the whole entry, from its header to its "end", which leaves no
    // room for an OnChange line.
    other->OnChange = [](QObject *) {};
    other->m_number = 5;
    const QString changed = vcl::writeDfm(vcl::captureDfm(second.get(), second.get()));
    QVERIFY2(changed.contains("  object cmpOther: TTestComponent\n    Number = 5\n  end\n"), qPrintable(changed));
}

// Tests the list of components by itself, without any definition: order, unique names, and what
// happens when a component or the root is destroyed first.
void tst_Streaming::componentRootNames()
{
    TTestModule root;
    auto *a = new TTestComponent(&root);
    a->setObjectName("cmpA");
    // Two components without a name do not clash, since only names that are given have to be
    // unique.
    auto *unnamed1 = new TTestComponent(&root);
    auto *unnamed2 = new TTestComponent(&root);
    root.InsertComponent(a);
    root.InsertComponent(unnamed1);
    root.InsertComponent(unnamed2);
    // Inserting a component that is already there changes nothing: the list below still has three
    // entries, with the first in its old place.
    root.InsertComponent(a);
    QCOMPARE(root.ComponentList(), QList<QObject *>({ a, unnamed1, unnamed2 }));
    QCOMPARE(root.FindComponent("cmpA"), a);
    // An empty name finds nothing, even though two components without a name are in the list.
    QCOMPARE(root.FindComponent(QString()), nullptr);

    auto *twin = new TTestComponent(&root);
    twin->setObjectName("cmpA");
    // The name is taken by another component, so the root refuses the new one and keeps its three
    // entries.
    QVERIFY_THROWS_EXCEPTION(vcl::EReadError, root.InsertComponent(twin));
    QCOMPARE(root.ComponentCount(), 3);

    // A destroyed component leaves the root; its name is free again.
    delete a;
    QCOMPARE(root.ComponentCount(), 2);
    QCOMPARE(root.FindComponent("cmpA"), nullptr);
    // The same object that was refused before is accepted now, since the name became free when its
    // holder was destroyed.
    root.InsertComponent(twin);
    QCOMPARE(root.FindComponent("cmpA"), twin);
    root.RemoveComponent(unnamed1);
    QCOMPARE(root.ComponentList(), QList<QObject *>({ unnamed2, twin }));

    // Components may outlive a root that is not their owner.
    auto detached = std::make_unique<TTestComponent>();
    {
        TTestModule shortLived;
        detached->setObjectName("cmpDetached");
        // The root ends at the closing brace and must not take the component with it, as it only
        // lists it. Destroying the component afterwards must not reach back to the root that is
        // gone.
        shortLived.InsertComponent(detached.get());
    }
    detached.reset();
}

void tst_Streaming::identTableIgnoresNamespace()
{
    qint64 value = 0;
    // The table was added as "testns::TShade" and is found without the namespace, which matters
    // because a type may be written with or without it.
    QVERIFY(vcl::IdentTable::identToInt("TShade", "shDark", &value));
    QCOMPARE(value, 0x101010);
    // Names are compared without regard to case, so SHLIGHT finds shLight.
    QVERIFY(vcl::IdentTable::identToInt("testns::TShade", "SHLIGHT", &value));
    QCOMPARE(value, 0xF0F0F0);
    QString ident;
    // A foreign namespace leads to the same table: only the last part of the type name counts. The
    // name comes back in the spelling that was registered.
    QVERIFY(vcl::IdentTable::intToIdent("other::TShade", 0x101010, &ident));
    QCOMPARE(ident, QString("shDark"));
    // A value without a name gives false, so the caller can fall back to another form.
    QVERIFY(!vcl::IdentTable::intToIdent("TShade", 5, &ident));
    QVERIFY(!vcl::IdentTable::identToInt("TNoTable", "shDark", &value));
    QCOMPARE(vcl::ClassRegistry::instance().findClass("TTestComponent")->meta, &TTestComponent::staticMetaObject);
    QVERIFY(!vcl::ClassRegistry::instance().findClass("TNoSuchClass"));
    // The event was registered for the base form and must be found from the meta-object of the
    // derived one.
    QVERIFY(vcl::ClassRegistry::instance().findEvent(&TTestDerivedForm::staticMetaObject, "OnCreate"));
    QCOMPARE(vcl::ClassRegistry::instance().eventNames(&TTestComponent::staticMetaObject),
        QStringList({ "OnChange", "OnKey" }));
}

void tst_Streaming::stringsText()
{
    vcl::TStrings strings;
    QSignalSpy changed(&strings, &vcl::TStrings::changed);
    // Each of the three line ends counts as one break, and "\r\n" does not produce an empty line
    // in between. The break at the very end closes the last line and adds no fifth.
    strings.SetText("first\r\nsecond\nthird\rfourth\n");
    QCOMPARE(strings.Strings(), QStringList({ "first", "second", "third", "fourth" }));
    // Text uses "\n" throughout and puts one behind every line, the last included, so the original
    // line ends are not kept.
    QCOMPARE(strings.Text(), QString("first\nsecond\nthird\nfourth\n"));
    // An empty line in the middle is a real entry, and the last line counts even without a break
    // behind it.
    strings.SetText("a\n\nb");
    QCOMPARE(strings.Strings(), QStringList({ "a", "", "b" }));
    strings.Add("c");
    QCOMPARE(strings.Count(), 4);
    QCOMPARE(strings[3], QString("c"));
    strings.Clear();
    // The list is already empty here, so this second call must not send the changed signal.
    strings.Clear();
    QCOMPARE(strings.Count(), 0);
    QCOMPARE(strings.Text(), QString());
    // Two calls of SetText, one Add and the first Clear make four.
    QCOMPARE(changed.count(), 4);
}

// Supplies main with the application object that the widgets in these tests need. The include
// below it brings in the meta-object code, which is required because the Q_OBJECT classes are
// declared in a source file and not in a header.
QTEST_MAIN(tst_Streaming)
#include "tst_streaming.moc"
