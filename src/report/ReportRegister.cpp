#include "report/ReportRegister.h"

#include "report/ReportDesigner.h"
#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"

namespace report {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    vcl::registerClasses();
    vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
    registry.addClass<TReportDesignerDialog>();
    registry.addEvent<TReportDesignerDialog>("BeforeGetQueryParams", &TReportDesignerDialog::BeforeGetQueryParams);
    registry.addClass<TNetConnection>();
}

} // namespace report
