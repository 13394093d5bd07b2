#include "vcl/widgets/Forms.h"

#include "vcl/Register.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/kernel/Translations.h"
#include "vcl/streaming/DefinitionCache.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/widgets/Graphics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>

namespace vcl {

TApplication *Application = nullptr;
TScreen *Screen = nullptr;

namespace {

// Reads the definitions of a root's class chain, base class first, each over the previous one.
void readDefinitions(QObject *root, ComponentRoot *components, const QMetaObject *stopAt)
{
    QList<const QMetaObject *> chain;
    for (const QMetaObject *meta = root->metaObject(); meta && meta != stopAt; meta = meta->superClass()) {
        const int index = meta->indexOfClassInfo("Definition");
        if (index >= meta->classInfoOffset())
            chain.prepend(meta);
    }
    for (const QMetaObject *meta : chain) {
        const QString path
            = resolveResource(QString::fromUtf8(meta->classInfo(meta->indexOfClassInfo("Definition")).value()));
        const std::shared_ptr<const DfmNode> node = definitionAt(path);
        applyDfm(*node, root, components, path.section(QLatin1Char('/'), -1));
        // The most derived definition names the root, as it names the class.
        root->setObjectName(node->name);
    }
}

// The controls of a container in the order of their TabOrder; those without one keep their
// place after the numbered ones, in creation order.
void collectTabOrder(QWidget *container, QList<QWidget *> &chain)
{
    QList<TControl *> controls;
    for (QObject *child : container->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (auto *control = dynamic_cast<TControl *>(widget))
            controls << control;
    }
    std::stable_sort(controls.begin(), controls.end(), &TControl::tabOrderLess);
    for (TControl *control : controls) {
        chain << control->Widget();
        collectTabOrder(control->Widget(), chain);
    }
}

// Whether Tab can land on the widget: it takes the focus by Tab, and is enabled and shown with
// the form.
bool isTabStop(const QWidget *widget, const QWidget *form)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() && widget->isVisibleTo(form);
}

} // namespace

// --- TForm -------------------------------------------------------------------------------------

TForm::TForm(QWidget *parent)
    : QWidget(parent)
    , TControl(this)
{
    SetParentColor(false);
    updateFocusPolicy();
    connect(qApp, &QApplication::focusChanged, this, &TForm::onFocusChanged);
}

TForm::~TForm()
{
    // Children go before the form's own members: nothing may fire focus events at a half-gone form.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
}

void TForm::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TForm::SetClientWidth(int w)
{
    setClientSize(w, height());
}

void TForm::SetClientHeight(int h)
{
    setClientSize(width(), h);
}

void TForm::setClientSize(int w, int h)
{
    // A fixed-size form is fixed at its current size: let go of that before taking the new one.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(w, h);
    applyFrameGeometry();
}

int TForm::Left() const
{
    return m_left;
}

void TForm::SetLeft(int left)
{
    m_left = left;
    applyFrameGeometry();
}

int TForm::Top() const
{
    return m_top;
}

void TForm::SetTop(int top)
{
    m_top = top;
    applyFrameGeometry();
}

bool TForm::Visible() const
{
    return Frame()->isVisible();
}

void TForm::SetVisible(bool visible)
{
    // While the definitions are read, Visible only says whether the form shows once created.
    if (m_loading) {
        m_showWhenCreated = visible;
        return;
    }
    if (visible) {
        Show();
    } else {
        m_windowState = WindowState();
        Frame()->hide();
    }
}

QWidget *TForm::Frame() const
{
    if (m_subWindow)
        return m_subWindow;
    return const_cast<TForm *>(this);
}

void TForm::InitInheritedComponent()
{
    {
        const QScopedValueRollback loading(m_loading, true);
        readDefinitions(this, this, &TForm::staticMetaObject);
    }
    bindComponents();
    updateTabChain();
    // A failure of the creation step belongs to whoever creates the form, so it is not guarded.
    if (OnCreate)
        OnCreate(this);
}

QObject *TForm::requireComponent(const char *name, const QMetaObject *meta) const
{
    QObject *found = FindComponent(QString::fromLatin1(name));
    if (!found || !found->metaObject()->inherits(meta))
        throw EReadError(tr("%1: the definitions create no %2 named '%3'")
                             .arg(QString::fromLatin1(metaObject()->className()),
                                 QString::fromLatin1(meta->className()), QString::fromLatin1(name)));
    return found;
}

namespace {

bool fixedSize(TFormBorderStyle style)
{
    return style != TFormEnums::bsSizeable && style != TFormEnums::bsSizeToolWin;
}

} // namespace

