#include "host/db/PgConnection.h"

#include "host/db/DBGeral.h"
#include "host/db/RowSource.h"
#include "host/db/Secrets.h"

#include <QSqlDriver>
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

// A value of a libpq connection string, quoted.
QByteArray quoted(const QString &value)
{
    QByteArray text = value.toUtf8();
    text.replace('\\', "\\\\");
    text.replace('\'', "\\'");
    return '\'' + text + '\'';
}

// Options as QtSql's driver takes them (`name=value;...`, values possibly quoted) in libpq's
// form, blank-separated: the separators outside quotes become blanks.
QByteArray optionsAsConnInfo(const QString &options)
{
    QByteArray text = options.toUtf8();
    bool inQuote = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inQuote && c == '\\')
            ++i;
        else if (c == '\'')
            inQuote = !inQuote;
        else if (!inQuote && c == ';')
            text[i] = ' ';
    }
    return text;
}

// Values of the types a text field shows as numbers or truth values; everything else is text.
QVariant value(const PGresult *result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char *text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
        return QVariant(qlonglong(QByteArray(text).toLongLong()));
    case 700: // float4
    case 701: // float8
        return QVariant(QByteArray(text).toDouble());
    case 16: // bool
        return QVariant(text[0] == 't');
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

} // namespace

