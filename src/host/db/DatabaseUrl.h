#pragma once

#include "host/host_export.h"

#include <QString>

namespace host {

// Where a database lives, taken from its URL: `sqlite:PATH` or `postgresql://user@host:port/db`,
// with libpq connection options as `?name=value&...`. A password never comes from the URL (neither
// in the user part nor as an option, whatever the case, blanks or percent-encoding of its name): it
// comes from BACKOFFICE_DB_PASSWORD, or libpq finds it in PGPASSWORD or its password file.
struct HOST_EXPORT DatabaseUrl
{
    enum class Engine { Invalid, Sqlite, Postgres };
    Engine engine = Engine::Invalid;
    QString path; // SQLite: the file, or ":memory:"
    QString user;
    QString host; // PostgreSQL: a name, an address, or the folder of a local socket
    int port = 0;
    QString database;
    QString options; // PostgreSQL: `?name=value&...` as libpq connection options
    QString error; // why the URL is invalid, naming the part that is wrong
    QString given; // an invalid URL as typed, without its password

    // Never throws: what is wrong goes to `error`.
    static DatabaseUrl parse(const QString &url);
    // The URL as it may be shown: without any password.
    QString display() const;
};

// Environment variable that holds the password of a server database.
inline constexpr const char *DatabasePasswordVariable = "BACKOFFICE_DB_PASSWORD";

} // namespace host
