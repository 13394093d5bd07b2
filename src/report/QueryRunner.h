#pragma once

#include "report/report_export.h"
#include "vcl/data/ParamBinding.h"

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
// application installs a runner over its connection, which writes statements as its engine does.
class REPORT_EXPORT QueryRunner : public vcl::SqlSyntax
{
public:
    virtual QString engineName() const = 0;
    // Runs a statement with its values bound in order; EDatabaseError carries the database's
    // message when it fails.
    virtual std::unique_ptr<RowCursor> open(const QString &statement, const QVariantList &values) = 0;
};

} // namespace report
