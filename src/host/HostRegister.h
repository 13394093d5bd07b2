#pragma once

#include "host/host_export.h"

// The host layer registers its classes with the stored-definition reader once, after the
// platform's own (vcl::registerClasses()).
namespace host {
HOST_EXPORT void registerClasses();
void registerDatabaseClasses();
void registerUtilityClasses();
} // namespace host
