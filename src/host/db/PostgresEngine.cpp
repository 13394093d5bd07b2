#include "host/db/PostgresEngine.h"

#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/db/PgConnection.h"
#include "host/db/RowSource.h"
#include "host/db/Secrets.h"
#include "vcl/data/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>

namespace host {

namespace {

// PostgreSQL through a server-side cursor, so the server keeps what has not been shown yet.
class PgCursorRows : public RowSource
{
public:
    PgCursorRows(PgCursorHost *host, const QString &sql, const QVariantList &values)
        : m_host(host)
    {
        QList<QByteArray> texts;
        for (const QVariant &v : values) {
            switch (v.metaType().id()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                texts << QByteArray();
                break;
            case QMetaType::Bool:
                texts << QByteArray(v.toBool() ? "t" : "f");
                break;
            case QMetaType::Double:
                texts << QByteArray::number(v.toDouble(), 'g', 17);
                break;
            default: {
                QByteArray text = v.toString().toUtf8();
                if (text.isNull())
                    text = QByteArray("");
                texts << text;
            }
            }
        }
        PgCursorHost::Opened opened = host->open(sql, texts, FirstRows);
        m_cursor = opened.cursor;
        m_columns = opened.batch.columns;
        m_first = std::move(opened.batch.rows);
        m_done = m_cursor.name.isEmpty();
    }
    ~PgCursorRows() override
    {
        // A cursor read to its end was closed then.
        if (m_cursor.name.isEmpty())
            return;
        try {
            m_host->close(m_cursor);
        } catch (...) {
            // The reader connection is gone; its cursors went with it.
        }
    }

    QStringList columns() const override { return m_columns; }

    bool fetch(int count, QList<QVariantList> &rows) override
    {
        // The rows that came with the cursor go first.
        if (!m_first.isEmpty()) {
            const qsizetype n = std::min<qsizetype>(count, m_first.size());
            rows.append(m_first.mid(0, n));
            m_first.remove(0, n);
            return !(m_done && m_first.isEmpty());
        }
        if (m_done)
            return false;
        PgCursorHost::Batch batch = m_host->fetch(m_cursor, count);
        const bool more = batch.rows.size() == count;
        rows.append(std::move(batch.rows));
        if (!more) {
            m_done = true;
            // Every row is here: the cursor and, if it was the last, its transaction can go.
            m_host->close(m_cursor);
            m_cursor = {};
        }
        return more;
    }

private:
    // As many as a data set reads on opening: a lookup of a screenful waits for the server once.
    static constexpr int FirstRows = TADOIBDataSet::FirstWindow;
    PgCursorHost *m_host;
    PgCursorHost::Cursor m_cursor;
    QStringList m_columns;
    QList<QVariantList> m_first;
    bool m_done = false;
};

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

// A cursor on a session of its own, in a read-only transaction, read a block at a time; the
// cells as the query's own rows show them.
class PgReader : public ApartReader
{
public:
    explicit PgReader(QByteArray info)
        : m_info(std::move(info))
    {
    }
    ~PgReader() override { secrets::wipe(m_info); }

