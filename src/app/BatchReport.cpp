#include "app/BatchReport.h"

#include "app/BatchDialogs.h"
#include "app/MainWindow.h"
#include "host/db/DBGeral.h"
#include "vcl/data/SelectionText.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QComboBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

const QString reportCommand = QStringLiteral("report");

void tell(const QString &text)
{
    vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, vcl::Application->Title(), text);
}

// Keys as given on the command line: separated by commas, blanks around each dropped.
QStringList splitList(const QString &text)
{
    QStringList keys;
    for (const QString &key : text.split(QLatin1Char(','))) {
        if (!key.trimmed().isEmpty())
            keys << key.trimmed();
    }
    return keys;
}

// The screen's parts by their names in its definition. A missing one is a package that does not
// match this program.
QObject *part(QObject *form, const char *name)
{
    QObject *found = form->findChild<QObject *>(QString::fromLatin1(name));
    if (!found)
        throw vcl::Exception(QCoreApplication::translate(
            "batch", "The screen has no component %1: the package does not match this program.")
                                 .arg(QString::fromLatin1(name)));
    return found;
}

void setProperty(QObject *form, const char *name, const char *property, const QVariant &value)
{
    if (!part(form, name)->setProperty(property, value))
        throw vcl::Exception(QCoreApplication::translate("batch", "The component %1 of the screen does not take %2.")
                                 .arg(QString::fromLatin1(name), QString::fromLatin1(property)));
}

// Runs one of the screen's handlers as its event would, with `sender` as the sender. A direct call
// passes through no event loop, so what the handler raises reaches the caller.
void runHandler(QObject *form, const char *handler, QObject *sender)
{
    const QMetaObject *meta = form->metaObject();
    const int index = meta->indexOfMethod(QByteArray(handler) + "(QObject*)");
    if (index < 0)
        throw vcl::Exception(QCoreApplication::translate(
            "batch", "The screen has no handler %1: the package does not match this program.")
                                 .arg(QString::fromLatin1(handler)));
    meta->method(index).invoke(form, Qt::DirectConnection, Q_ARG(QObject *, sender));
}

// One of the module's selection strings, which the screen's checks and its query read.
QString &selection(vcl::Package *package, const char *name)
{
    auto *text = reinterpret_cast<QString *>(vcl::findPackageProc(package, name));
    if (!text)
        throw vcl::Exception(
            QCoreApplication::translate("batch", "The package has no selection %1: it does not match this program.")
                .arg(QString::fromLatin1(name)));
    return *text;
}

QObject *openScreen(MainWindow &window)
{
    if (!window.openConsOrca())
        return nullptr;
    for (vcl::TForm *form : vcl::packageForms(window.package())) {
        if (form->inherits("TfrmConsOrca"))
            return form;
    }
    tell(QCoreApplication::translate("batch", "The package opened no quote inquiry screen."));
    return nullptr;
}

QStringList titles(QObject *form)
{
    QStringList names;
    if (auto *box = qobject_cast<QComboBox *>(part(form, "cbbReportNames"))) {
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
    }
    return names;
}

bool openDatabase(const QString &url)
{
    try {
        host::TdtmDBGeral::open(url);
        return true;
    } catch (const std::exception &e) {
        tell(vcl::ExceptionMessage(e));
        return false;
    }
}

// Fills the screen's filters as a user would type and click them. Returns false, after telling
// why, when an option holds what no field of the screen can take.
bool fill(QObject *form, vcl::Package *package, const BatchOptions &options)
{
    const QStringList names = titles(form);
    const int index = int(names.indexOf(options.title));
    if (index < 0) {
        tell(QCoreApplication::translate("batch",
            "The report \"%1\" does not exist. The reports of this screen are:\n%2\n"
            "Run backoffice report --listar to list them.")
                 .arg(options.title,
                     names.isEmpty() ? QCoreApplication::translate("batch", "(none)") : names.join(QLatin1Char('\n'))));
        return false;
    }
    setProperty(form, "cbbReportNames", "ItemIndex", index);

    if (options.filial)
        setProperty(form, "medCdFilial", "Text", *options.filial);
    if (options.orcamentoDe) {
        setProperty(form, "medDeIntervalo", "Text", *options.orcamentoDe);
        // Leaving the field proposes the same number as the end of the range.
        runHandler(form, "medDeIntervaloExit", part(form, "medDeIntervalo"));
    }
    if (options.orcamentoAte)
        setProperty(form, "medAteIntervalo", "Text", *options.orcamentoAte);
    if (options.eventoDe)
        setProperty(form, "depDeEvento", "Text", *options.eventoDe);
    if (options.eventoAte)
        setProperty(form, "depAteEvento", "Text", *options.eventoAte);

    if (options.tiposEvento) {
        setProperty(form, "rbtLTipoEven", "Checked", true);
        runHandler(form, "rbtTTipoEvenClick", part(form, "rbtLTipoEven"));
        selection(package, "ListaTipoEven") = vcl::JoinKeys(splitList(*options.tiposEvento));
    }
    if (options.clientes) {
        setProperty(form, "rbtLCliente", "Checked", true);
        runHandler(form, "rbtLClienteClick", part(form, "rbtLCliente"));
        selection(package, "ListaCliente") = vcl::JoinKeys(splitList(*options.clientes));
    }

    if (options.situacoes) {
        // The status codes 1 to 8, in the order of the screen's boxes.
        static const char *const boxes[] = { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais",
            "chbTotalmente", "chbEncerrado", "chbCancelado" };
        bool wanted[8] = {};
        for (const QString &code : splitList(*options.situacoes)) {
            bool number = false;
            const int value = code.toInt(&number);
            if (!number || value < 1 || value > 8) {
                tell(QCoreApplication::translate("batch",
                    "Unknown status \"%1\" in --situacoes: use the codes 1 (Pendente) to 8 (Cancelado), "
                    "separated by commas.")
                         .arg(code));
                return false;
            }
            wanted[value - 1] = true;
        }
        for (int i = 0; i < 8; ++i)
            setProperty(form, boxes[i], "Checked", wanted[i]);
    }
    return true;
}

