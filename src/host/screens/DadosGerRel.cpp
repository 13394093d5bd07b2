#include "host/screens/DadosGerRel.h"

#include "host/db/ReportQueryRunner.h"
#include "host/utils/Utils.h"
#include "report/ReportDefinition.h"
#include "report/ReportDirectory.h"
#include "report/ReportEditor.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "vcl/data/ParamBinding.h"
#include "vcl/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QScopeGuard>
#include <QSettings>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

namespace host {

namespace {
QString &reportsDirectory()
{
    static QString directory;
    return directory;
}

// A report that could not be made is told with the title the user picked and its file: the
// definition's own title may differ, and the file is what there is to mend. The failure keeps
// its kind, so that a caller tells a database or a file apart from a refused input; what is not
// the platform's (no memory left) goes on as it is.
[[noreturn]] void reportFailed(const QString &title, const QString &file)
{
    try {
        throw;
    } catch (const vcl::EAbort &) {
        throw;
    } catch (const vcl::EReadError &e) {
        // A read error names the file and the line already.
        throw vcl::EReadError(TfrmDadosGerRel::tr("Report \"%1\": %2").arg(title, e.Message()));
    } catch (const vcl::EDatabaseError &e) {
        throw vcl::EDatabaseError(TfrmDadosGerRel::tr("Report \"%1\" (%2): %3")
                                      .arg(title, QDir::toNativeSeparators(file), e.Message()));
    } catch (const vcl::Exception &e) {
        throw vcl::Exception(
            TfrmDadosGerRel::tr("Report \"%1\" (%2): %3").arg(title, QDir::toNativeSeparators(file), e.Message()));
    }
}
// Moves a report's file in one step, as the file system renames; the system's reason when it
// could not, empty when it did.
QString moveFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return QString();
    return qt_error_string(errno);
}
} // namespace

TfrmDadosGerRel::TfrmDadosGerRel(QWidget *parent)
    : vcl::TForm(parent)
{
}

QString TfrmDadosGerRel::ReportsDirectory()
{
    if (reportsDirectory().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/reports");
    return reportsDirectory();
}

void TfrmDadosGerRel::SetReportsDirectory(const QString &directory)
{
    reportsDirectory() = directory;
}

void TfrmDadosGerRel::bindComponents()
{
    vcl::TForm::bindComponents();
    lblCodTela = component<vcl::TLabel>("lblCodTela");
    grbDadosRel = component<vcl::TGroupBox>("grbDadosRel");
    bvlSeparator = component<vcl::TBevel>("bvlSeparator");
    panRelat = component<vcl::TPanel>("panRelat");
    cbbReportNames = component<vcl::TComboBox>("cbbReportNames");
    panMenu = component<vcl::TPanel>("panMenu");
    lblCodRel = component<vcl::TLabel>("lblCodRel");
    sbtPreview = component<TButtonFlat>("sbtPreview");
    sbtPrint = component<TButtonFlat>("sbtPrint");
    sbtSalvarComo = component<TButtonFlat>("sbtSalvarComo");
    sbtReportEdit = component<TButtonFlat>("sbtReportEdit");
    sbtConfigImpr = component<TButtonFlat>("sbtConfigImpr");
    msgPadrao = component<TMessages>("msgPadrao");
    msgMensagens = component<TMessages>("msgMensagens");
    ppmEditReport = component<vcl::TPopupMenu>("ppmEditReport");
    rpddPadrao = component<report::TReportDesignerDialog>("rpddPadrao");
    netQRDesign = component<report::TNetConnection>("netQRDesign");
    bindActionKeys();
    // The picker's own menu: a right click, or the keyboard's menu key.
    cbbReportNames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbbReportNames, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QPoint global = cbbReportNames->mapToGlobal(at);
        ppmEditReport->Popup(global.x(), global.y());
    });
    // The values the screen's handler writes are checked against the query's declared types as it
    // returns, before the query is bound: a value the query cannot take is the user's to mend.
    rpddPadrao->BeforeGetQueryParams = [this, fill = std::move(rpddPadrao->BeforeGetQueryParams)](
                                           QObject *Sender, vcl::TParams *Params, bool &Continue) {
        if (fill)
            fill(Sender, Params, Continue);
        refuseUntakenValues(Params);
    };
}

void TfrmDadosGerRel::SetParamControl(const QString &paramName, vcl::TControl *control, const QString &caption)
{
    m_paramControls.insert(paramName.toUpper(), { control->Widget(), caption });
}

