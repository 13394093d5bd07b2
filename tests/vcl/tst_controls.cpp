/*
 * Drives the widget layer the way a user and a form definition do, and checks what controls show,
 * which events they run and what they pass on to each other. Tests that need focus, typing or
 * painting place their controls in a Window and wait until it is active; the others work on
 * controls that are never shown. Glyph tests build their bitmaps in memory, so that the colour at
 * a given pixel is known. Where a dialog or a menu would open, a ScriptedDialogs::Scope is set up
 * first to record it and answer. The last test reads a whole form from text and writes it back,
 * which joins the properties that earlier tests check one by one.
 */
#include "Expect.h"
#include "ScriptedDialogs.h"
#include "vcl/Register.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/widgets/Buttons.h"
#include "vcl/widgets/ExtCtrls.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/Mask.h"
#include "vcl/widgets/Menus.h"
#include "vcl/widgets/StdCtrls.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>
#include <memory>
#include <stdexcept>

using namespace vcl;

namespace {

// A window for controls under test, shown and active so that focus and typing behave as for a
// person at the keyboard.
struct Window
{
    // Owns the controls created as its children: they are deleted with it when the test function
    // ends, also when a failed check returns early.
    QWidget widget;
    Window() { widget.resize(400, 300); }
    bool show()
    {
        widget.show();
        widget.activateWindow();
        // Activation is up to the window system and comes later than the call, so this waits for
        // it. Callers check the result, since focus and typing mean nothing in a window that is
        // not active.
        return QTest::qWaitForWindowActive(&widget);
    }
};

// A 32 x 16 BMP: left half `left`, right half `right`, the bottom-left pixel `key` (the
// platform's transparent colour). 8 bits a pixel with a palette, or 16 bits (5-5-5).
QByteArray makeBmp(int bitsPerPixel, QRgb left, QRgb right, QRgb key)
{
    const int width = 32, height = 16;
    // Rows are padded to a multiple of four bytes, as the format requires. Both depths fit without
    // padding here: 32 bytes a row at 8 bits, 64 at 16 bits.
    const int rowBytes = ((width * bitsPerPixel / 8) + 3) & ~3;
    const int paletteBytes = bitsPerPixel == 8 ? 256 * 4 : 0;
    // The pixels follow a 14-byte file header, a 40-byte info header and the palette: offset 1078
    // at 8 bits, 54 at 16 bits. With 512 and 1024 bytes of pixels the files are 1590 and 1078
    // bytes long.
    const int offset = 14 + 40 + paletteBytes;
    // Zero-filled, so header fields not written below read as 0; for the compression field that
    // means plain pixels, which at 16 bits implies the 5-5-5 layout.
    QByteArray bmp(offset + rowBytes * height, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bmp.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, quint32(offset));
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, quint16(bitsPerPixel));
    put32(34, quint32(rowBytes * height));
    const QRgb colours[3] = { left, right, key };
    if (bitsPerPixel == 8) {
        // Three palette entries are declared as used, though room for 256 is kept; the pixel
        // offset in the header is what leads a reader past the unused ones.
        put32(46, 3);
        for (int i = 0; i < 3; ++i) {
            // A palette entry is stored as blue, green, red and a reserved byte.
            bmp[54 + i * 4] = char(qBlue(colours[i]));
            bmp[54 + i * 4 + 1] = char(qGreen(colours[i]));
            bmp[54 + i * 4 + 2] = char(qRed(colours[i]));
        }
    }
    for (int row = 0; row < height; ++row) { // stored bottom-up
        for (int x = 0; x < width; ++x) {
            // Row 0 in memory is the bottom row of the picture, so the key pixel is seen at x 0, y
            // 15. The rest of that row belongs to the left and right halves as usual.
            const int index = (row == 0 && x == 0) ? 2 : x < width / 2 ? 0 : 1;
            const int at = offset + row * rowBytes + x * bitsPerPixel / 8;
            if (bitsPerPixel == 8) {
                bmp[at] = char(index);
            } else {
                const QRgb c = colours[index];
                // Each channel keeps its upper five bits, red highest: 255 becomes 31, so pure red
                // is stored as 0x7C00 and magenta as 0x7C1F.
                put16(at, quint16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)));
            }
        }
    }
    return bmp;
}

bool near(QRgb a, QRgb b)
{
    // The tolerance covers the 16-bit bitmaps: dropping three bits of a channel can move it by up
    // to 7, which is below 12.
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12
        && std::abs(qBlue(a) - qBlue(b)) < 12;
}

bool shows(const QImage &image, QRgb colour)
{
    // Only fully opaque pixels count, so a transparent pixel that still carries the key colour is
    // not taken as visible.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && near(image.pixel(x, y), colour))
                return true;
    return false;
}

// Types as a person would; QTest's own typing knows ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    // For Latin-1 letters the Qt key code equals the code point of the capital: "ç" is sent as key
    // 0xC7 with the text "ç". The text keeps the case as typed, so that a mask's own case
    // conversion is put to the test.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// Each pair differs by 255 in at least one channel, far beyond the tolerance of near(), so one is
// never taken for another.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Magenta = qRgb(255, 0, 255);

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared here. A slot with
// a partner ending in _data runs once for each row the partner adds, with fresh controls each
// time.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void maskTyping_data();
    void maskTyping();
    void maskTextByCode_data();
    void maskTextByCode();
    void maskEditFiresOnChange();
    void radioButtonsAreOneExclusiveGroup();
    void radioTabStopFollowsChecked();
    void radioArrowKeysMoveAndCheck();
    void checkBoxAndEditEvents();
    void comboBoxFiresOnUserPicksOnly();
    void keyDownReachesTheFocusedControlOnly();
    void containerShortcutWinsOverTheEditsKey();
    void handlersThatThrowDoNotEscape();
    void speedButtonShowsItsGlyphs_data();
    void speedButtonShowsItsGlyphs();
    void speedButtonNeverTakesTheFocus();
    void bitmapRefusesWhatIsNoImage();
    void hintsFollowTheContainer();
    void colorsAndFonts();
    void colorConversion_data();
    void colorConversion();
    void labelAutoSizeAndFocusControl();
    void fieldCaptionIsWhatTheScreenShows();
    void popupMenuItems();
    void popupMenuShowsThroughTheService_data();
    void popupMenuShowsThroughTheService();
    void propertiesByPlatformName();
    void definitionSetsEveryKindOfProperty();
};

