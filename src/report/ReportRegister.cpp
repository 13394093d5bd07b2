/*
 * Fills the class registry that stored definitions are read against: the platform's classes go in
 * first, then the report layer's, with one event added by name to the dialog class.
 */
#include "report/ReportRegister.h"

#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"

namespace report {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call returns at once.
    done = true;
    vcl::registerClasses();
    vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
    registry.addClass<TReportDesignerDialog>();
    registry.addEvent<TReportDesignerDialog>("BeforeGetQueryParams", &TReportDesignerDialog::BeforeGetQueryParams);
    registry.addClass<TNetConnection>();
    registry.addClass<TReportDefinition>();
    registry.addClass<TReportQuery>();
    registry.addClass<TReportBand>();
    registry.addClass<TReportText>();
    registry.addClass<TReportField>();
    registry.addClass<TReportTotal>();
    registry.addClass<TReportSystem>();
    registry.addClass<TReportShape>();
}

} // namespace report
