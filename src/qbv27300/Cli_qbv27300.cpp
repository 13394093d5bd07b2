/*
 * Collects the filters of the quote reports and hands them to the base report screen. Each report
 * action goes through runChecked, which validates the branch and then the other inputs; the values
 * reach the report later, when rpddPadraoBeforeGetQueryParams fills the parameters its query
 * declares. The picked event types and clients live in module variables rather than in the form,
 * so a new screen starts with the earlier selection. IniProc leads to CriacConsOrca, which keeps a
 * single current screen by means of ConsOrcaCriado.
 */
#include "qbv27300/Cli_qbv27300.h"

#include "host/dialogs/PesquisaLista.h"
#include "host/utils/Utils.h"
#include "report/ReportDesigner.h"
#include "vcl/data/SelectionText.h"
#include "vcl/packages/Packages.h"

#include <QScopeGuard>
#include <algorithm>

using host::Ajusta;
using host::EmptyString;
using host::MensErro;
using report::ExistParam;

namespace {

// Runs `step`; on any failure, the refusals' abort included, moves the focus to `control` and
// lets the failure go on.
template <class Step> void focusOnFailure(vcl::TControl *control, Step step)
{
    try {
        step();
    } catch (...) {
        control->SetFocus();
        // A bare throw passes on the same exception with its type intact, so code further out can
        // still tell an abort from an error.
        throw;
    }
}

// The Windows virtual-key code of F9, 0x78.
constexpr quint16 vkF9 = 120;

} // namespace

TfrmConsOrca *frmConsOrca = nullptr;
bool ConsOrcaCriado = false;
QString ListaTipoEven;
QString ListaCliente;

namespace {

// The names of what the lists hold, for the hints beside them; kept with the lists, which outlive
// the screen. Empty when a list was set without the dialog (its keys are shown instead).
QStringList NomesTipoEven;
QStringList NomesCliente;

} // namespace

TfrmConsOrca::TfrmConsOrca(QWidget *parent)
    : host::TfrmDadosGerRel(parent)
{
}

TfrmConsOrca::~TfrmConsOrca()
{
    // The module's instance going by any path: the next IniProc creates a fresh one.
    if (frmConsOrca == this) {
        // The comparison matters because FormClose clears the flag before the form is destroyed.
        // If a new screen has been created in between, frmConsOrca already points at that one, and
        // the old form must leave both variables alone.
        frmConsOrca = nullptr;
        ConsOrcaCriado = false;
    }
}

// The control pointers are null until this has run, so no handler may use them earlier. The names
// must agree with those in the form definition.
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
    lblQtTipoEven = component<vcl::TLabel>("lblQtTipoEven");
    lblQtCliente = component<vcl::TLabel>("lblQtCliente");
    grbSituacao = component<vcl::TGroupBox>("grbSituacao");
    chbPendente = component<vcl::TCheckBox>("chbPendente");
    chbAprovado = component<vcl::TCheckBox>("chbAprovado");
    chbFechado = component<vcl::TCheckBox>("chbFechado");
    chbProducao = component<vcl::TCheckBox>("chbProducao");
    chbMateriais = component<vcl::TCheckBox>("chbMateriais");
    chbTotalmente = component<vcl::TCheckBox>("chbTotalmente");
    chbEncerrado = component<vcl::TCheckBox>("chbEncerrado");
    chbCancelado = component<vcl::TCheckBox>("chbCancelado");
    qryVdFilial = component<host::TADOIBQuery>("qryVdFilial");
    qryVdFilialNMFILIAL = component<vcl::TField>("qryVdFilialNMFILIAL");
    qryFilial = component<host::TADOIBQuery>("qryFilial");
    qryFilialCDFILIAL = component<vcl::TField>("qryFilialCDFILIAL");
    qryFilialNMFILIAL = component<vcl::TField>("qryFilialNMFILIAL");
    qryTipoEvento = component<host::TADOIBQuery>("qryTipoEvento");
    dtsTipoEvento_ = component<vcl::TDataSource>("dtsTipoEvento_");
    qryCliente = component<host::TADOIBQuery>("qryCliente");
    dtsCliente_ = component<vcl::TDataSource>("dtsCliente_");

    // The filters' parameters and the controls they come from: a value a report's query cannot
    // take is refused there, named by the control's label.
    SetParamControl(QStringLiteral("P_CDFILIAL"), medCdFilial);
    SetParamControl(QStringLiteral("P_NRORCAEVENTOINI"), medDeIntervalo);
    SetParamControl(QStringLiteral("P_NRORCAEVENTOFIN"), medAteIntervalo);
    SetParamControl(QStringLiteral("P_DTINICIAL"), depDeEvento);
    SetParamControl(QStringLiteral("P_DTFINAL"), depAteEvento);
    SetParamControl(QStringLiteral("P_CLIENTE"), rbtLCliente);
    SetParamControl(QStringLiteral("P_TIPOEVENTO"), rbtLTipoEven);
    // One parameter stands for eight check boxes; the first of them takes the focus, as it does in
    // ValidaCampos.
    SetParamControl(QStringLiteral("P_IDSITUORCEVE"), chbPendente);
}

