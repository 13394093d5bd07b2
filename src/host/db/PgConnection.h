#pragma once

// libpq beside QtSql, private to the database layer. Everything else goes through QtSql; the
// lazily read lookups on PostgreSQL cannot: they need several server-side cursors open at once on
// one connection, each read a window at a time, and QtSql's driver reads a whole result before its
// first row and cannot bind the parameters of a DECLARE. So those cursors live on a libpq
// connection of their own, held in the typed handles below.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <libpq-fe.h>
#include <memory>

namespace host {

class TADOConnection;
class PostgresEngine;

namespace pg {

struct FinishConnection
{
    void operator()(PGconn *conn) const noexcept { PQfinish(conn); }
};
struct ClearResult
{
    void operator()(PGresult *result) const noexcept { PQclear(result); }
};
struct FreeCancel
{
    void operator()(PGcancel *cancel) const noexcept { PQfreeCancel(cancel); }
};
using Connection = std::unique_ptr<PGconn, FinishConnection>;
using Result = std::unique_ptr<PGresult, ClearResult>;
using Cancel = std::unique_ptr<PGcancel, FreeCancel>;

// Whether the server ended the session of QtSql's PostgreSQL connection `db` (a restart,
// pg_terminate_backend, an idle timeout). A closed or non-PostgreSQL connection counts as lost.
bool sessionLost(const QSqlDatabase &db);
// Whether QtSql's open PostgreSQL connection `db` was opened with a password.
bool usedPassword(const QSqlDatabase &db);

// How a column of a result is read: the types a text field shows as numbers or truth values, and
// text for everything else.
enum class ColumnKind { Integer, Real, Boolean, Text };
ColumnKind kindOf(Oid type);
// The value of a cell, in the type of its kind; null for SQL NULL.
QVariant value(const PGresult *result, int row, int column);

// A session on `info` (libpq's connection string) set up as QtSql's driver sets its own, so that
// values read as text read as they do there; none, with `error` set, when it cannot be opened.
Connection openSession(const QByteArray &info, QString &error);

// Runs `statement` on `conn` and returns its last result, whatever its status; none once `stop`
// is set (from any thread) before it ends: then the server is asked to cancel the statement, so
// that a read that is stopped never waits for the rows the statement was reading.
Result execStoppable(PGconn *conn, const QByteArray &statement, const std::atomic<bool> &stop);

} // namespace pg

// Server-side cursors for lazily read queries on PostgreSQL, on a reader connection of their own:
// its read-only transaction holds the open cursors and ends when the last one closes, and the
// transactions of the main connection neither see nor end it.
class PgCursorHost
{
public:
    PgCursorHost(TADOConnection *owner, const PostgresEngine &engine);
    ~PgCursorHost();
    PgCursorHost(const PgCursorHost &) = delete;
    PgCursorHost &operator=(const PgCursorHost &) = delete;

    struct Batch
    {
        QStringList columns;
        QList<QVariantList> rows;
    };
    // A cursor lives in one transaction of one reader session; `generation` tells which.
    struct Cursor
    {
        QString name;
        quint64 generation = 0;
    };
    // A cursor over `sql` and its first rows; a cursor whose rows all came is closed already
    // (its name is empty).
    struct Opened
    {
        Cursor cursor;
        Batch batch;
    };
    // Declares a cursor over `sql`, whose parameters are $1..$n with these values (a null
    // QByteArray is SQL NULL), and reads its first `first` rows, in one round trip to the server:
    // a one-row lookup waits for the server once. A reader session the server ended is made
    // again first. A statement that is not a query raises EQueryWrites.
    Opened open(const QString &sql, const QList<QByteArray> &values, int first);
    // Raises EDatabaseError when the cursor's session or transaction was lost, EQueryWrites when
    // the query tried to write.
    Batch fetch(const Cursor &cursor, int count);
    void close(const Cursor &cursor);
    void disconnect();
    // The connection string of the owner's server, its password among it: for a reader session
    // of another thread. Held in memory only, never logged or shown, and wiped (secrets::wipe)
    // once the session is open. Raises EDatabaseError when the main connection cannot be opened.
    QByteArray connectionInfo() const;

private:
    PGconn *connection();
    pg::Result exec(const QByteArray &statement);
    // The server's refusal, when there is one: its text, and whether it refused a write.
    struct Failure
    {
        QString text;
        bool writes = false;
        bool reading = false; // the statement ran; reading its rows failed
        bool lost = false; // the session could not carry the statements
    };
    // `commandAt`: where the query's first word stands in `statement` when it is a command, or -1.
    // `rows`: the result of `fetch`, run after the statement.
    bool tryOpen(const QByteArray &statement, qsizetype commandAt, const QList<QByteArray> &values,
        const QByteArray &fetch, pg::Result &rows, Failure &error);
    void endIfIdle();
    // Statements sent without waiting for their results (the end of a cursor read whole): their
    // results are read before the next statement, in its round trip.
    void sendAhead(const QList<QByteArray> &statements);
    void settle();
    TADOConnection *m_owner;
    const PostgresEngine &m_engine;
    pg::Connection m_conn;
    int m_open = 0;
    quint64 m_serial = 0;
    quint64 m_generation = 0;
    bool m_unsettled = false;
};

} // namespace host
