#include "HostRegister.h"

#include "Classes.h"

namespace host {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    vcl::registerClasses();
    registerUtilityClasses();
    registerDatabaseClasses();
}

} // namespace host
