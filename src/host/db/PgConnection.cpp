#include "host/db/PgConnection.h"

#include "host/db/DBGeral.h"
#include "host/db/PostgresEngine.h"
#include "host/db/RowSource.h"
#include "host/db/Secrets.h"

#include <QSqlDriver>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace host {

namespace {

// A server that ends a session says so and closes the socket. Reading what waits there, without
// waiting, tells a lost session from a live one before a statement fails on it.
bool lost(PGconn *conn)
{
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return true;
    const int fd = PQsocket(conn);
    if (fd < 0)
        return true;
    for (int i = 0; i < 8; ++i) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 0) <= 0)
            return false;
        if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK)
            return true;
    }
    return false;
}

QString message(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// QtSql's way to reach its driver's connection: the handle, told apart by its type's name. Only
// questions about the session use it; nothing is run on that connection from here.
PGconn *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

} // namespace

pg::ColumnKind pg::kindOf(Oid type)
{
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
        return ColumnKind::Integer;
    case 700: // float4
    case 701: // float8
        return ColumnKind::Real;
    case 16: // bool
        return ColumnKind::Boolean;
    default:
        return ColumnKind::Text;
    }
}

QVariant pg::value(const PGresult *result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char *text = PQgetvalue(result, row, column);
    switch (kindOf(PQftype(result, column))) {
    case ColumnKind::Integer:
        return QVariant(qlonglong(QByteArray(text).toLongLong()));
    case ColumnKind::Real:
        return QVariant(QByteArray(text).toDouble());
    case ColumnKind::Boolean:
        return QVariant(text[0] == 't');
    case ColumnKind::Text:
        break;
    }
    return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
}

bool pg::sessionLost(const QSqlDatabase &db)
{
    PGconn *conn = handleOf(db);
    return !conn || lost(conn);
}

bool pg::usedPassword(const QSqlDatabase &db)
{
    PGconn *conn = handleOf(db);
    return conn && PQconnectionUsedPassword(conn);
}

PgCursorHost::PgCursorHost(TADOConnection *owner, const PostgresEngine &engine)
    : m_owner(owner)
    , m_engine(engine)
{
}

PgCursorHost::~PgCursorHost()
{
    disconnect();
}

