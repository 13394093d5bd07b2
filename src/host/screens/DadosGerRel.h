#pragma once

#include "host/host_export.h"
#include "host/utils/Messages.h"
#include "host/widgets/FlatButtons.h"
#include "report/QueryRunner.h"
#include "report/ReportDesigner.h"
#include "vcl/widgets/ExtCtrls.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/Menus.h"
#include "vcl/widgets/StdCtrls.h"

namespace host {

// The in-house base report screen: a report picker, five report actions and the catalogues a
// report screen needs. A derived screen adds its filters inside grbDadosRel and takes over the
// creation, close and action steps, calling these base versions.
class HOST_EXPORT TfrmDadosGerRel : public vcl::TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/host/DadosGerRel.dfm")
public:
    explicit TfrmDadosGerRel(QWidget *parent = nullptr);

    // Where the report definitions live, one folder per report code; the host sets it at start.
    static QString ReportsDirectory();
    static void SetReportsDirectory(const QString &directory);

    Q_INVOKABLE void FormCreate(QObject *Sender);
    Q_INVOKABLE void FormClose(QObject *Sender, vcl::TCloseAction &Action);
    Q_INVOKABLE void sbtPreviewClick(QObject *Sender);
    Q_INVOKABLE void sbtPrintClick(QObject *Sender);
    Q_INVOKABLE void sbtSalvarComoClick(QObject *Sender);
    Q_INVOKABLE void sbtReportEditClick(QObject *Sender);
    Q_INVOKABLE void sbtConfigImprClick(QObject *Sender);

protected:
    void bindComponents() override;

    vcl::TLabel *lblCodTela = nullptr;
    vcl::TGroupBox *grbDadosRel = nullptr;
    vcl::TBevel *bvlSeparator = nullptr;
    vcl::TPanel *panRelat = nullptr;
    vcl::TComboBox *cbbReportNames = nullptr;
    vcl::TPanel *panMenu = nullptr;
    vcl::TLabel *lblCodRel = nullptr;
    TButtonFlat *sbtPreview = nullptr;
    TButtonFlat *sbtPrint = nullptr;
    TButtonFlat *sbtSalvarComo = nullptr;
    TButtonFlat *sbtReportEdit = nullptr;
    TButtonFlat *sbtConfigImpr = nullptr;
    TMessages *msgPadrao = nullptr;
    TMessages *msgMensagens = nullptr;
    vcl::TPopupMenu *ppmEditReport = nullptr;
    report::TReportDesignerDialog *rpddPadrao = nullptr;
    report::TNetConnection *netQRDesign = nullptr;

private:
    // The keys of the five actions, shown in their buttons' hints.
    void bindActionKeys();
    // The actions that come in a later version; until a report is picked there is nothing to run.
    void runAction(const QString &action);
    // Runs the picked report into a preview window, or onto a printer the user picks.
    void runReport(bool preview);
    void requireReport();
    QString settingsKey() const;

    std::unique_ptr<report::QueryRunner> m_runner;
};

} // namespace host
