#pragma once

#include "vcl/kernel/Classes.h"
#include "vcl/vcl_export.h"
#include "vcl/widgets/Controls.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace vcl {

class VCL_EXPORT TFormEnums
{
    Q_GADGET
public:
    enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
    Q_ENUM(TFormStyle)
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)
    enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poMainFormCenter };
    Q_ENUM(TPosition)
    enum TCloseAction { caNone, caHide, caFree, caMinimize };
    Q_ENUM(TCloseAction)
    enum TWindowState { wsNormal, wsMinimized, wsMaximized };
    Q_ENUM(TWindowState)
};
using TFormStyle = TFormEnums::TFormStyle;
using TFormBorderStyle = TFormEnums::TFormBorderStyle;
using TPosition = TFormEnums::TPosition;
using TCloseAction = TFormEnums::TCloseAction;
using TWindowState = TFormEnums::TWindowState;
using TCloseEvent = std::function<void(QObject *Sender, TCloseAction &Action)>;

// A window of the platform. Its components come from the stored definitions of its class and
// of each ancestor class that has one (Q_CLASSINFO("Definition", ":/path")), base first.
// An MDI child lives in the application's MDI area when there is one, else in a window of its own.
class VCL_EXPORT TForm : public QWidget, public TControl, public ComponentRoot
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_CLASSINFO("IdentType:Color", "TColor")
    Q_PROPERTY(vcl::TFont *Font READ Font)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(vcl::TFormEnums::TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(vcl::TFormEnums::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(vcl::TFormEnums::TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(vcl::TFormEnums::TWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(QWidget *ActiveControl READ ActiveControl WRITE SetActiveControl)
    Q_PROPERTY(int PixelsPerInch MEMBER m_pixelsPerInch)
    Q_PROPERTY(int TextHeight MEMBER m_textHeight)
    Q_PROPERTY(bool OldCreateOrder MEMBER m_oldCreateOrder)
    Q_PROPERTY(bool KeyPreview MEMBER m_keyPreview)

public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption);
    int ClientWidth() const { return width(); }
    void SetClientWidth(int w);
    int ClientHeight() const { return height(); }
    void SetClientHeight(int h);
    int Left() const;
    void SetLeft(int left);
    int Top() const;
    void SetTop(int top);
    void SetVisible(bool visible);
    bool Visible() const;
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style) { m_formStyle = style; }
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style) { m_borderStyle = style; }
    TPosition Position() const { return m_position; }
    // Whether the definitions asked for the form to show once created (Visible = True).
    bool ShowWhenCreated() const { return m_showWhenCreated; }
    void SetPosition(TPosition position) { m_position = position; }
    // Minimised, maximised or neither, as the frame is; setting it on a shown form changes the frame.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    // The control that has the focus while the form is active, or gets it when the form is
    // activated; before the first showing, the control that gets it first (none: the first
    // control of the Tab order).
    QWidget *ActiveControl() const;
    void SetActiveControl(QWidget *control);

    // Reads the stored definitions of the class chain and runs OnCreate. Raises EReadError.
    void InitInheritedComponent();

    // Makes the window visible and brings it to the front.
    void Show();
    // Asks the window to close: OnClose decides what happens to it.
    void Close();
    // Frees the form once control returns to the event loop.
    void Release();
    // The window that frames the form: its MDI sub-window, or the form itself.
    QWidget *Frame() const;
    QMdiSubWindow *SubWindow() const { return m_subWindow; }
    // A form's designed client size is the size its frame wants.
    QSize sizeHint() const override { return size(); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

protected:
    // Runs after the definitions have been read and before OnCreate: a form class takes the
    // components it works with from its ComponentRoot here. Overrides call the base first.
    virtual void bindComponents() { }
    // The component of that name and class; EReadError when the definitions made no such one.
    template <class T> T *component(const char *name) const
    {
        return static_cast<T *>(requireComponent(name, &T::staticMetaObject));
    }
    QObject *requireComponent(const char *name, const QMetaObject *meta) const;
    // The form is no control to type into: the focus stays on one of its controls.
    bool canFocus() const override { return false; }
    void closeEvent(QCloseEvent *event) override;
    // Puts the controls' Tab chain in the order of their TabOrder, container by container.
    void updateTabChain();

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    // The control that takes the focus when the form is shown the first time.
    QWidget *firstFocus() const;
    void ensureFrame();
    void applyWindowState();
    void focusControlOfFrame();
    void applyFrameGeometry();
    void setClientSize(int w, int h);
    // The control being entered while an exit handler runs: if the handler sends the focus back,
    // that control was never really entered, so it gets neither OnEnter nor OnExit.
    TControl *m_entering = nullptr;
    bool m_inExit = false;
    bool m_loading = false;
    bool m_showWhenCreated = false;
    bool m_focusPlaced = false;
    QPointer<QWidget> m_activeControl;
    TWindowState m_windowState = TFormEnums::wsNormal;
    QPointer<QMdiSubWindow> m_subWindow;
    TFormStyle m_formStyle = TFormEnums::fsNormal;
    TFormBorderStyle m_borderStyle = TFormEnums::bsSizeable;
    TPosition m_position = TFormEnums::poDesigned;
    int m_left = 0;
    int m_top = 0;
    int m_pixelsPerInch = 96;
    int m_textHeight = 13;
    bool m_oldCreateOrder = false;
    bool m_keyPreview = false;
};

// A container of non-visual components with a definition of its own (the shared data module).
class VCL_EXPORT TDataModule : public QObject, public ComponentRoot
{
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER m_left)
    Q_PROPERTY(int Top MEMBER m_top)
    Q_PROPERTY(int Height MEMBER m_height)
    Q_PROPERTY(int Width MEMBER m_width)
    Q_PROPERTY(bool OldCreateOrder MEMBER m_oldCreateOrder)
public:
    explicit TDataModule(QObject *parent = nullptr);
    void InitInheritedComponent();
    TNotifyEvent OnCreate;

private:
    int m_left = 0, m_top = 0, m_height = 0, m_width = 0;
    bool m_oldCreateOrder = false;
};