pg::Connection pg::openSession(const QByteArray &info, QString &error)
{
    pg::Connection conn(PQconnectdb(info.constData()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        error = conn ? message(conn.get()) : QString();
        return {};
    }
    const pg::Result setup(PQexec(conn.get(), "SET DATESTYLE TO 'ISO'; SET bytea_output TO escape"));
    if (PQresultStatus(setup.get()) != PGRES_COMMAND_OK) {
        error = message(conn.get());
        return {};
    }
    // The lookups are small interactive reads: compiling their plans (JIT) costs more than it
    // saves. A server without JIT has nothing to turn off.
    pg::Result(PQexec(conn.get(), "SET jit = off"));
    return conn;
}

pg::Result pg::execStoppable(PGconn *conn, const QByteArray &statement, const std::atomic<bool> &stop)
{
    if (stop || !PQsendQuery(conn, statement.constData()))
        return {};
    // The stop is looked at between short waits for the server. A cancel that reached the server
    // before the statement did is lost: it is sent again while the server says nothing.
    constexpr int Glance = 20;
    constexpr int Patience = 200;
    const pg::Cancel cancel(PQgetCancel(conn));
    bool cancelled = false;
    while (PQisBusy(conn)) {
        pollfd p { PQsocket(conn), POLLIN, 0 };
        const int ready = ::poll(&p, 1, cancelled ? Patience : Glance);
        if (ready < 0 && errno != EINTR)
            return {};
        if (ready > 0 && !PQconsumeInput(conn))
            return {};
        if (stop && cancel && (!cancelled || ready == 0)) {
            char error[256];
            PQcancel(cancel.get(), error, sizeof error);
            cancelled = true;
        }
    }
    pg::Result last;
    while (PGresult *next = PQgetResult(conn))
        last.reset(next);
    return stop ? pg::Result() : std::move(last);
}

QByteArray PgCursorHost::connectionInfo() const
{
    // The main connection first: its errors say best why the server cannot be reached.
    m_owner->Database();
    return m_engine.connectionInfo(m_owner->Url());
}

PGconn *PgCursorHost::connection()
{
    if (m_conn) {
        settle();
        if (m_conn)
            return m_conn.get();
    }
    QString error;
    QByteArray info = connectionInfo();
    pg::Connection conn = pg::openSession(info, error);
    secrets::wipe(info);
    if (!conn)
        m_owner->RaiseError(TADOConnection::tr("The reading connection could not be opened"), error);
    m_conn = std::move(conn);
    m_open = 0;
    ++m_generation;
    return m_conn.get();
}

// The result of a statement that succeeded, or none.
pg::Result PgCursorHost::exec(const QByteArray &statement)
{
    pg::Result result(PQexec(connection(), statement.constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    return {};
}

namespace {

// The server refused a write: a read-only transaction's refusal (25006), or a cursor over a
// data-modifying WITH or a row lock (0A000).
bool refusesWrite(const PGresult *result)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state && (qstrcmp(state, "25006") == 0 || qstrcmp(state, "0A000") == 0);
}

} // namespace

namespace {

PgCursorHost::Batch batchOf(const PGresult *result)
{
    PgCursorHost::Batch batch;
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    for (int c = 0; c < columns; ++c)
        batch.columns << QString::fromUtf8(PQfname(result, c));
    batch.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << pg::value(result, r, c);
        batch.rows << std::move(row);
    }
    return batch;
}

struct Command
{
    QByteArray text;
    QList<QByteArray> values;
};

// The results of a pipeline up to its synchronization point: one for each command sent, a
// command after a failed one aborted.
std::vector<pg::Result> untilSync(PGconn *conn)
{
    std::vector<pg::Result> results;
    for (;;) {
        PGresult *result = PQgetResult(conn);
        if (!result) {
            // The end of one command's results; a broken session sends nothing more.
            if (PQstatus(conn) != CONNECTION_OK)
                break;
            continue;
        }
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        results.emplace_back(result);
    }
    return results;
}

// Sends `commands` together and reads their results: one round trip. `ahead`: statements sent
// before without waiting, whose results come first. False when the session could not carry them.
bool pipeline(PGconn *conn, const std::vector<Command> &commands, bool ahead, std::vector<pg::Result> &results)
{
    if (!PQenterPipelineMode(conn))
        return false;
    bool sent = true;
    for (const Command &command : commands) {
        std::vector<const char *> pointers;
        pointers.reserve(size_t(command.values.size()));
        for (const QByteArray &v : command.values)
            pointers.push_back(v.isNull() ? nullptr : v.constData());
        sent = sent
            && PQsendQueryParams(conn, command.text.constData(), int(command.values.size()), nullptr, pointers.data(),
                nullptr, nullptr, 0);
    }
    if (sent && PQpipelineSync(conn)) {
        if (ahead)
            untilSync(conn);
        results = untilSync(conn);
    }
    return PQexitPipelineMode(conn) && sent && results.size() == commands.size();
}

} // namespace

bool PgCursorHost::tryOpen(const QByteArray &statement, qsizetype commandAt, const QList<QByteArray> &values,
    const QByteArray &fetch, pg::Result &rows, Failure &error)
{
    // The end of the cursor before, sent ahead, comes back in this same round trip.
    const bool ahead = m_unsettled && m_conn;
    m_unsettled = false;
    PGconn *conn = ahead ? m_conn.get() : connection();
    // Other cursors are open: a statement that fails, or whose first rows fail, must not abort
    // the transaction that holds them.
    const bool guard = m_open > 0;
    std::vector<Command> commands;
    commands.push_back({ guard ? QByteArray("SAVEPOINT backoffice_declare") : QByteArray("BEGIN READ ONLY"), {} });
    const size_t declareAt = commands.size();
    commands.push_back({ statement, values });
    const size_t fetchAt = commands.size();
    commands.push_back({ fetch, {} });
    if (guard)
        commands.push_back({ "RELEASE SAVEPOINT backoffice_declare", {} });
    std::vector<pg::Result> results;
    if (!pipeline(conn, commands, ahead, results)) {
        error.text = message(conn);
        error.lost = true;
        return false;
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const PGresult *result = results[i].get();
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        error.text = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        if (error.text.isEmpty())
            error.text = message(conn);
        // A cursor runs only a query: a syntax error at a command's first word (UPDATE,
        // CREATE, ...) is a write the cursor cannot hold.
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char *position = PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION);
        error.writes = refusesWrite(result)
            || (i == declareAt && commandAt >= 0 && state && qstrcmp(state, "42601") == 0 && position
                && QByteArray(position).toLongLong() == commandAt + 1);
        error.reading = i == fetchAt;
        if (PQstatus(conn) == CONNECTION_OK)
            pg::Result(PQexec(conn, guard ? "ROLLBACK TO SAVEPOINT backoffice_declare" : "ROLLBACK"));
        return false;
    }
    rows = std::move(results[fetchAt]);
    return true;
}

