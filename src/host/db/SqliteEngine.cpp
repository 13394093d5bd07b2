#include "host/db/SqliteEngine.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <cstring>
#include <sqlite3.h>
#include <unicode/ucol.h>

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
// each. Quoted texts and names are left as they are.
QString withoutComments(const QString &sql)
{
    QString out = sql;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            // A doubled quote inside is the quote itself: it closes and opens again.
            for (++i; i < n && out.at(i) != close; ++i) { }
        } else if (c == u'-' && i + 1 < n && out.at(i + 1) == u'-') {
            for (; i < n && out.at(i) != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && i + 1 < n && out.at(i + 1) == u'*') {
            const qsizetype end = out.indexOf(QLatin1StringView("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i) {
                if (out.at(i) != u'\n')
                    out[i] = u' ';
            }
            --i;
        }
    }
    return out;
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
