#include "app/BatchReport.h"

#include "app/BatchDialogs.h"
#include "app/MainWindow.h"
#include "host/db/DBGeral.h"
#include "report/PartialFile.h"
#include "report/PrintSetup.h"
#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "report/ReportDirectory.h"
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
#include <QPrinterInfo>
#include <QScopeGuard>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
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

// A wrong command line found once the screen is open: a title it does not list, a value it cannot
// hold.
class UsageError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};

// A title the screen does not list is a wrong command line, unless its file is there and does not
// read: that is a failure of the file, told as the reader tells it (the file and the line).
[[noreturn]] void unknownTitle(QObject *form, const QString &title, const QStringList &names)
{
    if (auto *designer = qobject_cast<report::TReportDesignerDialog *>(part(form, "rpddPadrao"))) {
        QString file;
        try {
            file = report::reportFile(designer->ReportDirectory(), title);
        } catch (const vcl::EReadError &) {
            // Not a title at all: the message below says which there are.
        }
        if (!file.isEmpty() && QFileInfo(file).isFile())
            designer->LoadReport(title);
    }
    throw UsageError(QCoreApplication::translate("batch",
        "The report \"%1\" does not exist. The reports of this screen are:\n%2\n"
        "Run backoffice report --listar to list them.")
                         .arg(title,
                             names.isEmpty() ? QCoreApplication::translate("batch", "(none)")
                                             : names.join(QLatin1Char('\n'))));
}

// Types an option's value into an edit of the screen. A value the edit cannot hold whole (longer
// than it takes, not of its mask's form) would run the report on something else than was asked:
// it is refused, quoted as given. Blanks around the value are none of it; unfilled places of a
// mask read as blanks, and the case a mask sets is no change of the value.
void enter(QObject *form, const char *name, const QString &option, const QString &value, bool date)
{
    setProperty(form, name, "Text", value.trimmed());
    const QString held = part(form, name)->property("Text").toString();
    if (held.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
        return;
    // Apart: lupdate stops on a string among the arguments of a numerus text.
    const int length = part(form, name)->property("MaxLength").toInt();
    const QString expected = date ? QCoreApplication::translate("batch", "a date as dd/mm/yyyy")
                                  : QCoreApplication::translate("batch", "at most %n characters", nullptr, length);
    throw UsageError(QCoreApplication::translate("batch", "--%1 '%2': the screen cannot take this value (%3).")
                         .arg(option, value, expected));
}

// Fills the screen's filters as a user would type and click them.
void fill(QObject *form, vcl::Package *package, const BatchOptions &options)
{
    const QStringList names = titles(form);
    const int index = int(names.indexOf(options.title));
    if (index < 0)
        unknownTitle(form, options.title, names);
    setProperty(form, "cbbReportNames", "ItemIndex", index);

    if (options.filial)
        enter(form, "medCdFilial", QStringLiteral("filial"), *options.filial, false);
    if (options.orcamentoDe) {
        enter(form, "medDeIntervalo", QStringLiteral("orcamento-de"), *options.orcamentoDe, false);
        // Leaving the field proposes the same number as the end of the range.
        runHandler(form, "medDeIntervaloExit", part(form, "medDeIntervalo"));
    }
    if (options.orcamentoAte)
        enter(form, "medAteIntervalo", QStringLiteral("orcamento-ate"), *options.orcamentoAte, false);
    if (options.eventoDe)
        enter(form, "depDeEvento", QStringLiteral("evento-de"), *options.eventoDe, true);
    if (options.eventoAte)
        enter(form, "depAteEvento", QStringLiteral("evento-ate"), *options.eventoAte, true);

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
        for (int i = 0; i < 8; ++i)
            setProperty(form, boxes[i], "Checked", options.situacoes->contains(i + 1));
    }
}

QString outOfMemory()
{
    return QCoreApplication::translate("batch", "There is not enough memory to run the report.");
}

