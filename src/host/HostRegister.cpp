#include "HostRegister.h"

#include "Classes.h"
#include "DadosGerRel.h"
#include "DateEditPlus.h"
#include "FlatButtons.h"
#include "Messages.h"
#include "ReportDesigner.h"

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
