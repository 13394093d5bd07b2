#pragma once
// A host header that includes the platform, as it may.
#include "vcl/kernel/SysUtils.h"
