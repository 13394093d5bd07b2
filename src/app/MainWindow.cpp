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