// The PDF goes to a file beside the target and takes its name only when whole.
bool commit(const QString &partial, const QString &target)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(partial).constData(), 0666 & ~mask);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        tell(QCoreApplication::translate("batch", "%1 could not be written: %2")
                 .arg(QDir::toNativeSeparators(target), qt_error_string(errno)));
        return false;
    }
    return true;
}

int printReport(MainWindow &window, const BatchOptions &options)
{
    const QFileInfo target(options.pdf);
    if (!target.absoluteDir().exists()) {
        tell(QCoreApplication::translate("batch", "The folder of %1 does not exist.")
                 .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return batch::Failed;
    }
    if (target.isDir()) {
        tell(QCoreApplication::translate("batch", "%1 is a folder: give the name of the PDF file.")
                 .arg(QDir::toNativeSeparators(options.pdf)));
        return batch::Failed;
    }
    // Removed by itself on every path but success.
    QTemporaryFile partial(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!partial.open()) {
        tell(QCoreApplication::translate("batch", "%1 could not be written: %2")
                 .arg(QDir::toNativeSeparators(target.absoluteFilePath()), partial.errorString()));
        return batch::Failed;
    }
    partial.close();

    auto *dialogs = new BatchDialogs(partial.fileName());
    std::unique_ptr<vcl::DialogService> previous
        = vcl::DialogService::install(std::unique_ptr<vcl::DialogService>(dialogs));
    const auto restore = qScopeGuard([&] { vcl::DialogService::install(std::move(previous)); });

    if (!openDatabase(options.database))
        return batch::Failed;
    QObject *form = openScreen(window);
    if (!form)
        return batch::Failed;
    try {
        if (!fill(form, window.package(), options))
            return batch::Refused;
        runHandler(form, "sbtPrintClick", part(form, "sbtPrint"));
    } catch (const vcl::EAbort &) {
        // A check of the screen refused: its message is out already.
        return batch::Refused;
    } catch (const std::exception &e) {
        tell(vcl::ExceptionMessage(e));
        return batch::Failed;
    }
    if (!dialogs->printAsked() || QFileInfo(partial.fileName()).size() == 0) {
        tell(QCoreApplication::translate("batch", "The report printed nothing; no PDF was written."));
        return batch::Failed;
    }
    if (!commit(partial.fileName(), target.absoluteFilePath()))
        return batch::Failed;
    partial.setAutoRemove(false);
    return batch::Ok;
}

} // namespace

bool isBatchCommand(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == reportCommand;
}

