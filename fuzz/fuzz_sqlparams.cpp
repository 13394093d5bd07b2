// The SQL lexer: every parameter the scanner finds stands where it says, in order; the ORDER BY
// reversal of its own output toggles back and forth.
#include "FuzzApp.h"
#include "vcl/data/Db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    qsizetype end = 0;
    for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql)) {
        if (ref.offset < end || ref.length < 2 || ref.offset + ref.length > sql.size())
            fuzz::broken("a parameter outside the text or out of order", sql);
        if (sql.at(ref.offset) != QLatin1Char(':') || ref.name.isEmpty())
            fuzz::broken("a parameter that is not a colon and a name", sql);
        end = ref.offset + ref.length;
    }
    const QString reversed = vcl::ReversedOrderBy(sql);
    if (!reversed.isEmpty()) {
        const QString back = vcl::ReversedOrderBy(reversed);
        if (back.isEmpty() || vcl::ReversedOrderBy(back) != reversed)
            fuzz::broken("reversing the reversed ORDER BY twice does not give it back", sql);
    }
    return 0;
}
