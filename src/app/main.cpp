// backoffice: the host application. Opens the report screens of its packages in an MDI window.
#include "app/BatchReport.h"
#include "app/ConsoleDialogs.h"
#include "app/MainWindow.h"
#include "host/HostRegister.h"
#include "host/db/DBGeral.h"
#include "host/screens/DadosGerRel.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/kernel/Translations.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QApplication>
#include <QScreen>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Renders the window as it stands to a PNG; the file appears whole or not at all.
bool writeScreenshot(QWidget *window, const QString &fileName)
{
    const QPixmap picture = window->grab();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "backoffice: %s\n",
            qPrintable(QCoreApplication::translate("main", "%1 could not be written: %2")
                           .arg(QDir::toNativeSeparators(fileName), file.errorString())));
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
        vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, vcl::Application->Title(),
            QCoreApplication::translate("main", "%1\n\nThe program goes on without a database.")
                .arg(vcl::ExceptionMessage(e)));
    }
}

// Qt's options of the windowing system, which the application object takes out of the command line
// and which the first reading, made before there is one, must pass over.
QStringList withoutQtOptions(const QStringList &arguments)
{
    static const QStringList withValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"), QStringLiteral("qwindowtitle"), QStringLiteral("title"),
        QStringLiteral("qwindowicon"), QStringLiteral("icon"), QStringLiteral("display"), QStringLiteral("name"),
        QStringLiteral("session"), QStringLiteral("style"), QStringLiteral("stylesheet") };
    static const QStringList flags { QStringLiteral("reverse"), QStringLiteral("widgetcount"),
        QStringLiteral("testability"), QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync") };
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept << argument;
            continue;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0)
            name.truncate(equals);
        if (withValue.contains(name)) {
            if (equals < 0)
                ++i;
        } else if (!flags.contains(name)) {
            kept << argument;
        }
    }
    return kept;
}

struct Options
{
    bool open = false;
    std::optional<QString> database;
    std::optional<QString> reports;
    QString screenshot;
};

// Reads the command line. Help, the version and a wrong option are answered here, on the terminal,
// and need no display: the result then holds the exit status.
std::optional<int> readOptions(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("main",
        "Back office: the report screens of your packages.\n"
        "backoffice report ... writes a report to a PDF file, or prints it, without a window: see backoffice "
        "report --help."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption openOption(QStringLiteral("open"),
        QCoreApplication::translate("main", "Opens the screen \"%1\" at start.")
            .arg(QStringLiteral("Consulta Orçamento")));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QCoreApplication::translate("main",
            "Database the screens read: sqlite:PATH, or postgresql://user@host:port/database with the password "
            "in BACKOFFICE_DB_PASSWORD or PGPASSWORD or in libpq's password file. Without it, the demo database "
            "of the user's data folder, when there is one."),
        QCoreApplication::translate("main", "URL"));
    const QCommandLineOption reportsOption(QStringLiteral("reports"),
        QCoreApplication::translate("main",
            "Folder of the report definitions, one subfolder per report code. Without it, the folder \"reports\" of "
            "the user's data folder, which starts with the sample reports."),
        QCoreApplication::translate("main", "FOLDER"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QCoreApplication::translate("main",
            "Draws the main window, with the screens opened at start, into a PNG file and ends. For machines "
            "without a display (run it with QT_QPA_PLATFORM=offscreen)."),
        QCoreApplication::translate("main", "FILE"));
    parser.addOption(openOption);
    parser.addOption(databaseOption);
    parser.addOption(reportsOption);
    parser.addOption(screenshotOption);

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "backoffice: %s\n%s\n", qPrintable(parser.errorText()),
            qPrintable(QCoreApplication::translate("main", "Run backoffice --help to see the options.")));
        return 2;
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    options.screenshot = parser.value(screenshotOption);
    if (parser.isSet(screenshotOption) && options.screenshot.isEmpty()) {
        std::fprintf(stderr, "backoffice: %s\n",
            qPrintable(QCoreApplication::translate("main", "--screenshot needs the name of a file")));
        return 2;
    }
    options.open = parser.isSet(openOption);
    if (parser.isSet(databaseOption))
        options.database = parser.value(databaseOption);
    if (parser.isSet(reportsOption))
        options.reports = parser.value(reportsOption);
    return std::nullopt;
}