void TestControls::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerClasses();
    // QTEST_MAIN has created the QApplication by the time slots run, so qApp is valid here. An
    // Application that exists already is kept.
    if (!Application)
        Application = new TApplication(qApp);
}

void TestControls::maskTyping_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // A mask has three parts divided by semicolons: the pattern, whether literals are part of the
    // text (0 no, 1 yes), and the character shown for an empty position. Here four optional
    // letters or digits go to upper case, and a blank marks an empty place.
    const QString branch = QStringLiteral(">aaaa;0; ");
    QTest::newRow("branch: letters to upper case") << branch << 4 << "ab1"
                                                   << "AB1";
    QTest::newRow("branch: a fifth character refused") << branch << 4 << "ab12c"
                                                       << "AB12";
    // A refused character takes up no position: after "a" the hyphen is dropped and "1" lands in
    // the second place.
    QTest::newRow("branch: hyphen refused") << branch << 4 << "a-1"
                                            << "A1";
    QTest::newRow("branch: blank refused") << branch << 4 << " a 1"
                                           << "A1";
    QTest::newRow("branch: punctuation refused") << branch << 4 << "1.2/3"
                                                 << "123";
    QTest::newRow("branch: accented letter kept") << branch << 4 << "ção"
                                                  << "ÇÃO";
    // A MaxLength of 0 sets no limit of its own, so the mask's four positions decide: "abcdef"
    // stops at "ABCD".
    QTest::newRow("branch without MaxLength") << branch << 0 << "abcdef"
                                              << "ABCD";
    // The lower limit wins: the mask has four positions, MaxLength allows two.
    QTest::newRow("MaxLength below the mask") << branch << 2 << "abc"
                                              << "AB";
    // The ten characters kept end with the semicolon. Without a mask there is nothing to refuse,
    // and only "zq" is lost to the limit.
    QTest::newRow("no mask: any characters up to ten") << QString() << 10 << "Ab-1 /x.y;zq"
                                                       << "Ab-1 /x.y;";
    QTest::newRow("no mask, no limit") << QString() << 0 << "a b c d e f g h"
                                       << "a b c d e f g h";
    QTest::newRow("lower case, letters only") << "<LLL" << 0 << "A1bC"
                                              << "abc";
    // ">" raises the first letter, "<>" ends the conversion, and the second letter stays as typed:
    // "aB" gives "AB".
    QTest::newRow("case off again") << ">L<>L" << 0 << "aB"
                                    << "AB";
    QTest::newRow("digits") << "0009;1;_" << 0 << "1a2b34"
                            << "1234";
    // "#" takes a digit or a sign, "0" a digit only, so the "a" after the sign is refused and "12"
    // fills the two places left.
    QTest::newRow("digit or sign") << "#00" << 0 << "-a12"
                                   << "-12";
    // The cursor passes over the slashes by itself: eight digits are typed and ten characters come
    // out, since the 1 in the second part saves the literals.
    QTest::newRow("date with literals") << "!00/00/0000;1;_" << 0 << "12052024"
                                        << "12/05/2024";
    QTest::newRow("date refuses letters") << "!00/00/0000;1;_" << 0 << "1x2052024"
                                          << "12/05/2024";
    // The same pattern with 0 in the second part: the slashes are shown but left out of Text.
    QTest::newRow("date without saved literals") << "!00/00/0000;0;_" << 0 << "01022024"
                                                 << "01022024";
}

void TestControls::maskTyping()
{
    QFETCH(QString, mask);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    Window w;
    auto *edit = new TMaskEdit(&w.widget);
    // The mask goes in before MaxLength, and both before the window is shown, so typing meets the
    // two limits together.
    edit->SetEditMask(mask);
    edit->SetMaxLength(maxLength);
    QVERIFY(w.show());
    edit->SetFocus();
    QTRY_VERIFY(edit->Focused());
    typeText(edit, typed);
    QCOMPARE(edit->Text(), text);
}

void TestControls::maskTextByCode_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("branch upper-cased") << ">aaaa;0; "
                                        << "ab"
                                        << "AB"
                                        << "AB";
    // Text and EditText differ in empty places: Text holds a blank for each one and keeps the two
    // slashes, ten characters in all, while EditText shows the mask's own blank character.
    QTest::newRow("date cleared") << "!00/00/0000;1;_"
                                  << ""
                                  << "  /  /    "
                                  << "__/__/____";
    QTest::newRow("date with literals") << "!00/00/0000;1;_"
                                        << "01/02/2024"
                                        << "01/02/2024"
                                        << "01/02/2024";
    // Digits without slashes are spread over the pattern, so "01022024" and "01/02/2024" give the
    // same date.
    QTest::newRow("date from bare digits") << "!00/00/0000;1;_"
                                           << "01022024"
                                           << "01/02/2024"
                                           << "01/02/2024";
    QTest::newRow("date partly filled") << "!00/00/0000;1;_"
                                        << "01/02/    "
                                        << "01/02/    "
                                        << "01/02/____";
    // Slashes in the text being set are matched to the mask's literals and not refused; Text then
    // drops them, EditText keeps them.
    QTest::newRow("date, literals not saved") << "!00/00/0000;0;_"
                                              << "01/02/2024"
                                              << "01022024"
                                              << "01/02/2024";
    // With "#" as the blank, a single "1" fills the first place; the three empty ones are blanks
    // in Text and "#" in EditText.
    QTest::newRow("blank of its own") << "00:00;1;#"
                                      << "1"
                                      << "1 :  "
                                      << "1#:##";
}

void TestControls::maskTextByCode()
{
    QFETCH(QString, mask);
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    // Never shown and without a parent: setting text by code has to work before a form appears.
    TMaskEdit edit;
    edit.SetEditMask(mask);
    edit.SetText(set);
    QCOMPARE(edit.Text(), text);
    QCOMPARE(edit.EditText(), shown);
}

void TestControls::maskEditFiresOnChange()
{
    Window w;
    auto *edit = new TMaskEdit(&w.widget);
    edit->SetEditMask(QStringLiteral(">aaaa;0; "));
    QStringList seen;
    // The handler reads Text while it runs, so the list also shows that the new text is in place
    // before OnChange is called.
    edit->OnChange = [&](QObject *sender) {
        QCOMPARE(sender, edit);
        seen << edit->Text();
    };
    QVERIFY(w.show());
    edit->SetFocus();
    QTest::keyClicks(edit, QStringLiteral("a-b"));
    edit->SetText(QStringLiteral("0001"));
    edit->Clear();
    // The refused hyphen changes nothing, so it runs no handler.
    QCOMPARE(seen, QStringList({ "A", "AB", "0001", "" }));
}

