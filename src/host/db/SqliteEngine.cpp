#include "host/db/SqliteEngine.h"

#include "host/db/DBGeral.h"
#include "host/db/RowSource.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <cstring>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unistd.h>

namespace host::sqlite {

namespace {

Q_LOGGING_CATEGORY(lcSqlite, "backoffice.db.sqlite")

// QtSql hands out its driver's handles by the name of their type.
template <class T> T *handleOf(const QVariant &handle, const char *type)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), type) != 0)
        return nullptr;
    return *static_cast<T *const *>(handle.constData());
}

int compareNames(void *collator, int size1, const void *text1, int size2, const void *text2)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult folded = ucol_strcollUTF8(static_cast<UCollator *>(collator),
        static_cast<const char *>(text1), size1, static_cast<const char *>(text2), size2, &status);
    if (U_SUCCESS(status) && folded != UCOL_EQUAL)
        return folded == UCOL_LESS ? -1 : 1;
    // Texts equal when folded keep a fixed order, and only equal texts compare equal.
    const int common = std::memcmp(text1, text2, size_t(std::min(size1, size2)));
    if (common != 0)
        return common;
    return size1 < size2 ? -1 : (size1 > size2 ? 1 : 0);
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

// QtSql reads a `:word` outside quotes as a parameter of its own, in comments too, and then
// binds the wrong count (or worse); SQLite reads a comment as a blank, so blanks stand in for
// each.
QString withoutComments(const QString &sql)
{
    return vcl::BlankComments(sql, SqliteEngine::Dialect);
}

bool isSchemaTable(const char *table)
{
    return table
        && (qstrcmp(table, "sqlite_master") == 0 || qstrcmp(table, "sqlite_temp_master") == 0
            || qstrcmp(table, "sqlite_schema") == 0 || qstrcmp(table, "sqlite_temp_schema") == 0);
}

// Reading tables, calling functions and the steps of a recursive query: a SELECT needs no more.
// SQLite itself asks to update the schema table when a query first names a table-valued
// function (json_each); the statement is still a read, and a real write to the schema is no
// read-only statement.
int onlyReads(void *refused, int action, const char *table, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_UPDATE:
        if (isSchemaTable(table))
            return SQLITE_OK;
        [[fallthrough]];
    default:
        *static_cast<bool *>(refused) = true;
        return SQLITE_DENY;
    }
}

} // namespace

void setUpConnection(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf<sqlite3>(db.driver()->handle(), "sqlite3*");
    if (!handle)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // One collator per connection: a collator is not to be used by two threads at once, and each
    // thread reads on a connection of its own.
    UCollator *collator = ucol_open("pt_BR", &status);
    if (U_FAILURE(status)) {
        qCWarning(lcSqlite, "no Portuguese collation: %s", u_errorName(status));
        return;
    }
    ucol_setStrength(collator, UCOL_PRIMARY);
    if (sqlite3_create_collation_v2(handle, NameCollation, SQLITE_UTF8, collator, compareNames, closeCollator)
        != SQLITE_OK) {
        // SQLite calls closeCollator itself only once the collation is registered.
        ucol_close(collator);
        qCWarning(lcSqlite, "the collation %s could not be registered", NameCollation);
    }
}

Prepared prepareReading(QSqlQuery &query, const QString &sql)
{
    sqlite3 *handle = handleOf<sqlite3>(query.driver() ? query.driver()->handle() : QVariant(), "sqlite3*");
    // Without the handle nothing can be checked: nothing runs.
    if (!handle)
        return Prepared::Writes;
    bool refused = false;
    sqlite3_set_authorizer(handle, onlyReads, &refused);
    const bool ok = query.prepare(withoutComments(sql));
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (refused)
        return Prepared::Writes;
    if (!ok)
        return Prepared::Failed;
    // A text of blanks and comments compiles to no statement, which runs nothing.
    sqlite3_stmt *statement = handleOf<sqlite3_stmt>(query.result()->handle(), "sqlite3_stmt*");
    if (statement && !sqlite3_stmt_readonly(statement))
        return Prepared::Writes;
    return Prepared::Ok;
}

} // namespace host::sqlite

