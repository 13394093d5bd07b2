#pragma once

#include "vcl_export.h"

#include <QString>

#include <optional>

namespace vcl {

// Days since 30/12/1899 (day 0); the fraction is the time of day. Earlier dates are negative.
using TDateTime = double;

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The day count of a calendar date; nullopt for a date that does not exist.
VCL_EXPORT std::optional<TDateTime> EncodeDate(int year, int month, int day);
VCL_EXPORT DateParts DecodeDate(TDateTime value);
// "dd/mm/yyyy"; nullopt for any other text or a date that does not exist.
VCL_EXPORT std::optional<TDateTime> StrToDate(const QString &text);
VCL_EXPORT QString DateToStr(TDateTime value);
VCL_EXPORT TDateTime Date();

} // namespace vcl
