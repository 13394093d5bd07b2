#pragma once

#include "vcl/kernel/SysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace host {

class TADOConnection;

// A statement refused because it would change the database (or what the connection may reach):
// what the screens and the reports run only reads, on every engine.
class EQueryWrites : public vcl::EDatabaseError
{
public:
    // The refusal of `what` failed, naming the connection's database.
    EQueryWrites(const TADOConnection &connection, const QString &what);
    // What the refusal says after the statement's failure.
    static QString reason();
};

// One running statement whose rows are read a window at a time: the one path rows come through
// for each engine, for the screens' queries and for the reports alike.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    // Appends up to `count` rows; returns false once the statement has no more.
    virtual bool fetch(int count, QList<QVariantList> &rows) = 0;
};

// Runs a statement already written with the engine's placeholders (`?` for SQLite, `$n` for
// PostgreSQL) with its values bound in order. Raises EDatabaseError with the database's message,
// EQueryWrites for a statement that is not a read.
std::unique_ptr<RowSource> openRows(TADOConnection *connection, const QString &statement, const QVariantList &values);

} // namespace host