namespace host {

namespace {

// The engine's words, and ours where QtSql refuses a text of several statements (SQLite's code
// for a misuse).
QString detailOf(const QSqlError &error)
{
    if (error.type() == QSqlError::StatementError && error.nativeErrorCode() == QLatin1StringView("21"))
        return TADOConnection::tr("the text holds more than one statement");
    return DbEngine::wordsOf(error);
}

// SQLite through QtSql's forward-only query, which steps the statement as rows are asked for
// and keeps none it has passed.
class SqliteRows : public RowSource
{
public:
    // `query` runs on the connection; `prepared`: it holds this text already, from an earlier open.
    SqliteRows(
        TADOConnection *connection, QSqlQuery &query, bool prepared, const QString &sql, const QVariantList &values)
        : m_query(query)
        , m_connection(connection)
    {
        const QString failed = TADOConnection::tr("Error running the query");
        if (sql.trimmed().isEmpty())
            connection->RaiseError(failed, TADOConnection::tr("the query is empty"));
        m_query.setForwardOnly(true);
        if (!prepared) {
            // What the screens and reports run only reads, as on a server's read-only session:
            // a report's query is a text any user may change.
            const sqlite::Prepared outcome = sqlite::prepareReading(m_query, sql);
            if (outcome == sqlite::Prepared::Writes)
                throw EQueryWrites(*connection, failed);
            if (outcome == sqlite::Prepared::Failed)
                connection->RaiseError(failed, connection->Engine().errorDetail(m_query.lastError()));
        }
        for (const QVariant &v : values)
            m_query.addBindValue(sqliteValue(v));
        if (!m_query.exec())
            connection->RaiseError(failed, connection->Engine().errorDetail(m_query.lastError()));
        const QSqlRecord record = m_query.record();
        for (int c = 0; c < record.count(); ++c)
            m_columns << record.fieldName(c);
    }

    ~SqliteRows() override { m_query.finish(); }

    QStringList columns() const override { return m_columns; }

    bool fetch(int count, QList<QVariantList> &rows) override
    {
        if (m_done)
            return false;
        const int n = int(m_columns.size());
        for (int i = 0; i < count; ++i) {
            if (!m_query.next()) {
                m_done = true;
                if (m_query.lastError().isValid())
                    m_connection->RaiseError(TADOConnection::tr("Error reading the query's rows"),
                        m_connection->Engine().errorDetail(m_query.lastError()));
                m_query.finish();
                return false;
            }
            QVariantList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c) {
                if (m_query.isNull(c)) {
                    row << QVariant();
                    continue;
                }
                QVariant v = m_query.value(c);
                // A blob reads as the text it holds, as every other value the lists show.
                if (v.metaType().id() == QMetaType::QByteArray)
                    v = QString::fromUtf8(v.toByteArray());
                row << std::move(v);
            }
            rows << std::move(row);
        }
        return true;
    }

private:
    // The value in the type the driver binds as SQLite's own: integers, reals, texts, NULL.
    static QVariant sqliteValue(const QVariant &v)
    {
        switch (v.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return {};
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QVariant(v.toLongLong());
        case QMetaType::Double:
            return v;
        default:
            return QVariant(v.toString());
        }
    }
    QSqlQuery &m_query;
    TADOConnection *m_connection;
    QStringList m_columns;
    bool m_done = false;
};

// A statement of its own, for rows read once from first to last (a report's).
class OwnedSqliteRows : public RowSource
{
public:
    OwnedSqliteRows(TADOConnection *connection, const QString &sql, const QVariantList &values)
        : m_query(std::make_unique<QSqlQuery>(connection->Database()))
        , m_rows(connection, *m_query, false, sql, values)
    {
    }
    QStringList columns() const override { return m_rows.columns(); }
    bool fetch(int count, QList<QVariantList> &rows) override { return m_rows.fetch(count, rows); }

private:
    std::unique_ptr<QSqlQuery> m_query;
    SqliteRows m_rows;
};

// Reads an SQLite file on a connection of the reading thread's own, for reading only.
class SqliteReader : public ApartReader
{
public:
    // Holds no reference to the engine: a connection may change its database while a list reads.
    SqliteReader(QString file, QString options)
        : m_file(std::move(file))
        , m_options(std::move(options))
    {
    }

