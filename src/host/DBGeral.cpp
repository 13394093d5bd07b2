/*
 * Opens the application's database, SQLite or PostgreSQL, from a URL and shares that connection
 * among its users. DatabaseUrl splits the URL and records a fault as text; TADOConnection::Open
 * raises it, or registers a Qt connection under a name of its own and probes it. Close emits
 * aboutToClose before the connection goes, which transactions rely on to drop their active state.
 * PgCursorHost keeps a second PostgreSQL connection, where read-only cursors share one transaction
 * and m_open counts them. TdtmDBGeral wires connection, database and transaction together, and its
 * static open points the shared module at a URL.
 */
#include "DBGeral.h"

#include "SysUtils.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>

namespace host {

TdtmDBGeral *dtmDBGeral = nullptr;

namespace {

const QString postgresHint = QStringLiteral(
    "a senha vem da variável de ambiente BACKOFFICE_DB_PASSWORD, de PGPASSWORD ou do arquivo de senhas do "
    "PostgreSQL (~/.pgpass)");

// An unset character set counts as UTF8. Case and surrounding blanks do not matter, so " utf-8 "
// passes and LATIN1 does not.
bool isUtf8(const QString &characterSet)
{
    const QString c = characterSet.trimmed().toUpper();
    return c.isEmpty() || c == QLatin1StringView("UTF8") || c == QLatin1StringView("UTF-8")
        || c == QLatin1StringView("UNICODE");
}

PGconn *asConn(void *p)
{
    return static_cast<PGconn *>(p);
}

// The next command on the connection replaces this text, so callers copy it through here before
// they send a ROLLBACK.
QString pgMessage(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// Values of the types a text field shows as numbers or truth values; everything else is text.
QVariant pgValue(const PGresult *result, int row, int column)
{
    // SQL NULL becomes an invalid QVariant; PQgetvalue alone would give an empty string for it.
    if (PQgetisnull(result, row, column))
        return {};
    const char *text = PQgetvalue(result, row, column);
    // The numbers are PostgreSQL's fixed type OIDs. The three integer widths all become qlonglong;
    // a type not listed, such as numeric, stays text and so keeps its exact digits.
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

// --- DatabaseUrl -------------------------------------------------------------------------------

DatabaseUrl DatabaseUrl::parse(const QString &text)
{
    // A fault is not thrown here but left in error, and Open refuses a URL whose error is not
    // empty.
    DatabaseUrl url;
    const QString s = text.trimmed();
    if (s.startsWith(QLatin1StringView("sqlite:"), Qt::CaseInsensitive)) {
        QString path = s.mid(7);
        if (path.startsWith(QLatin1StringView("//")))
            path = path.mid(2);
        url.engine = Engine::Sqlite;
        url.path = path;
        if (path.isEmpty())
            url.error = QStringLiteral("a URL sqlite: não diz qual é o arquivo do banco de dados");
        return url;
    }
    if (s.startsWith(QLatin1StringView("postgresql://"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1StringView("postgres://"), Qt::CaseInsensitive)) {
        const QUrl parsed(s, QUrl::StrictMode);
        url.engine = Engine::Postgres;
        if (!parsed.isValid()) {
            url.error = QStringLiteral("a URL do servidor PostgreSQL não é válida");
            return url;
        }
        url.user = parsed.userName();
        url.host = parsed.host();
        // 0 stands for a URL without a port; display and Open then leave the port out.
        url.port = parsed.port(0);
        // QUrl's path keeps its leading slash: /vendas gives vendas, and a bare slash gives an
        // empty name, reported below.
        url.database = parsed.path().mid(1);
        QStringList options;
        const QUrlQuery query(parsed);
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
            // A host option replaces the host before the path, which is how a socket directory can
            // be given.
            if (key == QLatin1StringView("host")) {
                url.host = value;
            } else if (key == QLatin1StringView("password")) {
                url.error = QStringLiteral("a senha não pode vir na URL: %1").arg(postgresHint);
            } else if (key.contains(QLatin1Char(' ')) || key.contains(QLatin1Char('='))
                || key.contains(QLatin1Char(';'))) {
                // Keys go unquoted into the option string, where a blank, an equals sign or a
                // semicolon would end the key early.
                url.error = QStringLiteral("opção de conexão inválida: '%1'").arg(key);
            } else {
                QString quoted = value;
                // Backslashes are doubled first; the other way round, those added before quotes
                // would be doubled too. The value a'b becomes a\'b.
                quoted.replace(QLatin1Char('\\'), QLatin1StringView("\\\\"));
                quoted.replace(QLatin1Char('\''), QLatin1StringView("\\'"));
                options << QStringLiteral("%1='%2'").arg(key, quoted);
            }
        }
        url.options = options.join(QLatin1Char(';'));
        // A password in the URL is reported ahead of a missing database name, and either one
        // replaces an error found among the options.
        if (!parsed.password().isEmpty())
            url.error = QStringLiteral("a senha não pode vir na URL: %1").arg(postgresHint);
        else if (url.database.isEmpty())
            url.error = QStringLiteral("a URL do servidor PostgreSQL não diz qual é o banco de dados");
        return url;
    }
    url.error = QStringLiteral("URL de banco de dados não reconhecida (use sqlite:ARQUIVO ou "
                               "postgresql://usuario@servidor:porta/banco)");
    return url;
}

// Built from the parsed parts for use in messages, so the extra options are left out. An invalid
// URL gives an empty string, for which DisplayUrl puts a placeholder.
QString DatabaseUrl::display() const
{
    switch (engine) {
    case Engine::Sqlite:
        return QStringLiteral("sqlite:") + path;
    case Engine::Postgres: {
        QString shown = QStringLiteral("postgresql://");
        if (!user.isEmpty())
            shown += user + QLatin1Char('@');
        // A host that starts with a slash is a socket directory; written before the database name,
        // it would read as part of the path.
        const bool socket = host.startsWith(QLatin1Char('/'));
        if (!socket)
            shown += host;
        if (port > 0)
            shown += QLatin1Char(':') + QString::number(port);
        shown += QLatin1Char('/') + database;
        if (socket)
            shown += QStringLiteral("?host=") + host;
        return shown;
    }
    case Engine::Invalid:
        break;
    }
    return QString();
}

// --- TADOConnection ----------------------------------------------------------------------------

TADOConnection::TADOConnection(QObject *owner)
    : TComponent(owner)
{
    // Qt keeps connections in one process-wide list by name, so each object takes its own number:
    // backoffice-1, then backoffice-2.
    static quint64 serial = 0;
    m_connectionName = QStringLiteral("backoffice-%1").arg(++serial);
}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionString(const QString &url)
{
    // Setting the same URL again leaves an open connection and its queries untouched. A different
    // one closes the connection first, and does not open the new one.
    if (url == m_url)
        return;
    Close();
    m_url = url;
    m_parsed = DatabaseUrl::parse(url);
}

bool TADOConnection::Connected() const
{
    // The false keeps QSqlDatabase::database from opening a closed connection just because its
    // state was asked for.
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void TADOConnection::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

QString TADOConnection::DisplayUrl() const
{
    const QString shown = m_parsed.display();
    return shown.isEmpty() ? QStringLiteral("(sem URL)") : shown;
}

// A driver's text could in theory echo what it was given; the password never reaches a message.
QString TADOConnection::cleaned(const QString &text) const
{
    QString out = text.trimmed();
    // Replacing an empty string would put *** between all the characters, so an empty password is
    // skipped.
    if (!m_password.isEmpty())
        out.replace(m_password, QStringLiteral("***"));
    return out;
}

void TADOConnection::RaiseError(const QString &what, const QString &detail) const
{
    QString message = QStringLiteral("%1 (%2)").arg(what, DisplayUrl());
    const QString d = cleaned(detail);
    if (!d.isEmpty())
        message += QStringLiteral(": ") + d;
    throw vcl::EDatabaseError(message);
}

void TADOConnection::Open()
{
    if (Connected())
        return;
    const QString failed = QStringLiteral("Não foi possível abrir o banco de dados");
    // The checks from here to the file test come before a connection is registered, so a failure
    // in them leaves nothing to undo.
    if (m_url.trimmed().isEmpty())
        throw vcl::EDatabaseError(failed + QStringLiteral(": nenhuma URL de banco de dados foi informada."));
    if (m_parsed.engine == DatabaseUrl::Engine::Invalid || !m_parsed.error.isEmpty())
        throw vcl::EDatabaseError(QStringLiteral("%1 %2: %3.").arg(failed, DisplayUrl(), m_parsed.error));
    if (!isUtf8(m_characterSet))
        RaiseError(failed,
            QStringLiteral("o conjunto de caracteres '%1' não é suportado; a conexão troca textos em UTF8 e o "
                           "servidor converte da codificação em que o banco os guarda")
                .arg(m_characterSet));

    const bool sqlite = m_parsed.engine == DatabaseUrl::Engine::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        RaiseError(failed,
            QStringLiteral("o driver %1 do Qt não está instalado (pacote %2)")
                .arg(driver, sqlite ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql")));
    // SQLite would create a missing file and open it empty, so a mistyped path is refused unless
    // creation was asked for. An in-memory database has no file to look for.
    if (sqlite && m_parsed.path != QLatin1StringView(":memory:") && !m_createIfMissing
        && !QFileInfo::exists(m_parsed.path))
        RaiseError(failed, QStringLiteral("o arquivo não existe"));

    m_password.clear();
    {
        // Qt wants no handle or query left on a connection when it is removed; db therefore lives
        // in this block and probe in a smaller one.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        if (sqlite) {
            db.setDatabaseName(m_parsed.path);
            // The value is in milliseconds: a statement that meets a locked file waits up to five
            // seconds before it fails.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setDatabaseName(m_parsed.database);
            if (!m_parsed.host.isEmpty())
                db.setHostName(m_parsed.host);
            if (m_parsed.port > 0)
                db.setPort(m_parsed.port);
            if (!m_parsed.user.isEmpty())
                db.setUserName(m_parsed.user);
            // Without a password of ours libpq looks in PGPASSWORD and its password file itself.
            m_password = qEnvironmentVariable(DatabasePasswordVariable);
            // The member keeps the password while the connection is open, so that cleaned can mask
            // it in driver messages.
            if (!m_password.isEmpty())
                db.setPassword(m_password);
            QString options = QStringLiteral("connect_timeout=5;application_name=backoffice;client_encoding=UTF8");
            if (!m_parsed.options.isEmpty())
                options += QLatin1Char(';') + m_parsed.options;
            db.setConnectOptions(options);
        }
        QString error;
        bool ok = db.open();
        if (!ok) {
            error = db.lastError().text();
        } else {
            // SQLite opens any file lazily; reading its catalogue tells a database from anything else.
            QSqlQuery probe(db);
            const QString check
                = sqlite ? QStringLiteral("SELECT count(*) FROM sqlite_master") : QStringLiteral("SELECT 1");
            ok = probe.exec(check);
            // Foreign keys are normally off in SQLite and the setting belongs to the connection,
            // so it is made again at each successful open.
            if (!ok)
                error = probe.lastError().text();
            else if (sqlite)
                probe.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
        if (!ok) {
            // The error text was copied beforehand. Giving up the handle and then the name leaves
            // Connected false and lets the next Open register the name afresh.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            RaiseError(failed, error.isEmpty() ? QStringLiteral("erro desconhecido") : error);
        }
    }
}

void TADOConnection::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Queries end their statements first: a driver cannot close under a running statement.
    Q_EMIT aboutToClose();
    // The cursors' connection was cloned from this one and goes with it. PgCursorHost itself stays
    // and connects again when next used.
    if (m_cursors)
        m_cursors->disconnect();
    {
        // The inner block lets go of the handle before removeDatabase, which expects none in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_password.clear();
}

QSqlDatabase TADOConnection::Database()
{
    // Opens on demand, so callers need no Open first but must expect its errors. The handle must
    // not be kept past Close, which removes the connection behind it.
    Open();
    return QSqlDatabase::database(m_connectionName, false);
}

PgCursorHost *TADOConnection::CursorHost()
{
    if (!m_cursors)
        m_cursors = std::make_unique<PgCursorHost>(this);
    return m_cursors.get();
}

// --- PgCursorHost ------------------------------------------------------------------------------

PgCursorHost::PgCursorHost(TADOConnection *owner)
    : m_owner(owner)
{
    static quint64 serial = 0;
    m_connectionName = QStringLiteral("backoffice-cursors-%1").arg(++serial);
}

PgCursorHost::~PgCursorHost()
{
    disconnect();
}

void *PgCursorHost::connection()
{
    // Cursors run on a connection of their own, apart from a transaction on the main one; rows
    // written there do not show in a cursor until they are committed.
    if (!QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase reader = QSqlDatabase::cloneDatabase(m_owner->Database(), m_connectionName);
        if (!reader.open()) {
            const QString error = reader.lastError().text();
            reader = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            m_owner->RaiseError(QStringLiteral("Não foi possível abrir a conexão de leitura"), error);
        }
        m_open = 0;
    }
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    // The driver's QVariant holds the pointer under either type name. The name is checked before
    // the cast, which would misread anything else.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        m_owner->RaiseError(
            QStringLiteral("A conexão de leitura não é do PostgreSQL"), QString::fromLatin1(handle.typeName()));
    // data() points at the stored pointer, hence the extra level. The PGconn stays the driver's
    // and must not be finished by callers.
    return *static_cast<PGconn *const *>(handle.data());
}

// On success the caller owns the result and must PQclear it. On failure it is freed here, and with
// raise off null comes back, which PQclear accepts.
void *PgCursorHost::exec(const QByteArray &statement, bool raise)
{
    PGconn *conn = asConn(connection());
    PGresult *result = PQexec(conn, statement.constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const QString error = pgMessage(conn);
    PQclear(result);
    if (raise)
        m_owner->RaiseError(QStringLiteral("Erro no banco de dados"), error);
    return nullptr;
}

QString PgCursorHost::declare(const QString &sql, const QList<QByteArray> &values)
{
    // Connecting comes first because it may set m_open back to 0, which decides below whether a
    // transaction has to begin.
    PGconn *conn = asConn(connection());
    if (m_open == 0)
        PQclear(static_cast<PGresult *>(exec("BEGIN READ ONLY", true)));
    // Other cursors are open: a failing statement must not abort the transaction that holds them.
    const bool guard = m_open > 0;
    if (guard)
        PQclear(static_cast<PGresult *>(exec("SAVEPOINT backoffice_declare", true)));
    // The number goes up even when the declaration fails, so a name is not used twice by the same
    // host.
    const QString name = QStringLiteral("backoffice_cursor_%1").arg(++m_serial);
    const QByteArray statement = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(name, sql).toUtf8();
    std::vector<const char *> pointers;
    pointers.reserve(size_t(values.size()));
    // A null QByteArray is sent as SQL NULL, an empty but non-null one as an empty text. The
    // pointers refer into values, which must stay unchanged until the call returns.
    for (const QByteArray &v : values)
        pointers.push_back(v.isNull() ? nullptr : v.constData());
    // No parameter types are given, so the server infers them from the statement; values and
    // results travel as text.
    PGresult *result
        = PQexecParams(conn, statement.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) {
        // The message is read before the rollback replaces it. With other cursors open, going back
        // to the savepoint spares them; otherwise the transaction begun above is ended.
        const QString error = pgMessage(conn);
        if (guard)
            PQclear(static_cast<PGresult *>(exec("ROLLBACK TO SAVEPOINT backoffice_declare", false)));
        else
            PQclear(static_cast<PGresult *>(exec("ROLLBACK", false)));
        m_owner->RaiseError(QStringLiteral("Erro ao executar a consulta"), error);
    }
    // The new cursor outlives the savepoint's release and from then on belongs to the shared
    // transaction.
    if (guard)
        PQclear(static_cast<PGresult *>(exec("RELEASE SAVEPOINT backoffice_declare", true)));
    ++m_open;
    return name;
}

PgCursorHost::Batch PgCursorHost::fetch(const QString &cursor, int count)
{
    // Raising is off because the transaction has to be ended before the error goes out.
    auto *result = static_cast<PGresult *>(
        exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(cursor).toUtf8(), false));
    if (!result) {
        const QString error = pgMessage(asConn(connection()));
        // The transaction is lost with every cursor in it.
        PQclear(static_cast<PGresult *>(exec("ROLLBACK", false)));
        // With the count at 0, close returns at once for the cursors that were lost.
        m_open = 0;
        m_owner->RaiseError(QStringLiteral("Erro ao ler as linhas da consulta"), error);
    }
    Batch batch;
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    for (int c = 0; c < columns; ++c)
        batch.columns << QString::fromUtf8(PQfname(result, c));
    batch.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << pgValue(result, r, c);
        batch.rows << std::move(row);
    }
    PQclear(result);
    return batch;
}

void PgCursorHost::close(const QString &cursor)
{
    if (m_open <= 0 || !QSqlDatabase::contains(m_connectionName))
        return;
    PGconn *conn = asConn(connection());
    // The server would refuse CLOSE in a failed transaction; endIfIdle rolls that one back when
    // the last cursor goes.
    if (PQtransactionStatus(conn) == PQTRANS_INTRANS)
        PQclear(static_cast<PGresult *>(exec(QStringLiteral("CLOSE %1").arg(cursor).toUtf8(), false)));
    --m_open;
    endIfIdle();
}

void PgCursorHost::endIfIdle()
{
    if (m_open > 0)
        return;
    m_open = 0;
    PGconn *conn = asConn(connection());
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    // A transaction in good order takes COMMIT and a failed one ROLLBACK; in other states there is
    // none to end.
    if (status == PQTRANS_INTRANS)
        PQclear(static_cast<PGresult *>(exec("COMMIT", false)));
    else if (status == PQTRANS_INERROR)
        PQclear(static_cast<PGresult *>(exec("ROLLBACK", false)));
}

void PgCursorHost::disconnect()
{
    // No CLOSE or COMMIT is sent: when the session ends, the server drops its cursors and its
    // transaction.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase reader = QSqlDatabase::database(m_connectionName, false);
        reader.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = 0;
}

// --- TIBDatabase, TIBTransaction ---------------------------------------------------------------

TIBDatabase::TIBDatabase(QObject *owner)
    : TComponent(owner)
{
}

void TIBDatabase::SetConnected(bool connected)
{
    // Without a connection this throws even when asked to disconnect. The state set is the
    // connection's own, so closing here closes it for its other users too.
    if (!m_connection)
        throw vcl::EDatabaseError(QStringLiteral("%1: nenhuma conexão foi definida.").arg(objectName()));
    m_connection->SetConnected(connected);
}

TIBTransaction::TIBTransaction(QObject *owner)
    : TComponent(owner)
{
}

TADOConnection *TIBTransaction::connection() const
{
    if (!m_database || !m_database->Connection())
        throw vcl::EDatabaseError(QStringLiteral("%1: nenhum banco de dados foi definido.").arg(objectName()));
    return m_database->Connection();
}

void TIBTransaction::StartTransaction()
{
    TADOConnection *c = connection();
    if (m_active)
        throw vcl::EDatabaseError(QStringLiteral("%1: a transação já está ativa.").arg(objectName()));
    QSqlDatabase db = c->Database();
    if (!db.transaction())
        c->RaiseError(QStringLiteral("Não foi possível iniciar a transação"), db.lastError().text());
    m_active = true;
    // A connection that closes takes its transaction with it.
    disconnect(c, &TADOConnection::aboutToClose, this, nullptr);
    // The handler of an earlier start was removed just above, so repeated transactions leave one
    // handler and not a growing number.
    connect(c, &TADOConnection::aboutToClose, this, [this] { m_active = false; });
}

void TIBTransaction::Commit()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(QStringLiteral("%1: nenhuma transação ativa.").arg(objectName()));
    QSqlDatabase db = c->Database();
    // A failed commit leaves m_active set, so Rollback can still follow.
    if (!db.commit())
        c->RaiseError(QStringLiteral("Não foi possível confirmar a transação"), db.lastError().text());
    m_active = false;
}

void TIBTransaction::Rollback()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(QStringLiteral("%1: nenhuma transação ativa.").arg(objectName()));
    // Cleared before the attempt, so that after a failing rollback StartTransaction is not refused
    // as already active.
    m_active = false;
    QSqlDatabase db = c->Database();
    if (!db.rollback())
        c->RaiseError(QStringLiteral("Não foi possível desfazer a transação"), db.lastError().text());
}

// --- TdtmDBGeral -------------------------------------------------------------------------------

TdtmDBGeral::TdtmDBGeral(QObject *parent)
    : TDataModule(parent)
{
    setObjectName(QStringLiteral("dtmDBGeral"));
    adcGeral = new TADOConnection(this);
    adcGeral->setObjectName(QStringLiteral("adcGeral"));
    InsertComponent(adcGeral);
    dtbGeral = new TIBDatabase(this);
    dtbGeral->setObjectName(QStringLiteral("dtbGeral"));
    // The three form a chain: ibtGeral reaches its connection through dtbGeral, which gets it from
    // adcGeral.
    dtbGeral->SetConnection(adcGeral);
    InsertComponent(dtbGeral);
    ibtGeral = new TIBTransaction(this);
    ibtGeral->setObjectName(QStringLiteral("ibtGeral"));
    ibtGeral->SetDefaultDatabase(dtbGeral);
    InsertComponent(ibtGeral);
}

TdtmDBGeral::~TdtmDBGeral()
{
    if (dtmDBGeral == this)
        dtmDBGeral = nullptr;
    // The child objects are deleted later, by the base destructor, so the transaction is still
    // there to hear aboutToClose.
    adcGeral->Close();
}

TdtmDBGeral *TdtmDBGeral::open(const QString &url)
{
    if (!vcl::Application)
        throw vcl::EDatabaseError(QStringLiteral("A aplicação ainda não foi iniciada."));
    // The module is created once. A later call with another URL moves the same connection to it,
    // which closes it for its present users.
    if (!dtmDBGeral)
        vcl::Application->CreateDataModule(dtmDBGeral);
    dtmDBGeral->adcGeral->SetConnectionString(url);
    dtmDBGeral->adcGeral->Open();
    return dtmDBGeral;
}

} // namespace host