PgCursorHost::Opened PgCursorHost::open(const QString &sql, const QList<QByteArray> &values, int first)
{
    // A reader session the server ended is made again before the statement, and once more when
    // the statement found it gone.
    if (m_conn && lost(m_conn.get()))
        disconnect();
    const QString name = QStringLiteral("backoffice_cursor_%1").arg(++m_serial);
    const QString head = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name);
    const QByteArray statement = (head + sql).toUtf8();
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(first) + " FROM " + name.toUtf8();
    // The server counts characters from 1; the head is plain ASCII. A syntax error there, on a
    // command's word, is a command the cursor cannot hold.
    const qsizetype command = PostgresEngine::commandAt(sql);
    const qsizetype commandAt = command >= 0 ? head.size() + command : -1;
    for (int attempt = 0;; ++attempt) {
        Failure error;
        pg::Result rows;
        if (tryOpen(statement, commandAt, values, fetch, rows, error)) {
            Opened opened;
            opened.batch = batchOf(rows.get());
            if (opened.batch.rows.size() < first) {
                // Every row is here: the cursor, or the transaction with it when it held no other,
                // ends on the way of the next statement.
                sendAhead({ m_open == 0 ? QByteArray("COMMIT") : "CLOSE " + name.toUtf8() });
            } else {
                ++m_open;
                opened.cursor = { name, m_generation };
            }
            return opened;
        }
        if (error.lost || PQstatus(connection()) != CONNECTION_OK) {
            disconnect();
            if (attempt == 0)
                continue;
            m_owner->RaiseError(TADOConnection::tr("The reading connection to the database was lost and could not be "
                                                   "made again"),
                error.text + TADOConnection::tr(". Check that the server is up and try again"));
        }
        const QString failed = error.reading ? TADOConnection::tr("Error reading the query's rows")
                                             : TADOConnection::tr("Error running the query");
        if (error.writes)
            throw EQueryWrites(*m_owner, failed);
        m_owner->RaiseError(failed, error.text);
    }
}

void PgCursorHost::sendAhead(const QList<QByteArray> &statements)
{
    PGconn *conn = m_conn.get();
    if (!PQenterPipelineMode(conn)) {
        for (const QByteArray &statement : statements)
            exec(statement);
        return;
    }
    for (const QByteArray &statement : statements)
        PQsendQueryParams(conn, statement.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Whatever was sent is read back, up to the synchronization point, by settle().
    m_unsettled = true;
    PQpipelineSync(conn);
}

void PgCursorHost::settle()
{
    if (!m_unsettled || !m_conn)
        return;
    m_unsettled = false;
    untilSync(m_conn.get());
    if (!PQexitPipelineMode(m_conn.get()))
        disconnect();
}

PgCursorHost::Batch PgCursorHost::fetch(const Cursor &cursor, int count)
{
    if (cursor.generation != m_generation)
        m_owner->RaiseError(TADOConnection::tr("Error reading the query's rows"),
            TADOConnection::tr("the connection to the server dropped and the rows still to come were lost; open the "
                               "query again"));
    const pg::Result result(
        PQexec(connection(), QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(cursor.name).toUtf8()));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        PGconn *conn = connection();
        QString error = message(conn);
        const bool writes = refusesWrite(result.get());
        // The transaction is lost with every cursor in it; so is a session the server ended.
        if (PQstatus(conn) == CONNECTION_OK) {
            pg::Result(PQexec(conn, "ROLLBACK"));
            m_open = 0;
            ++m_generation;
        } else {
            disconnect();
            error += TADOConnection::tr(". The connection to the server dropped; open the query again");
        }
        const QString failed = TADOConnection::tr("Error reading the query's rows");
        if (writes)
            throw EQueryWrites(*m_owner, failed);
        m_owner->RaiseError(failed, error);
    }
    return batchOf(result.get());
}

void PgCursorHost::close(const Cursor &cursor)
{
    // A cursor of a session or transaction that ended went with it.
    settle();
    if (cursor.generation != m_generation || m_open <= 0 || !m_conn)
        return;
    if (PQtransactionStatus(m_conn.get()) == PQTRANS_INTRANS)
        exec(QStringLiteral("CLOSE %1").arg(cursor.name).toUtf8());
    --m_open;
    endIfIdle();
}

void PgCursorHost::endIfIdle()
{
    if (m_open > 0)
        return;
    m_open = 0;
    const PGTransactionStatusType status = PQtransactionStatus(connection());
    if (status == PQTRANS_INTRANS)
        exec("COMMIT");
    else if (status == PQTRANS_INERROR)
        exec("ROLLBACK");
}

void PgCursorHost::disconnect()
{
    if (!m_conn)
        return;
    m_conn.reset();
    m_unsettled = false;
    m_open = 0;
    ++m_generation;
}

} // namespace host