// The application object: owns the forms and data modules, and reports unhandled errors.
class VCL_EXPORT TApplication : public QObject
{
    Q_OBJECT
public:
    explicit TApplication(QObject *parent = nullptr);
    ~TApplication() override;

    // Creates a form of class T owned by the application and stores it in `reference`, which is
    // set before the definitions are read, as the platform does, and cleared again on failure.
    template <class T> void CreateForm(T *&reference)
    {
        auto *form = new T(nullptr);
        reference = form;
        try {
            adoptForm(form);
            form->InitInheritedComponent();
            formCreated(form);
        } catch (...) {
            reference = nullptr;
            delete form->Frame();
            throw;
        }
    }

    template <class T> void CreateDataModule(T *&reference)
    {
        auto *module = new T(this);
        reference = module;
        try {
            module->InitInheritedComponent();
            notifyGlobalComponentCreated(module);
        } catch (...) {
            reference = nullptr;
            delete module;
            throw;
        }
    }

    // Shows the error's text in an error box; an abort shows nothing.
    void HandleException(const std::exception &e);

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // The area MDI children open in; none means each opens in a window of its own.
    QMdiArea *MdiArea() const { return m_mdiArea; }
    void SetMdiArea(QMdiArea *area) { m_mdiArea = area; }

    QList<TForm *> Forms() const;
    // A form or data module by its Name, for references such as `dtmDBGeral.adcGeral`.
    QObject *FindGlobalComponent(const QString &name) const;

private:
    void adoptForm(TForm *form);
    // Resolves references that waited for the form, and shows an MDI child or a visible form.
    void formCreated(TForm *form);
    QString m_title;
    QPointer<QMdiArea> m_mdiArea;
    QList<QPointer<TForm>> m_forms;
};

using TCursor = qint32;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;

// The screen: the application-wide cursor.
class VCL_EXPORT TScreen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
    Q_CLASSINFO("IdentType:Cursor", "TCursor")
public:
    explicit TScreen(QObject *parent = nullptr);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);

private:
    TCursor m_cursor = crDefault;
};

// The platform's two singletons; created by initialize(), which a program calls once after it
// has made its QApplication.
VCL_EXPORT extern TApplication *Application;
VCL_EXPORT extern TScreen *Screen;
VCL_EXPORT void initialize();
VCL_EXPORT void finalize();

} // namespace vcl
