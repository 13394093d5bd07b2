#pragma once

#include "vcl/kernel/Classes.h"
#include "vcl/vcl_export.h"

#include <QPointer>
#include <memory>

class QAction;
class QMenu;

namespace vcl {

class TMenuItem;

// A context menu. Its items are the TMenuItems created as its children, in creation order;
// an item with children of its own is a submenu.
class VCL_EXPORT TPopupMenu : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AutoPopup MEMBER m_autoPopup)
public:
    explicit TPopupMenu(QObject *owner = nullptr);
    ~TPopupMenu() override;

    QMenu *Menu() const { return m_menu.get(); }
    QList<TMenuItem *> Items() const;
    // Shows the menu at a point of the screen and returns once it has closed.
    void Popup(int x, int y);

    TNotifyEvent OnPopup;

private:
    friend class TMenuItem;
    std::unique_ptr<QMenu> m_menu;
    bool m_autoPopup = true;
};

// One entry of a menu. Caption "-" makes a separator; ShortCut is the platform's code (a
// virtual key plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
class VCL_EXPORT TMenuItem : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    explicit TMenuItem(QObject *owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Checked() const;
    void SetChecked(bool checked);
    int ShortCut() const { return m_shortCut; }
    void SetShortCut(int shortCut);
    QString Hint() const;
    void SetHint(const QString &hint);

    QAction *Action() const { return m_action.get(); }
    QList<TMenuItem *> Items() const;
    // Runs OnClick as choosing the item would.
    void Click();

    TNotifyEvent OnClick;

private:
    // The menu that shows this item's children, made when the first child arrives.
    QMenu *subMenu();
    std::unique_ptr<QMenu> m_subMenu;
    // Declared after the sub-menu so that it goes first: deleting the action takes it out of every
    // menu that shows it.
    std::unique_ptr<QAction> m_action;
    QString m_caption;
    int m_shortCut = 0;
};

} // namespace vcl
