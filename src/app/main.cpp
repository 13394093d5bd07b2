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
#include <QStandardPaths>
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
        std::fprintf(stderr, "backoffice: não foi possível gravar %s: %s\n",
            qPrintable(QDir::toNativeSeparators(fileName)), qPrintable(file.errorString()));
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
            QStringLiteral("%1\n\nO programa continua sem banco de dados.").arg(reason));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("backoffice"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Retaguarda: as telas de relatório dos seus pacotes."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption openOption(
        QStringLiteral("open"), QStringLiteral("Abre a tela \"Consulta Orçamento\" ao iniciar."));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("Banco de dados que as telas leem: sqlite:CAMINHO, ou postgresql://usuario@servidor:porta/banco "
                       "com a senha em BACKOFFICE_DB_PASSWORD, PGPASSWORD ou no arquivo ~/.pgpass. Sem ela, o banco de "
                       "demonstração da pasta de dados do usuário, quando existe."),
        QStringLiteral("URL"));
    const QCommandLineOption reportsOption(QStringLiteral("reports"),
        QStringLiteral("Pasta das definições de relatório, uma subpasta por código de relatório. As telas listam "
                       "dela os títulos; executar os relatórios virá com o mecanismo de relatórios."),
        QStringLiteral("PASTA"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Desenha a janela principal, com as telas abertas ao iniciar, num arquivo PNG e termina. "
                       "Para máquinas sem tela (execute com QT_QPA_PLATFORM=offscreen)."),
        QStringLiteral("ARQUIVO"));
    parser.addOption(openOption);
    parser.addOption(databaseOption);
    parser.addOption(reportsOption);
    parser.addOption(screenshotOption);
    parser.process(app);

    const QString screenshot = parser.value(screenshotOption);
    if (parser.isSet(screenshotOption) && screenshot.isEmpty()) {
        std::fprintf(stderr, "backoffice: --screenshot precisa do nome de um arquivo\n");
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
            std::fprintf(stderr, "backoffice: aviso: a pasta de relatórios %s não existe\n",
                qPrintable(QDir::toNativeSeparators(reports)));
        host::TfrmDadosGerRel::SetReportsDirectory(reports);
    }

    int result = 0;
    {
        MainWindow window(vcl::libraryDirectory() + QStringLiteral("/Pkg_qbv27300.so"));
        window.resize(1000, 700);
        window.show();
        if (parser.isSet(databaseOption)) {
            openDatabase(parser.value(databaseOption));
        } else {
            // The embedded default: the demo database that `make run` made in the user's data folder.
            const QString demo = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                + QStringLiteral("/demo.sqlite");
            if (QFileInfo::exists(demo))
                openDatabase(QStringLiteral("sqlite:") + demo);
        }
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
