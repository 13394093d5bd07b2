/*
 * Keeps one QtSql connection under a name of its own and lets a database and a transaction
 * component share it. Setting a URL parses it and picks the engine but connects nothing; Open
 * checks the settings in turn and hands over to the engine, and Attempt registers and tries one
 * session. Database() goes through Open, so using it can replace a lost session. Close emits
 * aboutToClose before the session ends, which is how a transaction learns that it is over. The
 * data module wires the three components together and is reached through dtmDBGeral.
 */
#include "host/db/DBGeral.h"

#include "host/db/DbEngine.h"
#include "vcl/kernel/SysUtils.h"

#include <QSqlError>

namespace host {

TdtmDBGeral *dtmDBGeral = nullptr;

namespace {

// Case and outer blanks do not count, so ' utf-8 ' passes; an empty name passes too and stands for
// UTF8.
bool isUtf8(const QString &characterSet)
{
    const QString c = characterSet.trimmed().toUpper();
    return c.isEmpty() || c == QLatin1StringView("UTF8") || c == QLatin1StringView("UTF-8")
        || c == QLatin1StringView("UNICODE");
}

} // namespace

// --- TADOConnection ----------------------------------------------------------------------------

TADOConnection::TADOConnection(QObject *owner)
    : TComponent(owner)
{
    // QtSql keeps connections in a registry by name, and adding one under a name in use replaces
    // the other, so the counter gives each object its own: backoffice-1, backoffice-2.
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
    // Closes while the old engine is still there to be told. A URL that does not parse raises
    // nothing here: its error waits in m_parsed until Open reports it.
    Close();
    m_url = url;
    m_parsed = DatabaseUrl::parse(url);
    m_engine = DbEngine::forUrl(m_parsed);
}

bool TADOConnection::Connected() const
{
    if (!QSqlDatabase::contains(m_connectionName) || !m_engine)
        return false;
    // The false keeps QtSql from opening the connection just because it is asked for. isOpen tells
    // only what the driver object remembers, so the engine is also asked whether the session was
    // lost.
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    return db.isOpen() && !m_engine->sessionLost(db);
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

DbEngine &TADOConnection::Engine()
{
    // Without an engine the URL names none, and opening says how.
    if (!m_engine)
        Open();
    Q_ASSERT(m_engine);
    return *m_engine;
}

vcl::SqlDialect TADOConnection::Dialect() const
{
    // Neither opens nor raises, unlike Engine(), so it can be asked before a URL is set.
    return m_engine ? m_engine->dialect() : vcl::SqlDialect {};
}

// A driver's text could in theory echo what it was given; the password never reaches a message.
QString TADOConnection::cleaned(const QString &text) const
{
    const QString out = text.trimmed();
    return m_engine ? m_engine->redact(out) : out;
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

void TADOConnection::RaiseOpenError(const QString &failed, bool lost, const QString &error) const
{
    RaiseError(failed,
        lost ? error + tr(". Check that the server is up and that the network reaches it, and try again") : error);
}

void TADOConnection::Open()
{
    // A session the server ended is made again here, once; only a server that still does not
    // answer gives a message.
    const bool lost = QSqlDatabase::contains(m_connectionName);
    if (lost) {
        // The name stays registered after a session dies, so a name without a live session is what
        // marks it as lost.
        if (Connected())
            return;
        // Frees the dead session's name for the new attempt. Listeners hear aboutToClose, so a
        // transaction that was active counts as ended.
        Close();
    }
    const QString failed = lost ? tr("The connection to the database was lost and could not be made again")
                                : tr("The database could not be opened");
    if (m_url.trimmed().isEmpty())
        throw vcl::EDatabaseError(tr("%1: no database URL was given.").arg(failed));
    if (!m_engine || !m_parsed.error.isEmpty())
        throw vcl::EDatabaseError(QStringLiteral("%1 %2: %3.").arg(failed, DisplayUrl(), m_parsed.error));
    if (!isUtf8(m_characterSet))
        RaiseError(failed,
            tr("the character set '%1' is not supported; the connection exchanges texts in UTF8 and the "
               "server converts them from the encoding the database stores them in")
                .arg(m_characterSet));
    if (!QSqlDatabase::isDriverAvailable(m_engine->driver()))
        RaiseError(failed,
            tr("Qt's driver %1 is not installed (package %2)").arg(m_engine->driver(), m_engine->driverPackage()));
    m_engine->open(*this, failed, lost);
}

// Needs an engine. An empty result means success, and the connection then stays registered under
// m_connectionName; a failure that brings no text returns 'unknown error', so that it cannot pass
// for success.
QString TADOConnection::Attempt(const std::function<void(QSqlDatabase &)> &configure)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_engine->driver(), m_connectionName);
    configure(db);
    QString error;
    if (!db.open())
        error = DbEngine::errorText(db.lastError());
    else
        error = m_engine->ready(db);
    if (error.isEmpty() && db.isOpen())
        return {};
    db.close();
    // removeDatabase wants no handle left on the connection, so db is emptied first; otherwise
    // QtSql warns that the connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    return error.isEmpty() ? tr("unknown error") : error;
}

void TADOConnection::Close()
{
    // A password read by an attempt that failed goes too.
    if (!QSqlDatabase::contains(m_connectionName)) {
        if (m_engine)
            m_engine->closed();
        return;
    }
    // Queries end their statements first: a driver cannot close under a running statement.
    Q_EMIT aboutToClose();
    if (m_engine)
        m_engine->closing();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    // The driver's copy of the password shares the engine's characters: both go here.
    if (m_engine)
        m_engine->closed();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TADOConnection::Database()
{
    Open();
    return QSqlDatabase::database(m_connectionName, false);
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
    // Database() may reopen a lost session, and the aboutToClose of that step clears m_active, so
    // the flag is set only after the start has succeeded.
    QSqlDatabase db = c->Database();
    if (!db.transaction())
        c->RaiseError(tr("The transaction could not be started"), c->Engine().errorDetail(db.lastError()));
    m_active = true;
    // A connection that closes takes its transaction with it.
    disconnect(c, &TADOConnection::aboutToClose, this, nullptr);
    // The disconnect before this drops the link of an earlier start; without it, repeated
    // transactions would pile up links.
    connect(c, &TADOConnection::aboutToClose, this, [this] { m_active = false; });
}

void TIBTransaction::Commit()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(tr("%1: no transaction is active.").arg(objectName()));
    QSqlDatabase db = c->Database();
    // A failed commit raises before the flag is cleared, so Rollback can still be called
    // afterwards.
    if (!db.commit())
        c->RaiseError(tr("The transaction could not be committed"), c->Engine().errorDetail(db.lastError()));
    m_active = false;
}

void TIBTransaction::Rollback()
{
    TADOConnection *c = connection();
    if (!m_active)
        throw vcl::EDatabaseError(tr("%1: no transaction is active.").arg(objectName()));
    // Cleared before the attempt, unlike in Commit: after a failed rollback the object counts as
    // inactive and accepts a new StartTransaction.
    m_active = false;
    QSqlDatabase db = c->Database();
    if (!db.rollback())
        c->RaiseError(tr("The transaction could not be rolled back"), c->Engine().errorDetail(db.lastError()));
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
    // The components still exist in this body, so the transaction can hear aboutToClose.
    adcGeral->Close();
}

TdtmDBGeral *TdtmDBGeral::open(const QString &url)
{
    if (!vcl::Application)
        throw vcl::EDatabaseError(tr("The application has not been started yet."));
    if (!dtmDBGeral)
        vcl::Application->CreateDataModule(dtmDBGeral);
    // An unchanged URL leaves the connection alone, and Open then returns at once if the session
    // lives; a different URL closes the old session first.
    dtmDBGeral->adcGeral->SetConnectionString(url);
    dtmDBGeral->adcGeral->Open();
    return dtmDBGeral;
}

} // namespace host