void TForm::ensureFrame()
{
    if (m_subWindow || parentWidget())
        return;
    QMdiArea *area = Application ? Application->MdiArea() : nullptr;
    if (m_formStyle == TFormEnums::fsMDIChild && area) {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        if (m_borderStyle == TFormEnums::bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
        m_subWindow = area->addSubWindow(this, flags);
        m_subWindow->setWindowIcon(QIcon());
        // A fixed screen is not resized: its system menu offers no Size. Taken out of the menu,
        // the action stays out whatever the sub-window shows again of its own.
        if (fixedSize(m_borderStyle)) {
            QMenu *menu = m_subWindow->systemMenu();
            const QString size = qtText("QMdiSubWindow", "&Size");
            for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
                if (action->text() == size)
                    menu->removeAction(action);
            }
        }
    } else {
        setWindowFlag(Qt::Window, true);
    }
    applyFrameGeometry();
}

void TForm::applyFrameGeometry()
{
    const bool fixed = fixedSize(m_borderStyle);
    if (fixed)
        setFixedSize(size());
    if (m_subWindow) {
        if (fixed)
            m_subWindow->setFixedSize(m_subWindow->sizeHint());
        else
            m_subWindow->resize(m_subWindow->sizeHint());
        m_subWindow->move(m_left, m_top);
    } else if (isWindow()) {
        move(m_left, m_top);
    }
}

TWindowState TForm::WindowState() const
{
    const QWidget *frame = Frame();
    if (!frame->isVisible())
        return m_windowState;
    const Qt::WindowStates state = frame->windowState();
    if (state & Qt::WindowMinimized)
        return TFormEnums::wsMinimized;
    if (state & Qt::WindowMaximized)
        return TFormEnums::wsMaximized;
    return TFormEnums::wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    m_windowState = state;
    if (!m_loading && Frame()->isVisible())
        applyWindowState();
}

