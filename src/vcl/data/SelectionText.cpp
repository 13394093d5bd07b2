/*
 * Writes a list of keys as one quoted, comma-separated text and reads it back, each function
 * undoing the other.
 */
#include "vcl/data/SelectionText.h"

namespace vcl {

// No keys give an empty text, while a single empty key gives '', so the two stay distinct when
// read back.
QString JoinKeys(const QStringList &keys)
{
    QStringList quoted;
    quoted.reserve(keys.size());
    for (const QString &key : keys) {
        QString text = key;
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        quoted << QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return quoted.join(QLatin1Char(','));
}

std::optional<QStringList> ParseKeys(const QString &text)
{
    QStringList keys;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n)
        return keys;
    // Every read below checks the end first: after a comma the text may end where a key must come.
    for (;;) {
        if (i == n || text[i] != QLatin1Char('\''))
            return std::nullopt;
        ++i;
        QString key;
        for (;;) {
            if (i == n)
                return std::nullopt;
            if (text[i] == QLatin1Char('\'')) {
                // Two quotes are one quote of the key: 'D''AVILA' reads as D'AVILA. A single quote
                // ends the key.
                if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                    key += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            key += text[i++];
        }
        keys << key;
        skipBlanks();
        if (i == n)
            return keys;
        // After a key only a comma may follow, so '001' '017' is refused.
        if (text[i] != QLatin1Char(','))
            return std::nullopt;
        ++i;
        skipBlanks();
    }
}

} // namespace vcl
