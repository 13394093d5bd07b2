#pragma once

#include "vcl_export.h"

#include <functional>

namespace vcl {

// Runs the body of an exported entry point. Nothing may unwind into a C caller, so an exception
// is kept for the loader that called the entry point, which passes it on unchanged.
VCL_EXPORT void runEntryPoint(const std::function<void()> &body) noexcept;
// Rethrows what the last entry point kept, if anything, and forgets it.
VCL_EXPORT void rethrowEntryPointFailure();

} // namespace vcl
