/*
 * Converts between day counts held in a double and calendar dates, Qt dates and text. Day counts
 * to be converted go through split, which rounds to whole milliseconds and rejects what falls
 * outside the supported years; calendar dates go through EncodeDate, which rejects days that do
 * not exist. Functions returning an optional pass a rejection on as nullopt, while those built on
 * checkedSplit throw EConvertError.
 */
#include "vcl/kernel/DateUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <chrono>
#include <cmath>

namespace vcl {

namespace {
using namespace std::chrono;

constexpr sys_days epoch = year_month_day { year { 1899 }, month { 12 }, day { 30 } };
constexpr qint64 msPerDay = 86400000;
constexpr qint64 firstDay = (sys_days { year { 1 } / 1 / 1 } - epoch).count();
constexpr qint64 lastDay = (sys_days { year { 9999 } / 12 / 31 } - epoch).count();
// Ties the header's literal limits to the calendar arithmetic; the upper limit is exclusive, hence
// the + 1.
static_assert(firstDay == qint64(MinDateTime) && lastDay + 1 == qint64(EndDateTime));

// A day count as a day and the milliseconds since its midnight.
struct Moment
{
    qint64 day = 0;
    qint64 ms = 0;
};

std::optional<Moment> split(TDateTime value)
{
    // The first test also refuses NaN; within it the product fits a 64-bit integer.
    if (!(value > MinDateTime - 1.0 && value < EndDateTime + 1.0))
        return std::nullopt;
    // For -0.75 the total is -64800000, which gives day -1 and leaves 21600000 ms, or 06:00.
    const qint64 total = std::llround(value * double(msPerDay));
    // Rounded down, also for negative totals: the day before day 0 starts at -msPerDay.
    const qint64 day = total >= 0 ? total / msPerDay : -((-total + msPerDay - 1) / msPerDay);
    // Tested again after rounding, because a value just below EndDateTime can round up to the day
    // past lastDay.
    if (day < firstDay || day > lastDay)
        return std::nullopt;
    return Moment { day, total - day * msPerDay };
}

Moment checkedSplit(TDateTime value)
{
    // Throws for whatever split refuses, so the dereference below never meets an empty optional.
    CheckDateTime(value);
    return *split(value);
}

year_month_day calendarDay(qint64 day)
{
    return year_month_day { epoch + days { day } };
}

TDateTime join(qint64 day, qint64 ms)
{
    return double(day) + double(ms) / double(msPerDay);
}
} // namespace

bool IsValidDateTime(TDateTime value)
{
    return split(value).has_value();
}

TDateTime CheckDateTime(TDateTime value)
{
    if (!IsValidDateTime(value))
        throw EConvertError(
            QCoreApplication::translate("vcl::DateUtils", "%1 is not a date: dates run from 01/01/0001 to 31/12/9999.")
                .arg(QString::number(value, 'g', QLocale::FloatingPointShortest)));
    return value;
}

std::optional<TDateTime> EncodeDate(int y, int m, int d)
{
    // Checked before the chrono types are built: they store narrow fields, so a month of 259 could
    // otherwise wrap to a valid one.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999)
        return std::nullopt;
    const year_month_day ymd { year { y }, month { unsigned(m) }, day { unsigned(d) } };
    // Catches days the month lacks, such as 31/04 or 29/02 outside a leap year.
    if (!ymd.ok())
        return std::nullopt;
    return double((sys_days { ymd } - epoch).count());
}

DateParts DecodeDate(TDateTime value)
{
    const year_month_day ymd = calendarDay(checkedSplit(value).day);
    return { int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())) };
}

std::optional<TDateTime> QDateToDateTime(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    return EncodeDate(date.year(), date.month(), date.day());
}

std::optional<TDateTime> QDateTimeToDateTime(const QDateTime &dateTime)
{
    const std::optional<TDateTime> day = QDateToDateTime(dateTime.date());
    if (!day || !dateTime.time().isValid())
        return std::nullopt;
    return join(qint64(*day), dateTime.time().msecsSinceStartOfDay());
}

std::optional<QDateTime> DateTimeToQDateTime(TDateTime value)
{
    const std::optional<Moment> m = split(value);
    if (!m)
        return std::nullopt;
    const year_month_day ymd = calendarDay(m->day);
    return QDateTime(QDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))),
        QTime::fromMSecsSinceStartOfDay(int(m->ms)), Qt::UTC);
}

std::optional<QDate> DateTimeToQDate(TDateTime value)
{
    const std::optional<QDateTime> dt = DateTimeToQDateTime(value);
    // Taking the date from the rounded moment keeps it consistent with the time: 0.999999999
    // rounds to midnight and yields day 1, not day 0.
    return dt ? std::optional<QDate>(dt->date()) : std::nullopt;
}

std::optional<TDateTime> StrToDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    // Tests the length of the text, not the number, so 0026 stays year 26 while 26 is expanded.
    if (match.capturedLength(3) == 2)
        year = ExpandTwoDigitYear(year, QDate::currentDate().year());
    // The text has the day first, so the captures are passed in reverse order.
    return EncodeDate(year, match.captured(2).toInt(), match.captured(1).toInt());
}

int ExpandTwoDigitYear(int twoDigits, int currentYear)
{
    const int first = currentYear - 50;
    // Puts the digits in the century of the window's first year; for 2026 that year is 1976, so 75
    // gives 1975, falls before it and moves to 2075.
    const int year = first - first % 100 + twoDigits;
    return year < first ? year + 100 : year;
}

QString DateToStr(TDateTime value)
{
    const DateParts p = DecodeDate(value);
    return QStringLiteral("%1/%2/%3")
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.year, 4, 10, QLatin1Char('0'));
}

QString DateTimeToIsoText(TDateTime value)
{
    const Moment m = checkedSplit(value);
    const year_month_day ymd = calendarDay(m.day);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'));
    // Decided on the rounded time, so a value within half a millisecond of midnight prints as a
    // bare date.
    if (m.ms == 0)
        return text;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(m.ms));
    text += time.toString(time.msec() ? QStringLiteral(" HH:mm:ss.zzz") : QStringLiteral(" HH:mm:ss"));
    return text;
}

TDateTime Date()
{
    return *QDateToDateTime(QDate::currentDate());
}

} // namespace vcl
