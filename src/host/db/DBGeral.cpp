#include "host/db/DBGeral.h"

#include "host/db/PgConnection.h"
#include "host/db/Secrets.h"
#include "host/db/SqliteEngine.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>
#include <unistd.h>

namespace host {

TdtmDBGeral *dtmDBGeral = nullptr;

namespace {

// Texts of the URL parser, which has no object to translate them.
struct UrlTexts
{
    Q_DECLARE_TR_FUNCTIONS(host::DatabaseUrl)
};

// Functions, not constants: a text is translated when it is shown, after the translations are in.
QString postgresHint()
{
    return UrlTexts::tr("the password comes from the environment variable BACKOFFICE_DB_PASSWORD, from PGPASSWORD "
                        "or from PostgreSQL's password file (~/.pgpass)");
}

// Qt's part of a driver's error, in the user's language with Qt's translations, leads; the
// database's own words follow as the database gives them.
QString sqlErrorText(const QSqlError &error)
{
    const QString driver = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    if (driver.isEmpty() || database.isEmpty())
        return driver + database;
    return driver + QStringLiteral(": ") + database;
}

// Where our sentence already says what failed, the database's own words are the detail.
QString sqlErrorDetail(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.driverText().trimmed() : database;
}

bool isUtf8(const QString &characterSet)
{
    const QString c = characterSet.trimmed().toUpper();
    return c.isEmpty() || c == QLatin1StringView("UTF8") || c == QLatin1StringView("UTF-8")
        || c == QLatin1StringView("UNICODE");
}

} // namespace

// --- DatabaseUrl -------------------------------------------------------------------------------

namespace {

// libpq reads an option name trimmed of blanks, and the check must see it as libpq will.
QString optionName(const QString &key)
{
    return key.trimmed().toLower();
}

bool isPasswordOption(const QString &key)
{
    return optionName(key) == QLatin1StringView("password");
}

// Option names are plain words: anything else could end the name and start another option.
bool isPlainOptionName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))))
            return false;
    }
    return true;
}

// A text of a message shows control characters by their codes, so that a name with a tab or a
// line break is seen as it is.
QString visible(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// The text as typed, for a message: without the password of its user part, and with the value of
// any password option hidden.
QString withoutPassword(const QString &text)
{
    QString s = visible(text);
    const qsizetype scheme = s.indexOf(QLatin1StringView("://"));
    if (scheme >= 0) {
        const qsizetype from = scheme + 3;
        qsizetype authorityEnd = s.indexOf(QRegularExpression(QStringLiteral("[/?#]")), from);
        if (authorityEnd < 0)
            authorityEnd = s.size();
        const qsizetype at = s.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
        if (at >= from) {
            const qsizetype colon = s.indexOf(QLatin1Char(':'), from);
            if (colon >= 0 && colon < at)
                s.remove(colon, at - colon);
        }
    }
    const qsizetype question = s.indexOf(QLatin1Char('?'));
    if (question < 0)
        return s;
    QStringList items = s.mid(question + 1).split(QLatin1Char('&'));
    for (QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? item : item.left(eq);
        if (isPasswordOption(QUrl::fromPercentEncoding(key.toUtf8())))
            item = key + QStringLiteral("=***");
    }
    return s.left(question + 1) + items.join(QLatin1Char('&'));
}

QString postgresForm()
{
    return UrlTexts::tr("postgresql://user@host:port/database");
}

// What is wrong with the server part `user@host:port` of a PostgreSQL URL, if anything.
QString authorityError(const QString &authority)
{
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    const QString hostPort = at < 0 ? authority : authority.mid(at + 1);
    QString port;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return UrlTexts::tr("the IPv6 address '%1' does not end with ']'").arg(hostPort);
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return UrlTexts::tr("after the IPv6 address come ':' and the port, not '%1'").arg(after);
        // The address's own colons say nothing about a port.
        if (after.isEmpty())
            return {};
        port = after.mid(1);
    } else {
        const qsizetype colon = hostPort.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            port = hostPort.mid(colon + 1);
        else
            return {};
    }
    if (port.isEmpty())
        return hostPort.contains(QLatin1Char(':')) ? UrlTexts::tr("the port is missing after ':'") : QString();
    bool ok = false;
    const uint number = port.toUInt(&ok);
    if (!ok || port.contains(QLatin1Char('+')))
        return UrlTexts::tr("the port '%1' is not a number").arg(port);
    if (number < 1 || number > 65535)
        return UrlTexts::tr("there is no port %1 (use a number from 1 to 65535)").arg(port);
    return {};
}

} // namespace