void TestControls::radioButtonsAreOneExclusiveGroup()
{
    QWidget box;
    // Buttons form a group by their parent widget, so the one in the second box must keep its mark
    // whatever happens in the first.
    QWidget otherBox;
    auto *todos = new TRadioButton(&box);
    auto *lista = new TRadioButton(&box);
    auto *elsewhere = new TRadioButton(&otherBox);
    elsewhere->SetChecked(true);
    QStringList clicks;
    todos->OnClick = [&](QObject *) { clicks << "todos"; };
    lista->OnClick = [&](QObject *) { clicks << "lista"; };

    todos->SetChecked(true);
    QVERIFY(todos->Checked() && !lista->Checked());
    lista->SetChecked(true);
    QVERIFY(!todos->Checked() && lista->Checked());
    QVERIFY2(elsewhere->Checked(), "another container is another group");
    lista->SetChecked(true); // already checked: nothing happens
    // Checking by code runs OnClick on the button that gains the mark; the one that loses it runs
    // nothing, or the list would hold more than two entries.
    QCOMPARE(clicks, QStringList({ "todos", "lista" }));

    // A click on the checked button leaves it checked and runs nothing.
    box.show();
    QTest::mouseClick(lista, Qt::LeftButton);
    QVERIFY(lista->Checked());
    QTest::mouseClick(todos, Qt::LeftButton);
    QVERIFY(todos->Checked() && !lista->Checked());
    QCOMPARE(clicks, QStringList({ "todos", "lista", "todos" }));

    // Code may uncheck a button, leaving none checked, as the platform allows.
    todos->SetChecked(false);
    QVERIFY(!todos->Checked() && !lista->Checked());
    // Taking a mark away by code is not a click, so the count stays at three.
    QCOMPARE(clicks.size(), 3);
}

void TestControls::radioTabStopFollowsChecked()
{
    Window w;
    auto *before = new TEdit(&w.widget);
    auto *todos = new TRadioButton(&w.widget);
    auto *lista = new TRadioButton(&w.widget);
    auto *after = new TEdit(&w.widget);
    lista->SetChecked(true);
    QVERIFY(!todos->TabStop() && lista->TabStop());
    // Without a tab stop a button still takes the focus from the mouse, but Tab passes it by. The
    // stop moves along with the mark, so a pair of buttons is one stop for the keyboard.
    QCOMPARE(todos->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(lista->focusPolicy(), Qt::StrongFocus);
    // The order is built as a chain, each call placing its second widget after its first, so the
    // calls have to run from the front to the back.
    QWidget::setTabOrder(before, todos);
    QWidget::setTabOrder(todos, lista);
    QWidget::setTabOrder(lista, after);
    QVERIFY(w.show());

    before->SetFocus();
    QTRY_VERIFY(before->Focused());
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY2(lista->Focused(), "Tab goes to the checked button of the pair");
    QTest::keyClick(lista, Qt::Key_Tab);
    QVERIFY(after->Focused());

    // Moving the mark moves the stop: the same Tab from the first edit now ends on the other
    // button.
    todos->SetChecked(true);
    QVERIFY(todos->TabStop() && !lista->TabStop());
    before->SetFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(todos->Focused());
}

void TestControls::radioArrowKeysMoveAndCheck()
{
    Window w;
    auto *todos = new TRadioButton(&w.widget);
    auto *lista = new TRadioButton(&w.widget);
    // The tab order gives the buttons a defined sequence for the arrow keys to follow.
    todos->SetTabOrder(0);
    lista->SetTabOrder(1);
    todos->SetChecked(true);
    int listaClicks = 0;
    lista->OnClick = [&](QObject *) { ++listaClicks; };
    QVERIFY(w.show());
    todos->SetFocus();
    QTRY_VERIFY(todos->Focused());

    QTest::keyClick(todos, Qt::Key_Down);
    QVERIFY(lista->Focused());
    QVERIFY(lista->Checked() && !todos->Checked());
    QCOMPARE(listaClicks, 1);
    QTest::keyClick(lista, Qt::Key_Right); // wraps round to the first
    QVERIFY(todos->Focused() && todos->Checked());
    // Up from the first button wraps to the last, the counterpart of Right above. It is the second
    // time this button gains the mark, hence two clicks.
    QTest::keyClick(todos, Qt::Key_Up);
    QVERIFY(lista->Focused() && lista->Checked());
    QCOMPARE(listaClicks, 2);

    // A handler that takes the arrow key keeps the button where it is.
    lista->OnKeyDown = [](QObject *, quint16 &key, TShiftState) {
        // 38 is the platform's code for the Up key. The key is passed by reference, and setting it
        // to 0 tells the control that it has been dealt with.
        if (key == 38)
            key = 0;
    };
    QTest::keyClick(lista, Qt::Key_Up);
    QVERIFY(lista->Focused() && lista->Checked());
}

void TestControls::checkBoxAndEditEvents()
{
    Window w;
    auto *check = new TCheckBox(&w.widget);
    auto *edit = new TEdit(&w.widget);
    // Moved down so that it does not cover the check box, which the mouse clicks below.
    edit->move(0, 40);
    int checkClicks = 0, editChanges = 0;
    check->OnClick = [&](QObject *) { ++checkClicks; };
    edit->OnChange = [&](QObject *) { ++editChanges; };
    QVERIFY(w.show());

    check->SetChecked(true);
    check->SetChecked(true); // no change, no click
    QCOMPARE(checkClicks, 1);
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->Checked());
    QCOMPARE(checkClicks, 2);
    // A change to the grayed state counts as a click too, the third one.
    check->SetState(TCheckBox::cbGrayed);
    QCOMPARE(check->State(), TCheckBox::cbGrayed);
    QCOMPARE(checkClicks, 3);

    edit->SetFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    edit->SetText(QStringLiteral("x"));
    edit->SetText(QStringLiteral("x"));
    // Three typed characters and one new text make four changes; setting "x" a second time changes
    // nothing and runs no handler.
    QCOMPARE(editChanges, 4);
    edit->SetMaxLength(3);
    edit->Clear();
    // MaxLength limits typing: of five digits the first three stay.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    QCOMPARE(edit->Text(), QStringLiteral("123"));
}

