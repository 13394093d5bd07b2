#include "host/db/DbEngine.h"

#include "host/db/PostgresEngine.h"
#include "host/db/SqliteEngine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace host {

KeptStatement::KeptStatement() = default;
KeptStatement::~KeptStatement() = default;

DbEngine::~DbEngine() = default;

// The one place that tells the engines apart.
std::unique_ptr<DbEngine> DbEngine::forUrl(const DatabaseUrl &url)
{
    switch (url.engine) {
    case DatabaseUrl::Engine::Sqlite:
        return std::make_unique<SqliteEngine>();
    case DatabaseUrl::Engine::Postgres:
        return std::make_unique<PostgresEngine>();
    case DatabaseUrl::Engine::Invalid:
        break;
    }
    return nullptr;
}

QString DbEngine::errorDetail(const QSqlError &error) const
{
    return wordsOf(error);
}

QString DbEngine::wordsOf(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.driverText().trimmed() : database;
}

// Qt's part of a driver's error, in the user's language with Qt's translations, leads; the
// database's own words follow as the database gives them.
QString DbEngine::errorText(const QSqlError &error)
{
    const QString driver = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    if (driver.isEmpty() || database.isEmpty())
        return driver + database;
    return driver + QStringLiteral(": ") + database;
}

} // namespace host