DatabaseUrl DatabaseUrl::parse(const QString &text)
{
    DatabaseUrl url;
    const QString s = text.trimmed();
    if (s.startsWith(QLatin1StringView("sqlite:"), Qt::CaseInsensitive)) {
        QString path = s.mid(7);
        if (path.startsWith(QLatin1StringView("//")))
            path = path.mid(2);
        url.engine = Engine::Sqlite;
        url.path = path;
        if (path.isEmpty())
            url.error = UrlTexts::tr("the sqlite: URL does not say which file the database is");
        return url;
    }
    auto fail = [&](const QString &why) {
        url.error = why;
        url.given = withoutPassword(s);
        return url;
    };
    const bool postgresql = s.startsWith(QLatin1StringView("postgresql://"), Qt::CaseInsensitive);
    if (!postgresql && !s.startsWith(QLatin1StringView("postgres://"), Qt::CaseInsensitive)) {
        url.engine = Engine::Invalid;
        return fail(UrlTexts::tr("unrecognised database URL (use sqlite:FILE or %1)").arg(postgresForm()));
    }
    url.engine = Engine::Postgres;
    const QString rest = s.mid(postgresql ? 13 : 11);
    if (rest.contains(QLatin1Char('#')))
        return fail(UrlTexts::tr("the URL cannot hold '#' (a '#' in a name is written as %23)"));
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString beforeQuery = question < 0 ? rest : rest.left(question);
    const qsizetype slash = beforeQuery.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? beforeQuery : beforeQuery.left(slash);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return fail(UrlTexts::tr("the password cannot be in the URL: %1").arg(postgresHint()));
    if (const QString why = authorityError(authority); !why.isEmpty())
        return fail(why);
    const QString path = slash < 0 ? QString() : beforeQuery.mid(slash + 1);
    if (path.contains(QLatin1Char('/')))
        return fail(UrlTexts::tr("the database name '%1' cannot hold '/'").arg(path));

    const QUrl parsed(s, QUrl::StrictMode);
    if (!parsed.isValid())
        return fail(UrlTexts::tr("the PostgreSQL server's URL holds characters a URL cannot hold (write them as "
                                 "%XX, a blank for example as %20)"));
    url.user = parsed.userName();
    url.host = parsed.host();
    url.port = parsed.port(0);
    url.database = parsed.path().mid(1);
    QStringList options;
    const QUrlQuery query(parsed);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString name = optionName(key);
        if (name == QLatin1StringView("password"))
            return fail(UrlTexts::tr("the password cannot be in the URL: %1").arg(postgresHint()));
        if (!isPlainOptionName(name))
            return fail(
                UrlTexts::tr("invalid connection option: '%1' (an option's name holds only letters, digits and '_')")
                    .arg(visible(key)));
        if (name == QLatin1StringView("host")) {
            url.host = value;
        } else {
            QString quoted = value;
            quoted.replace(QLatin1Char('\\'), QLatin1StringView("\\\\"));
            quoted.replace(QLatin1Char('\''), QLatin1StringView("\\'"));
            options << QStringLiteral("%1='%2'").arg(name, quoted);
        }
    }
    url.options = options.join(QLatin1Char(';'));
    if (url.database.isEmpty())
        return fail(UrlTexts::tr("the PostgreSQL server's URL does not say which database (%1)").arg(postgresForm()));
    return url;
}