void TfrmConsOrca::FormCreate(QObject *Sender)
{
    host::TfrmDadosGerRel::FormCreate(Sender);
    depDeEvento->Clear();
    depAteEvento->Clear();
    // The lists may still hold what was picked on an earlier screen, so the counts are shown from
    // the start.
    mostraListas();
}

void TfrmConsOrca::FormClose(QObject *Sender, vcl::TCloseAction &Action)
{
    // From here on CriacConsOrca creates a new screen, even if this one has not been destroyed
    // yet.
    ConsOrcaCriado = false;
    host::TfrmDadosGerRel::FormClose(Sender, Action);
}

// The branch code against FILIAL, its name shown. The name is written last: the write-back of the
// adjusted code raises medCdFilialChange, which clears the name.
void TfrmConsOrca::Vd_CdFilial(bool Obriga)
{
    // With Obriga false an empty code passes and nothing is looked up; with true it is refused
    // below.
    if (EmptyString(medCdFilial->Text()) && !Obriga)
        return;
    // The lookup is inside the guard too, so a query that fails to open also brings the focus back
    // to the code.
    focusOnFailure(medCdFilial, [&] {
        if (EmptyString(medCdFilial->Text()))
            MensErro(msgPadrao->Msg(QStringLiteral("FILI_N_INF")), true);
        // Padding comes before the lookup, so "1" is searched for, and left in the edit, as
        // "0001".
        medCdFilial->SetText(Ajusta(medCdFilial->Text(), 4));
        // Closed first so that Open runs the query again for the new code instead of keeping the
        // rows of the last one.
        qryVdFilial->Close();
        qryVdFilial->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(medCdFilial->Text());
        qryVdFilial->Open();
        if (qryVdFilial->IsEmpty())
            MensErro(msgPadrao->Msg(QStringLiteral("FILI_N_CAD")), true);
        edtNmFilial->SetText(qryVdFilialNMFILIAL->AsString());
    });
}

