#pragma once

#include "report/QueryRunner.h"
#include "vcl/kernel/SysUtils.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Rows given in the test, as a report's query would hand them; with `failAt`, reading that row
// fails as a connection lost mid-run does.
class ListCursor : public report::RowCursor
{
public:
    ListCursor(QStringList columns, QList<QVariantList> rows, int failAt = -1)
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
        , m_failAt(failAt)
    {
    }
    QStringList columns() const override { return m_columns; }
    bool next() override
    {
        if (++m_row == m_failAt)
            throw vcl::EDatabaseError(QStringLiteral("server closed the connection unexpectedly"));
        return m_row < m_rows.size();
    }
    QVariant value(int column) const override { return m_rows[m_row].value(column); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_failAt;
    qsizetype m_row = -1;
};