namespace {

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

PgCursorHost::PgCursorHost(TADOConnection *owner)
    : m_owner(owner)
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

QByteArray PgCursorHost::connectionInfo() const
{
    // The main connection first: its errors say best why the server cannot be reached.
    m_owner->Database();
    const DatabaseUrl &url = m_owner->m_parsed;
    QByteArray info = "dbname=" + quoted(url.database);
    if (!url.host.isEmpty())
        info += " host=" + quoted(url.host);
    if (url.port > 0)
        info += " port=" + quoted(QString::number(url.port));
    if (!url.user.isEmpty())
        info += " user=" + quoted(url.user);
    info += ' ' + optionsAsConnInfo(TADOConnection::serverOptions(url));
    if (m_owner->m_password.isEmpty())
        return info;
    // The password goes last, into room made for it: a buffer that grew would leave a copy behind.
    QByteArray password = m_owner->m_password.toUtf8();
    info.reserve(info.size() + 2 * password.size() + 16);
    info += " password='";
    for (const char c : std::as_const(password)) {
        if (c == '\\' || c == '\'')
            info += '\\';
        info += c;
    }
    info += '\'';
    secrets::wipe(password);
    return info;
}

PGconn *PgCursorHost::connection()
{
    if (m_conn)
        return m_conn.get();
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

// Where the first word of a statement stands: after blanks and comments.
qsizetype firstWord(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == u"--") {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QLatin1StringView("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Whether a statement beginning at `from` is a command that changes something (what SQLite
// also knows: ATTACH, PRAGMA), rather than a query or a mistyped word.
bool isCommand(const QString &sql, qsizetype from)
{
    static const QStringList commands = { QStringLiteral("ALTER"), QStringLiteral("ANALYZE"), QStringLiteral("ATTACH"),
        QStringLiteral("BEGIN"), QStringLiteral("CALL"), QStringLiteral("CLUSTER"), QStringLiteral("COMMENT"),
        QStringLiteral("COMMIT"), QStringLiteral("COPY"), QStringLiteral("CREATE"), QStringLiteral("DELETE"),
        QStringLiteral("DETACH"), QStringLiteral("DO"), QStringLiteral("DROP"), QStringLiteral("GRANT"),
        QStringLiteral("INSERT"), QStringLiteral("LOCK"), QStringLiteral("MERGE"), QStringLiteral("PRAGMA"),
        QStringLiteral("REFRESH"), QStringLiteral("REINDEX"), QStringLiteral("REPLACE"), QStringLiteral("RESET"),
        QStringLiteral("REVOKE"), QStringLiteral("ROLLBACK"), QStringLiteral("SET"), QStringLiteral("TRUNCATE"),
        QStringLiteral("UPDATE"), QStringLiteral("VACUUM") };
    qsizetype end = from;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return commands.contains(sql.mid(from, end - from), Qt::CaseInsensitive);
}

} // namespace

bool PgCursorHost::tryDeclare(
    const QByteArray &statement, qsizetype commandAt, const QList<QByteArray> &values, Failure &error)
{
    PGconn *conn = connection();
    auto run = [&](const char *sql) {
        const pg::Result result(PQexec(conn, sql));
        const bool ok = PQresultStatus(result.get()) == PGRES_COMMAND_OK;
        if (!ok)
            error.text = message(conn);
        return ok;
    };
    if (m_open == 0 && !run("BEGIN READ ONLY"))
        return false;
    // Other cursors are open: a failing statement must not abort the transaction that holds them.
    const bool guard = m_open > 0;
    if (guard && !run("SAVEPOINT backoffice_declare"))
        return false;
    std::vector<const char *> pointers;
    pointers.reserve(size_t(values.size()));
    for (const QByteArray &v : values)
        pointers.push_back(v.isNull() ? nullptr : v.constData());
    const pg::Result result(
        PQexecParams(conn, statement.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        error.text = message(conn);
        // A cursor runs only a query: a syntax error at a command's first word (UPDATE,
        // CREATE, ...) is a write the cursor cannot hold.
        const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        const char *position = PQresultErrorField(result.get(), PG_DIAG_STATEMENT_POSITION);
        error.writes = refusesWrite(result.get())
            || (commandAt >= 0 && state && qstrcmp(state, "42601") == 0 && position
                && QByteArray(position).toLongLong() == commandAt + 1);
        if (PQstatus(conn) == CONNECTION_OK)
            pg::Result(PQexec(conn, guard ? "ROLLBACK TO SAVEPOINT backoffice_declare" : "ROLLBACK"));
        return false;
    }
    return !guard || run("RELEASE SAVEPOINT backoffice_declare");
}

PgCursorHost::Cursor PgCursorHost::declare(const QString &sql, const QList<QByteArray> &values)
{
    // A reader session the server ended is made again before the statement, and once more when
    // the statement found it gone.
    if (m_conn && lost(m_conn.get()))
        disconnect();
    const QString name = QStringLiteral("backoffice_cursor_%1").arg(++m_serial);
    const QString head = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name);
    const QByteArray statement = (head + sql).toUtf8();
    // The server counts characters from 1; the head is plain ASCII. A syntax error there, on a
    // command's word, is a command the cursor cannot hold.
    const qsizetype first = firstWord(sql);
    const qsizetype commandAt = isCommand(sql, first) ? head.size() + first : -1;
    for (int attempt = 0;; ++attempt) {
        Failure error;
        if (tryDeclare(statement, commandAt, values, error)) {
            ++m_open;
            return { name, m_generation };
        }
        if (PQstatus(connection()) != CONNECTION_OK) {
            disconnect();
            if (attempt == 0)
                continue;
            m_owner->RaiseError(TADOConnection::tr("The reading connection to the database was lost and could not be "
                                                   "made again"),
                error.text + TADOConnection::tr(". Check that the server is up and try again"));
        }
        const QString failed = TADOConnection::tr("Error running the query");
        if (error.writes)
            throw EQueryWrites(*m_owner, failed);
        m_owner->RaiseError(failed, error.text);
    }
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
    Batch batch;
    const int columns = PQnfields(result.get());
    const int rows = PQntuples(result.get());
    for (int c = 0; c < columns; ++c)
        batch.columns << QString::fromUtf8(PQfname(result.get(), c));
    batch.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << value(result.get(), r, c);
        batch.rows << std::move(row);
    }
    return batch;
}

void PgCursorHost::close(const Cursor &cursor)
{
    // A cursor of a session or transaction that ended went with it.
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
    m_open = 0;
    ++m_generation;
}

} // namespace host