// The other inputs, in a fixed order; the first failure ends the action. The focus moves before
// the message here, so the user sees the control at fault behind it.
void TfrmConsOrca::ValidaCampos()
{
    // These two come first because GetDate, used further down, raises an error on a text that is
    // not a date. They let an empty edit pass, which is why emptiness is tested separately below.
    depDeEvento->CheckValidDate();
    depAteEvento->CheckValidDate();

    // Does not come back to the caller: MensErro with true ends the action by an exception. The
    // checks below rely on this and need no return.
    auto refuse = [this](vcl::TControl *control, const char *key) {
        control->SetFocus();
        MensErro(msgPadrao->Msg(QString::fromLatin1(key)), true);
    };
    if (EmptyString(depDeEvento->Text()))
        refuse(depDeEvento, "DtEvenIni_inf");
    if (EmptyString(depAteEvento->Text()))
        refuse(depAteEvento, "DtEvenFin_inf");
    // Equal dates pass, giving a range of one day; 10/03/2026 to 09/03/2026 is refused.
    if (!(depAteEvento->GetDate() >= depDeEvento->GetDate()))
        refuse(depDeEvento, "DtIni>DtFin");
    // Day 0 is 30/12/1899, so 29/12/1899, day -1, is refused. The end date needs no such test,
    // being no earlier than the start by now.
    if (!(depDeEvento->GetDate() >= 0))
        refuse(depDeEvento, "Dt<0");
    if (rbtLCliente->Checked() && EmptyString(ListaCliente))
        refuse(rbtLCliente, "CLIE");
    if (rbtLTipoEven->Checked() && EmptyString(ListaTipoEven))
        refuse(rbtLTipoEven, "Even");
    const vcl::TCheckBox *const situacoes[] = { chbPendente, chbAprovado, chbFechado, chbProducao, chbMateriais,
        chbTotalmente, chbEncerrado, chbCancelado };
    if (std::none_of(std::begin(situacoes), std::end(situacoes), [](const vcl::TCheckBox *c) { return c->Checked(); }))
        refuse(chbPendente, "SITU_N_INF");
}

// An empty code is refused as well, so the focus returns to the edit until a registered branch is
// entered.
void TfrmConsOrca::medCdFilialExit(QObject *Sender)
{
    Q_UNUSED(Sender)
    Vd_CdFilial(true);
}

// A name is shown only for the code it was looked up with; any edit of the code makes it stale.
void TfrmConsOrca::medCdFilialChange(QObject *Sender)
{
    Q_UNUSED(Sender)
    edtNmFilial->Clear();
}

// Leaving the edit empty is accepted here; ValidaCampos refuses it when a report action runs.
void TfrmConsOrca::depDeEventoExit(QObject *Sender)
{
    Q_UNUSED(Sender)
    depDeEvento->CheckValidDate();
}

void TfrmConsOrca::depAteEventoExit(QObject *Sender)
{
    Q_UNUSED(Sender)
    depAteEvento->CheckValidDate();
}

// A start number is copied over the end, replacing what was there: leaving the first edit with 120
// makes the range 120 to 120. A wider range needs the end typed afterwards. An empty start changes
// nothing.
void TfrmConsOrca::medDeIntervaloExit(QObject *Sender)
{
    Q_UNUSED(Sender)
    if (!EmptyString(medDeIntervalo->Text()))
        medAteIntervalo->SetText(medDeIntervalo->Text());
}

// The branch picked in the search is the current row of qryFilial. The code goes first: its
// change clears the name.
void TfrmConsOrca::btnFilialAfterPesq(QObject *Sender)
{
    // No lookup is made here; runChecked checks the code again before a report action.
    Q_UNUSED(Sender)
    medCdFilial->SetText(qryFilialCDFILIAL->AsString());
    edtNmFilial->SetText(qryFilialNMFILIAL->AsString());
}

// Goes by the state of the radio button and not by Sender. The labels are refreshed because they
// are greyed when the list does not apply; the list itself is kept for a later switch back.
void TfrmConsOrca::rbtTTipoEvenClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    sbtTipoEven->SetEnabled(rbtLTipoEven->Checked());
    mostraListas();
}

void TfrmConsOrca::rbtTClienteClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    sbtCliente->SetEnabled(!rbtTCliente->Checked());
    mostraListas();
}

void TfrmConsOrca::rbtLClienteClick(QObject *Sender)
{
    rbtTClienteClick(Sender);
}

// F9 runs the lookup at once, whatever the list button's state and the modifiers held.
void TfrmConsOrca::rbtLTipoEvenKeyDown(QObject *Sender, quint16 &Key, vcl::TShiftState Shift)
{
    Q_UNUSED(Sender)
    Q_UNUSED(Shift)
    if (Key == vkF9)
        sbtTipoEvenClick(sbtTipoEven);
}

void TfrmConsOrca::rbtLClienteKeyDown(QObject *Sender, quint16 &Key, vcl::TShiftState Shift)
{
    Q_UNUSED(Sender)
    Q_UNUSED(Shift)
    if (Key == vkF9)
        sbtClienteClick(sbtCliente);
}

