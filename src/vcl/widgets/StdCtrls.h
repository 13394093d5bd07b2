#pragma once

#include "vcl/kernel/Alignment.h"
#include "vcl/kernel/Classes.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/vcl_export.h"
#include "vcl/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace vcl {

// The horizontal Qt alignment of the platform's alignment.
VCL_EXPORT Qt::Alignment toQtAlignment(TAlignment alignment);

// A static text. It never takes the focus; with FocusControl its mnemonic focuses that control.
class VCL_EXPORT TLabel : public QLabel, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QWidget *FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(vcl::TAlignmentEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(vcl::TAlignmentEnums::TTextLayout Layout READ Layout WRITE SetLayout)
public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);

    void Loaded() override;

    TNotifyEvent OnClick;

protected:
    bool canFocus() const override { return false; }
    bool fillsBackground() const override { return !m_transparent; }
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void adjustBounds();
    void updateAlignment();
    QPointer<QWidget> m_focusControl;
    TAlignment m_alignment = TAlignmentEnums::taLeftJustify;
    TTextLayout m_layout = TAlignmentEnums::tlTop;
    bool m_autoSize = true;
    bool m_transparent = false;
};

// The words a user reads for an input: the label that names it (the one whose FocusControl it is,
// else the nearest one to its left on its line), after the caption of the group box it sits in
// ("Nr. Orçamento de"). A button with a caption of its own (a check box) is named by its group
// box. Empty when nothing on the screen names the control.
VCL_EXPORT QString FieldCaption(const QWidget *control);

// What the one-line text inputs share (the platform's TCustomEdit). OnChange runs on every change
// of the text, typed or set by code. Text, SetText and Clear are virtual: an edit that reads or
// lays out its text its own way answers the same through a pointer to this class.
class VCL_EXPORT TCustomEdit : public QLineEdit, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Ctl3D MEMBER m_ctl3D)
    Q_PROPERTY(bool ParentCtl3D MEMBER m_parentCtl3D)
    Q_PROPERTY(bool AutoSelect MEMBER m_autoSelect)
public:
    virtual QString Text() const { return text(); }
    virtual void SetText(const QString &text) { setText(text); }
    virtual void Clear() { clear(); }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

protected:
    explicit TCustomEdit(QWidget *parent);
    // Hands MaxLength to Qt's editor; a mask edit also weighs its mask.
    virtual void applyLimits();
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
    void mouseReleaseEvent(QMouseEvent *event) override;
    // AutoSelect: entered from the keyboard or by code, the whole text is selected, so that
    // typing replaces it; a click leaves the caret where it fell.
    void entered(Qt::FocusReason reason) override;

private:
    int m_maxLength = 0;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    bool m_autoSelect = true;
};

// A one-line text input.
class VCL_EXPORT TEdit : public TCustomEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);
};

// A framed container with a caption. Its children are placed relative to the box's own top
// left corner, the caption area included.
class VCL_EXPORT TGroupBox : public QGroupBox, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TGroupBox(QWidget *parent = nullptr);
    QString Caption() const { return title(); }
    void SetCaption(const QString &caption) { setTitle(caption); }

protected:
    bool canFocus() const override { return false; }
};

// A check box. OnClick runs whenever its state changes, clicked or set by code.
class VCL_EXPORT TCheckBox : public QCheckBox, public TControl
{
    Q_OBJECT
    VCL_CONTROL
public:
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
    Q_ENUM(TCheckBoxState)

private:
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    // taRightJustify (the platform's default): the caption to the right of the box.
    Q_PROPERTY(vcl::TAlignmentEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TCheckBox(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool checked) { setCheckState(checked ? Qt::Checked : Qt::Unchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool allow) { setTristate(allow); }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    TNotifyEvent OnClick;

private:
    TAlignment m_alignment = TAlignmentEnums::taRightJustify;
};

// A radio button. The radio buttons of one container form one exclusive group; only the checked
// one is a Tab stop, and the arrow keys move to the next one of the group and check it. OnClick
// runs when the button becomes checked, however that happens.
class VCL_EXPORT TRadioButton : public QRadioButton, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(vcl::TAlignmentEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
public:
    explicit TRadioButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    TNotifyEvent OnClick;

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onToggled(bool checked);
    // The radio buttons of the same container, in Tab order.
    QList<TRadioButton *> group() const;
    TAlignment m_alignment = TAlignmentEnums::taRightJustify;
};

// A drop-down list, editable (csDropDown) or a pick list only (csDropDownList). A pick by the
// user runs OnClick then OnChange; typing runs OnChange; setting ItemIndex or Text by code runs
// neither, as on the platform.
class VCL_EXPORT TComboBox : public QComboBox, public TControl
{
    Q_OBJECT
    VCL_CONTROL
public:
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

private:
    Q_PROPERTY(TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(vcl::TStrings *Items READ Items)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool Sorted MEMBER m_sorted)
    Q_PROPERTY(int ItemHeight MEMBER m_itemHeight)

public:
    explicit TComboBox(QWidget *parent = nullptr);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    TStrings *Items() const { return m_items.get(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    void SetText(const QString &text);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    void Clear() { m_items->Clear(); }
    void Loaded() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
    bool event(QEvent *event) override;

private:
    // Makes Qt's box editable or not as Style says.
    void applyStyle();
    void syncItems();
    void connectEditor();
    std::unique_ptr<TStrings> m_items;
    TComboBoxStyle m_style = csDropDown;
    int m_maxLength = 0;
    int m_itemHeight = 13;
    bool m_sorted = false;
};

// A push button. Default and Cancel mark the buttons that Return and Escape press in a dialog;
// ModalResult is what the button closes its dialog with.
class VCL_EXPORT TButton : public QPushButton, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel MEMBER m_cancel)
    Q_PROPERTY(int ModalResult MEMBER m_modalResult)
public:
    explicit TButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    bool Default() const { return isDefault(); }
    void SetDefault(bool isDefault) { setDefault(isDefault); }
    bool Cancel() const { return m_cancel; }
    int ModalResult() const { return m_modalResult; }
    // Runs OnClick as a click of the user would.
    void Click() { click(); }

    TNotifyEvent OnClick;

private:
    bool m_cancel = false;
    int m_modalResult = 0;
};

} // namespace vcl
