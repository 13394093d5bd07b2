#pragma once

#include "report/report_export.h"
#include "vcl/data/Db.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace report {

class TReportQuery;

// The rows of a report query, read once from first to last.
class REPORT_EXPORT RowCursor
{
public:
    virtual ~RowCursor() = default;
    virtual QStringList columns() const = 0;
    // Moves to the next row; false after the last. A failure raises EDatabaseError.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

// Runs report queries on one database. The report layer knows no database of its own: the
// application installs a runner over its connection.
class REPORT_EXPORT QueryRunner
{
public:
    virtual ~QueryRunner() = default;
    virtual QString engineName() const = 0;
    // The placeholder of the n-th bound value (from 1): `?` or `$n`.
    virtual QString placeholder(int n) const = 0;
    // A subselect that yields, one row each, the texts of a JSON array bound as the n-th value:
    // it replaces a list parameter inside `IN (...)`.
    virtual QString listSubselect(int n) const = 0;
    // Runs a statement with its values bound in order; EDatabaseError carries the database's
    // message when it fails.
    virtual std::unique_ptr<RowCursor> open(const QString &statement, const QVariantList &values) = 0;
};

// The keys of a selection text, `'001','017'` (a quote inside a key doubled; blanks between
// items ignored). An empty text is no keys; a text of any other form raises EDatabaseError.
REPORT_EXPORT QStringList parseSelection(const QString &text, const QString &paramName);

// A query ready to run: the statement with the runner's placeholders and its values.
struct BoundStatement
{
    QString statement;
    QVariantList values;
};

// Places the parameters of the query's SQL as the runner wants them; a list parameter becomes
// one JSON array of its keys under the runner's subselect. No value becomes SQL text. Raises
// EDatabaseError for an undeclared or unset parameter, or a list parameter that does not stand
// alone inside IN (...).
REPORT_EXPORT BoundStatement bindStatement(
    const QString &sql, const vcl::TParams &params, const QStringList &listParams, const QueryRunner &runner);

} // namespace report
