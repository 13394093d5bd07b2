/*
 * Builds the standard controls on Qt's widgets: each class here inherits a Qt widget and TControl
 * and hands itself to TControl's constructor. Setters pass a value to Qt directly, or store it and
 * let a helper such as updateAlignment, applyLimits or applyStyle carry it over, so the stored
 * value stays the one read back. Qt signals, mouse releases and state changes end in fireEvent,
 * which runs OnClick or OnChange. FieldCaption stands apart: it reads labels and group boxes to
 * find the words that describe an input. The combo box is the one most bound to order, since its
 * Qt editor may not exist yet when its properties are set.
 */
#include "vcl/widgets/StdCtrls.h"

#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace vcl {

namespace {

// Qt's editors take no limit as "at most 32767 characters".
int qtMaxLength(int length)
{
    // Zero and negative lengths both mean no limit: 0 gives 32767, 10 gives 10.
    return length > 0 ? length : 32767;
}

void setCaptionSide(QWidget *button, TAlignment alignment)
{
    // The platform's taLeftJustify puts the caption to the left of the box: a mirrored button.
    button->setLayoutDirection(alignment == TAlignmentEnums::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

// --- TLabel ------------------------------------------------------------------------------------

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
    , TControl(this)
{
    // The setup calls come before any caption exists; sizing waits for SetCaption, a font change
    // or Loaded.
    updateFocusPolicy();
    SetParentColor(true);
    updateAlignment();
    // A label is painted beneath the windowed controls of its container, as on the platform.
    lower();
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    adjustBounds();
}

// Turning this on fits the label at once; turning it off leaves the size it has, since
// adjustBounds then returns early.
void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TLabel::SetFocusControl(QWidget *control)
{
    m_focusControl = control;
    // The buddy is what makes Qt move the focus to the control when the caption's mnemonic is
    // pressed.
    setBuddy(control);
}

void TLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    // fillsBackground answers from m_transparent, so the flag must be stored before the colour is
    // updated.
    updateColor();
}

void TLabel::SetWordWrap(bool wrap)
{
    setWordWrap(wrap);
    adjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    updateAlignment();
}

void TLabel::SetLayout(TTextLayout layout)
{
    m_layout = layout;
    updateAlignment();
}

// Left is also the answer for any value outside the three known ones, so a label gets a valid
// horizontal flag in every case.
Qt::Alignment toQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignmentEnums::taRightJustify:
        return Qt::AlignRight;
    case TAlignmentEnums::taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Qt keeps both directions in one set of flags, so a change of either property rebuilds the pair
// from m_alignment and m_layout. Setting one alone would drop the other.
void TLabel::updateAlignment()
{
    const Qt::Alignment horizontal = toQtAlignment(m_alignment);
    Qt::Alignment vertical = Qt::AlignTop;
    if (m_layout == TAlignmentEnums::tlCenter)
        vertical = Qt::AlignVCenter;
    else if (m_layout == TAlignmentEnums::tlBottom)
        vertical = Qt::AlignBottom;
    setAlignment(horizontal | vertical);
}

// Runs after whatever can change the needed size: caption, wrapping, font, AutoSize itself and
// loading. For a wrapping label 100 wide whose text needs three lines, the width stays 100 and
// only the height follows.
void TLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // A wrapping label keeps its width and grows downwards; any other fits its caption.
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

void TLabel::Loaded()
{
    // The fit comes last, so an autosizing label ends with the size its caption needs, whatever
    // size it had before.
    TControl::Loaded();
    adjustBounds();
}

bool TLabel::event(QEvent *event)
{
    // QLabel must handle the font change first; the size hint read by adjustBounds would otherwise
    // still belong to the old font.
    const bool result = QLabel::event(event);
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    return result;
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (isClick(event))
        fireEvent(OnClick, static_cast<QObject *>(this));
}

namespace {

// A caption as it reads: the mnemonic marks gone, "&&" a plain "&".
QString withoutMnemonics(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The increment inside the condition skips the mark, and the character after it is then
        // added as it stands. "A&&B" gives "A&B", "&Nome" gives "Nome", and a lone "&" at the end
        // is dropped.
        if (caption[i] == QLatin1Char('&') && ++i >= caption.size())
            break;
        plain += caption[i];
    }
    return plain.trimmed();
}

// Looks for an explicit link through the whole window first, then falls back on position. Returns
// null when neither search finds a label.
const TLabel *labelOf(const QWidget *control)
{
    for (const TLabel *label : control->window()->findChildren<TLabel *>()) {
        if (label->FocusControl() == control)
            return label;
    }
    const QWidget *container = control->parentWidget();
    if (!container)
        return nullptr;
    // Geometry is relative to the parent, so the search by position is limited to labels in the
    // same container, where the coordinates can be compared.
    const QRect field = control->geometry();
    const TLabel *nearest = nullptr;
    for (const TLabel *label : container->findChildren<TLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        // A label is on the field's line when its vertical middle lies within the field's height,
        // and it must end before the field starts. With a field at left 100, top 20, bottom 40, a
        // label ending at 90 with its middle at 30 counts; one with its middle at 45 does not.
        const int middle = r.center().y();
        if (middle < field.top() || middle > field.bottom() || r.right() >= field.left())
            continue;
        // The nearest label is the one reaching furthest right; on a tie the first one found
        // stays.
        if (!nearest || r.right() > nearest->geometry().right())
            nearest = label;
    }
    return nearest;
}

} // namespace

QString FieldCaption(const QWidget *control)
{
    QStringList words;
    // Climbs from the parent to the window and stops at the innermost group box with a readable
    // caption; boxes without one are passed over. A box "&Cliente" around a field labelled "N&ome"
    // gives "Cliente Nome".
    for (const QWidget *w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        const auto *box = qobject_cast<const QGroupBox *>(w);
        if (box && !withoutMnemonics(box->title()).isEmpty()) {
            words << withoutMnemonics(box->title());
            break;
        }
    }
    if (!qobject_cast<const QAbstractButton *>(control)) {
        if (const TLabel *label = labelOf(control))
            words << withoutMnemonics(label->text());
    }
    // A label may have an empty caption; removing it here keeps a stray space out of the result.
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

// --- TCustomEdit -------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(QWidget *parent)
    : QLineEdit(parent)
    , TControl(this)
{
    updateFocusPolicy();
    SetColor(clWindow);
    // Sets the limit on Qt directly: applyLimits is virtual, and a call from this constructor
    // would not reach an override in a derived class.
    setMaxLength(qtMaxLength(0));
    connect(this, &QLineEdit::textChanged, this, [this] { fireEvent(OnChange, static_cast<QObject *>(this)); });
}

void TCustomEdit::SetMaxLength(int length)
{
    // A negative length is stored as 0, so MaxLength reads back 0 for no limit and never Qt's
    // 32767.
    m_maxLength = std::max(length, 0);
    applyLimits();
}

void TCustomEdit::applyLimits()
{
    setMaxLength(qtMaxLength(m_maxLength));
}

void TCustomEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (isClick(event))
        fireEvent(OnClick, static_cast<QObject *>(this));
}

void TCustomEdit::entered(Qt::FocusReason reason)
{
    // The keyboard reasons and a plain setFocus call select the text. Mouse, popup, menu and
    // window activation fall to the default, so coming back to the window keeps the caret or
    // selection.
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        if (m_autoSelect)
            selectAll();
        break;
    default:
        break;
    }
}

