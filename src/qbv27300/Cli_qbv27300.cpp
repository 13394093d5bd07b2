#include "Cli_qbv27300.h"

#include "Packages.h"
#include "ReportDesigner.h"
#include "Utils.h"

using host::EmptyString;
using report::ExistParam;

TfrmConsOrca *frmConsOrca = nullptr;
bool ConsOrcaCriado = false;
QString ListaTipoEven;
QString ListaCliente;

TfrmConsOrca::TfrmConsOrca(QWidget *parent)
    : host::TfrmDadosGerRel(parent)
{
}

void TfrmConsOrca::bindComponents()
{
    host::TfrmDadosGerRel::bindComponents();
    lblFilial = component<vcl::TLabel>("lblFilial");
    medCdFilial = component<vcl::TMaskEdit>("medCdFilial");
    btnFilial = component<host::TBtnPesquisa>("btnFilial");
    edtNmFilial = component<vcl::TEdit>("edtNmFilial");
    grbOrcamento = component<vcl::TGroupBox>("grbOrcamento");
    medDeIntervalo = component<vcl::TMaskEdit>("medDeIntervalo");
    medAteIntervalo = component<vcl::TMaskEdit>("medAteIntervalo");
    grbDtEvento = component<vcl::TGroupBox>("grbDtEvento");
    depDeEvento = component<host::TDateEditPlus>("depDeEvento");
    depAteEvento = component<host::TDateEditPlus>("depAteEvento");
    grbEvento = component<vcl::TGroupBox>("grbEvento");
    rbtTTipoEven = component<vcl::TRadioButton>("rbtTTipoEven");
    rbtLTipoEven = component<vcl::TRadioButton>("rbtLTipoEven");
    sbtTipoEven = component<host::TButtonFlat>("sbtTipoEven");
    grbCliente = component<vcl::TGroupBox>("grbCliente");
    rbtTCliente = component<vcl::TRadioButton>("rbtTCliente");
    rbtLCliente = component<vcl::TRadioButton>("rbtLCliente");
    sbtCliente = component<host::TButtonFlat>("sbtCliente");
    grbSituacao = component<vcl::TGroupBox>("grbSituacao");
    chbPendente = component<vcl::TCheckBox>("chbPendente");
    chbAprovado = component<vcl::TCheckBox>("chbAprovado");
    chbFechado = component<vcl::TCheckBox>("chbFechado");
    chbProducao = component<vcl::TCheckBox>("chbProducao");
    chbMateriais = component<vcl::TCheckBox>("chbMateriais");
    chbTotalmente = component<vcl::TCheckBox>("chbTotalmente");
    chbEncerrado = component<vcl::TCheckBox>("chbEncerrado");
    chbCancelado = component<vcl::TCheckBox>("chbCancelado");
}

void TfrmConsOrca::FormCreate(QObject *Sender)
{
    host::TfrmDadosGerRel::FormCreate(Sender);
    depDeEvento->Clear();
    depAteEvento->Clear();
}

void TfrmConsOrca::FormClose(QObject *Sender, vcl::TCloseAction &Action)
{
    ConsOrcaCriado = false;
    host::TfrmDadosGerRel::FormClose(Sender, Action);
}

