// Creates the demo database: `demodb --database URL --clients N --quotes M --seed S`.
#include "DemoDatabase.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/kernel/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Turns the command line into a DemoOptions, passes it with the URL to createDemoDatabase and
// reports the outcome as an exit code: 0 on success, 1 when the work throws a vcl::Exception, 2
// when the URL is absent or a number does not parse. Both argument checks come before the database
// call, so such a mistake leaves the database untouched.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demodb"));
    // Qt's own texts of the command line (usage, help, errors) in the program's language.
    vcl::installTranslations();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria e preenche o banco de demonstração (SQLite ou PostgreSQL)."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("URL do banco: sqlite:ARQUIVO ou postgresql://usuario@servidor:porta/banco."),
        QStringLiteral("url"));
    // The default texts here repeat the initialisers of DemoOptions and override them, because
    // main reads every number back from the parser; change both together.
    const QCommandLineOption clients(
        QStringLiteral("clients"), QStringLiteral("Número de clientes."), QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption quotes(
        QStringLiteral("quotes"), QStringLiteral("Número de orçamentos."), QStringLiteral("n"), QStringLiteral("6000"));
    const QCommandLineOption branches(QStringLiteral("branches"), QStringLiteral("Número de filiais (1 a 10000)."),
        QStringLiteral("n"), QStringLiteral("12"));
    const QCommandLineOption seed(
        QStringLiteral("seed"), QStringLiteral("Semente dos dados."), QStringLiteral("s"), QStringLiteral("27300"));
    const QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("Recria as tabelas se já existirem."));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"), QStringLiteral("Nada na saída quando dá certo: sem progresso nem resumo."));
    parser.addOptions({ database, clients, quotes, branches, seed, replace, quiet });
    // Exits the program itself after --help or on an unknown option, printing its own texts, so
    // the translations have to be installed by now.
    parser.process(app);

    if (!parser.isSet(database)) {
        std::fprintf(stderr, "demodb: informe --database URL\n");
        return 2;
    }
    demo::DemoOptions options;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    // An omitted option goes through the same conversion with its default text. "abc" or a value
    // too large for the type clears its flag.
    options.clients = parser.value(clients).toLongLong(&ok1);
    options.quotes = parser.value(quotes).toLongLong(&ok2);
    options.branches = parser.value(branches).toInt(&ok3);
    options.seed = parser.value(seed).toULongLong(&ok4);
    options.replace = parser.isSet(replace);
    if (!ok1 || !ok2 || !ok3 || !ok4) {
        std::fprintf(stderr, "demodb: --clients, --quotes, --branches e --seed levam números inteiros\n");
        return 2;
    }
    const bool showProgress = !parser.isSet(quiet);
    QElapsedTimer timer;
    timer.start();
    try {
        demo::createDemoDatabase(parser.value(database), options, [&](int percent, const QString &step) {
            // The carriage return makes each step overwrite the last, and the padding to 30
            // columns blanks what a longer step name left behind.
            if (showProgress)
                std::fprintf(stderr, "\r%3d%% %-30s", percent, qPrintable(step));
        });
    } catch (const vcl::Exception &e) {
        // The leading newline keeps the message off the unfinished progress line.
        std::fprintf(stderr, "%sdemodb: %s\n", showProgress ? "\n" : "", qPrintable(e.Message()));
        return 1;
    }
    if (!showProgress)
        return 0;
    std::fprintf(stderr, "\n");
    // These are the amounts asked for, not rows counted in the database.
    std::fprintf(stderr, "demodb: %lld clientes, %lld orçamentos, %d filiais em %.1f s\n", options.clients,
        options.quotes, options.branches, timer.elapsed() / 1000.0);
    return 0;
}
