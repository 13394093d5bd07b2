#include "host/HostRegister.h"

#include "host/screens/DadosGerRel.h"
#include "host/utils/Messages.h"
#include "host/widgets/DateEditPlus.h"
#include "host/widgets/FlatButtons.h"
#include "report/ReportDesigner.h"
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
    registerUtilityClasses();
    registerDatabaseClasses();
}

void registerUtilityClasses()
{
    vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
    registry.addClass<TMessages>();
    registry.addClass<TDateEditPlus>();
    registry.addClass<TButtonFlat>();
    registry.addClass<TBtnPesquisa>();
    registry.addEvent<TBtnPesquisa>("OnAfterPesq", &TBtnPesquisa::OnAfterPesq);
}

} // namespace host