void TfrmDadosGerRel::refuseUntakenValues(const vcl::TParams *params)
{
    for (int i = 0; params && i < params->Count(); ++i) {
        const vcl::TParam *param = params->Items(i);
        const auto found = m_paramControls.constFind(param->Name().toUpper());
        if (found == m_paramControls.cend() || !found->control || !param->Bound())
            continue;
        try {
            vcl::BindValue(*param);
        } catch (const vcl::EParamValueError &e) {
            const QString caption = found->caption.isEmpty() ? vcl::FieldCaption(found->control) : found->caption;
            if (caption.isEmpty())
                throw;
            vcl::TControl::of(found->control)->SetFocus();
            MensErro(tr("%1: %2").arg(caption, e.Reason()), true);
        }
    }
}

// The action buttons take no focus, so that a click on one runs no exit check; these keys are the
// keyboard's way to them. A key presses the button: the focus stays where it is and the action's
// own checks run, once, as on a click. The keys belong to this screen alone: in another window
// (a preview) they do nothing here.
void TfrmDadosGerRel::bindActionKeys()
{
    const std::pair<TButtonFlat *, QList<QKeySequence>> actions[] = {
        { sbtPreview, { Qt::Key_F5, Qt::CTRL | Qt::Key_Enter } },
        { sbtPrint, { Qt::CTRL | Qt::Key_P } },
        { sbtSalvarComo, { Qt::CTRL | Qt::SHIFT | Qt::Key_S } },
        { sbtReportEdit, { Qt::CTRL | Qt::Key_E } },
        { sbtConfigImpr, { Qt::CTRL | Qt::SHIFT | Qt::Key_P } },
    };
    for (const auto &[button, keys] : actions) {
        QStringList names;
        QList<QKeySequence> bound;
        for (const QKeySequence &key : keys) {
            names << key.toString(QKeySequence::NativeText);
            bound << key;
            // Enter names the main keyboard's key as well as the keypad's.
            if (key[0].key() == Qt::Key_Enter)
                bound << QKeySequence(key[0].keyboardModifiers() | Qt::Key_Return);
        }
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(bound);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        TButtonFlat *pressed = button;
        connect(shortcut, &QShortcut::activated, pressed, [pressed] { pressed->Click(); });
        button->SetHint(tr("%1 (%2)").arg(button->Hint(), names.join(QStringLiteral(", "))));
    }
}

QString TfrmDadosGerRel::settingsKey() const
{
    return QStringLiteral("reports/%1/lastTitle").arg(QString::fromLatin1(metaObject()->className()));
}

void TfrmDadosGerRel::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    rpddPadrao->SetReportCode(lblCodRel->Caption());
    rpddPadrao->SetReportDirectory(ReportsDirectory() + QLatin1Char('/') + lblCodRel->Caption());
    m_runner = std::make_unique<ReportQueryRunner>();
    rpddPadrao->SetRunner(m_runner.get());

    // Only definitions that read are offered; a malformed one is told with its file and line.
    QStringList titles;
    QStringList errors;
    for (const report::LoadedReport &loaded : report::loadReports(rpddPadrao->ReportDirectory())) {
        if (loaded.definition)
            titles << loaded.title;
        else
            errors << loaded.error;
    }
    cbbReportNames->Items()->SetStrings(titles);
    const QString last = QSettings().value(settingsKey()).toString();
    const int remembered = int(titles.indexOf(last));
    cbbReportNames->SetItemIndex(titles.isEmpty() ? -1 : std::max(0, remembered));
    connect(cbbReportNames, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            QSettings().setValue(settingsKey(), cbbReportNames->itemText(index));
    });
    if (!errors.isEmpty())
        MensErro(tr("These report definitions could not be read and are not listed:\n%1").arg(errors.join(u'\n')),
            false);
}

void TfrmDadosGerRel::FormClose(QObject *Sender, vcl::TCloseAction &Action)
{
    Q_UNUSED(Sender)
    Action = vcl::TFormEnums::caFree;
}

void TfrmDadosGerRel::requireReport()
{
    if (cbbReportNames->ItemIndex() < 0)
        MensErro(Format(msgPadrao->Msg(QStringLiteral("Arq_Rel_Err")),
                     { lblCodRel->Caption(), QDir::toNativeSeparators(rpddPadrao->ReportDirectory()) }),
            true);
}

QString TfrmDadosGerRel::pickedTitle() const
{
    return cbbReportNames->itemText(cbbReportNames->ItemIndex());
}

report::PrintSetup TfrmDadosGerRel::keptSetup(const QString &title) const
{
    QString error;
    const report::PrintSetup setup = report::PrintSetup::read(rpddPadrao->ReportCode(), title, &error);
    if (!error.isEmpty())
        vcl::DialogService::instance().showMessage(vcl::MessageKind::Warning, QString(), error);
    return setup;
}

