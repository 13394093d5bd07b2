#pragma once

#include "host/db/DatabaseUrl.h"
#include "host/host_export.h"
#include "vcl/data/SqlText.h"
#include "vcl/kernel/Classes.h"
#include "vcl/widgets/Forms.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>

namespace host {

class DbEngine;

// The connection: which database, in which character set; open and close. Errors raise
// vcl::EDatabaseError with a message that names the URL without its password.
class HOST_EXPORT TADOConnection : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(QString CharacterSet READ CharacterSet WRITE SetCharacterSet)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt MEMBER m_loginPrompt)
public:
    explicit TADOConnection(QObject *owner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return m_url; }
    void SetConnectionString(const QString &url);
    // The character set texts travel in. QtSql exchanges Unicode texts, so the connection speaks
    // UTF8 and a server converts from whatever its database stores.
    QString CharacterSet() const { return m_characterSet; }
    void SetCharacterSet(const QString &characterSet) { m_characterSet = characterSet; }
    bool Connected() const;
    void SetConnected(bool connected);
    // An SQLite file that does not exist is refused unless this is set (the demo generator sets it).
    void SetCreateIfMissing(bool create) { m_createIfMissing = create; }

    void Open();
    void Close();
    // The open database; opens it first when needed.
    QSqlDatabase Database();
    // What the URL says of the database (tests and the demo generator ask).
    DatabaseUrl::Engine EngineKind() const { return m_parsed.engine; }
    const DatabaseUrl &Url() const { return m_parsed; }
    // The engine every choice that depends on the database is asked of. Raises EDatabaseError for
    // a URL that names none.
    DbEngine &Engine();
    // How the engine reads an SQL text; before a URL names one, as any text is read.
    vcl::SqlDialect Dialect() const;
    // The URL as messages show it.
    QString DisplayUrl() const;
    // The message of a failed statement, naming the database.
    QString ErrorMessage(const QString &what, const QString &detail) const;
    // Raises EDatabaseError for a failed statement, naming the database.
    [[noreturn]] void RaiseError(const QString &what, const QString &detail) const;

    // For the engines, while they open the database: one try, QtSql's connection set up by
    // `configure` and made ready by the engine; returns why it failed, or nothing, and leaves no
    // connection behind a failure.
    QString Attempt(const std::function<void(QSqlDatabase &)> &configure);
    // Raises EDatabaseError for an open that failed; `lost`: the session was being made again.
    [[noreturn]] void RaiseOpenError(const QString &failed, bool lost, const QString &error) const;
    bool CreateIfMissing() const { return m_createIfMissing; }

Q_SIGNALS:
    void aboutToClose();

private:
    QString cleaned(const QString &text) const;
    QString m_url;
    DatabaseUrl m_parsed;
    std::unique_ptr<DbEngine> m_engine;
    QString m_characterSet = QStringLiteral("UTF8");
    QString m_connectionName;
    bool m_loginPrompt = false;
    bool m_createIfMissing = false;
};

// The database of the shared data module: the same connection, for queries that name a
// database rather than a connection.
class HOST_EXPORT TIBDatabase : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(host::TADOConnection *Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected STORED false)
public:
    explicit TIBDatabase(QObject *owner = nullptr);
    TADOConnection *Connection() const { return m_connection; }
    void SetConnection(TADOConnection *connection) { m_connection = connection; }
    bool Connected() const { return m_connection && m_connection->Connected(); }
    void SetConnected(bool connected);

private:
    QPointer<TADOConnection> m_connection;
};

// A transaction on the database's connection.
class HOST_EXPORT TIBTransaction : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(host::TIBDatabase *DefaultDatabase READ DefaultDatabase WRITE SetDefaultDatabase)
public:
    explicit TIBTransaction(QObject *owner = nullptr);
    TIBDatabase *DefaultDatabase() const { return m_database; }
    void SetDefaultDatabase(TIBDatabase *database) { m_database = database; }
    bool InTransaction() const { return m_active; }
    void StartTransaction();
    void Commit();
    void Rollback();

private:
    TADOConnection *connection() const;
    QPointer<TIBDatabase> m_database;
    bool m_active = false;
};

// The shared data module: the one connection every screen's queries use.
class HOST_EXPORT TdtmDBGeral : public vcl::TDataModule
{
    Q_OBJECT
public:
    explicit TdtmDBGeral(QObject *parent = nullptr);
    ~TdtmDBGeral() override;

    // Creates the module through the application (once; later calls reuse it), points it at the
    // URL and opens the connection. A database that cannot be reached raises EDatabaseError; the
    // module stays, closed, so screens keep their references and a later open may succeed.
    static TdtmDBGeral *open(const QString &url);

    TADOConnection *adcGeral = nullptr;
    TIBDatabase *dtbGeral = nullptr;
    TIBTransaction *ibtGeral = nullptr;
};

HOST_EXPORT extern TdtmDBGeral *dtmDBGeral;

} // namespace host