void TForm::applyWindowState()
{
    QWidget *frame = Frame();
    switch (m_windowState) {
    case TFormEnums::wsMinimized:
        frame->showMinimized();
        break;
    case TFormEnums::wsMaximized:
        frame->showMaximized();
        break;
    case TFormEnums::wsNormal:
        if (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            frame->showNormal();
        break;
    }
    focusControlOfFrame();
}

QWidget *TForm::ActiveControl() const
{
    return m_activeControl;
}

void TForm::SetActiveControl(QWidget *control)
{
    m_activeControl = control;
    if (!m_loading && control && isAncestorOf(control) && Frame()->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void TForm::focusControlOfFrame()
{
    // A sub-window restored from minimised, or activated, may hold the focus itself: the control
    // that had it before gets it back.
    if (!m_subWindow || m_subWindow->isMinimized() || QApplication::focusWidget() != m_subWindow)
        return;
    QWidget *control = m_activeControl;
    if (!control || !isAncestorOf(control) || !control->isEnabled() || !control->isVisibleTo(this))
        control = firstFocus();
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

QWidget *TForm::firstFocus() const
{
    if (m_activeControl && isAncestorOf(m_activeControl) && m_activeControl->focusPolicy() != Qt::NoFocus
        && m_activeControl->isEnabled() && m_activeControl->isVisibleTo(this))
        return m_activeControl;
    QList<QWidget *> chain;
    collectTabOrder(const_cast<TForm *>(this), chain);
    for (QWidget *widget : std::as_const(chain)) {
        if (isTabStop(widget, this))
            return widget;
    }
    return nullptr;
}

void TForm::Show()
{
    ensureFrame();
    QWidget *frame = Frame();
    const bool wasHidden = !frame->isVisible();
    if (!m_focusPlaced) {
        // The first showing starts at ActiveControl or the first control of the Tab order, not at
        // whatever control the frame would pick.
        m_focusPlaced = true;
        if (QWidget *first = firstFocus())
            first->setFocus(Qt::OtherFocusReason);
    }
    if (wasHidden) {
        if (frame != this)
            QWidget::show(); // a widget taken into a sub-window stays hidden until shown itself
        frame->show();
        if (m_windowState != TFormEnums::wsNormal)
            applyWindowState();
    }
    frame->raise();
    if (m_subWindow) {
        if (QMdiArea *area = m_subWindow->mdiArea())
            area->setActiveSubWindow(m_subWindow);
        focusControlOfFrame();
    } else {
        activateWindow();
    }
    // A form already shown is only brought to the front: it does not show again.
    if (wasHidden)
        fireEvent(OnShow, static_cast<QObject *>(this));
}

void TForm::Close()
{
    Frame()->close();
}

void TForm::Release()
{
    Frame()->deleteLater();
}

void TForm::closeEvent(QCloseEvent *event)
{
    TCloseAction action = m_formStyle == TFormEnums::fsMDIChild ? TFormEnums::caMinimize : TFormEnums::caHide;
    fireEvent(OnClose, static_cast<QObject *>(this), action);
    switch (action) {
    case TFormEnums::caNone:
        event->ignore();
        break;
    case TFormEnums::caHide:
        event->accept();
        break;
    case TFormEnums::caFree:
        event->accept();
        Release();
        break;
    case TFormEnums::caMinimize:
        event->ignore();
        Frame()->showMinimized();
        break;
    }
}

void TForm::updateTabChain()
{
    QList<QWidget *> chain;
    collectTabOrder(this, chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm::onFocusChanged(QWidget *old, QWidget *now)
{
    if (m_subWindow && now) {
        // While one of its controls holds the focus, the sub-window takes no click focus itself:
        // a click on its frame or on a control that takes no focus would move the focus off the
        // control and back. Otherwise a click must still activate it.
        m_subWindow->setFocusPolicy(m_subWindow->isAncestorOf(now) ? Qt::NoFocus : Qt::StrongFocus);
    }
    // The frame being hidden or minimised passes the focus on to a hidden control: that is no
    // move of the user's.
    if (now && !now->isVisible())
        return;
    if (now && isAncestorOf(now)) {
        TControl *control = TControl::of(now);
        if (control && control != this)
            m_activeControl = control->Widget();
    }
    // Only a move between two controls of this form is an exit; a window losing activation
    // (a message box, another window) is not.
    if (!old || !now || old == now || !isAncestorOf(old) || !isAncestorOf(now))
        return;
    TControl *left = TControl::of(old);
    TControl *entered = TControl::of(now);
    if (!left || !entered || left == entered || left == this)
        return;
    if (m_inExit) {
        // The exit handler moved the focus itself (back to the control it refused, say): the
        // control the user was heading for was never entered, the one the focus went to is.
        if (left == m_entering)
            m_entering = nullptr;
        entered->focusEntered();
        return;
    }
    m_entering = entered;
    {
        const QScopedValueRollback exiting(m_inExit, true);
        fireEvent(left->OnExit, static_cast<QObject *>(left->Widget()));
    }
    TControl *target = m_entering;
    m_entering = nullptr;
    if (target && target != this && QApplication::focusWidget() == now) {
        target->focusEntered();
        fireEvent(target->OnEnter, static_cast<QObject *>(target->Widget()));
    }
}

// --- TDataModule -------------------------------------------------------------------------------

TDataModule::TDataModule(QObject *parent)
    : QObject(parent)
{
}

void TDataModule::InitInheritedComponent()
{
    readDefinitions(this, this, &TDataModule::staticMetaObject);
    if (OnCreate)
        OnCreate(this);
}

// --- TApplication ------------------------------------------------------------------------------

TApplication::TApplication(QObject *parent)
    : QObject(parent)
    , m_title(QCoreApplication::applicationName())
{
    EventGuard::setExceptionHandler([this](const std::exception &e) { HandleException(e); });
}

TApplication::~TApplication()
{
    // What the forms raise while they go is still reported; afterwards nobody is there to.
    const auto detach = qScopeGuard([] { EventGuard::setExceptionHandler(nullptr); });
    // The application owns its forms: whatever is still open goes with it. Once the QApplication
    // is being torn down, widgets can no longer be destroyed safely; the process is ending anyway.
    if (QCoreApplication::closingDown())
        return;
    for (const QPointer<TForm> &form : std::as_const(m_forms)) {
        if (form)
            delete form->Frame();
    }
}

void TApplication::adoptForm(TForm *form)
{
    m_forms.removeAll(nullptr);
    m_forms << form;
}

void TApplication::formCreated(TForm *form)
{
    notifyGlobalComponentCreated(form);
    if (form->FormStyle() == TFormEnums::fsMDIChild || form->ShowWhenCreated())
        form->Show();
}

QList<TForm *> TApplication::Forms() const
{
    QList<TForm *> forms;
    for (const QPointer<TForm> &form : m_forms) {
        if (form)
            forms << form;
    }
    return forms;
}

QObject *TApplication::FindGlobalComponent(const QString &name) const
{
    for (TForm *form : Forms()) {
        if (form->objectName() == name)
            return form;
    }
    for (QObject *child : children()) {
        if (qobject_cast<TDataModule *>(child) && child->objectName() == name)
            return child;
    }
    return nullptr;
}

void TApplication::HandleException(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    // Titled by the screen the failure happened in.
    DialogService::instance().showMessage(MessageKind::Error, QString(), ExceptionMessage(e));
}

// --- TScreen -----------------------------------------------------------------------------------

TScreen::TScreen(QObject *parent)
    : QObject(parent)
{
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor)
        return;
    if (m_cursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    m_cursor = cursor;
    if (cursor == crHourGlass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor != crDefault)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

// --- the singletons ----------------------------------------------------------------------------

QObject *findGlobalComponent(const QString &name)
{
    return Application ? Application->FindGlobalComponent(name) : nullptr;
}

void initialize()
{
    registerClasses();
    // Display-only edits are disabled ones that the user reads: their text must be legible.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(withReadableDisabledText(QApplication::palette()));
    if (!Application)
        Application = new TApplication(qApp);
    if (!Screen)
        Screen = new TScreen(qApp);
}

void finalize()
{
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
}

void registerCursorIdents()
{
    IdentTable::add("TCursor",
        { { QStringLiteral("crDefault"), crDefault }, { QStringLiteral("crArrow"), crArrow },
            { QStringLiteral("crHourGlass"), crHourGlass } });
}

} // namespace vcl
