#include "MainWindow.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Packages.h"
#include "SysUtils.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace {

const QString consOrcaCaption = QStringLiteral("Consulta Orçamento");

void reportFailure(const QString &what, const std::exception &e)
{
    if (dynamic_cast<const vcl::EAbort *>(&e))
        return;
    const auto *platform = dynamic_cast<const vcl::Exception *>(&e);
    const QString reason = platform ? platform->Message() : QString::fromUtf8(e.what());
    vcl::DialogService::instance().showMessage(
        vcl::MessageKind::Error, vcl::Application->Title(), QStringLiteral("%1\n\n%2").arg(what, reason));
}

} // namespace

MainWindow::MainWindow(const QString &packageFile, QWidget *parent)
    : QMainWindow(parent)
    , m_packageFile(packageFile)
    , m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    vcl::Application->SetMdiArea(m_mdiArea);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Sair"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    reports->addAction(consOrcaCaption, this, [this] { openConsOrca(); });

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
        return true;
    } catch (const std::exception &e) {
        reportFailure(QStringLiteral("Não foi possível abrir a tela \"%1\".").arg(consOrcaCaption), e);
    } catch (...) {
        reportFailure(QStringLiteral("Não foi possível abrir a tela \"%1\".").arg(consOrcaCaption),
            std::runtime_error("erro desconhecido"));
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
            QStringLiteral("O pacote da tela \"%1\" relatou uma falha ao ser descarregado.").arg(consOrcaCaption), e);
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
