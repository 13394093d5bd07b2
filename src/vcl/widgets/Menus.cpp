/*
 * Wraps Qt's menus as components: a popup menu owns a QMenu, and a menu item owns a QAction that
 * holds most of its state. An item joins its owner's menu while it is being constructed, so
 * creation order is display order, and an item owned by another item lands in that item's
 * sub-menu. Qt's signals come back as OnPopup and OnClick through fireEvent. Shortcut codes are
 * turned into Qt key sequences on the way in.
 */
#include "vcl/widgets/Menus.h"

#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/widgets/Controls.h"

#include <QAction>
#include <QMenu>

namespace vcl {

namespace {

// The Qt key of a virtual-key code: virtualKeyOf read backwards.
int qtKeyOf(int vk)
{
    // Qt's codes for the upper-case letters and the digits equal the virtual-key codes.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // 112 to 135 are F1 to F24, consecutive in Qt too: 113 gives Key_F1 + 1, which is F2.
    if (vk >= 112 && vk <= 135)
        return Qt::Key_F1 + (vk - 112);
    // No inverse table exists, so both ranges are searched through virtualKeyOf; the first match
    // wins, and named keys come before printable characters.
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) {
        if (virtualKeyOf(key) == vk)
            return key;
    }
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) {
        if (virtualKeyOf(key) == vk)
            return key;
    }
    return 0;
}

QKeySequence toKeySequence(int shortCut)
{
    // The low byte is the key, the higher bits the modifiers: 0x4043 is 0x4000 plus 0x43 ('C'), so
    // Ctrl+C.
    const int key = qtKeyOf(shortCut & 0xFF);
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, shortCut & 0x2000);
    modifiers.setFlag(Qt::ControlModifier, shortCut & 0x4000);
    modifiers.setFlag(Qt::AltModifier, shortCut & 0x8000);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

template <class T> QList<TMenuItem *> itemsOf(const T *parent)
{
    QList<TMenuItem *> items;
    for (QObject *child : parent->children()) {
        if (auto *item = qobject_cast<TMenuItem *>(child))
            items << item;
    }
    return items;
}

} // namespace

// --- TPopupMenu --------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(QObject *owner)
    : TComponent(owner)
    , m_menu(std::make_unique<QMenu>())
{
    // aboutToShow comes before the menu is displayed, so an OnPopup handler can still adjust the
    // items.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { fireEvent(OnPopup, static_cast<QObject *>(this)); });
}

TPopupMenu::~TPopupMenu() = default;

QList<TMenuItem *> TPopupMenu::Items() const
{
    return itemsOf(this);
}

void TPopupMenu::Popup(int x, int y)
{
    DialogService::instance().popupMenu(m_menu.get(), QPoint(x, y));
}

// --- TMenuItem ---------------------------------------------------------------------------------

TMenuItem::TMenuItem(QObject *owner)
    : TComponent(owner)
    , m_action(std::make_unique<QAction>())
{
    connect(m_action.get(), &QAction::triggered, this, [this] { fireEvent(OnClick, static_cast<QObject *>(this)); });
    // addAction does not take ownership: the action stays with this item. With any other owner, or
    // none, the action joins no menu here.
    if (auto *popup = qobject_cast<TPopupMenu *>(owner))
        popup->m_menu->addAction(m_action.get());
    else if (auto *item = qobject_cast<TMenuItem *>(owner))
        item->subMenu()->addAction(m_action.get());
}

TMenuItem::~TMenuItem() = default;

QMenu *TMenuItem::subMenu()
{
    if (!m_subMenu) {
        m_subMenu = std::make_unique<QMenu>();
        m_action->setMenu(m_subMenu.get());
    }
    return m_subMenu.get();
}

void TMenuItem::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_action->setSeparator(caption == QLatin1String("-"));
    m_action->setText(caption);
}

bool TMenuItem::Enabled() const
{
    return m_action->isEnabled();
}

void TMenuItem::SetEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

bool TMenuItem::Visible() const
{
    return m_action->isVisible();
}

void TMenuItem::SetVisible(bool visible)
{
    m_action->setVisible(visible);
}

bool TMenuItem::Checked() const
{
    return m_action->isChecked();
}

void TMenuItem::SetChecked(bool checked)
{
    // An action must be checkable to show a check. Unchecking leaves the flag as it was, so a
    // plain item stays plain.
    m_action->setCheckable(checked || m_action->isCheckable());
    m_action->setChecked(checked);
}

void TMenuItem::SetShortCut(int shortCut)
{
    m_shortCut = shortCut;
    m_action->setShortcut(toKeySequence(shortCut));
}

QString TMenuItem::Hint() const
{
    return m_action->statusTip();
}

void TMenuItem::SetHint(const QString &hint)
{
    m_action->setStatusTip(hint);
}

QList<TMenuItem *> TMenuItem::Items() const
{
    return itemsOf(this);
}

void TMenuItem::Click()
{
    if (m_action->isEnabled())
        m_action->trigger();
}

} // namespace vcl
