#pragma once

#include "vcl/streaming/Streaming.h"
#include "vcl/vcl_export.h"

#include <QString>
#include <memory>

namespace vcl {

// The stored definition at a resource path, read once: each further form of the class applies the
// same tree. A definition that a resource module registered later replaces is read afresh.
// Raises EReadError as loadDfm does.
std::shared_ptr<const DfmNode> definitionAt(const QString &path);

// A resource module (an .rcc file a customer puts beside a package) is registered under a root of
// its own; a file in it stands in for the compiled-in file of the same path.
// Returns that root, or an empty text when the file cannot be registered.
QString registerResourceModule(const QString &rccFile);
void unregisterResourceModule(const QString &rccFile, const QString &root);

// The path a resource is read from: the same file in a registered resource module when one holds
// it (the module registered last wins), else the path unchanged. Takes resource paths (":/...").
VCL_EXPORT QString resolveResource(const QString &path);

} // namespace vcl
