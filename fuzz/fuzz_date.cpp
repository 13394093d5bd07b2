// The date parser: a text it takes is a real date, and the date written out reads back the same.
#include "FuzzApp.h"
#include "vcl/kernel/DateUtils.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const std::optional<vcl::TDateTime> day = vcl::StrToDate(text);
    if (!day)
        return 0;
    if (!std::isfinite(*day) || *day != std::floor(*day))
        fuzz::broken("a date with a time of day", text);
    const vcl::DateParts parts = vcl::DecodeDate(*day);
    const std::optional<vcl::TDateTime> again = vcl::EncodeDate(parts.year, parts.month, parts.day);
    if (!again || *again != *day)
        fuzz::broken("the date does not encode back", text);
    const std::optional<vcl::TDateTime> read = vcl::StrToDate(vcl::DateToStr(*day));
    if (!read || *read != *day)
        fuzz::broken("the date written out reads differently", text);
    return 0;
}
