#pragma once

// PostgreSQL: the engine object. QtSql's driver opens the connection the transactions use;
// queries read through server-side cursors over libpq (PgConnection).

#include "host/db/DbEngine.h"

#include <QByteArray>
#include <memory>

namespace host {

class PgCursorHost;

class PostgresEngine : public DbEngine
{
public:
    PostgresEngine();
    ~PostgresEngine() override;

    QString name() const override { return QStringLiteral("postgresql"); }
    QString driver() const override { return QStringLiteral("QPSQL"); }
    QString driverPackage() const override { return QStringLiteral("libqt6sql6-psql"); }
    QString placeholder(int n) const override;
    QString listSubselect(int n) const override;

    void open(TADOConnection &connection, const QString &failed, bool lost) override;
    QString ready(QSqlDatabase &db) override;
    bool sessionLost(const QSqlDatabase &db) const override;
    void closing() override;
    void closed() override;
    QString redact(const QString &text) const override;
    std::unique_ptr<RowSource> rows(
        TADOConnection &connection, const QString &statement, const QVariantList &values, KeptStatement *kept) override;
    std::unique_ptr<ApartReader> apartReader(TADOConnection &connection) override;

    // libpq's connection string of the URL's server, the password among it: for a session of
    // its own. Held in memory only, never logged or shown, and wiped (secrets::wipe) once the
    // session is open.
    QByteArray connectionInfo(const DatabaseUrl &url) const;
    // Where a statement's first word stands when it is a command that changes something (what
    // SQLite also knows: ATTACH, PRAGMA) rather than a query or a mistyped word; -1 otherwise.
    static qsizetype commandAt(const QString &sql);

private:
    // The libpq options of a server connection, as QtSql's driver takes them.
    static QString driverOptions(const DatabaseUrl &url);
    PgCursorHost &cursors(TADOConnection &connection);

    QString m_password;
    std::unique_ptr<PgCursorHost> m_cursors;
};

} // namespace host