// --- TEdit -------------------------------------------------------------------------------------

TEdit::TEdit(QWidget *parent)
    : TCustomEdit(parent)
{
}

// --- TGroupBox ---------------------------------------------------------------------------------

TGroupBox::TGroupBox(QWidget *parent)
    : QGroupBox(parent)
    , TControl(this)
{
    updateFocusPolicy();
    SetParentColor(true);
}

// --- TCheckBox ---------------------------------------------------------------------------------

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , TControl(this)
{
    updateFocusPolicy();
    SetParentColor(true);
    // stateChanged comes only with a real change, so setting the state the box already has runs no
    // OnClick.
    connect(this, &QCheckBox::stateChanged, this, [this] { fireEvent(OnClick, static_cast<QObject *>(this)); });
}

TCheckBox::TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // Choosing the grayed state also turns AllowGrayed on, and it stays on when another state is
    // set later.
    if (state == cbGrayed)
        setTristate(true);
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    setCaptionSide(this, alignment);
}

// --- TRadioButton ------------------------------------------------------------------------------

TRadioButton::TRadioButton(QWidget *parent)
    : QRadioButton(parent)
    , TControl(this)
{
    // The group is kept here rather than by Qt: Qt's own exclusivity reaches into nested
    // containers and refuses to uncheck the checked button, where the platform allows it.
    setAutoExclusive(false);
    // An unchecked button is no Tab stop; onToggled moves the stop along with the check.
    SetTabStop(false);
    SetParentColor(true);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::onToggled);
}

