#pragma once

#include "vcl/kernel/SysUtils.h"
#include "vcl/vcl_export.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vcl {

// Days since 30/12/1899 (day 0); the fraction is the time of day. Earlier dates are negative.
//
// The value is linear in time: the day is the value rounded down and the fraction is the time
// since that day's midnight, so a larger value is always a later moment and comparing two values
// compares two moments. For negative values this means:
//   -0.75 = 29/12/1899 06:00   (day -1, plus 0.25)
//   -1.25 = 28/12/1899 18:00   (day -2, plus 0.75)
//   -1.0  = 29/12/1899 00:00
// (The OLE automation convention reads the fraction of a negative value as a positive time after
// the day truncated towards zero, giving 30/12/1899 18:00 for -0.75; it is not used here.)
// Times are kept to the millisecond; 23:59:59.9996 rounds into the next day.
//
// Every conversion between a day count and a calendar value is here; a day count outside
// 01/01/0001 00:00 .. 31/12/9999 23:59:59.999, NaN or an infinity converts to nothing.
using TDateTime = double;

// 01/01/0001 00:00, and the first day count past 31/12/9999.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime EndDateTime = 2958466.0;

// A value that cannot be converted to the type asked for.
class VCL_EXPORT EConvertError : public Exception
{
public:
    using Exception::Exception;
};

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// Whether the value is a moment of the years 1 to 9999.
VCL_EXPORT bool IsValidDateTime(TDateTime value);
// The value itself; raises EConvertError, saying which dates exist, for any other.
VCL_EXPORT TDateTime CheckDateTime(TDateTime value);

// The day count of a calendar date; nullopt for a date that does not exist.
VCL_EXPORT std::optional<TDateTime> EncodeDate(int year, int month, int day);
// The calendar date of the value's day; raises EConvertError outside the calendar.
VCL_EXPORT DateParts DecodeDate(TDateTime value);

// A QDate or a QDateTime's own date and wall-clock time; nullopt for an invalid one or a year
// outside 1 to 9999.
VCL_EXPORT std::optional<TDateTime> QDateToDateTime(QDate date);
VCL_EXPORT std::optional<TDateTime> QDateTimeToDateTime(const QDateTime &dateTime);
// The moment as a wall-clock QDateTime (in UTC, so that no daylight-saving gap moves it), and
// its date; nullopt outside the calendar.
VCL_EXPORT std::optional<QDateTime> DateTimeToQDateTime(TDateTime value);
VCL_EXPORT std::optional<QDate> DateTimeToQDate(TDateTime value);

// "dd/mm/yyyy", or "dd/mm/yy" with the year ExpandTwoDigitYear gives in the current year; nullopt
// for any other text or a date that does not exist.
VCL_EXPORT std::optional<TDateTime> StrToDate(const QString &text);
// The year that a two-digit year stands for: of the hundred years from 50 before to 49 after
// `currentYear`, the one ending in those digits (in 2026, 75 is 2075 and 76 is 1976). A window
// that slides with the years never turns next year's events into last century's.
VCL_EXPORT int ExpandTwoDigitYear(int twoDigits, int currentYear);
// "dd/mm/yyyy" of the value's day; raises EConvertError outside the calendar.
VCL_EXPORT QString DateToStr(TDateTime value);
// "yyyy-mm-dd", with " hh:mm:ss" when there is a time and ".zzz" when it has milliseconds: the
// form both database engines read as a date or a timestamp. Raises EConvertError outside the
// calendar.
VCL_EXPORT QString DateTimeToIsoText(TDateTime value);

VCL_EXPORT TDateTime Date();

} // namespace vcl
