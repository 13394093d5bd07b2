#pragma once

#include "vcl/vcl_export.h"

namespace vcl {

// Registers every class of the platform and its events with the stored-definition reader, with the
// names of the constants a definition may use. Once; later calls do nothing.
VCL_EXPORT void registerClasses();

// The names of a type's constants, kept beside the type; registerClasses() calls them.
void registerGraphicsIdents(); // TColor, TFontCharset, and the stand-ins for absent fonts
void registerCursorIdents(); // TCursor

} // namespace vcl
