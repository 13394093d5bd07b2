#pragma once

#include "vcl/kernel/Classes.h"
#include "vcl/vcl_export.h"
#include "vcl/widgets/Graphics.h"

#include <QWidget>
#include <memory>

class QMouseEvent;

namespace vcl {

class ControlEventFilter;

// What every visual control of the platform has, beside the Qt widget it is. A control class
// derives from its Qt widget first and from TControl second, and puts VCL_CONTROL in its body
// to publish these members as properties under the platform's names.
class VCL_EXPORT TControl
{
public:
    explicit TControl(QWidget *self);
    virtual ~TControl();
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;

    QWidget *Widget() const { return m_self; }

    int Left() const;
    void SetLeft(int left);
    int Top() const;
    void SetTop(int top);
    int Width() const;
    void SetWidth(int width);
    int Height() const;
    void SetHeight(int height);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    bool ShowHint() const;
    void SetShowHint(bool show);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool parent);
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool stop);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parent);
    TFont *Font() const { return m_font.get(); }
    bool ParentFont() const;
    void SetParentFont(bool parent);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Gives the control the focus; one that holds it already is entered again (an edit selects
    // its text), as a refused check expects of the control at fault.
    void SetFocus();
    bool Focused() const;
    // The focus has come to the control from another control of its form and that control's exit
    // handler has run: the control takes its entry as the way the focus came asks (entered()).
    void focusEntered();
    QString Name() const { return m_self->objectName(); }

    // Runs once the whole definition has been applied (the platform's Loaded).
    virtual void Loaded();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

    // The control a widget belongs to: the widget itself or its nearest control ancestor.
    static TControl *of(QWidget *widget);
    // Whether `a` comes before `b` in Tab order: by TabOrder, controls without one last.
    static bool tabOrderLess(const TControl *a, const TControl *b);

protected:
    // The palette role that Color paints: the window for static controls, the base for inputs.
    virtual QPalette::ColorRole colorRole() const { return QPalette::Window; }
    // Whether the control takes the focus at all; labels and flat buttons never do.
    virtual bool canFocus() const { return true; }
    // Whether an own Color fills the background (a transparent label paints none).
    virtual bool fillsBackground() const { return true; }
    // The control has been entered; `reason` is how the focus came (an edit selects its text
    // unless the mouse brought it). Runs after the exit handler of the control left, so it sees
    // what that handler wrote.
    virtual void entered(Qt::FocusReason reason) { Q_UNUSED(reason) }
    // The platform's click: the left button released over the control.
    bool isClick(const QMouseEvent *event) const;
    void updateFocusPolicy();
    void updateHint();
    // Paints Color (or, with ParentColor, the container's) onto colorRole().
    void updateColor();

private:
    friend class ControlEventFilter;
    // The nearest container that is a control; nullptr for a window of its own.
    TControl *container() const;
    // A container's ShowHint or Color changed: the children that follow it take the change.
    void propagateToChildren();
    QWidget *m_self;
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<ControlEventFilter> m_filter;
    QString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    bool m_visible = true;
    bool m_tabStop = true;
    bool m_parentColor = true;
    int m_tabOrder = -1;
    int m_tag = 0;
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
    TColor m_color = clBtnFace;
};

// The Windows virtual-key code for a Qt key; 0 when there is none.
VCL_EXPORT quint16 virtualKeyOf(int qtKey);
VCL_EXPORT TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);

} // namespace vcl

// clang-format off
#define VCL_CONTROL \
    Q_PROPERTY(int Left READ Left WRITE SetLeft) \
    Q_PROPERTY(int Top READ Top WRITE SetTop) \
    Q_PROPERTY(int Width READ Width WRITE SetWidth) \
    Q_PROPERTY(int Height READ Height WRITE SetHeight) \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled) \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible) \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint) \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint) \
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint) \
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder) \
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop) \
    Q_PROPERTY(TColor Color READ Color WRITE SetColor) \
    Q_CLASSINFO("IdentType:Color", "TColor") \
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor) \
    Q_PROPERTY(vcl::TFont *Font READ Font) \
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont) \
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
// clang-format on
