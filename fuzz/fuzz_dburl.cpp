// The database URL parser: a URL it takes hands libpq no password, in any spelling libpq reads.
#include "FuzzApp.h"
#include "host/db/DBGeral.h"

namespace {

// The keywords of a libpq connection string, read as libpq reads them (Qt's driver turns the
// option list's `;` into blanks first).
QStringList conninfoKeywords(QString conninfo)
{
    conninfo.replace(QLatin1Char(';'), QLatin1Char(' '));
    QStringList keywords;
    qsizetype i = 0;
    const qsizetype n = conninfo.size();
    auto isBlank = [&](qsizetype at) {
        const char16_t c = conninfo.at(at).unicode();
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (i < n) {
        while (i < n && isBlank(i))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !isBlank(i) && conninfo.at(i) != QLatin1Char('='))
            ++i;
        keywords << conninfo.mid(start, i - start);
        while (i < n && isBlank(i))
            ++i;
        if (i >= n || conninfo.at(i) != QLatin1Char('='))
            break; // libpq refuses the whole string
        ++i;
        while (i < n && isBlank(i))
            ++i;
        if (i < n && conninfo.at(i) == QLatin1Char('\'')) {
            for (++i; i < n && conninfo.at(i) != QLatin1Char('\''); ++i) {
                if (conninfo.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            ++i;
        } else {
            while (i < n && !isBlank(i))
                ++i;
        }
    }
    return keywords;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const host::DatabaseUrl url = host::DatabaseUrl::parse(text);
    (void)url.display();
    if (url.engine != host::DatabaseUrl::Engine::Postgres || !url.error.isEmpty())
        return 0;
    for (const QString &keyword : conninfoKeywords(url.options)) {
        if (keyword.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            fuzz::broken("a password option reaches the connection", text);
    }
    return 0;
}
