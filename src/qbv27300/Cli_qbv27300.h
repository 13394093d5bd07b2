#pragma once

#include "host/db/ADOIBQuery.h"
#include "host/screens/DadosGerRel.h"
#include "host/widgets/DateEditPlus.h"
#include "qbv27300/qbv27300_export.h"
#include "vcl/widgets/Mask.h"

// The quote inquiry screen: the filters of the quote reports over the base report screen.
class QBV27300_EXPORT TfrmConsOrca : public host::TfrmDadosGerRel
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/qbv27300/Cli_qbv27300.dfm")
public:
    explicit TfrmConsOrca(QWidget *parent = nullptr);
    ~TfrmConsOrca() override;

    Q_INVOKABLE void FormCreate(QObject *Sender);
    Q_INVOKABLE void FormClose(QObject *Sender, vcl::TCloseAction &Action);
    Q_INVOKABLE void rpddPadraoBeforeGetQueryParams(QObject *Sender, vcl::TParams *Params, bool &Continue);

    // The checks run before every report action; a failure ends the user action.
    void Vd_CdFilial(bool Obriga);
    void ValidaCampos();

    Q_INVOKABLE void medCdFilialExit(QObject *Sender);
    Q_INVOKABLE void medCdFilialChange(QObject *Sender);
    Q_INVOKABLE void depDeEventoExit(QObject *Sender);
    Q_INVOKABLE void depAteEventoExit(QObject *Sender);
    Q_INVOKABLE void medDeIntervaloExit(QObject *Sender);
    Q_INVOKABLE void btnFilialAfterPesq(QObject *Sender);

    Q_INVOKABLE void rbtTTipoEvenClick(QObject *Sender);
    Q_INVOKABLE void rbtTClienteClick(QObject *Sender);
    Q_INVOKABLE void rbtLClienteClick(QObject *Sender);
    Q_INVOKABLE void rbtLTipoEvenKeyDown(QObject *Sender, quint16 &Key, vcl::TShiftState Shift);
    Q_INVOKABLE void rbtLClienteKeyDown(QObject *Sender, quint16 &Key, vcl::TShiftState Shift);
    Q_INVOKABLE void sbtTipoEvenClick(QObject *Sender);
    Q_INVOKABLE void sbtClienteClick(QObject *Sender);

    // The five report actions: the base ones, after the checks.
    Q_INVOKABLE void sbtPreviewClick(QObject *Sender);
    Q_INVOKABLE void sbtPrintClick(QObject *Sender);
    Q_INVOKABLE void sbtSalvarComoClick(QObject *Sender);
    Q_INVOKABLE void sbtReportEditClick(QObject *Sender);
    Q_INVOKABLE void sbtConfigImprClick(QObject *Sender);

protected:
    void bindComponents() override;
    QStringList FiltersUsed() const override;

private:
    void runChecked(QObject *Sender, void (host::TfrmDadosGerRel::*action)(QObject *));
    // One selection lookup: the rows of `query` offered in the selection dialog, the picks left in
    // `selection`. No rows: the message of `emptyKey` and the focus on `listButton`.
    // The names of the rows picked go to `names` (the text of `nameField`), for the hint.
    void selecionaLista(host::TADOIBQuery *query, vcl::TDataSource *source, const QString &keyField,
        const QString &titleKey, const QString &emptyKey, vcl::TRadioButton *listButton, QString &selection,
        const QString &nameField, QStringList &names);
    void mostraListas();

    vcl::TLabel *lblFilial = nullptr;
    vcl::TMaskEdit *medCdFilial = nullptr;
    host::TBtnPesquisa *btnFilial = nullptr;
    vcl::TEdit *edtNmFilial = nullptr;
    vcl::TGroupBox *grbOrcamento = nullptr;
    vcl::TMaskEdit *medDeIntervalo = nullptr;
    vcl::TMaskEdit *medAteIntervalo = nullptr;
    vcl::TGroupBox *grbDtEvento = nullptr;
    host::TDateEditPlus *depDeEvento = nullptr;
    host::TDateEditPlus *depAteEvento = nullptr;
    vcl::TGroupBox *grbEvento = nullptr;
    vcl::TRadioButton *rbtTTipoEven = nullptr;
    vcl::TRadioButton *rbtLTipoEven = nullptr;
    host::TButtonFlat *sbtTipoEven = nullptr;
    vcl::TGroupBox *grbCliente = nullptr;
    vcl::TRadioButton *rbtTCliente = nullptr;
    vcl::TRadioButton *rbtLCliente = nullptr;
    host::TButtonFlat *sbtCliente = nullptr;
    vcl::TLabel *lblQtTipoEven = nullptr;
    vcl::TLabel *lblQtCliente = nullptr;
    vcl::TGroupBox *grbSituacao = nullptr;
    vcl::TCheckBox *chbPendente = nullptr;
    vcl::TCheckBox *chbAprovado = nullptr;
    vcl::TCheckBox *chbFechado = nullptr;
    vcl::TCheckBox *chbProducao = nullptr;
    vcl::TCheckBox *chbMateriais = nullptr;
    vcl::TCheckBox *chbTotalmente = nullptr;
    vcl::TCheckBox *chbEncerrado = nullptr;
    vcl::TCheckBox *chbCancelado = nullptr;
    host::TADOIBQuery *qryVdFilial = nullptr;
    vcl::TField *qryVdFilialNMFILIAL = nullptr;
    host::TADOIBQuery *qryFilial = nullptr;
    vcl::TField *qryFilialCDFILIAL = nullptr;
    vcl::TField *qryFilialNMFILIAL = nullptr;
    host::TADOIBQuery *qryTipoEvento = nullptr;
    vcl::TDataSource *dtsTipoEvento_ = nullptr;
    host::TADOIBQuery *qryCliente = nullptr;
    vcl::TDataSource *dtsCliente_ = nullptr;
};

// Module-level state: it outlives a screen instance, from the package's load to its unload.
// frmConsOrca is cleared when its screen goes, however it goes (closed, deleted by the host, the
// application ending), so that it never points at a screen that is no more.
QBV27300_EXPORT extern TfrmConsOrca *frmConsOrca;
QBV27300_EXPORT extern bool ConsOrcaCriado;
QBV27300_EXPORT extern QString ListaTipoEven;
QBV27300_EXPORT extern QString ListaCliente;

// Creates the screen unless one exists, and shows it.
QBV27300_EXPORT void CriacConsOrca();

// The unit's initialization and finalization, run by the package's load and unload entry points.
QBV27300_EXPORT void Cli_qbv27300_Initialization();
QBV27300_EXPORT void Cli_qbv27300_Finalization();

extern "C" QBV27300_EXPORT void IniProc();