void TestControls::comboBoxFiresOnUserPicksOnly()
{
    Window w;
    auto *combo = new TComboBox(&w.widget);
    combo->SetStyle(TComboBox::csDropDownList);
    combo->Items()->SetStrings({ "Orçamento", "Cliente", "Evento" });
    QCOMPARE(combo->ItemIndex(), -1);
    QStringList events;
    combo->OnClick = [&](QObject *) { events << "click"; };
    combo->OnChange = [&](QObject *) { events << "change"; };
    combo->SetItemIndex(1);
    QCOMPARE(combo->Text(), QStringLiteral("Cliente"));
    QVERIFY2(events.isEmpty(), "setting ItemIndex by code runs no handler");

    QVERIFY(w.show());
    combo->SetFocus();
    QTRY_VERIFY(combo->Focused());
    // Down moves from item 1 to item 2 as a pick by the user would, so both events run, OnClick
    // before OnChange.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->ItemIndex(), 2);
    QCOMPARE(events, QStringList({ "click", "change" }));

    // A new list keeps the index while it exists.
    combo->Items()->SetStrings({ "a", "b" });
    // Index 2 was current and the new list ends at 1, so the choice is dropped and not moved to
    // another item.
    QCOMPARE(combo->ItemIndex(), -1);
    // In a list-only box, setting the text chooses the item with that text, here the second one.
    combo->SetText(QStringLiteral("b"));
    QCOMPARE(combo->ItemIndex(), 1);

    combo->SetStyle(TComboBox::csDropDown);
    events.clear();
    combo->SetFocus();
    // In the editable style, typing changes the text without choosing an item, so OnChange runs
    // alone.
    QTest::keyClicks(combo, QStringLiteral("x"));
    QCOMPARE(events, QStringList({ "change" }));
}

void TestControls::keyDownReachesTheFocusedControlOnly()
{
    Window w;
    auto *box = new TGroupBox(&w.widget);
    box->resize(200, 100);
    auto *edit = new TMaskEdit(box);
    edit->move(10, 20);
    QList<std::pair<int, TShiftState>> editKeys;
    int boxKeys = 0;
    edit->OnKeyDown = [&](QObject *sender, quint16 &key, TShiftState shift) {
        QCOMPARE(sender, edit);
        editKeys << std::pair { int(key), shift };
        // Letter keys carry the code of the capital letter, whatever the case typed, so one
        // comparison covers both.
        if (key == 'X')
            key = 0; // taken: the edit never sees it
    };
    box->OnKeyDown = [&](QObject *, quint16 &, TShiftState) { ++boxKeys; };
    QVERIFY(w.show());
    edit->SetFocus();
    QTRY_VERIFY(edit->Focused());

    QTest::keyClick(edit, Qt::Key_F9);
    QTest::keyClick(edit, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Y);
    // The modifier keys go down first and are keys of their own, as on the platform.
    QList<int> codes;
    for (const auto &[key, shift] : std::as_const(editKeys))
        codes << key;
    // F9 is 120, Shift 16, Ctrl 17 and A 65. The test's key click presses the modifiers before the
    // letter, which is why they come as entries of their own.
    QCOMPARE(codes, QList<int>({ 120, 16, 17, 65, 'X', 'Y' }));
    // Entry 3 is the A, with both modifiers held by then. Entry 5 is the Y, which must not carry
    // them over.
    QCOMPARE(editKeys[3].second, TShiftState(ssShift | ssCtrl));
    QCOMPARE(editKeys[5].second, TShiftState());
    // Only the Y leaves a character: F9 and the Ctrl combination have no text to insert, and the
    // handler took the X.
    QCOMPARE(edit->Text(), QStringLiteral("y"));
    QVERIFY2(boxKeys == 0, "a key the edit leaves unhandled is not the container's key");
}

// A key that a container holds a shortcut for is the container's, also where the focused edit has
// a use of its own for it (Ctrl+A selects all; Ctrl+E goes to the end on some desktops).
void TestControls::containerShortcutWinsOverTheEditsKey()
{
    Window w;
    auto *box = new TGroupBox(&w.widget);
    box->resize(200, 100);
    auto *edit = new TEdit(box);
    edit->SetText(QStringLiteral("abc"));
    int ran = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), &w.widget);
    // This context makes the shortcut live while the focus is on the window or any widget within
    // it, which includes the edit two levels down.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [&] { ++ran; });
    QVERIFY(w.show());
    edit->SetFocus();
    QTRY_VERIFY(edit->Focused());
    // Leaves nothing selected, so a selection after the key can only come from the edit's own use
    // of Ctrl+A.
    edit->setCursorPosition(1);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(ran, 1);
    QVERIFY(!edit->hasSelectedText());
    // A disabled shortcut claims nothing: the edit's own use of the key is back.
    shortcut->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(ran, 1);
    QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
}

void TestControls::handlersThatThrowDoNotEscape()
{
    // Set up before the window: the error below is then recorded and not shown in a dialog that
    // waits for a user, and the service outlives the controls that report to it.
    ScriptedDialogs::Scope dialogs;
    Window w;
    auto *button = new TSpeedButton(&w.widget);
    button->resize(23, 23);
    auto *edit = new TEdit(&w.widget);
    edit->move(0, 40);
    bool ran = false;
    button->OnClick = [&](QObject *) {
        ran = true;
        // Raises the silent exception, which ends the handler without a message.
        Abort();
    };
    // A standard exception, not one of the layer's own: its text has to reach the user all the
    // same, and the exception must not travel on through Qt's event handling.
    edit->OnChange = [](QObject *) { throw std::runtime_error("Falha ao gravar."); };
    QVERIFY(w.show());

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY2(dialogs->shown.isEmpty(), "an abort shows nothing");

    edit->SetText(QStringLiteral("1"));
    QCOMPARE(dialogs->messages(), QStringList({ "Falha ao gravar." }));
    // The handler runs after the change, so its failure does not take the new text back.
    QCOMPARE(edit->Text(), QStringLiteral("1"));
}

void TestControls::speedButtonShowsItsGlyphs_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("256-colour palette") << 8;
    QTest::newRow("16 bits a pixel") << 16;
}

