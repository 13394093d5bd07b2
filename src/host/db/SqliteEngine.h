#pragma once

// What SQLite needs beyond QtSql, private to the database layer: the collation names sort by,
// registered on every connection, and statements prepared so that they can only read.

#include "host/host_export.h"

#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace host::sqlite {

// The collation the demo schema declares on its name columns: Portuguese order with accents and
// case folded (ICU, pt_BR, primary strength), then the exact bytes, so that only equal texts
// compare equal. PostgreSQL gets the same rules from an ICU collation of the same name.
inline constexpr const char *NameCollation = "PTBR";

// Registers on an open connection what every connection to our databases needs. A database
// whose columns name the collation cannot sort them on a connection without it.
HOST_EXPORT void setUpConnection(const QSqlDatabase &db);

enum class Prepared { Ok, Failed, Writes };

// Prepares `sql` on `query` as a statement that cannot change anything: while it is compiled an
// authorizer lets through only reading tables, calling functions and recursive queries (no
// write, no ATTACH, no PRAGMA, no transaction control), and the compiled statement must be one
// that SQLite itself counts as read-only (VACUUM reaches no authorizer check when compiled).
// Failed: the query's lastError() says why.
Prepared prepareReading(QSqlQuery &query, const QString &sql);

} // namespace host::sqlite
