#include "HostRegister.h"

#include "Classes.h"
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

} // namespace host
