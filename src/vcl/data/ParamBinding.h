#pragma once

#include "vcl/data/Db.h"
#include "vcl/vcl_export.h"

#include <QVariant>

namespace vcl {

// A value that its parameter's declared type cannot take. The message names the parameter;
// Reason() alone says what is wrong with the value, for a caller that names the parameter as its
// user knows it.
class VCL_EXPORT EParamValueError : public EDatabaseError
{
public:
    EParamValueError(const QString &paramName, const QString &reason);
    const QString &ParamName() const { return m_paramName; }
    const QString &Reason() const { return m_reason; }

private:
    QString m_paramName;
    QString m_reason;
};

// The value a parameter is bound with, in the type its declared data type asks for: dates as the
// text both engines read, an empty text under a number or date type as null. A value that does not
// convert raises EParamValueError. Queries and reports bind through it alone.
VCL_EXPORT QVariant BindValue(const TParam &param);

// Refuses a text holding a NUL character, which no engine may be given; EDatabaseError names `name`.
VCL_EXPORT void RefuseNul(const QString &name, const QVariant &value);

} // namespace vcl
