#include "vcl/Register.h"

#include "vcl/kernel/Classes.h"

namespace vcl {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerGraphicsClasses();
    registerControlClasses();
    registerDbClasses();
    registerFormClasses();
}

} // namespace vcl
