#pragma once
// A platform header that reaches up into the host layer: the layer check must refuse it.
#include "host/utils/Utils.h"
