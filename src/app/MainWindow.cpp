#include "app/MainWindow.h"

#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

// The screen's own name, as its caption reads.
const QString consOrcaCaption = QStringLiteral("Consulta Orçamento");

void reportFailure(const QString &what, const std::exception &e)
{
    if (dynamic_cast<const vcl::EAbort *>(&e))
        return;
    vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, vcl::Application->Title(),
        QStringLiteral("%1\n\n%2").arg(what, vcl::ExceptionMessage(e)));
}

} // namespace

// The resources live in a static library, whose unreferenced objects the linker would drop.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

QIcon applicationIcon()
{
    static const QIcon icon = [] {
        initAppResources();
        QIcon drawn;
        for (int size : { 16, 32, 48, 64, 128 })
            drawn.addFile(QStringLiteral(":/app/icons/backoffice-%1.png").arg(size), QSize(size, size));
        return drawn;
    }();
    return icon;
}

MainWindow::MainWindow(const QString &packageFile, QWidget *parent)
    : QMainWindow(parent)
    , m_packageFile(packageFile)
    , m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    setWindowIcon(applicationIcon());
    vcl::Application->SetMdiArea(m_mdiArea);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("E&xit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *reports = menuBar()->addMenu(tr("&Reports"));
    reports->addAction(consOrcaCaption, this, [this] { openConsOrca(); });
    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    updateWindowMenu();

    // Windows larger than a small main window, or placed past its edge, stay within reach.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->viewport()->installEventFilter(this);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::iconScreens);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateTitle);
    updateTitle();
}

MainWindow::~MainWindow()
{
    unloadPackages();
    if (vcl::Application && vcl::Application->MdiArea() == m_mdiArea)
        vcl::Application->SetMdiArea(nullptr);
}

bool MainWindow::openConsOrca()
{
    try {
        if (!m_package)
            m_package = vcl::LoadPackage(m_packageFile);
        vcl::callPackageProc(m_package, "IniProc");
        iconScreens();
        return true;
    } catch (const std::exception &e) {
        reportFailure(tr("The screen \"%1\" could not be opened.").arg(consOrcaCaption), e);
    } catch (...) {
        reportFailure(tr("The screen \"%1\" could not be opened.").arg(consOrcaCaption),
            std::runtime_error(tr("unknown error").toStdString()));
    }
    return false;
}

void MainWindow::unloadPackages()
{
    if (!m_package)
        return;
    vcl::Package *package = m_package;
    m_package = nullptr;
    try {
        vcl::UnloadPackage(package);
    } catch (const std::exception &e) {
        reportFailure(
            tr("The package of the screen \"%1\" reported a failure while unloading.").arg(consOrcaCaption), e);
    }
    updateTitle();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The package's screens go before its code does.
    unloadPackages();
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A window is polished when first shown, once its size and place are set.
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::ChildPolished) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()))
            fitIntoView(window);
    }
    return QMainWindow::eventFilter(watched, event);
}

// A new window opens where its title bar and close button can be reached: inside the visible
// part of the area, made smaller when it may be, at the top left when it is larger than the area
// (whose scroll bars then reach the rest).
void MainWindow::fitIntoView(QMdiSubWindow *window)
{
    const QSize view = m_mdiArea->viewport()->size();
    if (view.isEmpty())
        return;
    QRect frame = window->geometry();
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (window->minimumSize() != window->maximumSize()) {
        const QSize fitted = frame.size().boundedTo(view).expandedTo(least).boundedTo(window->maximumSize());
        if (fitted != frame.size()) {
            frame.setSize(fitted);
            window->resize(fitted);
        }
    }
    // A window taller (wider) than the area brings a scroll bar, which takes its room at the
    // right (bottom): the close button stays clear of it.
    QSize room = view;
    const int bar = m_mdiArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_mdiArea);
    if (frame.height() > view.height() && !m_mdiArea->verticalScrollBar()->isVisible())
        room.rwidth() -= bar;
    if (frame.width() > room.width() && !m_mdiArea->horizontalScrollBar()->isVisible())
        room.rheight() -= bar;
    const QPoint inside(std::clamp(frame.x(), 0, std::max(0, room.width() - frame.width())),
        std::clamp(frame.y(), 0, std::max(0, room.height() - frame.height())));
    if (inside != frame.topLeft())
        window->move(inside);
}

void MainWindow::updateWindowMenu()
{
    m_windowMenu->clear();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    QAction *cascade = m_windowMenu->addAction(tr("&Cascade"), m_mdiArea, &QMdiArea::cascadeSubWindows);
    QAction *tile = m_windowMenu->addAction(tr("&Tile"), m_mdiArea, &QMdiArea::tileSubWindows);
    QAction *next = m_windowMenu->addAction(tr("&Next"), QKeySequence(Qt::CTRL | Qt::Key_F6), m_mdiArea,
        &QMdiArea::activateNextSubWindow);
    for (QAction *action : { cascade, tile, next })
        action->setEnabled(!windows.isEmpty());
    if (windows.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows.at(i);
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString();
        QAction *entry = m_windowMenu->addAction(number + window->windowTitle(), this, [this, window = QPointer(window)] {
            if (window)
                m_mdiArea->setActiveSubWindow(window);
        });
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->currentSubWindow());
    }
}

void MainWindow::updateTitle()
{
    QString title = vcl::Application ? vcl::Application->Title() : QStringLiteral("Backoffice");
    if (QMdiSubWindow *active = m_mdiArea->activeSubWindow(); active && !active->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(active->windowTitle());
    setWindowTitle(title);
}

void MainWindow::iconScreens()
{
    // A screen that brings no icon of its own shows the program's, not the style's placeholder.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (!window->testAttribute(Qt::WA_SetWindowIcon))
            window->setWindowIcon(applicationIcon());
    }
}