void TfrmConsOrca::selecionaLista(host::TADOIBQuery *query, vcl::TDataSource *source, const QString &keyField,
    const QString &titleKey, const QString &emptyKey, vcl::TRadioButton *listButton, QString &selection,
    const QString &nameField, QStringList &names)
{
    // A query that cannot be opened leaves the focus where it is.
    query->Open();
    focusOnFailure(listButton, [&] {
        if (query->IsEmpty())
            MensErro(msgPadrao->Msg(emptyKey), true);
    });
    // The names go to a local list first, so they replace the old ones only when the dialog
    // reports success.
    QStringList picked;
    if (host::PesquisaLista(source, keyField, msgPadrao->Msg(titleKey), false, selection, nameField, picked))
        names = picked;
    // Runs after a cancelled dialog too, which does no harm: the labels are rebuilt from the
    // module's lists.
    mostraListas();
}

void TfrmConsOrca::sbtTipoEvenClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    selecionaLista(qryTipoEvento, dtsTipoEvento_, QStringLiteral("CDTIPOEVENTO"), QStringLiteral("EVENTO"),
        QStringLiteral("Even"), rbtLTipoEven, ListaTipoEven, QStringLiteral("NMTIPOEVENTO"), NomesTipoEven);
}

void TfrmConsOrca::sbtClienteClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    selecionaLista(qryCliente, dtsCliente_, QStringLiteral("CDCLIENTE"), QStringLiteral("CLIENTE"),
        QStringLiteral("CLIE"), rbtLCliente, ListaCliente, QStringLiteral("NMFANTCLIE"), NomesCliente);
}

// Beside each "Lista", how many it holds, their names in the hint; greyed while "Todos" is
// checked, when the list does not apply.
void TfrmConsOrca::mostraListas()
{
    auto show = [](vcl::TLabel *label, const QStringList &keys, const QStringList &names, bool applies,
                    const QString &count) {
        // Names are used only when there is one for each key. Three keys with no names, as after
        // setting the list without the dialog, show the three keys instead.
        const QStringList &shown = names.size() == keys.size() ? names : keys;
        constexpr int Listed = 15;
        // Long lists are cut: 18 entries give 15 lines and then "and 3 more", while exactly 15
        // give no extra line.
        QString hint = shown.mid(0, Listed).join(QLatin1Char('\n'));
        if (shown.size() > Listed)
            hint += QLatin1Char('\n') + tr("and %n more", nullptr, int(shown.size()) - Listed);
        // An empty list shows no caption at all, rather than a count of zero.
        label->SetCaption(keys.isEmpty() ? QString() : count);
        label->SetHint(hint);
        label->SetEnabled(applies);
    };
    const QStringList tipos = host::SplitKeys(ListaTipoEven);
    show(lblQtTipoEven, tipos, NomesTipoEven, rbtLTipoEven->Checked(),
        tr("%n event type(s)", nullptr, int(tipos.size())));
    const QStringList clientes = host::SplitKeys(ListaCliente);
    show(lblQtCliente, clientes, NomesCliente, rbtLCliente->Checked(), tr("%n client(s)", nullptr, int(clientes.size())));
}

// Every action checks the branch again, then the other inputs, and only then runs the base action
// with the same sender.
void TfrmConsOrca::runChecked(QObject *Sender, void (host::TfrmDadosGerRel::*action)(QObject *))
{
    // The branch is mandatory here. Either check ends the action by an exception, so the base
    // action below is not reached after a refusal.
    Vd_CdFilial(true);
    ValidaCampos();
    (this->*action)(Sender);
}

// This and the next four handlers pass the base method of the same name. The scheme needs those
// base methods to be non-virtual: a call through a member pointer to a virtual method goes to the
// final override, which would lead back into runChecked without end.
void TfrmConsOrca::sbtPreviewClick(QObject *Sender)
{
    runChecked(Sender, &host::TfrmDadosGerRel::sbtPreviewClick);
}

