#pragma once

// What the benchmarks share: the process's memory as Linux counts it, and the quote inquiry screen
// opened over a database the way the host opens it.

#include "host/HostRegister.h"
#include "host/db/DBGeral.h"
#include "qbv27300/Cli_qbv27300.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sqlite3.h>

namespace bench {

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:", "RssAnon:", ...); -1 when unreadable.
inline long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Linux restarts the peak count (VmHWM) from the current size when "5" is written here.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The platform, the shared data module on `url` and the screen; false, told on stderr, when not.
inline bool openScreen(const QString &url, const char *program)
{
    vcl::initialize();
    host::registerClasses();
    try {
        host::TdtmDBGeral::open(url);
        vcl::Application->CreateForm(frmConsOrca);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return false;
    }
    return true;
}

// The floor of a lookup on SQLite: the SQLite library itself preparing `sql` on the connection
// already open (the one the screen reads through) and stepping `rows` rows, reading every column's
// text. The milliseconds it took.
inline double sqliteFloorMs(host::TADOConnection *connection, const QString &sql, int rows)
{
    const QVariant handle = connection->Database().driver()->handle();
    sqlite3 *db
        = qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!db)
        qFatal("the floor needs the screen's SQLite connection");
    const QByteArray text = sql.toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("the floor's text did not prepare: %s", sqlite3_errmsg(db));
    int n = 0;
    qint64 bytes = 0;
    while (n < rows && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            sqlite3_column_text(stmt, c);
            bytes += sqlite3_column_bytes(stmt, c);
        }
        ++n;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(stmt);
    if (n < rows || bytes == 0)
        qFatal("the floor read %d rows", n);
    return ms;
}

} // namespace bench
