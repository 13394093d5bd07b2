/*
 * Turns the text of a database URL into its parts, or into an error with a form of the text fit
 * for messages, and turns the parts back into a URL to show. SQLite texts are taken apart by hand.
 * PostgreSQL texts first pass checks on the raw text, which can say exactly what is wrong, and
 * only then go to QUrl, which decodes the parts. Problems are returned in the error field and not
 * raised, so a caller has to look there before it uses the other fields.
 */
#include "host/db/DatabaseUrl.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace host {

namespace {

// Texts of the URL parser, which has no object to translate them.
struct UrlTexts
{
    // Sets the context under which the translation files hold these texts; under another name they
    // would no longer be found.
    Q_DECLARE_TR_FUNCTIONS(host::DatabaseUrl)
};

// Functions, not constants: a text is translated when it is shown, after the translations are in.
QString postgresHint()
{
    return UrlTexts::tr("the password comes from the environment variable BACKOFFICE_DB_PASSWORD, from PGPASSWORD "
                        "or from PostgreSQL's password file (~/.pgpass)");
}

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
        // The limit of 128 is needed because isLetterOrNumber accepts letters of other alphabets
        // too: 'connect_timeout' passes, 'opção' does not.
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
        // A tab (9) becomes %09 and a line break (10) becomes %0A. In '%%1' the first percent sign
        // stays and '%1' takes the code.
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
        // The name is decoded only for the comparison: pass%77ord=x is recognised and shown as
        // pass%77ord=***.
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
        // For [::1]:5433 this is ':5433', which leaves 5433 as the port; for [::1] it is empty and
        // there is no port to check.
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return UrlTexts::tr("after the IPv6 address come ':' and the port, not '%1'").arg(after);
        // The address's own colons say nothing about a port.
        if (after.isEmpty())
            return {};
        port = after.mid(1);
    } else {
        // The first colon starts the port, so an IPv6 address without brackets is refused: ::1
        // gives the port ':1', which is not a number.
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
    // toUInt accepts a leading plus sign, so '+5432' needs the second test.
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
    // Fields filled before the failure stay filled; it is the error that marks the result as
    // unusable, and display() then shows the given text instead of the parts.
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
    // QUrl would take everything after '#' as a fragment and the database name or options would be
    // cut short without a word.
    if (rest.contains(QLatin1Char('#')))
        return fail(UrlTexts::tr("the URL cannot hold '#' (a '#' in a name is written as %23)"));
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString beforeQuery = question < 0 ? rest : rest.left(question);
    const qsizetype slash = beforeQuery.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? beforeQuery : beforeQuery.left(slash);
    // The last '@' ends the user part, as in authorityError. A colon before it means a password,
    // so ana:x@db is refused while ana@db:5432 goes on.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return fail(UrlTexts::tr("the password cannot be in the URL: %1").arg(postgresHint()));
    if (const QString why = authorityError(authority); !why.isEmpty())
        return fail(why);
    const QString path = slash < 0 ? QString() : beforeQuery.mid(slash + 1);
    if (path.contains(QLatin1Char('/')))
        return fail(UrlTexts::tr("the database name '%1' cannot hold '/'").arg(path));

    // Strict mode refuses characters that do not belong in a URL; the tolerant default would try
    // to mend them and might connect to something other than what was typed.
    const QUrl parsed(s, QUrl::StrictMode);
    if (!parsed.isValid())
        return fail(UrlTexts::tr("the PostgreSQL server's URL holds characters a URL cannot hold (write them as "
                                 "%XX, a blank for example as %20)"));
    url.user = parsed.userName();
    url.host = parsed.host();
    // 0 stands for no port given, and display() then leaves the port out.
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
            // Backslashes are doubled before quotes are escaped; the other way round, the
            // backslash added for a quote would be doubled too and the quote would end the value
            // early. The value a'b becomes 'a\'b'.
            quoted.replace(QLatin1Char('\\'), QLatin1StringView("\\\\"));
            quoted.replace(QLatin1Char('\''), QLatin1StringView("\\'"));
            options << QStringLiteral("%1='%2'").arg(name, quoted);
        }
    }
    // The semicolon is what separates QtSql's connect options.
    url.options = options.join(QLatin1Char(';'));
    if (url.database.isEmpty())
        return fail(UrlTexts::tr("the PostgreSQL server's URL does not say which database (%1)").arg(postgresForm()));
    return url;
}

QString DatabaseUrl::display() const
{
    // A failed sqlite: URL has an error but no given text, so it goes on to the switch and shows
    // as 'sqlite:' with its empty path.
    if (!error.isEmpty() && !given.isEmpty())
        return given;
    switch (engine) {
    case Engine::Sqlite:
        return QStringLiteral("sqlite:") + path;
    case Engine::Postgres: {
        QString shown = QStringLiteral("postgresql://");
        if (!user.isEmpty())
            shown += user + QLatin1Char('@');
        // A host that starts with '/' is a socket directory. It is shown as the host option after
        // the database, the same form parse() reads.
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

} // namespace host