void TfrmConsOrca::sbtPrintClick(QObject *Sender)
{
    runChecked(Sender, &host::TfrmDadosGerRel::sbtPrintClick);
}

void TfrmConsOrca::sbtSalvarComoClick(QObject *Sender)
{
    runChecked(Sender, &host::TfrmDadosGerRel::sbtSalvarComoClick);
}

void TfrmConsOrca::sbtReportEditClick(QObject *Sender)
{
    runChecked(Sender, &host::TfrmDadosGerRel::sbtReportEditClick);
}

void TfrmConsOrca::sbtConfigImprClick(QObject *Sender)
{
    runChecked(Sender, &host::TfrmDadosGerRel::sbtConfigImprClick);
}

// Fills every parameter the report's query declares among the twelve filter names. A name the
// query does not declare is skipped without a word; the Boolean is the dialog's and stays.
void TfrmConsOrca::rpddPadraoBeforeGetQueryParams(QObject *Sender, vcl::TParams *Params, bool &Continue)
{
    Q_UNUSED(Sender)
    Q_UNUSED(Continue)
    const QString todos = QStringLiteral("T");
    QString situacao;

    // Already padded to four characters when the report was started through runChecked.
    if (ExistParam(Params, QStringLiteral("P_CDFILIAL")))
        Params->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(medCdFilial->Text());

    // The filter is dropped only when both ends are empty. With 100 as the start and no end, the
    // parameters get "100" and an empty text, and P_TNRORCAEVENTO is empty.
    const bool semOrcamento = EmptyString(medDeIntervalo->Text()) && EmptyString(medAteIntervalo->Text());
    if (ExistParam(Params, QStringLiteral("P_TNRORCAEVENTO")))
        Params->ParamByName(QStringLiteral("P_TNRORCAEVENTO"))->SetAsVariant(semOrcamento ? todos : QString());
    if (ExistParam(Params, QStringLiteral("P_NRORCAEVENTOINI")))
        Params->ParamByName(QStringLiteral("P_NRORCAEVENTOINI"))
            ->SetAsVariant(semOrcamento ? QString() : medDeIntervalo->Text());
    if (ExistParam(Params, QStringLiteral("P_NRORCAEVENTOFIN")))
        Params->ParamByName(QStringLiteral("P_NRORCAEVENTOFIN"))
            ->SetAsVariant(semOrcamento ? QString() : medAteIntervalo->Text());

    // ValidaCampos demands both dates, so this is false for a report started through runChecked.
    // With a single date filled, GetDate gives 0 for the empty one.
    const bool semData = EmptyString(depDeEvento->Text()) && EmptyString(depAteEvento->Text());
    if (ExistParam(Params, QStringLiteral("P_TDTEVENTO")))
        Params->ParamByName(QStringLiteral("P_TDTEVENTO"))->SetAsVariant(semData ? todos : QString());
    if (ExistParam(Params, QStringLiteral("P_DTINICIAL")))
        Params->ParamByName(QStringLiteral("P_DTINICIAL"))->SetAsDateTime(semData ? 0 : depDeEvento->GetDate());
    if (ExistParam(Params, QStringLiteral("P_DTFINAL")))
        Params->ParamByName(QStringLiteral("P_DTFINAL"))->SetAsDateTime(semData ? 0 : depAteEvento->GetDate());

    if (ExistParam(Params, QStringLiteral("P_TCLIENTE")))
        Params->ParamByName(QStringLiteral("P_TCLIENTE"))->SetAsString(rbtTCliente->Checked() ? todos : QString());
    // The whole selection travels as one text, in the form the selection dialog left it.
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
        // The position in the array gives the code, so the order must not change: chbPendente and
        // chbFechado checked give "13".
        for (int i = 0; i < 8; ++i) {
            if (situacoes[i]->Checked())
                situacao += QString::number(i + 1);
        }
        // No box checked is sent as all eight codes, the same as every box checked. ValidaCampos
        // refuses that state, so this matters only when the parameters are filled without it.
        Params->ParamByName(QStringLiteral("P_IDSITUORCEVE"))
            ->SetAsVariant(situacao.isEmpty() ? QStringLiteral("12345678") : situacao);
    }
}

