#pragma once

// SQLite: the engine object, and what SQLite needs beyond QtSql, private to the database layer:
// the collation names sort by, registered on every connection, and statements prepared so that
// they can only read.

#include "host/db/DbEngine.h"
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

namespace host {

// SQLite through QtSql: a file (or memory), read on a forward-only query, that only reads.
class SqliteEngine : public DbEngine
{
public:
    // SQLite quotes names in brackets and backticks too, ends a comment at its first */, and has
    // neither escape strings nor dollar quotes.
    static constexpr vcl::SqlDialect Dialect { .nestedComments = false,
        .escapeStrings = false,
        .dollarQuotes = false,
        .bracketNames = true,
        .backtickNames = true };

    QString name() const override { return QStringLiteral("sqlite"); }
    QString driver() const override { return QStringLiteral("QSQLITE"); }
    QString driverPackage() const override { return QStringLiteral("libqt6sql6-sqlite"); }
    vcl::SqlDialect dialect() const override { return Dialect; }
    QString placeholder(int n) const override;
    QString listSubselect(int n) const override;

    void open(TADOConnection &connection, const QString &failed, bool lost) override;
    QString ready(QSqlDatabase &db) override;
    QString errorDetail(const QSqlError &error) const override;
    std::unique_ptr<RowSource> rows(
        TADOConnection &connection, const QString &statement, const QVariantList &values, KeptStatement *kept) override;
    std::unique_ptr<ApartReader> apartReader(TADOConnection &connection) override;
};

} // namespace host