void TRadioButton::SetChecked(bool checked)
{
    setChecked(checked);
}

void TRadioButton::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    setCaptionSide(this, alignment);
}

void TRadioButton::nextCheckState()
{
    // A click checks the button; clicking the checked one leaves it checked.
    if (!isChecked())
        setChecked(true);
}

// The one place that keeps the group exclusive, reached by clicks, arrow keys and code alike.
// Unchecking the others re-enters this method on them with false, which clears their Tab stop and
// returns. OnClick runs last, so its handler sees a single checked button.
void TRadioButton::onToggled(bool checked)
{
    SetTabStop(checked);
    if (!checked)
        return;
    for (TRadioButton *other : group()) {
        if (other != this && other->isChecked())
            other->setChecked(false);
    }
    fireEvent(OnClick, static_cast<QObject *>(this));
}

// Looks at the parent's direct children only, so buttons in a nested container form a group of
// their own. A button without a parent is a group of one. The stable sort keeps the order of the
// children where the Tab order ranks two alike.
QList<TRadioButton *> TRadioButton::group() const
{
    QList<TRadioButton *> buttons;
    if (QWidget *parent = parentWidget()) {
        for (QObject *child : parent->children()) {
            if (auto *button = qobject_cast<TRadioButton *>(child))
                buttons << button;
        }
    } else {
        buttons << const_cast<TRadioButton *>(this);
    }
    std::stable_sort(buttons.begin(), buttons.end(),
        [](const TRadioButton *a, const TRadioButton *b) { return TControl::tabOrderLess(a, b); });
    return buttons;
}

void TRadioButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    // Arrows combined with Ctrl, Alt or Meta are left to the parent widget; Shift does not stop
    // the move.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const QList<TRadioButton *> buttons = group();
    const qsizetype self = buttons.indexOf(this);
    for (qsizetype n = 1; n < buttons.size(); ++n) {
        // Adding the size before the second remainder keeps the index positive, as C++ gives a
        // negative remainder for a negative number. With three buttons, self 0 and step -1, the
        // first try is -1, then 2, the last button. As n stops below the size, the button never
        // tries itself.
        TRadioButton *target = buttons[((self + step * n) % buttons.size() + buttons.size()) % buttons.size()];
        if (!target->isEnabled() || target->isHidden())
            continue;
        target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // An exit handler that keeps the focus where it was also keeps the check where it was.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == target)
            target->SetChecked(true);
        return;
    }
    // Reached when no other button in the group is enabled and shown, so the key is free for the
    // parent.
    event->ignore();
}

