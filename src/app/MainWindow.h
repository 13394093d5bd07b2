#pragma once

#include <QMainWindow>
#include <QString>

class QIcon;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vcl {
class Package;
}

// The program's icon, for the application, its main window and the screens it opens.
QIcon applicationIcon();

// The back office's main window: an MDI area for the screens of the packages, and a menu that
// opens them through the platform's package loader.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // `packageFile`: the quote inquiry package, loaded the first time its screen is asked for.
    explicit MainWindow(const QString &packageFile, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The quote inquiry package once loaded; nullptr before.
    vcl::Package *package() const { return m_package; }

    // Opens "Consulta Orçamento". On failure the user has been told why, and false is returned;
    // the window goes on either way.
    bool openConsOrca();
    // Closes the package's screens, then finalizes and unloads it.
    void unloadPackages();

    // The "Janela" menu: arranging the windows, and every open window to go to.
    QMenu *windowMenu() const { return m_windowMenu; }
    void updateWindowMenu();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTitle();
    void iconScreens();
    void fitIntoView(QMdiSubWindow *window);

    QString m_packageFile;
    vcl::Package *m_package = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QMenu *m_windowMenu = nullptr;
};