void TestControls::speedButtonShowsItsGlyphs()
{
    QFETCH(int, bits);
    Window w;
    auto *button = new TSpeedButton(&w.widget);
    button->resize(23, 23);
    button->SetFlat(true);
    // Two images side by side in one bitmap: the 32 x 16 picture is cut into a left and a right
    // half of 16 x 16.
    button->SetNumGlyphs(2);
    button->Glyph()->SetData(makeBmp(bits, Red, Blue, Magenta));
    QCOMPARE(button->Glyph()->Image().size(), QSize(32, 16));

    // Image 0 is the enabled look, image 1 the disabled one. Pixel 8, 8 lies in the middle of
    // either, clear of the edges and of the key pixel.
    const QImage enabled = button->GlyphImage(0);
    const QImage disabled = button->GlyphImage(1);
    QCOMPARE(enabled.size(), QSize(16, 16));
    QVERIFY(near(enabled.pixel(8, 8), Red));
    QVERIFY(near(disabled.pixel(8, 8), Blue));
    QCOMPARE(qAlpha(enabled.pixel(0, 15)), 0); // the bottom-left colour is transparent
    // The index starts at 0, so 2 is past the end and gives a null image.
    QVERIFY(button->GlyphImage(2).isNull());

    QVERIFY(w.show());
    // Takes a picture of the button as painted, which checks the drawing and not just the cut
    // images.
    QImage shot = button->grab().toImage();
    QVERIFY2(shows(shot, Red) && !shows(shot, Blue), "enabled: the first image");
    QVERIFY(!shows(shot, Magenta));
    button->SetEnabled(false);
    shot = button->grab().toImage();
    // The second image has blue in its own bottom-left corner, so blue can only appear if the
    // transparent colour is read from the corner of the whole bitmap and not from each half.
    QVERIFY2(shows(shot, Blue) && !shows(shot, Red), "disabled: the second image");
}

void TestControls::speedButtonNeverTakesTheFocus()
{
    Window w;
    auto *edit = new TMaskEdit(&w.widget);
    auto *button = new TSpeedButton(&w.widget);
    button->setGeometry(120, 0, 23, 23);
    int exits = 0, clicks = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    button->OnClick = [&](QObject *) { ++clicks; };
    QVERIFY(w.show());
    edit->SetFocus();
    QTRY_VERIFY(edit->Focused());
    // The click has to run its handler while the focus stays in the edit, so a search button
    // beside a field does not make the user leave the field.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QVERIFY(edit->Focused());
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);

    button->SetEnabled(false);
    // A click by code is held to the same rule as one by mouse: a disabled button runs nothing.
    button->Click();
    QCOMPARE(clicks, 1);
}

void TestControls::bitmapRefusesWhatIsNoImage()
{
    TBitmap bitmap;
    bitmap.SetData(makeBmp(8, Red, Blue, Magenta));
    QVERIFY(!bitmap.Empty());
    QVERIFY_THROWS_EXCEPTION(EReadError, bitmap.SetData(QByteArrayLiteral("not an image at all")));
    // 60 bytes hold the complete 54-byte header and three pixels, while the header announces 1078
    // bytes. The header alone reads well, so the missing pixels have to be noticed.
    QByteArray truncated = makeBmp(16, Red, Blue, Magenta).left(60);
    QVERIFY_THROWS_EXCEPTION(EReadError, bitmap.SetData(truncated));
    QVERIFY2(!bitmap.Empty(), "a refused image leaves the previous one");
    // Three bytes are fewer than the four of a length prefix, so reading that prefix has to check
    // the size first.
    const auto error = expectThrow<EReadError>([&] { bitmap.SetData(QByteArrayLiteral("\x01\x02\x03")); });
    QVERIFY2(error, "three bytes were taken for an image");
    QVERIFY2(error->contains(QStringLiteral("BMP")), qPrintable(*error));

    // A PNG, and the older layout with the file's length in front.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bitmap.SetData(png);
    QVERIFY(near(bitmap.Image().pixel(1, 1), Blue));
    const QByteArray bmp = makeBmp(8, Red, Blue, Magenta);
    QByteArray prefixed(4, '\0');
    // The prefix is the length of the image alone, four bytes with the lowest first, 1590 for this
    // bitmap; the four bytes themselves are not counted.
    qToLittleEndian(quint32(bmp.size()), prefixed.data());
    bitmap.SetData(prefixed + bmp);
    QCOMPARE(bitmap.Image().size(), QSize(32, 16));
}

void TestControls::hintsFollowTheContainer()
{
    QWidget window;
    auto *box = new TGroupBox(&window);
    auto *follows = new TSpeedButton(box);
    auto *own = new TSpeedButton(box);
    follows->SetHint(QStringLiteral("Pesquisar"));
    own->SetHint(QStringLiteral("Lista"));
    // Cut loose from the container before its own ShowHint is set, so the box's later changes pass
    // it by.
    own->SetParentShowHint(false);
    own->SetShowHint(true);
    // The hint is stored but not yet given to Qt as a tool tip, since hints are off for the box.
    QCOMPARE(follows->toolTip(), QString());

    box->SetShowHint(true);
    QCOMPARE(follows->toolTip(), QStringLiteral("Pesquisar"));
    QVERIFY(follows->ShowHint());
    box->SetShowHint(false);
    QCOMPARE(follows->toolTip(), QString());
    QCOMPARE(own->toolTip(), QStringLiteral("Lista"));

    // Turning ParentShowHint off keeps what the container gave until then.
    box->SetShowHint(true);
    // The value in force at this moment, on, becomes the button's own; switching the box off
    // afterwards no longer reaches it.
    follows->SetParentShowHint(false);
    box->SetShowHint(false);
    QCOMPARE(follows->toolTip(), QStringLiteral("Pesquisar"));
}

