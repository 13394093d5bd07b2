#include "host/screens/DadosGerRel.h"

#include "host/utils/Utils.h"
#include "vcl/dialogs/Dialogs.h"

#include <QDir>
#include <QStandardPaths>

namespace host {

namespace {
QString &reportsDirectory()
{
    static QString directory;
    return directory;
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
}

QStringList TfrmDadosGerRel::ReportTitles() const
{
    const QDir folder(ReportsDirectory() + QLatin1Char('/') + lblCodRel->Caption());
    QStringList titles;
    for (const QFileInfo &file :
        folder.entryInfoList({ QStringLiteral("*.rpt") }, QDir::Files, QDir::Name | QDir::IgnoreCase))
        titles << file.completeBaseName();
    return titles;
}

void TfrmDadosGerRel::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    rpddPadrao->SetReportCode(lblCodRel->Caption());
    rpddPadrao->SetReportDirectory(ReportsDirectory() + QLatin1Char('/') + lblCodRel->Caption());
    const QStringList titles = ReportTitles();
    cbbReportNames->Items()->SetStrings(titles);
    cbbReportNames->SetItemIndex(titles.isEmpty() ? -1 : 0);
}

void TfrmDadosGerRel::FormClose(QObject *Sender, vcl::TCloseAction &Action)
{
    Q_UNUSED(Sender)
    Action = vcl::TFormEnums::caFree;
}

void TfrmDadosGerRel::runAction(const QString &action)
{
    if (cbbReportNames->ItemIndex() < 0)
        MensErro(Format(msgPadrao->Msg(QStringLiteral("Arq_Rel_Err")),
                     { lblCodRel->Caption(), QDir::toNativeSeparators(rpddPadrao->ReportDirectory()) }),
            true);
    MensErro(tr("%1: the report engine is not installed yet.").arg(action), true);
}

void TfrmDadosGerRel::sbtPreviewClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runAction(tr("Preview"));
}

void TfrmDadosGerRel::sbtPrintClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runAction(tr("Print"));
}

void TfrmDadosGerRel::sbtSalvarComoClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runAction(tr("Save as"));
}

void TfrmDadosGerRel::sbtReportEditClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runAction(tr("Edit report"));
}

void TfrmDadosGerRel::sbtConfigImprClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    runAction(tr("Printer setup"));
}

} // namespace host
