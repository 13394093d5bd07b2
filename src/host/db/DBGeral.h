#pragma once

#include "host/host_export.h"
#include "vcl/kernel/Classes.h"
#include "vcl/widgets/Forms.h"

#include <QSqlDatabase>
#include <memory>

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

class PgCursorHost;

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
    DatabaseUrl::Engine Engine() const { return m_parsed.engine; }
    // The URL as messages show it.
    QString DisplayUrl() const;
    // The message of a failed statement, naming the database.
    QString ErrorMessage(const QString &what, const QString &detail) const;
    // Raises EDatabaseError for a failed statement, naming the database.
    [[noreturn]] void RaiseError(const QString &what, const QString &detail) const;

    // Server-side cursors of lazily read queries (PostgreSQL): they share a reader connection of
    // their own, so the transactions of this connection neither see nor end them.
    PgCursorHost *CursorHost();

Q_SIGNALS:
    void aboutToClose();

private:
    friend class PgCursorHost;
    // The libpq options of a server connection, as QtSql's driver takes them.
    static QString serverOptions(const DatabaseUrl &url);
    QString cleaned(const QString &text) const;
    QString m_url;
    DatabaseUrl m_parsed;
    QString m_characterSet = QStringLiteral("UTF8");
    QString m_connectionName;
    QString m_password;
    bool m_loginPrompt = false;
    bool m_createIfMissing = false;
    std::unique_ptr<PgCursorHost> m_cursors;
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