QString DatabaseUrl::display() const
{
    if (!error.isEmpty() && !given.isEmpty())
        return given;
    switch (engine) {
    case Engine::Sqlite:
        return QStringLiteral("sqlite:") + path;
    case Engine::Postgres: {
        QString shown = QStringLiteral("postgresql://");
        if (!user.isEmpty())
            shown += user + QLatin1Char('@');
        const bool socket = host.startsWith(QLatin1Char('/'));
        // An IPv6 address keeps its brackets, or its last group would read as the port.
        if (host.contains(QLatin1Char(':')) && !socket)
            shown += QLatin1Char('[') + host + QLatin1Char(']');
        else if (!socket)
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
    static quint64 serial = 0;
    m_connectionName = QStringLiteral("backoffice-%1").arg(++serial);
}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionString(const QString &url)
{
    if (url == m_url)
        return;
    Close();
    m_url = url;
    m_parsed = DatabaseUrl::parse(url);
}

bool TADOConnection::Connected() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        return false;
    return m_parsed.engine != DatabaseUrl::Engine::Postgres || !pg::sessionLost(db);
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
    return shown.isEmpty() ? tr("(no URL)") : shown;
}

QString TADOConnection::serverOptions(const DatabaseUrl &url)
{
    QString options = QStringLiteral("connect_timeout=5;application_name=backoffice;client_encoding=UTF8");
    if (!url.options.isEmpty())
        options += QLatin1Char(';') + url.options;
    return options;
}

// A driver's text could in theory echo what it was given; the password never reaches a message.
QString TADOConnection::cleaned(const QString &text) const
{
    QString out = text.trimmed();
    if (!m_password.isEmpty())
        out.replace(m_password, QStringLiteral("***"));
    return out;
}

QString TADOConnection::ErrorMessage(const QString &what, const QString &detail) const
{
    QString message = QStringLiteral("%1 (%2)").arg(what, DisplayUrl());
    const QString d = cleaned(detail);
    if (!d.isEmpty())
        message += QStringLiteral(": ") + d;
    return message;
}

void TADOConnection::RaiseError(const QString &what, const QString &detail) const
{
    throw vcl::EDatabaseError(ErrorMessage(what, detail));
}

void TADOConnection::Open()
{
    // A session the server ended is made again here, once; only a server that still does not
    // answer gives a message.
    const bool lost = QSqlDatabase::contains(m_connectionName);
    if (lost) {
        if (Connected())
            return;
        Close();
    }
    const QString failed = lost ? tr("The connection to the database was lost and could not be made again")
                                : tr("The database could not be opened");
    if (m_url.trimmed().isEmpty())
        throw vcl::EDatabaseError(tr("%1: no database URL was given.").arg(failed));
    if (m_parsed.engine == DatabaseUrl::Engine::Invalid || !m_parsed.error.isEmpty())
        throw vcl::EDatabaseError(QStringLiteral("%1 %2: %3.").arg(failed, DisplayUrl(), m_parsed.error));
    if (!isUtf8(m_characterSet))
        RaiseError(failed,
            tr("the character set '%1' is not supported; the connection exchanges texts in UTF8 and the "
               "server converts them from the encoding the database stores them in")
                .arg(m_characterSet));

    const bool sqlite = m_parsed.engine == DatabaseUrl::Engine::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        RaiseError(failed,
            tr("Qt's driver %1 is not installed (package %2)")
                .arg(driver, sqlite ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql")));
    const bool file = sqlite && m_parsed.path != QLatin1StringView(":memory:");
    if (file && !m_createIfMissing && !QFileInfo::exists(m_parsed.path))
        RaiseError(failed, tr("the file does not exist"));
    // The screens only read. A file this user cannot write is opened for reading only: SQLite
    // opens a database in WAL mode that way, and refuses it otherwise.
    const QByteArray native = QFile::encodeName(m_parsed.path);
    const bool readOnly = file && QFileInfo::exists(m_parsed.path) && ::access(native.constData(), W_OK) != 0;

    // Returns why the database could not be read, or nothing.
    auto attempt = [&](const QString &name, const QString &sqliteOptions) -> QString {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        if (sqlite) {
            db.setDatabaseName(name);
            db.setConnectOptions(sqliteOptions);
        } else {
            db.setDatabaseName(m_parsed.database);
            if (!m_parsed.host.isEmpty())
                db.setHostName(m_parsed.host);
            if (m_parsed.port > 0)
                db.setPort(m_parsed.port);
            if (!m_parsed.user.isEmpty())
                db.setUserName(m_parsed.user);
            // Without a password of ours libpq looks in PGPASSWORD and its password file itself.
            secrets::wipe(m_password);
            // Straight from the environment: no buffer in between is left behind.
            m_password = QString::fromLocal8Bit(::getenv(DatabasePasswordVariable));
            if (!m_password.isEmpty())
                db.setPassword(m_password);
            db.setConnectOptions(serverOptions(m_parsed));
            if (!m_password.isEmpty() || secrets::serverPasswordMayBeRead(m_parsed.options))
                secrets::holding();
        }
        QString error;
        bool ok = db.open();
        // A password found where we did not look (a service file) is held all the same.
        if (ok && !sqlite && pg::usedPassword(db))
            secrets::holding();
        if (!ok) {
            error = sqlErrorText(db.lastError());
        } else {
            // SQLite opens any file lazily; reading its catalogue tells a database from anything else.
            QSqlQuery probe(db);
            const QString check
                = sqlite ? QStringLiteral("SELECT count(*) FROM sqlite_master") : QStringLiteral("SELECT 1");
            ok = probe.exec(check);
            if (!ok)
                error = sqlErrorText(probe.lastError());
            else if (sqlite) {
                probe.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                sqlite::setUpConnection(db);
            }
        }
        if (ok)
            return {};
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return error.isEmpty() ? tr("unknown error") : error;
    };

    const QString sqliteOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (!readOnly) {
        const QString error = attempt(m_parsed.path, sqliteOptions);
        if (!error.isEmpty())
            RaiseError(failed,
                lost ? error
                        + tr(". Check that the server is up and that the network reaches it, and try "
                             "again")
                     : error);
        return;
    }
    QString error = attempt(m_parsed.path, sqliteOptions + QStringLiteral(";QSQLITE_OPEN_READONLY"));
    if (error.isEmpty())
        return;
    // In WAL mode a reader needs the -shm file beside the database; in a folder it cannot write,
    // with no -wal file (nothing waits to be copied into the database), the file is read as
    // it stands.
    const QString folder = QFileInfo(m_parsed.path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0
        && !QFileInfo::exists(m_parsed.path + QStringLiteral("-wal"))) {
        QUrl uri = QUrl::fromLocalFile(QFileInfo(m_parsed.path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        if (attempt(uri.toString(QUrl::FullyEncoded),
                sqliteOptions + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"))
                .isEmpty())
            return;
    }
    RaiseError(failed,
        tr("this user cannot write the file, so it was opened for reading only, but it could not be "
           "read: %1")
            .arg(error));
}

void TADOConnection::Close()
{
    // A password read by an attempt that failed goes too.
    if (!QSqlDatabase::contains(m_connectionName)) {
        secrets::wipe(m_password);
        return;
    }
    // Queries end their statements first: a driver cannot close under a running statement.
    Q_EMIT aboutToClose();
    if (m_cursors)
        m_cursors->disconnect();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    // The driver's copy of the password shares this one's characters: both go here.
    secrets::wipe(m_password);
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TADOConnection::Database()
{
    Open();
    return QSqlDatabase::database(m_connectionName, false);
}

PgCursorHost *TADOConnection::CursorHost()
{
    if (!m_cursors)
        m_cursors = std::make_unique<PgCursorHost>(this);
    return m_cursors.get();
}

// --- TIBDatabase, TIBTransaction ---------------------------------------------------------------

TIBDatabase::TIBDatabase(QObject *owner)
    : TComponent(owner)
{
}

void TIBDatabase::SetConnected(bool connected)
{
    if (!m_connection)
        throw vcl::EDatabaseError(tr("%1: no connection was set.").arg(objectName()));
    m_connection->SetConnected(connected);
}

TIBTransaction::TIBTransaction(QObject *owner)
    : TComponent(owner)
{
}

TADOConnection *TIBTransaction::connection() const
{
    if (!m_database || !m_database->Connection())
        throw vcl::EDatabaseError(tr("%1: no database was set.").arg(objectName()));
    return m_database->Connection();
}

void TIBTransaction::StartTransaction()
{
    TADOConnection *c = connection();
    if (m_active)
        throw vcl::EDatabaseError(tr("%1: the transaction is already active.").arg(objectName()));
    QSqlDatabase db = c->Database();
    if (!db.transaction())
        c->RaiseError(tr("The transaction could not be started"), sqlErrorDetail(db.lastError()));
    m_active = true;
    // A connection that closes takes its transaction with it.
    disconnect(c, &TADOConnection::aboutToClose, this, nullptr);
    connect(c, &TADOConnection::aboutToClose, this, [this] { m_active = false; });
}

void TIBTransaction::Commit()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(tr("%1: no transaction is active.").arg(objectName()));
    QSqlDatabase db = c->Database();
    if (!db.commit())
        c->RaiseError(tr("The transaction could not be committed"), sqlErrorDetail(db.lastError()));
    m_active = false;
}

void TIBTransaction::Rollback()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(tr("%1: no transaction is active.").arg(objectName()));
    m_active = false;
    QSqlDatabase db = c->Database();
    if (!db.rollback())
        c->RaiseError(tr("The transaction could not be rolled back"), sqlErrorDetail(db.lastError()));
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
    adcGeral->Close();
}

TdtmDBGeral *TdtmDBGeral::open(const QString &url)
{
    if (!vcl::Application)
        throw vcl::EDatabaseError(tr("The application has not been started yet."));
    if (!dtmDBGeral)
        vcl::Application->CreateDataModule(dtmDBGeral);
    dtmDBGeral->adcGeral->SetConnectionString(url);
    dtmDBGeral->adcGeral->Open();
    return dtmDBGeral;
}

} // namespace host
