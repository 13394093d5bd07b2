#pragma once

#include "host/host_export.h"
#include "report/QueryRunner.h"

#include <QPointer>

namespace host {

class TADOConnection;

// Runs the report queries on a connection of the data module, through the same row sources as
// the screens' queries: QtSql's forward-only query for SQLite, a libpq cursor for PostgreSQL.
class HOST_EXPORT ReportQueryRunner : public report::QueryRunner
{
public:
    // No connection: the shared data module's, looked up at each run.
    explicit ReportQueryRunner(TADOConnection *connection = nullptr);

    QString engineName() const override;
    vcl::SqlDialect dialect() const override;
    QString placeholder(int n) const override;
    QString listSubselect(int n) const override;
    std::unique_ptr<report::RowCursor> open(const QString &statement, const QVariantList &values) override;

private:
    TADOConnection *connection() const;

    QPointer<TADOConnection> m_connection;
};

} // namespace host