// Fills every parameter the report's query declares among the twelve filter names. A name the
// query does not declare is skipped without a word; the Boolean is the dialog's and stays.
void TfrmConsOrca::rpddPadraoBeforeGetQueryParams(QObject *Sender, vcl::TParams *Params, bool &Continue)
{
    Q_UNUSED(Sender)
    Q_UNUSED(Continue)
    const QString todos = QStringLiteral("T");
    QString situacao;

    if (ExistParam(Params, QStringLiteral("P_CDFILIAL")))
        Params->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(medCdFilial->Text());

    const bool semOrcamento = EmptyString(medDeIntervalo->Text()) && EmptyString(medAteIntervalo->Text());
    if (ExistParam(Params, QStringLiteral("P_TNRORCAEVENTO")))
        Params->ParamByName(QStringLiteral("P_TNRORCAEVENTO"))->SetAsVariant(semOrcamento ? todos : QString());
    if (ExistParam(Params, QStringLiteral("P_NRORCAEVENTOINI")))
        Params->ParamByName(QStringLiteral("P_NRORCAEVENTOINI"))
            ->SetAsVariant(semOrcamento ? QString() : medDeIntervalo->Text());
    if (ExistParam(Params, QStringLiteral("P_NRORCAEVENTOFIN")))
        Params->ParamByName(QStringLiteral("P_NRORCAEVENTOFIN"))
            ->SetAsVariant(semOrcamento ? QString() : medAteIntervalo->Text());

    const bool semData = EmptyString(depDeEvento->Text()) && EmptyString(depAteEvento->Text());
    if (ExistParam(Params, QStringLiteral("P_TDTEVENTO")))
        Params->ParamByName(QStringLiteral("P_TDTEVENTO"))->SetAsVariant(semData ? todos : QString());
    if (ExistParam(Params, QStringLiteral("P_DTINICIAL")))
        Params->ParamByName(QStringLiteral("P_DTINICIAL"))->SetAsDateTime(semData ? 0 : depDeEvento->GetDate());
    if (ExistParam(Params, QStringLiteral("P_DTFINAL")))
        Params->ParamByName(QStringLiteral("P_DTFINAL"))->SetAsDateTime(semData ? 0 : depAteEvento->GetDate());

    if (ExistParam(Params, QStringLiteral("P_TCLIENTE")))
        Params->ParamByName(QStringLiteral("P_TCLIENTE"))->SetAsString(rbtTCliente->Checked() ? todos : QString());
    if (ExistParam(Params, QStringLiteral("P_CLIENTE")))
        Params->ParamByName(QStringLiteral("P_CLIENTE"))
            ->SetAsString(rbtLCliente->Checked() ? ListaCliente : QString());

    if (ExistParam(Params, QStringLiteral("P_TTIPOEVENTO")))
        Params->ParamByName(QStringLiteral("P_TTIPOEVENTO"))
            ->SetAsString(rbtTTipoEven->Checked() ? todos : ListaTipoEven);
    if (ExistParam(Params, QStringLiteral("P_TIPOEVENTO")))
        Params->ParamByName(QStringLiteral("P_TIPOEVENTO"))
            ->SetAsString(rbtLTipoEven->Checked() ? ListaTipoEven : QString());

    if (ExistParam(Params, QStringLiteral("P_IDSITUORCEVE"))) {
        // Status codes "1" to "8", in code order.
        const vcl::TCheckBox *const situacoes[] = { chbPendente, chbAprovado, chbFechado, chbProducao, chbMateriais,
            chbTotalmente, chbEncerrado, chbCancelado };
        for (int i = 0; i < 8; ++i) {
            if (situacoes[i]->Checked())
                situacao += QString::number(i + 1);
        }
        Params->ParamByName(QStringLiteral("P_IDSITUORCEVE"))
            ->SetAsVariant(situacao.isEmpty() ? QStringLiteral("12345678") : situacao);
    }
}

void CriacConsOrca()
{
    vcl::Screen->SetCursor(vcl::crHourGlass);
    try {
        if (!ConsOrcaCriado) {
            vcl::Application->CreateForm(frmConsOrca);
            ConsOrcaCriado = true;
        }
        // A minimised screen is restored: showing it alone would leave it an icon.
        if (frmConsOrca->WindowState() == vcl::TFormEnums::wsMinimized)
            frmConsOrca->SetWindowState(vcl::TFormEnums::wsNormal);
        frmConsOrca->Show();
    } catch (...) {
        vcl::Screen->SetCursor(vcl::crDefault);
        throw;
    }
    vcl::Screen->SetCursor(vcl::crDefault);
}

void Cli_qbv27300_Initialization()
{
    ConsOrcaCriado = false;
}

void Cli_qbv27300_Finalization()
{
    ListaTipoEven.clear();
    ListaTipoEven.squeeze();
    ListaCliente.clear();
    ListaCliente.squeeze();
}

extern "C" void IniProc()
{
    vcl::runEntryPoint([] { CriacConsOrca(); });
}
