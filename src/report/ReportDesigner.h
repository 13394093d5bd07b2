#pragma once

#include "report/report_export.h"
#include "vcl/data/Db.h"
#include "vcl/kernel/Classes.h"

#include <memory>

namespace report {

class QueryRunner;
class RowCursor;
class TReportDefinition;

// Raised with a report query's parameters before the query runs; `Continue` belongs to the
// dialog and goes back as the handler leaves it.
using TBeforeGetQueryParamsEvent = std::function<void(QObject *Sender, vcl::TParams *Params, bool &Continue)>;

// The report designer dialog of a report screen: it loads, runs, previews, prints and edits the
// report definitions of one report code.
class REPORT_EXPORT TReportDesignerDialog : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString ReportCode READ ReportCode WRITE SetReportCode)
    Q_PROPERTY(QString ReportDirectory READ ReportDirectory WRITE SetReportDirectory)
public:
    explicit TReportDesignerDialog(QObject *owner = nullptr);

    QString ReportCode() const { return m_reportCode; }
    void SetReportCode(const QString &code) { m_reportCode = code; }
    QString ReportDirectory() const { return m_reportDirectory; }
    void SetReportDirectory(const QString &directory) { m_reportDirectory = directory; }

    // Lends `params` to the handler of BeforeGetQueryParams. Errors of the handler pass on to the
    // caller, which is preparing the query. Returns the handler's Continue.
    bool PrepareQueryParams(vcl::TParams *params);

    // The runner the report queries go through; the application installs it, it is not owned.
    QueryRunner *Runner() const { return m_runner; }
    void SetRunner(QueryRunner *runner) { m_runner = runner; }

    // The titles in the report directory, sorted, and one of them read (EReadError on failure).
    QStringList ReportTitles() const;
    std::unique_ptr<TReportDefinition> LoadReport(const QString &title) const;

    // Prepares and runs the report's query: its parameters with their declared types, then
    // BeforeGetQueryParams. Parameters the handler left unset are asked for in one prompt when
    // it left Continue true, and are an error naming them when it set it false; a cancelled
    // prompt aborts; with `mayAsk` false (a run nobody asked for) they are an error all the same.
    // EDatabaseError carries the database's message when the query fails.
    std::unique_ptr<RowCursor> OpenQuery(const TReportDefinition &definition, bool mayAsk = true);

    TBeforeGetQueryParamsEvent BeforeGetQueryParams;

private:
    QString m_reportCode;
    QString m_reportDirectory;
    QueryRunner *m_runner = nullptr;
};

// Whether the list declares a parameter of that name; after true, ParamByName finds it.
REPORT_EXPORT bool ExistParam(const vcl::TParams *params, const QString &name);

// Settings of the connection to a shared report designer service; the screen keeps them.
class REPORT_EXPORT TNetConnection : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Host MEMBER m_host)
    Q_PROPERTY(int Port MEMBER m_port)
    Q_PROPERTY(bool Active MEMBER m_active)
public:
    explicit TNetConnection(QObject *owner = nullptr);

private:
    QString m_host;
    int m_port = 0;
    bool m_active = false;
};

} // namespace report