void TestControls::colorsAndFonts()
{
    QWidget window;
    auto *box = new TGroupBox(&window);
    auto *label = new TLabel(box);
    auto *edit = new TMaskEdit(box);
    // An edit starts with the window colour of its own and does not follow the container, unlike
    // the label below.
    QCOMPARE(edit->Color(), clWindow);
    QVERIFY(!edit->ParentColor());
    QCOMPARE(edit->palette().color(QPalette::Base), toQColor(clWindow));
    edit->SetColor(clInfoBk);
    QCOMPARE(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    // The colour is set for the disabled state as well, so a disabled edit keeps its tint.
    QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), toQColor(clInfoBk));

    box->SetColor(clRed);
    QCOMPARE(label->Color(), clRed);
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(edit->Color(), clInfoBk);
    // Setting a colour turns ParentColor off. Setting ParentColor on again, further down, drops
    // the blue and takes the container's red back.
    label->SetColor(clBlue);
    QVERIFY(!label->ParentColor());
    QVERIFY(label->autoFillBackground());
    // Transparent means that Qt no longer fills the label's background.
    label->SetTransparent(true);
    QVERIFY(!label->autoFillBackground());
    label->SetParentColor(true);
    QCOMPARE(label->Color(), clRed);

    // Fonts: a control that sets none follows its container.
    box->Font()->SetName(QStringLiteral("MS Sans Serif"));
    // A negative height gives the size of the characters in pixels. 11 pixels at 96 to the inch
    // come to 8.25 points, which Size gives as 8.
    box->Font()->SetHeight(-11);
    box->Font()->SetStyle(TFont::fsBold);
    QVERIFY(!box->ParentFont());
    QVERIFY(label->ParentFont());
    QVERIFY(label->font().bold());
    QCOMPARE(label->Font()->Height(), -11);
    QCOMPARE(label->Font()->Size(), 8);
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 11);

    // Changing one attribute makes the whole font the edit's own. It starts as a copy of the
    // container's, so the height stays at -11 when the box moves on to -20.
    edit->Font()->SetStyle({});
    QVERIFY(!edit->ParentFont());
    box->Font()->SetHeight(-20);
    QCOMPARE(label->Font()->Height(), -20);
    QVERIFY2(edit->Font()->Height() == -11 && !edit->font().bold(), "an own font no longer follows");
    edit->Font()->SetColor(clRed);
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::red));
    // Disabled, it shows the disabled text colour whatever its font's.
    edit->SetEnabled(false);
    QCOMPARE(
        edit->palette().color(QPalette::Text), QApplication::palette(edit).color(QPalette::Disabled, QPalette::Text));
    edit->SetEnabled(true);
    // Following again discards all that the edit had set for itself: bold returns and the red text
    // goes.
    edit->SetParentFont(true);
    QVERIFY(edit->ParentFont());
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->palette().color(QPalette::Text), box->palette().color(QPalette::Text));
}

void TestControls::colorConversion_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QColor>("expected");
    // Read from the application's palette when the rows are built, so the expected colours match
    // the desktop the test runs on.
    const QPalette p = QApplication::palette();
    QTest::newRow("clRed") << clRed << QColor(255, 0, 0);
    QTest::newRow("clBlue") << clBlue << QColor(0, 0, 255);
    // The lowest byte is red, the reverse of the usual web order: 0x123456 is red 0x56, green 0x34
    // and blue 0x12.
    QTest::newRow("0x00BBGGRR") << TColor(0x123456) << QColor(0x56, 0x34, 0x12);
    // The names cross over between the two systems: clWindow is the background of text fields,
    // which Qt calls Base, while Qt's Window is the face colour clBtnFace.
    QTest::newRow("clWindow") << clWindow << p.color(QPalette::Base);
    QTest::newRow("clWindowText") << clWindowText << p.color(QPalette::Text);
    QTest::newRow("clBtnFace") << clBtnFace << p.color(QPalette::Window);
    QTest::newRow("clBtnText") << clBtnText << p.color(QPalette::ButtonText);
    QTest::newRow("clInfoBk") << clInfoBk << p.color(QPalette::ToolTipBase);
    QTest::newRow("clInfoText") << clInfoText << p.color(QPalette::ToolTipText);
    QTest::newRow("clHighlight") << clHighlight << p.color(QPalette::Highlight);
    QTest::newRow("clGrayText") << clGrayText << p.color(QPalette::Disabled, QPalette::Text);
}

void TestControls::colorConversion()
{
    QFETCH(TColor, color);
    QFETCH(QColor, expected);
    QCOMPARE(toQColor(color), expected);
}

void TestControls::labelAutoSizeAndFocusControl()
{
    QWidget window;
    auto *sized = new TLabel(&window);
    auto *fixed = new TLabel(&window);
    auto *edit = new TMaskEdit(&window);
    fixed->SetAutoSize(false);
    // With AutoSize off the width set here has to survive the long caption given below.
    fixed->SetWidth(30);
    sized->SetWidth(5);
    // The caption sets the width anew: the 5 from before gives way to the exact advance of the
    // text in the label's font.
    sized->SetCaption(QStringLiteral("QBV27300"));
    fixed->SetCaption(QStringLiteral("Filial com um nome longo"));
    QCOMPARE(sized->Width(), sized->fontMetrics().horizontalAdvance(QStringLiteral("QBV27300")));
    QCOMPARE(fixed->Width(), 30);
    fixed->SetFocusControl(edit);
    // The link is kept as Qt's buddy, so the caption's access key leads to the edit. The label
    // itself never takes the focus.
    QCOMPARE(fixed->buddy(), edit);
    QCOMPARE(fixed->focusPolicy(), Qt::NoFocus);
    auto *bevel = new TBevel(&window);
    auto *box = new TGroupBox(&window);
    QCOMPARE(bevel->focusPolicy(), Qt::NoFocus);
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
}

// A field is named by the words beside it on the screen: its group box's caption, then its label.
void TestControls::fieldCaptionIsWhatTheScreenShows()
{
    QWidget window;
    auto place = [](QWidget *w, int x, int y, int width) { w->setGeometry(x, y, width, 21); };
    auto *box = new TGroupBox(&window);
    box->SetCaption(QStringLiteral("Nr. &Orçamento"));
    box->setGeometry(0, 0, 300, 100);
    auto *far = new TLabel(box);
    far->SetCaption(QStringLiteral("longe"));
    place(far, 2, 24, 30);
    // Within this function the name hides the colour comparison near(). The label ends at x 70,
    // closer to the field at 80 than "longe", which ends at 32.
    auto *near = new TLabel(box);
    near->SetCaption(QStringLiteral("de"));
    place(near, 40, 24, 30);
    // Stands on the same row but to the right of the field, so it must not be chosen.
    auto *after = new TLabel(box);
    after->SetCaption(QStringLiteral("depois"));
    place(after, 200, 24, 30);
    auto *lower = new TEdit(box);
    // Rows need not line up exactly: this field spans y 20 to 41 and its labels start at 24.
    place(lower, 80, 20, 100);
    auto *unnamed = new TEdit(box);
    // At y 60 no label stands on the row, so the caption of the group box is all that is left.
    place(unnamed, 80, 60, 100);
    auto *check = new TCheckBox(box);
    check->SetCaption(QStringLiteral("Pendente"));
    place(check, 200, 60, 80);
    auto *named = new TLabel(&window);
    named->SetCaption(QStringLiteral("&Filial"));
    place(named, 0, 150, 30);
    auto *code = new TEdit(&window);
    place(code, 200, 110, 40);
    // The label is 40 pixels lower than the field and far to the left; only this link joins them.
    // The "&" of a caption is left out of the name.
    named->SetFocusControl(code);
    auto *alone = new TEdit(&window);
    place(alone, 0, 200, 40);

    QCOMPARE(FieldCaption(lower), QStringLiteral("Nr. Orçamento de"));
    QCOMPARE(FieldCaption(unnamed), QStringLiteral("Nr. Orçamento"));
    // The words of a check box are its own caption, not a label beside it, and add nothing to the
    // name.
    QCOMPARE(FieldCaption(check), QStringLiteral("Nr. Orçamento"));
    QCOMPARE(FieldCaption(code), QStringLiteral("Filial"));
    QCOMPARE(FieldCaption(alone), QString());
}

