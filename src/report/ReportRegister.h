#pragma once

#include "report/report_export.h"

namespace report {

// Registers every class of the report layer and its events with the stored-definition reader, after
// the platform's own. Once; later calls do nothing.
REPORT_EXPORT void registerClasses();

} // namespace report