// Qt warns on every start when the session has no runtime folder (a terminal over ssh, a service, a
// container). The process then gets a private one for its lifetime, made only for its own user.
std::unique_ptr<QTemporaryDir> privateRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return nullptr;
    auto directory = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/backoffice-runtime-XXXXXX"));
    if (!directory->isValid())
        return nullptr;
    QFile::setPermissions(directory->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory->path()));
    return directory;
}

// The reports folder of the user's data folder starts as a copy of the installed samples, made
// once: after that the folder is the user's, and a title deleted there stays deleted.
void seedReports(const QString &folder)
{
    if (QFileInfo::exists(folder))
        return;
    const QString samples = QStringLiteral(":/reports");
    QDirIterator it(samples, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = folder + source.mid(samples.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        else
            std::fprintf(stderr, "backoffice: %s\n",
                qPrintable(QCoreApplication::translate("main", "warning: the sample report %1 could not be copied")
                               .arg(QDir::toNativeSeparators(target))));
    }
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says "This plugin does not support propagateSizeHints()" (or raise(), ...)
// of every window it shows: that concerns Qt's developers, not a user.
void filterPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && (!context.category || qstrcmp(context.category, "default") == 0)
        && message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QTemporaryDir> runtimeDirectory = privateRuntimeDirectory();
    QCoreApplication::setApplicationName(QStringLiteral("backoffice"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    // The options are read before there is a window system to speak to, so that help, the version
    // and a wrong option work on any terminal; only a run that shows a window makes a QApplication.
    Options options;
    std::optional<BatchOptions> batchOptions;
    {
        QCoreApplication terminal(argc, argv);
        vcl::installTranslations();
        const QStringList arguments = withoutQtOptions(terminal.arguments());
        if (isBatchCommand(arguments)) {
            batchOptions.emplace();
            if (const std::optional<int> status = readBatchOptions(arguments, *batchOptions))
                return *status;
            options.reports = batchOptions->reports;
        } else if (const std::optional<int> status = readOptions(arguments, options)) {
            return *status;
        }
    }
    // A batch run shows no window: it needs no display, whatever the session has.
    if (batchOptions && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    previousHandler = qInstallMessageHandler(filterPlatformNotices);
    QApplication app(argc, argv);
    vcl::installTranslations();
    QApplication::setWindowIcon(applicationIcon());

    vcl::initialize();
    host::registerClasses();
    vcl::Application->SetTitle(QStringLiteral("Backoffice"));
    // Nobody is there to answer a dialog while rendering to a file.
    if (!options.screenshot.isEmpty())
        vcl::DialogService::install(std::make_unique<ConsoleDialogs>());

    if (options.reports) {
        const QString reports = QFileInfo(*options.reports).absoluteFilePath();
        if (!QFileInfo(reports).isDir())
            std::fprintf(stderr, "backoffice: %s\n",
                qPrintable(QCoreApplication::translate("main", "warning: the reports folder %1 does not exist")
                               .arg(QDir::toNativeSeparators(reports))));
        host::TfrmDadosGerRel::SetReportsDirectory(reports);
    } else {
        seedReports(host::TfrmDadosGerRel::ReportsDirectory());
    }

    if (batchOptions) {
        const int status = runBatch(*batchOptions);
        vcl::finalize();
        return status;
    }

    int result = 0;
    {
        MainWindow window(vcl::libraryDirectory() + QStringLiteral("/Pkg_qbv27300.so"));
        // No larger than the display: a window past its edges would hide the screens' own.
        window.resize(QSize(1000, 700).boundedTo(window.screen()->availableGeometry().size()));
        window.show();
        // Started by the user, the program takes the keyboard: without this, a display with no
        // window manager sends keys to a window Qt holds inactive, and focus moves run no exit checks.
        window.activateWindow();
        if (options.database) {
            openDatabase(*options.database);
        } else {
            // The embedded default: the demo database that `make run` made in the user's data folder.
            const QString demo
                = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo.sqlite");
            if (QFileInfo::exists(demo))
                openDatabase(QStringLiteral("sqlite:") + demo);
        }
        bool opened = true;
        if (options.open)
            opened = window.openConsOrca();
        if (!options.screenshot.isEmpty()) {
            QTimer::singleShot(0, &window, [&] {
                const bool written = writeScreenshot(&window, options.screenshot);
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