    // PostgreSQL plans the limit in (a cursor of the few first rows).
    QString read(const QString &sql, const std::vector<int> &columns, int skip, int most, const Row &row,
        const std::atomic<bool> &stop) const override
    {
        QString error;
        const pg::Connection conn = pg::openSession(m_info, error);
        if (!conn)
            return error;
        // Every statement gives way to a stop: closing the list never waits for the rows it reads.
        auto run = [&](const QByteArray &statement, ExecStatusType expected) {
            pg::Result result = pg::execStoppable(conn.get(), statement, stop);
            if (PQresultStatus(result.get()) != expected) {
                error = QString::fromUtf8(PQerrorMessage(conn.get())).trimmed();
                return pg::Result();
            }
            return result;
        };
        if (!run("BEGIN READ ONLY", PGRES_COMMAND_OK)
            || !run("DECLARE backoffice_selection NO SCROLL CURSOR FOR " + sql.toUtf8()
                    + (most > 0 ? " LIMIT " + QByteArray::number(most) : QByteArray()),
                PGRES_COMMAND_OK))
            return error;
        if (skip > 0 && !run("MOVE FORWARD " + QByteArray::number(skip) + " IN backoffice_selection", PGRES_COMMAND_OK))
            return error;
        std::vector<CellText> cells(columns.size());
        std::vector<QByteArray> shown(columns.size());
        int count = FirstRows;
        while (!stop) {
            const pg::Result result
                = run("FETCH FORWARD " + QByteArray::number(count) + " FROM backoffice_selection", PGRES_TUPLES_OK);
            if (!result)
                return error;
            const int rows = PQntuples(result.get());
            const int fields = PQnfields(result.get());
            for (int r = 0; r < rows; ++r) {
                for (size_t c = 0; c < columns.size(); ++c) {
                    const int column = columns[c];
                    if (column >= fields || PQgetisnull(result.get(), r, column)) {
                        cells[c] = {};
                        continue;
                    }
                    const pg::ColumnKind kind = pg::kindOf(PQftype(result.get(), column));
                    // Whole numbers and texts show as the server writes them; the others as their
                    // values do.
                    if (kind == pg::ColumnKind::Boolean || kind == pg::ColumnKind::Real) {
                        shown[c] = pg::value(result.get(), r, column).toString().toUtf8();
                        cells[c] = { shown[c].constData(), size_t(shown[c].size()) };
                    } else {
                        cells[c]
                            = { PQgetvalue(result.get(), r, column), size_t(PQgetlength(result.get(), r, column)) };
                    }
                }
                row(cells);
            }
            if (rows < count)
                break;
            count = Rows;
        }
        if (!stop)
            run("COMMIT", PGRES_COMMAND_OK);
        return {};
    }

private:
    // The first rows arrive in a small block so that they show at once; later blocks are larger.
    static constexpr int FirstRows = 1024;
    static constexpr int Rows = 16384;
    QByteArray m_info;
};

} // namespace

PostgresEngine::PostgresEngine() = default;

PostgresEngine::~PostgresEngine()
{
    m_cursors.reset();
    secrets::wipe(m_password);
}

QString PostgresEngine::placeholder(int n) const
{
    return QStringLiteral("$%1").arg(n);
}

QString PostgresEngine::listSubselect(int n) const
{
    return QStringLiteral("SELECT json_array_elements_text(CAST($%1 AS json))").arg(n);
}

QString PostgresEngine::driverOptions(const DatabaseUrl &url)
{
    QString options = QStringLiteral("connect_timeout=5;application_name=backoffice;client_encoding=UTF8");
    if (!url.options.isEmpty())
        options += QLatin1Char(';') + url.options;
    return options;
}

void PostgresEngine::open(TADOConnection &connection, const QString &failed, bool lost)
{
    const DatabaseUrl &url = connection.Url();
    const QString error = connection.Attempt([&](QSqlDatabase &db) {
        db.setDatabaseName(url.database);
        if (!url.host.isEmpty())
            db.setHostName(url.host);
        if (url.port > 0)
            db.setPort(url.port);
        if (!url.user.isEmpty())
            db.setUserName(url.user);
        // Without a password of ours libpq looks in PGPASSWORD and its password file itself.
        secrets::wipe(m_password);
        // Straight from the environment: no buffer in between is left behind.
        m_password = QString::fromLocal8Bit(::getenv(DatabasePasswordVariable));
        if (!m_password.isEmpty())
            db.setPassword(m_password);
        db.setConnectOptions(driverOptions(url));
        if (!m_password.isEmpty() || secrets::serverPasswordMayBeRead(url.options))
            secrets::holding();
    });
    if (!error.isEmpty())
        connection.RaiseOpenError(failed, lost, error);
}

QString PostgresEngine::ready(QSqlDatabase &db)
{
    // A password found where we did not look (a service file) is held all the same.
    if (pg::usedPassword(db))
        secrets::holding();
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT 1")))
        return errorText(probe.lastError());
    return {};
}

bool PostgresEngine::sessionLost(const QSqlDatabase &db) const
{
    return pg::sessionLost(db);
}

void PostgresEngine::closing()
{
    if (m_cursors)
        m_cursors->disconnect();
}

void PostgresEngine::closed()
{
    secrets::wipe(m_password);
}

QString PostgresEngine::redact(const QString &text) const
{
    QString out = text;
    if (!m_password.isEmpty())
        out.replace(m_password, QStringLiteral("***"));
    return out;
}

PgCursorHost &PostgresEngine::cursors(TADOConnection &connection)
{
    if (!m_cursors)
        m_cursors = std::make_unique<PgCursorHost>(&connection, *this);
    return *m_cursors;
}

std::unique_ptr<RowSource> PostgresEngine::rows(
    TADOConnection &connection, const QString &statement, const QVariantList &values, KeptStatement *)
{
    return std::make_unique<PgCursorRows>(&cursors(connection), statement, values);
}

std::unique_ptr<ApartReader> PostgresEngine::apartReader(TADOConnection &connection)
{
    // The main connection first: its errors say best why the server cannot be reached.
    connection.Database();
    return std::make_unique<PgReader>(connectionInfo(connection.Url()));
}

QByteArray PostgresEngine::connectionInfo(const DatabaseUrl &url) const
{
    QByteArray info = "dbname=" + quoted(url.database);
    if (!url.host.isEmpty())
        info += " host=" + quoted(url.host);
    if (url.port > 0)
        info += " port=" + quoted(QString::number(url.port));
    if (!url.user.isEmpty())
        info += " user=" + quoted(url.user);
    info += ' ' + optionsAsConnInfo(driverOptions(url));
    if (m_password.isEmpty())
        return info;
    // The password goes last, into room made for it: a buffer that grew would leave a copy behind.
    QByteArray password = m_password.toUtf8();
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

qsizetype PostgresEngine::commandAt(const QString &sql)
{
    static const QStringList commands = { QStringLiteral("ALTER"), QStringLiteral("ANALYZE"), QStringLiteral("ATTACH"),
        QStringLiteral("BEGIN"), QStringLiteral("CALL"), QStringLiteral("CLUSTER"), QStringLiteral("COMMENT"),
        QStringLiteral("COMMIT"), QStringLiteral("COPY"), QStringLiteral("CREATE"), QStringLiteral("DELETE"),
        QStringLiteral("DETACH"), QStringLiteral("DO"), QStringLiteral("DROP"), QStringLiteral("GRANT"),
        QStringLiteral("INSERT"), QStringLiteral("LOCK"), QStringLiteral("MERGE"), QStringLiteral("PRAGMA"),
        QStringLiteral("REFRESH"), QStringLiteral("REINDEX"), QStringLiteral("REPLACE"), QStringLiteral("RESET"),
        QStringLiteral("REVOKE"), QStringLiteral("ROLLBACK"), QStringLiteral("SET"), QStringLiteral("TRUNCATE"),
        QStringLiteral("UPDATE"), QStringLiteral("VACUUM") };
    qsizetype at = -1;
    const QString word = vcl::FirstWord(sql, {}, &at);
    return commands.contains(word, Qt::CaseInsensitive) ? at : -1;
}

} // namespace host
