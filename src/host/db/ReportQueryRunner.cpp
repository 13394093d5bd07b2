#include "host/db/ReportQueryRunner.h"

#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/db/DbEngine.h"
#include "host/db/RowSource.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>

namespace host {

namespace {

// A write refused in a report's query is told in the report's words.
template <class F> auto refusingWrites(F read)
{
    try {
        return read();
    } catch (const EQueryWrites &) {
        throw vcl::EDatabaseError(
            QCoreApplication::translate("host::ReportQueryRunner", "The report's query may only read data."));
    }
}

// The rows of a report, read in windows from the engine's row source.
class SourceCursor : public report::RowCursor
{
public:
    // The first window is read at once: PostgreSQL names the columns with the first rows, and the
    // layout asks for them before the first row.
    SourceCursor(TADOConnection *connection, std::unique_ptr<RowSource> source)
        : m_source(std::move(source))
    {
        m_more = refusingWrites([this] { return m_source->fetch(Window, m_rows); });
        m_columns = m_source->columns();
        // A preview may go on reading after the screen that opened it has closed, up to the
        // program's end: the statement goes before its connection does, and reading stops there.
        m_closeWatch = QObject::connect(connection, &TADOConnection::aboutToClose, connection, [this] {
            m_source.reset();
            m_closed = true;
        });
    }
    ~SourceCursor() override { QObject::disconnect(m_closeWatch); }

    QStringList columns() const override { return m_columns; }

    bool next() override
    {
        if (++m_at < m_rows.size())
            return true;
        m_rows.clear();
        m_at = 0;
        if (m_closed)
            throw vcl::EDatabaseError(QCoreApplication::translate(
                "host::ReportQueryRunner", "The database was closed while the report was read."));
        while (m_more && m_source && m_rows.isEmpty())
            m_more = refusingWrites([this] { return m_source->fetch(Window, m_rows); });
        if (m_rows.isEmpty()) {
            m_source.reset();
            return false;
        }
        return true;
    }

    QVariant value(int column) const override
    {
        if (m_at >= m_rows.size())
            return {};
        const QVariantList &row = m_rows.at(m_at);
        return column >= 0 && column < row.size() ? row.at(column) : QVariant();
    }

private:
    static constexpr int Window = 512;
    std::unique_ptr<RowSource> m_source;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_at = -1;
    bool m_more = true;
    bool m_closed = false;
    QMetaObject::Connection m_closeWatch;
};

} // namespace

ReportQueryRunner::ReportQueryRunner(TADOConnection *connection)
    : m_connection(connection)
{
}

TADOConnection *ReportQueryRunner::connection() const
{
    if (m_connection)
        return m_connection;
    if (dtmDBGeral && dtmDBGeral->adcGeral)
        return dtmDBGeral->adcGeral;
    throw vcl::EDatabaseError(QCoreApplication::translate(
        "host::ReportQueryRunner", "No database is connected: open a database and run the report again."));
}

QString ReportQueryRunner::engineName() const
{
    return connection()->Engine().name();
}

vcl::SqlDialect ReportQueryRunner::dialect() const
{
    // The text is read for its parameters before a database is needed: without one, as any text.
    TADOConnection *c = m_connection ? m_connection.data() : (dtmDBGeral ? dtmDBGeral->adcGeral : nullptr);
    return c ? c->Dialect() : vcl::SqlDialect {};
}

QString ReportQueryRunner::placeholder(int n) const
{
    return connection()->Engine().placeholder(n);
}

QString ReportQueryRunner::listSubselect(int n) const
{
    return connection()->Engine().listSubselect(n);
}

std::unique_ptr<report::RowCursor> ReportQueryRunner::open(const QString &statement, const QVariantList &values)
{
    TADOConnection *c = connection();
    return std::make_unique<SourceCursor>(c, refusingWrites([&] { return openRows(c, statement, values); }));
}

} // namespace host
