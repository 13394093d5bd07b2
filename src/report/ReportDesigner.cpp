#include "report/ReportDesigner.h"

namespace report {

TReportDesignerDialog::TReportDesignerDialog(QObject *owner)
    : vcl::TComponent(owner)
{
}

bool TReportDesignerDialog::PrepareQueryParams(vcl::TParams *params)
{
    bool proceed = true;
    if (BeforeGetQueryParams)
        BeforeGetQueryParams(this, params, proceed);
    return proceed;
}

bool ExistParam(const vcl::TParams *params, const QString &name)
{
    return params && params->FindParam(name);
}

TNetConnection::TNetConnection(QObject *owner)
    : vcl::TComponent(owner)
{
}

} // namespace report
