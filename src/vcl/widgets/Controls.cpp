#include "vcl/widgets/Controls.h"

#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

namespace vcl {

namespace {

// Whether the key runs a shortcut that a container of `widget` holds for itself and its children
// (a screen's action keys).
bool isContainerShortcut(const QWidget *widget, const QKeyEvent *event)
{
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        for (const QShortcut *shortcut : w->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly)) {
            if (!shortcut->isEnabled() || shortcut->context() == Qt::WidgetShortcut)
                continue;
            for (const QKeySequence &key : shortcut->keys()) {
                if (key.count() == 1 && key[0] == pressed)
                    return true;
            }
        }
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

// Turns the widget's key presses into OnKeyDown, notes how the focus came to it, and keeps the
// inherited settings (hint, colour) right when the widget moves to another container.
class ControlEventFilter : public QObject
{
public:
    explicit ControlEventFilter(TControl *control)
        : m_control(control)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control->m_self)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::ShortcutOverride:
            // A container's key wins over the control's own use of it (Ctrl+E, end of line, in an
            // edit): the edit does not claim it, and the shortcut runs.
            if (isContainerShortcut(m_control->m_self, static_cast<QKeyEvent *>(event))) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::FocusIn:
            m_control->m_focusReason = static_cast<QFocusEvent *>(event)->reason();
            break;
        case QEvent::ParentChange:
            m_control->updateHint();
            m_control->updateColor();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool keyPress(QKeyEvent *event)
    {
        if (!m_control->OnKeyDown)
            return false;
        QWidget *self = m_control->m_self;
        // A key a child control left unhandled bubbles up to its container; the platform gives it
        // to the focused control only.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus != self && self->isAncestorOf(focus) && TControl::of(focus) != m_control)
            return false;
        quint16 key = virtualKeyOf(event->key());
        if (key == 0)
            return false;
        fireEvent(m_control->OnKeyDown, static_cast<QObject *>(self), key, shiftStateOf(event->modifiers()));
        // A handler that sets Key to 0 has taken the key: the control never sees it.
        return key == 0;
    }

    TControl *m_control;
};

namespace {

// The controls whose container is `widget`: its control children, looking through plain widgets.
template <class F> void forEachChildControl(QWidget *widget, const F &f)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *control = dynamic_cast<TControl *>(w))
            f(control);
        else
            forEachChildControl(w, f);
    }
}

} // namespace

TControl::TControl(QWidget *self)
    : m_self(self)
    , m_font(std::make_unique<TFont>(self))
    , m_filter(std::make_unique<ControlEventFilter>(this))
{
    m_self->installEventFilter(m_filter.get());
}

// The widget outlives this part of the object for a moment: the filter and the font go with this
// part, so nothing reaches the widget through us.
TControl::~TControl() = default;

bool TControl::tabOrderLess(const TControl *a, const TControl *b)
{
    const int x = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
    const int y = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
    return x < y;
}

bool TControl::isClick(const QMouseEvent *event) const
{
    return event->button() == Qt::LeftButton && m_self->rect().contains(event->position().toPoint());
}

TControl *TControl::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *control = dynamic_cast<TControl *>(w))
            return control;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

TControl *TControl::container() const
{
    if (m_self->isWindow())
        return nullptr;
    QWidget *parent = m_self->parentWidget();
    return parent ? of(parent) : nullptr;
}

void TControl::propagateToChildren()
{
    forEachChildControl(m_self, [](TControl *child) {
        child->updateHint();
        child->updateColor();
    });
}

int TControl::Left() const
{
    return m_self->x();
}

void TControl::SetLeft(int left)
{
    m_self->move(left, m_self->y());
}

int TControl::Top() const
{
    return m_self->y();
}

void TControl::SetTop(int top)
{
    m_self->move(m_self->x(), top);
}

int TControl::Width() const
{
    return m_self->width();
}

void TControl::SetWidth(int width)
{
    m_self->resize(width, m_self->height());
}

int TControl::Height() const
{
    return m_self->height();
}

