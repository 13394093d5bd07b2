#pragma once

#include "vcl/data/Db.h"
#include "vcl/vcl_export.h"

#include <QVariant>
#include <functional>
#include <optional>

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

// How an engine writes what a bound statement holds: its reading of the text, its placeholders
// and the subselect a list of keys becomes.
class VCL_EXPORT SqlSyntax
{
public:
    virtual ~SqlSyntax() = default;
    virtual SqlDialect dialect() const { return {}; }
    // The placeholder of the n-th bound value (from 1): `?` or `$n`.
    virtual QString placeholder(int n) const = 0;
    // A subselect that yields, one row each, the texts of a JSON array bound as the n-th value:
    // it replaces a list parameter inside `IN (...)`.
    virtual QString listSubselect(int n) const = 0;
};

// A statement ready to run: the text with the engine's placeholders, and its values in order.
struct BoundStatement
{
    QString statement;
    QVariantList values;
};

struct BindOptions
{
    // Parameters that hold a selection text (`'001','017'`) and stand alone inside IN (...):
    // each becomes one JSON array of its keys under the engine's subselect.
    QStringList lists;
    // The query the messages name; none: they name only the parameter.
    QString owner;
    // The value of a parameter no one set, when there is one (the field of a master row).
    std::function<std::optional<QVariant>(const QString &name)> unset;
};

// The one binding of a query's text and parameters, for the screens' queries and the reports:
// each `:NAME` becomes a placeholder and its value (BindValue) goes beside it, never into the
// text. Raises EDatabaseError for an undeclared or unset parameter, a value its type refuses, a
// list that does not stand alone inside IN (...) or a selection text of another form.
VCL_EXPORT BoundStatement BindStatement(
    const QString &sql, const TParams &params, const SqlSyntax &syntax, const BindOptions &options = {});

// The keys of a selection text, `'001','017'` (a quote inside a key doubled; blanks between
// items ignored). An empty text is no keys; a text of any other form raises EDatabaseError.
VCL_EXPORT QStringList ParseSelection(const QString &text, const QString &paramName);

} // namespace vcl
