#pragma once

#include "host/host_export.h"

namespace host {

// Registers every class of the host layer and its events with the stored-definition reader, after
// the platform's and the report layer's own. Once; later calls do nothing.
HOST_EXPORT void registerClasses();

} // namespace host