// The file at `path` as the system knows it; none when there is no file. A PDF written takes the
// name with a file of its own, so an old one left in place is told from a new one.
std::optional<std::pair<dev_t, ino_t>> identity(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// Whether the PDF file can be written where it is asked for; the failure is told.
bool pdfTargetWritable(const QFileInfo &target)
{
    if (!target.absoluteDir().exists()) {
        tell(QCoreApplication::translate("batch", "The folder of %1 does not exist.")
                 .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return false;
    }
    if (target.isDir()) {
        tell(QCoreApplication::translate("batch", "%1 is a folder: give the name of the PDF file.")
                 .arg(QDir::toNativeSeparators(target.filePath())));
        return false;
    }
    // A folder that cannot take the PDF is told before the report runs, not after; opening a
    // partial file also clears what killed runs left there.
    report::PartialFile probe(target.absoluteFilePath());
    if (!probe.open(QIODevice::WriteOnly)) {
        tell(QCoreApplication::translate("batch", "%1 could not be written: %2")
                 .arg(QDir::toNativeSeparators(target.absoluteFilePath()), probe.errorString()));
        return false;
    }
    return true;
}

int printReport(MainWindow &window, const BatchOptions &options)
{
    const bool toPrinter = !options.printer.isEmpty();
    const QFileInfo target(options.pdf);
    if (toPrinter && !report::printerExists(options.printer)) {
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        std::fprintf(stderr, "backoffice: %s\n",
            qPrintable(QCoreApplication::translate("batch", "--impressora: there is no printer \"%1\". Printers: %2")
                           .arg(options.printer,
                               printers.isEmpty() ? QCoreApplication::translate("batch", "(none)")
                                                  : printers.join(QStringLiteral(", ")))));
        return batch::Usage;
    }
    if (!toPrinter && !pdfTargetWritable(target))
        return batch::Failed;
    const auto before = toPrinter ? std::nullopt : identity(target.absoluteFilePath());

    // The PDF writer writes beside the target and gives it the name only when whole.
    auto *dialogs = new BatchDialogs(target.absoluteFilePath(), options.printer);
    std::unique_ptr<vcl::DialogService> previous
        = vcl::DialogService::install(std::unique_ptr<vcl::DialogService>(dialogs));
    const auto restore = qScopeGuard([&] { vcl::DialogService::install(std::move(previous)); });

    if (!openDatabase(options.database))
        return batch::Failed;
    QObject *form = openScreen(window);
    if (!form)
        return batch::Failed;
    try {
        fill(form, window.package(), options);
        runHandler(form, "sbtPrintClick", part(form, "sbtPrint"));
    } catch (const UsageError &e) {
        std::fprintf(stderr, "backoffice: %s\n", qPrintable(e.Message()));
        return batch::Usage;
    } catch (const vcl::EAbort &) {
        // A check of the screen refused: its message is out already.
        return batch::Refused;
    } catch (const std::bad_alloc &) {
        tell(outOfMemory());
        return batch::Failed;
    } catch (const std::exception &e) {
        tell(vcl::ExceptionMessage(e));
        return batch::Failed;
    }
    if (toPrinter && dialogs->printAsked())
        return batch::Ok;
    const auto after = toPrinter ? std::nullopt : identity(target.absoluteFilePath());
    if (!dialogs->printAsked() || !after || after == before) {
        tell(QCoreApplication::translate("batch", "The report printed nothing; no PDF was written."));
        return batch::Failed;
    }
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
        "Runs a report of the screen \"%1\" without a window and writes it to a PDF file, or prints it. The "
        "filters are those of the screen, which checks them as when a user presses Print; a filter not given "
        "keeps the screen's default.\n"
        "Exit status: 0 written or printed, 1 failure of the database, a report definition, the file, the "
        "printer or the memory, 2 wrong command line (an option, a title or a value the screen cannot hold as "
        "given), 3 a filter the screen's checks refused (the message on the standard error).")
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
    const QCommandLineOption printer(QStringLiteral("impressora"),
        QCoreApplication::translate("batch",
            "Printer to print on, instead of --pdf; the copies and sides chosen in the screen's Printer Setup "
            "for the report apply."),
        QCoreApplication::translate("batch", "NAME"));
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
    for (const QCommandLineOption &option : { database, reports, title, pdf, printer, list, filial, orcamentoDe,
             orcamentoAte, eventoDe, eventoAte, tiposEvento, clientes, situacoes })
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
    for (const QCommandLineOption *required : { &database, &title }) {
        if (!options.list && parser.value(*required).isEmpty())
            missing << QStringLiteral("--") + required->names().constFirst();
    }
    if (!options.list && parser.value(pdf).isEmpty() && parser.value(printer).isEmpty())
        missing << QStringLiteral("--pdf | --impressora");
    if (!missing.isEmpty())
        return usage(QCoreApplication::translate("batch", "Missing: %1").arg(missing.join(QStringLiteral(", "))));
    if (parser.isSet(pdf) && parser.isSet(printer))
        return usage(QCoreApplication::translate("batch", "--pdf and --impressora: give one of them."));
    options.database = parser.value(database);
    if (parser.isSet(reports))
        options.reports = parser.value(reports);
    options.title = parser.value(title);
    options.pdf = parser.value(pdf);
    options.printer = parser.value(printer);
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
    if (parser.isSet(situacoes)) {
        options.situacoes.emplace();
        for (const QString &code : splitList(parser.value(situacoes))) {
            bool number = false;
            const int value = code.toInt(&number);
            if (!number || value < 1 || value > 8)
                return usage(QCoreApplication::translate("batch",
                    "Unknown status \"%1\" in --situacoes: use the codes 1 (Pendente) to 8 (Cancelado), "
                    "separated by commas.")
                                 .arg(code));
            options.situacoes->append(value);
        }
    }
    return std::nullopt;
}

int runBatch(const BatchOptions &options)
{
    vcl::DialogService::install(std::make_unique<ConsoleDialogs>());
    // Memory that runs out inside a handler ends in the event guard, which would go on: the run
    // has failed all the same.
    bool memoryFailed = false;
    vcl::EventGuard::setExceptionHandler([&memoryFailed](const std::exception &e) {
        if (dynamic_cast<const std::bad_alloc *>(&e)) {
            memoryFailed = true;
            tell(outOfMemory());
        } else {
            vcl::Application->HandleException(e);
        }
    });
    const auto detach = qScopeGuard([] {
        vcl::EventGuard::setExceptionHandler([](const std::exception &e) { vcl::Application->HandleException(e); });
    });
    int status = batch::Failed;
    try {
        MainWindow window(vcl::libraryDirectory() + QStringLiteral("/Pkg_qbv27300.so"));
        if (options.list) {
            if (options.database.isEmpty() || openDatabase(options.database)) {
                if (QObject *form = openScreen(window)) {
                    for (const QString &name : titles(form))
                        std::printf("%s\n", qPrintable(name));
                    status = batch::Ok;
                }
            }
        } else {
            status = printReport(window, options);
        }
    } catch (const std::bad_alloc &) {
        tell(outOfMemory());
        return batch::Failed;
    } catch (const std::exception &e) {
        tell(vcl::ExceptionMessage(e));
        return batch::Failed;
    }
    return memoryFailed ? batch::Failed : status;
}
