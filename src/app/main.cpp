// backoffice: the host application. Opens the report screens of its packages in an MDI window.
#include "ConsoleDialogs.h"
#include "DadosGerRel.h"
#include "Forms.h"
#include "HostRegister.h"
#include "MainWindow.h"
#include "Packages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Renders the window as it stands to a PNG; the file appears whole or not at all.
bool writeScreenshot(QWidget *window, const QString &fileName)
{
    const QPixmap picture = window->grab();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "backoffice: cannot write %s: %s\n", qPrintable(QDir::toNativeSeparators(fileName)),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("backoffice"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Back-office application: the report screens of its packages."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Open the screen \"Consulta Orçamento\" at start."));
    const QCommandLineOption reportsOption(
        QStringLiteral("reports"),
        QStringLiteral("Folder of the report definitions, one subfolder per report code. The report screens list "
                       "their titles from it; running the reports comes with the report engine."),
        QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the main window, with the screens opened at start, to a PNG file and quit. For "
                       "machines without a display (run with QT_QPA_PLATFORM=offscreen)."),
        QStringLiteral("FILE"));
    parser.addOption(openOption);
    parser.addOption(reportsOption);
    parser.addOption(screenshotOption);
    parser.process(app);

    const QString screenshot = parser.value(screenshotOption);
    if (parser.isSet(screenshotOption) && screenshot.isEmpty()) {
        std::fprintf(stderr, "backoffice: --screenshot needs a file name\n");
        return 2;
    }

    vcl::initialize();
    host::registerClasses();
    vcl::Application->SetTitle(QStringLiteral("Backoffice"));
    // Nobody is there to answer a dialog while rendering to a file.
    if (!screenshot.isEmpty())
        vcl::DialogService::install(std::make_unique<ConsoleDialogs>());

    if (parser.isSet(reportsOption)) {
        const QString reports = QFileInfo(parser.value(reportsOption)).absoluteFilePath();
        if (!QFileInfo(reports).isDir())
            std::fprintf(stderr, "backoffice: warning: the reports folder %s does not exist\n",
                         qPrintable(QDir::toNativeSeparators(reports)));
        host::TfrmDadosGerRel::SetReportsDirectory(reports);
    }

    int result = 0;
    {
        MainWindow window(vcl::libraryDirectory() + QStringLiteral("/Pkg_qbv27300.so"));
        window.resize(1000, 700);
        window.show();
        bool opened = true;
        if (parser.isSet(openOption))
            opened = window.openConsOrca();
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(0, &window, [&] {
                const bool written = writeScreenshot(&window, screenshot);
                window.close();
                app.exit(written && opened ? 0 : 1);
            });
        }
        result = app.exec();
        window.unloadPackages();
    }
    vcl::finalize();
    return result;
}
