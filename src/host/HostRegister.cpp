#include "host/HostRegister.h"

#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/utils/Messages.h"
#include "host/widgets/DateEditPlus.h"
#include "host/widgets/FlatButtons.h"
#include "report/ReportRegister.h"
#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"

namespace host {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    vcl::registerClasses();
    report::registerClasses();
    vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();

    registry.addClass<TMessages>();
    registry.addClass<TDateEditPlus>();
    registry.addClass<TButtonFlat>();
    registry.addClass<TBtnPesquisa>();
    registry.addEvent<TBtnPesquisa>("OnAfterPesq", &TBtnPesquisa::OnAfterPesq);

    registry.addClass<TADOConnection>();
    registry.addClass<TIBDatabase>();
    registry.addClass<TIBTransaction>();
    registry.addClass<TADOIBQuery>();
    registry.addClass<TADOIBStringField>();
}

} // namespace host