void TestControls::popupMenuItems()
{
    TPopupMenu menu;
    auto *edit = new TMenuItem(&menu);
    auto *separator = new TMenuItem(&menu);
    auto *more = new TMenuItem(&menu);
    // An item created under another item makes that one a submenu. It does not count among the
    // menu's own items, which stay at three.
    auto *inner = new TMenuItem(more);
    edit->SetCaption(QStringLiteral("&Editar"));
    // 0x4000 is the platform's flag for Ctrl in a shortcut value, added to the code of the letter.
    edit->SetShortCut(0x4000 | 'E');
    separator->SetCaption(QStringLiteral("-"));
    inner->SetCaption(QStringLiteral("Dentro"));
    QCOMPARE(menu.Items(), QList<TMenuItem *>({ edit, separator, more }));
    QCOMPARE(menu.Menu()->actions().size(), 3);
    QVERIFY(menu.Menu()->actions()[1]->isSeparator());
    QCOMPARE(edit->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(more->Action()->menu());
    int clicks = 0;
    edit->OnClick = [&](QObject *) { ++clicks; };
    edit->Click();
    edit->SetEnabled(false);
    edit->Click();
    QCOMPARE(clicks, 1);
    // Deleting an item also takes its action out of the Qt menu, so no dead entry stays behind.
    delete separator;
    QCOMPARE(menu.Menu()->actions().size(), 2);
}

// Popup goes through the dialog service: OnPopup runs as the menu opens, the choice runs OnClick.
void TestControls::popupMenuShowsThroughTheService_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("editClicks");
    QTest::addColumn<int>("innerClicks");
    // The answer carries the "&", since the scripted menu compares the item's text as it stands.
    QTest::newRow("an item") << "&Editar" << 1 << 0;
    // The submenu's item is found by its caption alone; the item above it is not part of the
    // answer.
    QTest::newRow("a submenu's item") << "Dentro" << 0 << 1;
    QTest::newRow("closed without a choice") << "" << 0 << 0;
}

void TestControls::popupMenuShowsThroughTheService()
{
    QFETCH(QString, answer);
    QFETCH(int, editClicks);
    QFETCH(int, innerClicks);
    ScriptedDialogs::Scope dialogs;
    TPopupMenu menu;
    auto *edit = new TMenuItem(&menu);
    auto *hidden = new TMenuItem(&menu);
    auto *more = new TMenuItem(&menu);
    auto *inner = new TMenuItem(more);
    edit->SetCaption(QStringLiteral("&Editar"));
    hidden->SetCaption(QStringLiteral("Oculto"));
    more->SetCaption(QStringLiteral("Mais"));
    inner->SetCaption(QStringLiteral("Dentro"));
    int edits = 0;
    int inners = 0;
    edit->OnClick = [&](QObject *) { ++edits; };
    inner->OnClick = [&](QObject *) { ++inners; };
    // Hides the item as the menu opens. The recorded captions lack it only if OnPopup runs before
    // the menu is read.
    menu.OnPopup = [&](QObject *) { hidden->SetVisible(false); };
    // An empty answer leaves the queue empty, which closes the menu without a choice.
    if (!answer.isEmpty())
        dialogs->menuAnswers = { answer };
    menu.Popup(10, 20);
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown.first().kind, QStringLiteral("menu"));
    // Only the top level is recorded, so "Dentro" is missing although it can be chosen.
    QCOMPARE(dialogs->shown.first().text, QStringLiteral("&Editar|Mais"));
    QCOMPARE(edits, editClicks);
    QCOMPARE(inners, innerClicks);
}

