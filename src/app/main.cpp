// backoffice: the host application. Opens the report screens of its packages in an MDI window.
#include "ConsoleDialogs.h"
#include "DBGeral.h"
#include "DadosGerRel.h"
#include "Forms.h"
#include "HostRegister.h"
#include "MainWindow.h"
#include "Packages.h"
#include "SysUtils.h"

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

// A database that cannot be reached is told to the user; the program goes on without it, and the
// data module stays for a later attempt.
void openDatabase(const QString &url)
{
    try {
        host::TdtmDBGeral::open(url);
    } catch (const std::exception &e) {
        const auto *platform = dynamic_cast<const vcl::Exception *>(&e);
        const QString reason = platform ? platform->Message() : QString::fromUtf8(e.what());
        vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, vcl::Application->Title(),
            QStringLiteral("The database cannot be opened.\n\n%1").arg(reason));
    }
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
    const QCommandLineOption openOption(
        QStringLiteral("open"), QStringLiteral("Open the screen \"Consulta Orçamento\" at start."));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("Database the screens read: sqlite:PATH, or postgresql://user@host:port/db with the "
                       "password in BACKOFFICE_DB_PASSWORD or libpq's password file. Without it no database is "
                       "open."),
        QStringLiteral("URL"));
    const QCommandLineOption reportsOption(QStringLiteral("reports"),
        QStringLiteral("Folder of the report definitions, one subfolder per report code. The report screens list "
                       "their titles from it; running the reports comes with the report engine."),
        QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Render the main window, with the screens opened at start, to a PNG file and quit. For "
                       "machines without a display (run with QT_QPA_PLATFORM=offscreen)."),
        QStringLiteral("FILE"));
    parser.addOption(openOption);
    parser.addOption(databaseOption);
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
        if (parser.isSet(databaseOption))
            openDatabase(parser.value(databaseOption));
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
