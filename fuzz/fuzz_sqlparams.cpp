// The SQL lexer, in the reading of PostgreSQL and of SQLite: every parameter the scanner finds
// stands where it says, in order; blanking the comments keeps the text's length and its
// parameters; the ORDER BY reversal of its own output toggles back and forth.
#include "FuzzApp.h"
#include "vcl/data/Db.h"

namespace {

void check(const QString &sql, const vcl::SqlDialect &dialect)
{
    qsizetype end = 0;
    const QList<vcl::SqlParamRef> refs = vcl::SqlParamScanner::scan(sql, dialect);
    for (const vcl::SqlParamRef &ref : refs) {
        if (ref.offset < end || ref.length < 2 || ref.offset + ref.length > sql.size())
            fuzz::broken("a parameter outside the text or out of order", sql);
        if (sql.at(ref.offset) != QLatin1Char(':') || ref.name.isEmpty())
            fuzz::broken("a parameter that is not a colon and a name", sql);
        vcl::StandsAloneInList(sql, ref, dialect);
        end = ref.offset + ref.length;
    }
    const QString blanked = vcl::BlankComments(sql, dialect);
    if (blanked.size() != sql.size() || vcl::SqlParamScanner::scan(blanked, dialect).size() != refs.size())
        fuzz::broken("blanking the comments changed the text's length or its parameters", sql);
    qsizetype at = -1;
    const QString word = vcl::FirstWord(sql, dialect, &at);
    if (!word.isEmpty() && (at < 0 || sql.mid(at, word.size()) != word))
        fuzz::broken("the first word is not where it is said to stand", sql);
    const QString reversed = vcl::ReversedOrderBy(sql, dialect);
    if (!reversed.isEmpty()) {
        const QString back = vcl::ReversedOrderBy(reversed, dialect);
        if (back.isEmpty() || vcl::ReversedOrderBy(back, dialect) != reversed)
            fuzz::broken("reversing the reversed ORDER BY twice does not give it back", sql);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    check(sql, {});
    check(sql,
        { .nestedComments = false,
            .escapeStrings = false,
            .dollarQuotes = false,
            .bracketNames = true,
            .backtickNames = true });
    return 0;
}