// As the screen shows them, for the heading of an export: each group's caption and what it holds.
QStringList TfrmConsOrca::FiltersUsed() const
{
    const QString all = tr("All");
    // One empty end still counts as a range, and its side of the text stays blank.
    auto range = [&](const QString &from, const QString &to) {
        return EmptyString(from) && EmptyString(to) ? all : tr("%1 to %2").arg(from.trimmed(), to.trimmed());
    };
    auto list = [&](const vcl::TRadioButton *listed, const QStringList &names, const QString &keys) {
        if (!listed->Checked())
            return all;
        // Names are preferred; without them the keys are split and joined again with commas, and a
        // text that cannot be parsed is shown as it stands.
        if (!names.isEmpty())
            return names.join(QStringLiteral(", "));
        return vcl::ParseKeys(keys).value_or(QStringList { keys }).join(QStringLiteral(", "));
    };
    QStringList situacoes;
    for (const vcl::TCheckBox *box : { chbPendente, chbAprovado, chbFechado, chbProducao, chbMateriais, chbTotalmente,
             chbEncerrado, chbCancelado }) {
        if (box->Checked())
            situacoes << box->Caption();
    }
    // Code and name, as in "0001 - " followed by the name, or the code alone while no name is
    // shown.
    const QString filial = EmptyString(edtNmFilial->Text()) ? medCdFilial->Text().trimmed()
                                                             : medCdFilial->Text().trimmed() + QStringLiteral(" - ")
            + edtNmFilial->Text().trimmed();
    // An empty status group reads as "All", in line with the eight codes sent to the report in
    // that case.
    return {
        lblFilial->Caption() + QStringLiteral(": ") + filial,
        grbOrcamento->Caption() + QStringLiteral(": ") + range(medDeIntervalo->Text(), medAteIntervalo->Text()),
        grbDtEvento->Caption() + QStringLiteral(": ") + range(depDeEvento->Text(), depAteEvento->Text()),
        grbEvento->Caption() + QStringLiteral(": ") + list(rbtLTipoEven, NomesTipoEven, ListaTipoEven),
        grbCliente->Caption() + QStringLiteral(": ") + list(rbtLCliente, NomesCliente, ListaCliente),
        grbSituacao->Caption() + QStringLiteral(": ") + (situacoes.isEmpty() ? all : situacoes.join(QStringLiteral(", "))),
    };
}

void CriacConsOrca()
{
    vcl::Screen->SetCursor(vcl::crHourGlass);
    // The guard resets the cursor on every way out, also when creating the form throws. It sets
    // the default cursor, not the one in use before.
    const auto restoreCursor = qScopeGuard([] { vcl::Screen->SetCursor(vcl::crDefault); });
    // The flag decides, not the pointer: after FormClose the pointer may still refer to the old
    // screen.
    if (!ConsOrcaCriado) {
        vcl::Application->CreateForm(frmConsOrca);
        // Set only after the form exists, so a creation that throws leaves the flag false and the
        // next call tries again.
        ConsOrcaCriado = true;
    }
    // A minimised screen is restored: showing it alone would leave it an icon.
    if (frmConsOrca->WindowState() == vcl::TFormEnums::wsMinimized)
        frmConsOrca->SetWindowState(vcl::TFormEnums::wsNormal);
    frmConsOrca->Show();
}

void Cli_qbv27300_Initialization()
{
    ConsOrcaCriado = false;
}

void Cli_qbv27300_Finalization()
{
    // Keys and names are emptied together, since FiltersUsed prefers names and would print them
    // even with no keys left.
    ListaTipoEven.clear();
    ListaTipoEven.squeeze();
    ListaCliente.clear();
    ListaCliente.squeeze();
    NomesTipoEven.clear();
    NomesCliente.clear();
}

// C linkage keeps the exported name unmangled, so it can be looked up in the loaded library as
// plain "IniProc".
extern "C" void IniProc()
{
    vcl::runEntryPoint([] { CriacConsOrca(); });
}