// --- TComboBox ---------------------------------------------------------------------------------

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
    , TControl(this)
    , m_items(std::make_unique<TStrings>())
{
    updateFocusPolicy();
    SetColor(clWindow);
    // The editor of the default style comes once the definition is read, or with the first showing
    // or use (applyStyle): a box made a pick list right away would otherwise build one for nothing.
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    connect(m_items.get(), &TStrings::changed, this, &TComboBox::syncItems);
    // Qt emits activated for a pick by the user and not for setCurrentIndex, which keeps both
    // events silent when code moves the index.
    connect(this, &QComboBox::activated, this, [this] {
        fireEvent(OnClick, static_cast<QObject *>(this));
        fireEvent(OnChange, static_cast<QObject *>(this));
    });
}

TComboBox::~TComboBox() = default;

void TComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    // Before the box is polished the style is only stored; Loaded, the first showing or the first
    // use of text, index or items applies it.
    if (testAttribute(Qt::WA_WState_Polished))
        applyStyle();
}

void TComboBox::Loaded()
{
    applyStyle();
    TControl::Loaded();
}

bool TComboBox::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        applyStyle();
    return QComboBox::event(event);
}

// Does nothing when the box is already of the right kind, so callers may run it freely. Otherwise
// index and text are read before the switch and put back after it, with signals blocked so that
// listeners notice no change.
void TComboBox::applyStyle()
{
    const bool editable = m_style != csDropDownList && m_style != csOwnerDrawFixed && m_style != csOwnerDrawVariable;
    if (editable == isEditable())
        return;
    const int index = currentIndex();
    const QString text = currentText();
    {
        const QSignalBlocker blocker(this);
        setEditable(editable);
        setCurrentIndex(index);
        if (editable)
            setEditText(text);
    }
    connectEditor();
}

void TComboBox::connectEditor()
{
    if (QLineEdit *editor = lineEdit()) {
        // Hands over a MaxLength that was set while there was no editor to take it.
        editor->setMaxLength(qtMaxLength(m_maxLength));
        // Once per editor: QComboBox keeps its line edit across changes of style.
        disconnect(editor, QMetaMethod::fromSignal(&QLineEdit::textEdited), this, QMetaMethod());
        connect(editor, &QLineEdit::textEdited, this, [this] { fireEvent(OnChange, static_cast<QObject *>(this)); });
    }
}

void TComboBox::SetItemIndex(int index)
{
    applyStyle();
    const QSignalBlocker blocker(this);
    // An index outside the list, such as 5 in a list of 3, selects nothing.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (index < 0 && isEditable())
        setEditText(QString());
}

void TComboBox::SetText(const QString &text)
{
    applyStyle();
    const QSignalBlocker blocker(this);
    if (isEditable()) {
        // The whole text must match, case included. A text not in the list gives -1: an editable
        // box then still shows it, while a pick list ends with no selection.
        const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        setCurrentIndex(index);
        // Must follow setCurrentIndex, which writes the item's text, or nothing, into the editor.
        setEditText(text);
    } else {
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
}

void TComboBox::SetMaxLength(int length)
{
    m_maxLength = std::max(length, 0);
    if (QLineEdit *editor = lineEdit())
        editor->setMaxLength(qtMaxLength(m_maxLength));
}

void TComboBox::syncItems()
{
    applyStyle();
    const QSignalBlocker blocker(this);
    // Both are read before clear, which resets the index and empties the editor. With index 2 and
    // a new list of two items the selection goes to -1, and an editable box gets its former text
    // back.
    const QString text = currentText();
    const int index = currentIndex();
    clear();
    addItems(m_items->Strings());
    // The list changed under the selection: the platform keeps the index if it still exists.
    setCurrentIndex(index < count() ? index : -1);
    if (isEditable() && currentIndex() < 0)
        setEditText(text);
}

// --- TButton -----------------------------------------------------------------------------------

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
    , TControl(this)
{
    updateFocusPolicy();
    SetParentColor(true);
    // Otherwise a focused button in a dialog would take over Return from the button marked
    // Default.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { fireEvent(OnClick, static_cast<QObject *>(this)); });
}

} // namespace vcl