std::optional<int> readBatchOptions(const QStringList &arguments, BatchOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("batch",
        "Runs a report of the screen \"%1\" without a window and writes it to a PDF file. The filters are "
        "those of the screen, which checks them as when a user presses Print; a filter not given keeps "
        "the screen's default.\n"
        "Exit status: 0 written, 1 failure of the database or the file, 2 wrong command line, 3 an input "
        "refused (the message on the standard error).")
                                         .arg(QStringLiteral("Consulta Orçamento")));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
        QCoreApplication::translate("batch",
            "Database the report reads: sqlite:PATH or postgresql://user@host:port/database (password in "
            "BACKOFFICE_DB_PASSWORD or PGPASSWORD or in libpq's password file)."),
        QCoreApplication::translate("batch", "URL"));
    const QCommandLineOption reports(QStringLiteral("reports"),
        QCoreApplication::translate(
            "batch", "Folder of the report definitions; without it, the folder \"reports\" of the user's data folder."),
        QCoreApplication::translate("batch", "FOLDER"));
    const QCommandLineOption title(QStringLiteral("relatorio"),
        QCoreApplication::translate("batch", "Title of the report, as the screen lists it (see --listar)."),
        QCoreApplication::translate("batch", "TITLE"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
        QCoreApplication::translate(
            "batch", "PDF file to write. It appears whole or not at all; an existing file is replaced."),
        QCoreApplication::translate("batch", "FILE"));
    const QCommandLineOption list(QStringLiteral("listar"),
        QCoreApplication::translate("batch", "Lists the titles of the screen's reports, one a line."));
    const QCommandLineOption filial(QStringLiteral("filial"),
        QCoreApplication::translate("batch", "Code of the branch (required by the screen)."),
        QCoreApplication::translate("batch", "CODE"));
    const QCommandLineOption orcamentoDe(QStringLiteral("orcamento-de"),
        QCoreApplication::translate("batch", "First quote number; the last one is the same unless given."),
        QCoreApplication::translate("batch", "NUMBER"));
    const QCommandLineOption orcamentoAte(QStringLiteral("orcamento-ate"),
        QCoreApplication::translate("batch", "Last quote number."), QCoreApplication::translate("batch", "NUMBER"));
    const QCommandLineOption eventoDe(QStringLiteral("evento-de"),
        QCoreApplication::translate("batch", "First date of the event, dd/mm/yyyy (required by the screen)."),
        QCoreApplication::translate("batch", "DATE"));
    const QCommandLineOption eventoAte(QStringLiteral("evento-ate"),
        QCoreApplication::translate("batch", "Last date of the event, dd/mm/yyyy (required by the screen)."),
        QCoreApplication::translate("batch", "DATE"));
    const QCommandLineOption tiposEvento(QStringLiteral("tipos-evento"),
        QCoreApplication::translate(
            "batch", "Event types to list, their codes separated by commas. Without it, all of them."),
        QCoreApplication::translate("batch", "CODES"));
    const QCommandLineOption clientes(QStringLiteral("clientes"),
        QCoreApplication::translate(
            "batch", "Clients to list, their codes separated by commas. Without it, all of them."),
        QCoreApplication::translate("batch", "CODES"));
    const QCommandLineOption situacoes(QStringLiteral("situacoes"),
        QCoreApplication::translate("batch",
            "Statuses to list, codes separated by commas: 1 Pendente, 2 Aprovado, 3 Fechado, 4 Exec. Produção, "
            "5 Exec. Materiais, 6 Exec. Totalmente, 7 Encerrado, 8 Cancelado. Without it, the screen's default "
            "(Pendente)."),
        QCoreApplication::translate("batch", "CODES"));
    for (const QCommandLineOption &option : { database, reports, title, pdf, list, filial, orcamentoDe, orcamentoAte,
             eventoDe, eventoAte, tiposEvento, clientes, situacoes })
        parser.addOption(option);
    parser.addPositionalArgument(reportCommand, QCoreApplication::translate("batch", "The batch mode."), reportCommand);

    auto usage = [](const QString &text) {
        std::fprintf(stderr, "backoffice: %s\n%s\n", qPrintable(text),
            qPrintable(QCoreApplication::translate("batch", "Run backoffice report --help to see the options.")));
        return batch::Usage;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return batch::Ok;
    }
    if (parser.positionalArguments() != QStringList { reportCommand })
        return usage(QCoreApplication::translate("batch", "Unexpected arguments: %1")
                         .arg(parser.positionalArguments().mid(1).join(u' ')));

    options.list = parser.isSet(list);
    QStringList missing;
    for (const QCommandLineOption *required : { &database, &title, &pdf }) {
        if (!options.list && parser.value(*required).isEmpty())
            missing << QStringLiteral("--") + required->names().constFirst();
    }
    if (!missing.isEmpty())
        return usage(QCoreApplication::translate("batch", "Missing: %1").arg(missing.join(QStringLiteral(", "))));
    options.database = parser.value(database);
    if (parser.isSet(reports))
        options.reports = parser.value(reports);
    options.title = parser.value(title);
    options.pdf = parser.value(pdf);
    auto optional = [&](const QCommandLineOption &option) {
        return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
    };
    options.filial = optional(filial);
    options.orcamentoDe = optional(orcamentoDe);
    options.orcamentoAte = optional(orcamentoAte);
    options.eventoDe = optional(eventoDe);
    options.eventoAte = optional(eventoAte);
    options.tiposEvento = optional(tiposEvento);
    options.clientes = optional(clientes);
    options.situacoes = optional(situacoes);
    return std::nullopt;
}

int runBatch(const BatchOptions &options)
{
    vcl::DialogService::install(std::make_unique<ConsoleDialogs>());
    MainWindow window(vcl::libraryDirectory() + QStringLiteral("/Pkg_qbv27300.so"));
    int status = batch::Failed;
    if (options.list) {
        if (!options.database.isEmpty() && !openDatabase(options.database))
            return batch::Failed;
        if (QObject *form = openScreen(window)) {
            try {
                for (const QString &name : titles(form))
                    std::printf("%s\n", qPrintable(name));
                status = batch::Ok;
            } catch (const std::exception &e) {
                tell(vcl::ExceptionMessage(e));
            }
        }
    } else {
        status = printReport(window, options);
    }
    window.unloadPackages();
    return status;
}