    QString read(const QString &sql, const std::vector<int> &columns, int skip, int most, const Row &row,
        const std::atomic<bool> &stop) const override
    {
        static std::atomic<quint64> serial { 0 };
        const QString name = QStringLiteral("backoffice-reader-%1").arg(++serial);
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            db.setConnectOptions(m_options);
            QSqlQuery query(db);
            query.setForwardOnly(true);
            sqlite::Prepared prepared = sqlite::Prepared::Failed;
            if (db.open()) {
                sqlite::setUpConnection(db);
                prepared = sqlite::prepareReading(query, sql);
            }
            if (!db.isOpen()) {
                error = detailOf(db.lastError());
            } else if (prepared == sqlite::Prepared::Writes) {
                error = EQueryWrites::reason();
            } else if (prepared == sqlite::Prepared::Failed || !query.exec()) {
                error = detailOf(query.lastError());
            } else {
                int skipped = 0;
                int read = 0;
                std::vector<CellText> cells(columns.size());
                std::vector<QByteArray> texts(columns.size());
                // SQLite is stopped rather than limited: a limit can turn its index walk into a
                // sort of every row.
                while (!stop && (most == 0 || read++ < most) && query.next()) {
                    if (skipped < skip) {
                        ++skipped;
                        continue;
                    }
                    for (size_t c = 0; c < columns.size(); ++c) {
                        const QVariant v = query.value(columns[c]);
                        texts[c] = v.isNull() ? QByteArray() : v.toString().toUtf8();
                        cells[c] = { texts[c].constData(), size_t(texts[c].size()) };
                    }
                    row(cells);
                }
                if (query.lastError().isValid())
                    error = detailOf(query.lastError());
            }
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }

private:
    QString m_file;
    QString m_options;
};

} // namespace

QString SqliteEngine::placeholder(int) const
{
    return QStringLiteral("?");
}

QString SqliteEngine::listSubselect(int) const
{
    return QStringLiteral("SELECT value FROM json_each(?)");
}

void SqliteEngine::open(TADOConnection &connection, const QString &failed, bool lost)
{
    const QString path = connection.Url().path;
    const bool file = path != QLatin1StringView(":memory:");
    if (file && !connection.CreateIfMissing() && !QFileInfo::exists(path))
        connection.RaiseError(failed, TADOConnection::tr("the file does not exist"));
    // The screens only read. A file this user cannot write is opened for reading only: SQLite
    // opens a database in WAL mode that way, and refuses it otherwise.
    const QByteArray native = QFile::encodeName(path);
    const bool readOnly = file && QFileInfo::exists(path) && ::access(native.constData(), W_OK) != 0;
    auto attempt = [&](const QString &name, const QString &options) {
        return connection.Attempt([&](QSqlDatabase &db) {
            db.setDatabaseName(name);
            db.setConnectOptions(options);
        });
    };
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (!readOnly) {
        const QString error = attempt(path, options);
        if (!error.isEmpty())
            connection.RaiseOpenError(failed, lost, error);
        return;
    }
    QString error = attempt(path, options + QStringLiteral(";QSQLITE_OPEN_READONLY"));
    if (error.isEmpty())
        return;
    // In WAL mode a reader needs the -shm file beside the database; in a folder it cannot write,
    // with no -wal file (nothing waits to be copied into the database), the file is read as
    // it stands.
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0
        && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        if (attempt(
                uri.toString(QUrl::FullyEncoded), options + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"))
                .isEmpty())
            return;
    }
    connection.RaiseError(failed,
        TADOConnection::tr("this user cannot write the file, so it was opened for reading only, but it could not be "
                           "read: %1")
            .arg(error));
}

QString SqliteEngine::ready(QSqlDatabase &db)
{
    // SQLite opens any file lazily; reading its catalogue tells a database from anything else.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return errorText(probe.lastError());
    probe.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    sqlite::setUpConnection(db);
    return {};
}

QString SqliteEngine::errorDetail(const QSqlError &error) const
{
    return detailOf(error);
}

std::unique_ptr<RowSource> SqliteEngine::rows(
    TADOConnection &connection, const QString &statement, const QVariantList &values, KeptStatement *kept)
{
    if (!kept)
        return std::make_unique<OwnedSqliteRows>(&connection, statement, values);
    QSqlDatabase db = connection.Database();
    const bool prepared = kept->query && kept->text == statement && kept->query->driver() == db.driver();
    if (!prepared) {
        kept->text.clear();
        kept->query = std::make_unique<QSqlQuery>(db);
    }
    auto rows = std::make_unique<SqliteRows>(&connection, *kept->query, prepared, statement, values);
    kept->text = statement;
    return rows;
}

std::unique_ptr<ApartReader> SqliteEngine::apartReader(TADOConnection &connection)
{
    if (connection.Url().path == u":memory:")
        return nullptr;
    // The reader opens the file as the connection did (a read-only or immutable fallback
    // included), and for reading only whatever the connection may do.
    const QSqlDatabase db = connection.Database();
    QString options = db.connectOptions();
    if (!options.split(QLatin1Char(';')).contains(QLatin1StringView("QSQLITE_OPEN_READONLY")))
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return std::make_unique<SqliteReader>(db.databaseName(), options);
}

} // namespace host