void TfrmDadosGerRel::runReport(bool preview)
{
    requireReport();
    const QString title = pickedTitle();
    // Written only when it changed: a write is a file saved, which the report would wait for.
    QSettings settings;
    if (settings.value(settingsKey()).toString() != title)
        settings.setValue(settingsKey(), title);
    const QString file = report::reportFile(rpddPadrao->ReportDirectory(), title);
    const report::PrintSetup setup = keptSetup(title);
    std::unique_ptr<report::ReportRun> run;
    try {
        std::unique_ptr<report::TReportDefinition> definition = rpddPadrao->LoadReport(title);
        report::LayoutOptions options;
        setup.applyPage(*definition, options);
        // The handler of BeforeGetQueryParams fills the parameters here, and may ask for more.
        std::unique_ptr<report::RowCursor> rows = rpddPadrao->OpenQuery(*definition);
        options.filters = FiltersUsed();
        run = std::make_unique<report::ReportRun>(std::move(definition), std::move(rows), options);
    } catch (...) {
        reportFailed(title, file);
    }
    run->setPrintSetup(setup);
    if (preview) {
        // The preview opens with its first page and lays out the rest while it is shown; it owns
        // the run from here, so closing this screen leaves it going.
        {
            const vcl::TCursor cursor = vcl::Screen->Cursor();
            vcl::Screen->SetCursor(vcl::crHourGlass);
            const auto restore = qScopeGuard([cursor] { vcl::Screen->SetCursor(cursor); });
            // Kept from the first row, for the preview's exports.
            run->keepRows();
            run->advanceTo(1);
        }
        report::ReportPreview::open(std::move(run));
        return;
    }
    // Part of a report on paper would pass for the whole: a cancelled or failed run prints nothing.
    try {
        report::printRun(*run, title);
    } catch (...) {
        if (run->failure())
            reportFailed(title, file);
        throw;
    }
}

void TfrmDadosGerRel::setUpPrinter()
{
    requireReport();
    const QString title = pickedTitle();
    const report::PrintSetup kept = keptSetup(title);
    std::unique_ptr<report::TReportDefinition> definition;
    try {
        definition = rpddPadrao->LoadReport(title);
    } catch (...) {
        reportFailed(title, report::reportFile(rpddPadrao->ReportDirectory(), title));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    const report::PrintSetup start = kept.withPageOf(*definition);
    if (start.applyTo(printer))
        start.tellPrinterGone();
    if (!vcl::DialogService::instance().printerSetup(printer))
        return;
    report::PrintSetup::of(printer).write(rpddPadrao->ReportCode(), title);
}

void TfrmDadosGerRel::sbtPreviewClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runReport(true);
}

void TfrmDadosGerRel::sbtPrintClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runReport(false);
}

void TfrmDadosGerRel::sbtSalvarComoClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    requireReport();
    const QString current = pickedTitle();
    QString typed;
    const QString title = askTitle(current, typed);
    if (title.isEmpty())
        return;
    const QString folder = rpddPadrao->ReportDirectory();
    const std::unique_ptr<report::TReportDefinition> definition = retitled(current, typed);
    // A failed write names the copy's file and leaves the folder as it was.
    report::saveReport(folder, title, *definition);
    showReport(title);
}

std::unique_ptr<report::TReportDefinition> TfrmDadosGerRel::retitled(const QString &current, const QString &typed)
{
    std::unique_ptr<report::TReportDefinition> definition;
    try {
        definition = rpddPadrao->LoadReport(current);
    } catch (...) {
        reportFailed(current, report::reportFile(rpddPadrao->ReportDirectory(), current));
    }
    definition->SetTitle(typed);
    return definition;
}

QString TfrmDadosGerRel::askTitle(const QString &current, QString &typed)
{
    const QString caption = msgPadrao->Msg(QStringLiteral("NovoCaption"));
    typed = current;
    if (!vcl::DialogService::instance().inputQuery(caption, msgPadrao->Msg(QStringLiteral("NovoPrompt")), typed))
        return QString();
    typed = typed.trimmed();
    if (typed.isEmpty())
        return QString();
    const QString title = report::fileTitle(typed);
    if (title.isEmpty())
        MensErro(tr("\"%1\" cannot be a report title: type letters or digits.").arg(typed), true);
    if (QFileInfo::exists(report::reportFile(rpddPadrao->ReportDirectory(), title))
        && !vcl::DialogService::instance().confirm(caption,
            tr("There is already a report titled \"%1\". Replace it?").arg(title), vcl::DefaultAnswer::No))
        return QString();
    return title;
}

