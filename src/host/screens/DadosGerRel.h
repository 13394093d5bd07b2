#pragma once

#include "host/host_export.h"
#include "host/utils/Messages.h"
#include "host/widgets/FlatButtons.h"
#include "report/PrintSetup.h"
#include "report/QueryRunner.h"
#include "report/ReportDesigner.h"
#include "vcl/widgets/ExtCtrls.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/Menus.h"
#include "vcl/widgets/StdCtrls.h"

#include <QHash>
#include <QPointer>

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

    // The control a report parameter takes its value from. A value that the report's query cannot
    // take is refused in the user's words, naming the control as the screen shows it (`caption`,
    // by default its label), with the focus on it.
    void SetParamControl(const QString &paramName, vcl::TControl *control, const QString &caption = QString());

    Q_INVOKABLE void FormCreate(QObject *Sender);
    Q_INVOKABLE void FormClose(QObject *Sender, vcl::TCloseAction &Action);
    Q_INVOKABLE void sbtPreviewClick(QObject *Sender);
    Q_INVOKABLE void sbtPrintClick(QObject *Sender);
    Q_INVOKABLE void sbtSalvarComoClick(QObject *Sender);
    Q_INVOKABLE void sbtReportEditClick(QObject *Sender);
    Q_INVOKABLE void sbtConfigImprClick(QObject *Sender);
    Q_INVOKABLE void mniRenomearClick(QObject *Sender);
    Q_INVOKABLE void mniExcluirClick(QObject *Sender);
    Q_INVOKABLE void mniRestaurarClick(QObject *Sender);

protected:
    void bindComponents() override;
    // The filters a report runs with, a line each as "caption: value", for the heading of its
    // exports; none by default.
    virtual QStringList FiltersUsed() const { return {}; }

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
    // Refuses the first value of a parameter with a control that the query's declared type cannot
    // take: the focus on the control, then the message.
    void refuseUntakenValues(const vcl::TParams *params);
    // Runs the picked report into a preview window, or onto a printer the user picks.
    void runReport(bool preview);
    // Lets the user choose the printer and page of the picked report, kept for its next runs.
    void setUpPrinter();
    QString pickedTitle() const;
    // The printer setup kept for the report `title`; one that does not read is told and ignored.
    report::PrintSetup keptSetup(const QString &title) const;
    void requireReport();
    // Lists a title written just now, in its sorted place, and picks it.
    void showReport(const QString &title);
    // Asks for a title, `current` offered; the file title made of it, or empty when the user
    // cancelled or said no to replacing the report of that title.
    QString askTitle(const QString &current, QString &typed);
    // The picked report read again under the title the user typed, for a copy or a new name.
    std::unique_ptr<report::TReportDefinition> retitled(const QString &current, const QString &typed);
    // The folder deleted reports wait in, to be restored.
    QString trashFolder() const;
    QString settingsKey() const;

    struct ParamControl
    {
        QPointer<QWidget> control;
        QString caption;
    };
    // By the parameter's name in upper case.
    QHash<QString, ParamControl> m_paramControls;
    std::unique_ptr<report::QueryRunner> m_runner;
};

} // namespace host