void TestControls::propertiesByPlatformName()
{
    QWidget window;
    auto *box = new TGroupBox(&window);
    // setProperty returns false for a name the class does not declare, though it stores the value
    // as a dynamic property. Checking the result is what catches a name that is spelled
    // differently.
    QVERIFY(box->setProperty("Left", 6));
    QVERIFY(box->setProperty("Top", 70));
    QVERIFY(box->setProperty("Width", 154));
    QVERIFY(box->setProperty("Height", 79));
    QVERIFY(box->setProperty("Caption", QStringLiteral("Nr. Orçamento")));
    QCOMPARE(box->geometry(), QRect(6, 70, 154, 79));
    QCOMPARE(box->property("Caption").toString(), QStringLiteral("Nr. Orçamento"));
    QCOMPARE(box->title(), QStringLiteral("Nr. Orçamento"));

    // Children sit at Left/Top of the box itself, the caption area included.
    auto *edit = new TMaskEdit(box);
    QVERIFY(edit->setProperty("Left", 45));
    QVERIFY(edit->setProperty("Top", 23));
    QCOMPARE(edit->mapTo(box, QPoint(0, 0)), QPoint(45, 23));
    QVERIFY(edit->setProperty("EditMask", QStringLiteral(">aaaa;0; ")));
    QVERIFY(edit->setProperty("Enabled", false));
    QCOMPARE(edit->property("Enabled").toBool(), false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(edit->setProperty("Color", clInfoBk));
    QCOMPARE(edit->property("Color").value<TColor>(), clInfoBk);
    QVERIFY(edit->setProperty("TabOrder", 3));
    QCOMPARE(edit->TabOrder(), 3);
    // The property hands out the control's own font object and not a copy, so changes made through
    // it reach the control.
    QCOMPARE(box->property("Font").value<TFont *>(), box->Font());

    // Disabling the container leaves the child's own setting alone.
    auto *check = new TCheckBox(box);
    box->SetEnabled(false);
    // Enabled gives the control's own setting, isEnabled the state in effect, which includes the
    // container's. The box can thus be switched on again without setting its children anew.
    QVERIFY(check->Enabled() && !check->isEnabled());
}

void TestControls::definitionSetsEveryKindOfProperty()
{
    const QByteArray glyph = makeBmp(8, Red, Blue, Magenta);
    // The only placeholder is %1 in Glyph.Data, which takes the bitmap as hexadecimal digits. Each
    // class appears with properties of a different kind: numbers, sets, enumerations, string
    // lists, binary data and a reference to another control.
    const QString text = QStringLiteral(R"(object frmTeste: TForm
  Left = 10
  Top = 10
  ClientWidth = 321
  ClientHeight = 200
  ShowHint = True
  object grbEvento: TGroupBox
    Left = 7
    Top = 10
    Width = 154
    Height = 79
    Caption = 'Tipo de Evento'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 0
    object lblFilial: TLabel
      Left = 6
      Top = 51
      Width = 30
      Height = 13
      AutoSize = False
      Caption = 'Filial'
      FocusControl = medCdFilial
    end
    object medCdFilial: TMaskEdit
      Left = 40
      Top = 20
      Width = 40
      Height = 21
      Color = clInfoBk
      EditMask = '>aaaa;0; '
      MaxLength = 4
      TabOrder = 0
    end
    object rbtTTipoEven: TRadioButton
      Left = 6
      Top = 44
      Width = 67
      Height = 17
      Caption = 'Todos'
      Checked = True
      TabOrder = 1
      TabStop = True
    end
    object sbtTipoEven: TSpeedButton
      Left = 101
      Top = 45
      Width = 21
      Height = 21
      Hint = 'Pesquisar'
      Enabled = False
      Flat = True
      Glyph.Data = {%1}
      NumGlyphs = 2
    end
  end
  object cbbReportNames: TComboBox
    Left = 4
    Top = 100
    Width = 250
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'Resumo'
      'Detalhado')
    ItemIndex = 1
    TabOrder = 1
  end
  object chbPendente: TCheckBox
    Left = 6
    Top = 130
    Width = 117
    Height = 17
    Caption = 'Pendente'
    State = cbChecked
    TabOrder = 2
  end
  object bvlSeparator: TBevel
    Left = 2
    Top = 150
    Width = 317
    Height = 2
    Shape = bsTopLine
  end
  object panRelat: TPanel
    Left = 2
    Top = 160
    Width = 317
    Height = 28
    BevelOuter = bvNone
    TabOrder = 3
  end
end
)")
                             .arg(QString::fromLatin1(glyph.toHex().toUpper()));
    TForm form;
    // The form is both filled and used as the owner of the names, so FindComponent finds nested
    // controls too, not just direct children.
    applyDfm(parseDfm(text, QStringLiteral("Teste.dfm")), &form, &form, QStringLiteral("Teste.dfm"));

    auto *box = qobject_cast<TGroupBox *>(form.FindComponent(QStringLiteral("grbEvento")));
    auto *label = qobject_cast<TLabel *>(form.FindComponent(QStringLiteral("lblFilial")));
    auto *edit = qobject_cast<TMaskEdit *>(form.FindComponent(QStringLiteral("medCdFilial")));
    auto *radio = qobject_cast<TRadioButton *>(form.FindComponent(QStringLiteral("rbtTTipoEven")));
    auto *button = qobject_cast<TSpeedButton *>(form.FindComponent(QStringLiteral("sbtTipoEven")));
    auto *combo = qobject_cast<TComboBox *>(form.FindComponent(QStringLiteral("cbbReportNames")));
    auto *check = qobject_cast<TCheckBox *>(form.FindComponent(QStringLiteral("chbPendente")));
    auto *bevel = qobject_cast<TBevel *>(form.FindComponent(QStringLiteral("bvlSeparator")));
    auto *panel = qobject_cast<TPanel *>(form.FindComponent(QStringLiteral("panRelat")));
    // Checked together before any pointer is used, so a control that was not created ends the test
    // here and not in a crash.
    QVERIFY(box && label && edit && radio && button && combo && check && bevel && panel);

    // The label sets no font in the text, so bold comes from the box around it.
    QVERIFY(box->font().bold() && label->font().bold());
    QCOMPARE(label->Font()->Height(), -11);
    // lblFilial names medCdFilial before that control appears in the text, so the reference can be
    // resolved only after the later object exists.
    QCOMPARE(label->buddy(), edit);
    // The definition turns AutoSize off, so the 30 holds although a caption follows.
    QCOMPARE(label->Width(), 30);
    QCOMPARE(edit->parentWidget(), box);
    QCOMPARE(edit->EditMask(), QStringLiteral(">aaaa;0; "));
    QCOMPARE(edit->palette().color(QPalette::Base), toQColor(clInfoBk));
    QVERIFY(radio->Checked() && radio->TabStop());
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Pesquisar"));
    // Blue in the second image shows that the bytes came through the hexadecimal text intact and
    // that NumGlyphs was applied.
    QVERIFY(near(button->GlyphImage(1).pixel(8, 8), Blue));
    QCOMPARE(combo->Style(), TComboBox::csDropDownList);
    // Index 1 is the second of the two strings, so the items have to be in place before the index
    // takes effect.
    QCOMPARE(combo->Text(), QStringLiteral("Detalhado"));
    QVERIFY(check->Checked());
    QCOMPARE(bevel->Shape(), TBevel::bsTopLine);
    QCOMPARE(panel->BevelOuter(), TPanel::bvNone);

    // The writer gives the same settings back.
    const QString written = writeDfm(captureDfm(&form, &form));
    QVERIFY2(written.contains(QStringLiteral("EditMask = '>aaaa;0; '")), qPrintable(written));
    QVERIFY(written.contains(QStringLiteral("Style = csDropDownList")));
    QVERIFY(written.contains(QStringLiteral("Shape = bsTopLine")));
}

// Supplies main with a QApplication, which widgets need. The class is declared in a source file,
// so the code generated for its Q_OBJECT is included after it.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