QString TfrmDadosGerRel::trashFolder() const
{
    return rpddPadrao->ReportDirectory() + QStringLiteral("/lixeira");
}

void TfrmDadosGerRel::mniRenomearClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    requireReport();
    const QString current = pickedTitle();
    QString typed;
    const QString title = askTitle(current, typed);
    if (title.isEmpty() || (title == current && typed == current))
        return;
    const QString folder = rpddPadrao->ReportDirectory();
    const std::unique_ptr<report::TReportDefinition> definition = retitled(current, typed);
    // The new file is whole before the old one goes: a failure leaves the report under one title.
    report::saveReport(folder, title, *definition);
    QStringList titles = cbbReportNames->Items()->Strings();
    if (title != current) {
        QFile::remove(report::reportFile(folder, current));
        titles.removeAll(current);
        cbbReportNames->Items()->SetStrings(titles);
    }
    showReport(title);
}

void TfrmDadosGerRel::mniExcluirClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    requireReport();
    const QString current = pickedTitle();
    if (!vcl::DialogService::instance().confirm(QString(),
            tr("Delete the report \"%1\"? It goes to the recycle bin, from where this menu restores it.").arg(current),
            vcl::DefaultAnswer::No))
        return;
    // A title deleted before keeps its copy in the bin: this one takes a name of its own there.
    const QString bin = trashFolder();
    QString kept = current;
    for (int n = 2; QFileInfo::exists(report::reportFile(bin, kept)); ++n)
        kept = tr("%1 (%2)").arg(current).arg(n);
    const QString failed = QDir().mkpath(bin)
        ? moveFile(report::reportFile(rpddPadrao->ReportDirectory(), current), report::reportFile(bin, kept))
        : tr("the folder cannot be made");
    if (!failed.isEmpty())
        MensErro(tr("The report \"%1\" could not go to the recycle bin %2: %3")
                     .arg(current, QDir::toNativeSeparators(bin), failed),
            true);
    QStringList titles = cbbReportNames->Items()->Strings();
    const int index = cbbReportNames->ItemIndex();
    titles.removeAll(current);
    cbbReportNames->Items()->SetStrings(titles);
    cbbReportNames->SetItemIndex(titles.isEmpty() ? -1 : std::min(index, int(titles.size()) - 1));
}

void TfrmDadosGerRel::mniRestaurarClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    const QStringList deleted = report::reportTitles(trashFolder());
    if (deleted.isEmpty()) {
        vcl::ShowMessage(tr("The recycle bin holds no report."));
        return;
    }
    QStandardItemModel model;
    for (const QString &title : deleted)
        model.appendRow(new QStandardItem(title));
    vcl::PickRequest request;
    request.title = tr("Restore a report");
    request.model = &model;
    request.columns = { 0 };
    request.headings = { tr("Title") };
    request.widths = { 50 };
    request.current = 0;
    QList<int> picked;
    if (!vcl::DialogService::instance().pickRows(request, picked) || picked.isEmpty())
        return;
    const QString title = deleted.at(picked.constFirst());
    const QString target = report::reportFile(rpddPadrao->ReportDirectory(), title);
    if (QFileInfo::exists(target)
        && !vcl::DialogService::instance().confirm(QString(),
            tr("There is already a report titled \"%1\". Replace it?").arg(title), vcl::DefaultAnswer::No))
        return;
    const QString failed = moveFile(report::reportFile(trashFolder(), title), target);
    if (!failed.isEmpty())
        MensErro(tr("The report \"%1\" could not be restored: %2").arg(title, failed), true);
    showReport(title);
}

void TfrmDadosGerRel::showReport(const QString &title)
{
    QStringList titles = cbbReportNames->Items()->Strings();
    if (!titles.contains(title)) {
        titles << title;
        report::sortTitles(titles);
        cbbReportNames->Items()->SetStrings(titles);
    }
    cbbReportNames->SetItemIndex(int(titles.indexOf(title)));
    QSettings().setValue(settingsKey(), title);
}

void TfrmDadosGerRel::sbtReportEditClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    requireReport();
    const QString title = pickedTitle();
    report::ReportEditor *editor = nullptr;
    try {
        editor = report::ReportEditor::open(rpddPadrao, title);
    } catch (...) {
        reportFailed(title, report::reportFile(rpddPadrao->ReportDirectory(), title));
    }
    connect(editor, &report::ReportEditor::saved, this, &TfrmDadosGerRel::showReport);
}

void TfrmDadosGerRel::sbtConfigImprClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    setUpPrinter();
}

} // namespace host
