#pragma once

#include "vcl/data/Db.h"
#include "vcl/vcl_export.h"

#include <QVariant>

namespace vcl {

// The value a parameter is bound with, in the type its declared data type asks for: dates as the
// text both engines read, an empty text under a number or date type as null. A value that does not
// convert raises EDatabaseError naming the parameter. Queries and reports bind through it alone.
VCL_EXPORT QVariant BindValue(const TParam &param);

// Refuses a text holding a NUL character, which no engine may be given; EDatabaseError names `name`.
VCL_EXPORT void RefuseNul(const QString &name, const QVariant &value);

} // namespace vcl