void TControl::SetHeight(int height)
{
    m_self->resize(m_self->width(), height);
}

bool TControl::Enabled() const
{
    // The control's own setting; a disabled container disables it without changing it.
    return !m_self->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled)
{
    m_self->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    // A control without a container is shown by whoever owns it, not by a stored setting.
    if (!visible || !m_self->isWindow())
        m_self->setVisible(visible);
}

void TControl::SetHint(const QString &hint)
{
    m_hint = hint;
    updateHint();
}

bool TControl::ShowHint() const
{
    if (m_parentShowHint) {
        if (TControl *parent = container())
            return parent->ShowHint();
    }
    return m_showHint;
}

void TControl::SetShowHint(bool show)
{
    m_showHint = show;
    m_parentShowHint = false;
    updateHint();
    propagateToChildren();
}

void TControl::SetParentShowHint(bool parent)
{
    if (!parent)
        m_showHint = ShowHint();
    m_parentShowHint = parent;
    updateHint();
    propagateToChildren();
}

void TControl::updateHint()
{
    const QString tip = ShowHint() ? m_hint : QString();
    if (m_self->toolTip() != tip)
        m_self->setToolTip(tip);
}

void TControl::SetTabOrder(int order)
{
    m_tabOrder = order;
}

void TControl::SetTabStop(bool stop)
{
    m_tabStop = stop;
    updateFocusPolicy();
}

void TControl::updateFocusPolicy()
{
    if (!canFocus())
        m_self->setFocusPolicy(Qt::NoFocus);
    else
        m_self->setFocusPolicy(m_tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetColor(TColor color)
{
    m_color = color;
    m_parentColor = false;
    updateColor();
    propagateToChildren();
}

void TControl::SetParentColor(bool parent)
{
    m_parentColor = parent;
    updateColor();
    propagateToChildren();
}

void TControl::updateColor()
{
    if (m_parentColor) {
        if (TControl *parent = container())
            m_color = parent->Color();
    }
    const QPalette::ColorRole role = colorRole();
    const QColor color = toQColor(m_color);
    const QPalette &current = m_self->palette();
    // A palette change is sent to the widget and every child: made only when the colour changes.
    bool same = true;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        same = same && current.isBrushSet(group, role) && current.color(group, role) == color;
    if (!same) {
        QPalette palette = current;
        palette.setColor(role, color);
        m_self->setPalette(palette);
    }
    // With ParentColor the container's own background shows through; an own colour is painted.
    const bool fill = role == QPalette::Window && !m_parentColor && fillsBackground();
    if (m_self->autoFillBackground() != fill)
        m_self->setAutoFillBackground(fill);
}

bool TControl::ParentFont() const
{
    return !m_self->testAttribute(Qt::WA_SetFont);
}

void TControl::SetParentFont(bool parent)
{
    if (parent)
        m_font->resetToParent();
    else if (ParentFont())
        m_font->SetStyle(m_font->Style()); // any write makes the current font the control's own
}

void TControl::SetFocus()
{
    if (m_self->hasFocus()) {
        entered(Qt::OtherFocusReason);
        return;
    }
    m_self->setFocus(Qt::OtherFocusReason);
}

void TControl::focusEntered()
{
    entered(m_focusReason);
}

bool TControl::Focused() const
{
    return m_self->hasFocus();
}

void TControl::Loaded()
{
    updateFocusPolicy();
    updateHint();
    updateColor();
}

quint16 virtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint16(qtKey); // 'A'..'Z' are their own codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint16(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint16(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Help:
        return 47;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    case Qt::Key_Semicolon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_Apostrophe:
        return 222;
    default:
        return 0;
    }
}

TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState state;
    state.setFlag(ssShift, modifiers.testFlag(Qt::ShiftModifier));
    state.setFlag(ssAlt, modifiers.testFlag(Qt::AltModifier));
    state.setFlag(ssCtrl, modifiers.testFlag(Qt::ControlModifier));
    return state;
}

} // namespace vcl
