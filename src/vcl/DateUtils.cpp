/*
 * Converts between calendar dates, dd/mm/yyyy text and day counts. Text becomes a date through
 * EncodeDate, which refuses impossible ones, and a day count becomes text through DecodeDate.
 */
#include "DateUtils.h"

#include <QDate>
#include <QRegularExpression>
#include <chrono>
#include <cmath>

namespace vcl {

namespace {
using namespace std::chrono;

constexpr sys_days epoch = year_month_day { year { 1899 }, month { 12 }, day { 30 } };
} // namespace

std::optional<TDateTime> EncodeDate(int y, int m, int d)
{
    const year_month_day ymd { year { y }, month { unsigned(m) }, day { unsigned(d) } };
    // The ranges are tested on the ints because chrono keeps month and day in narrow types, where
    // a 257 could pass as 1. ok() then catches days such as 30 February.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999 || !ymd.ok())
        return std::nullopt;
    return double((sys_days { ymd } - epoch).count());
}

DateParts DecodeDate(TDateTime value)
{
    // Rounds down, not toward zero: -0.25 falls on day -1, 29/12/1899, and 2.75 on day 2,
    // 01/01/1900.
    const year_month_day ymd { epoch + days { static_cast<long>(std::floor(value)) } };
    return { int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())) };
}

std::optional<TDateTime> StrToDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return EncodeDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

QString DateToStr(TDateTime value)
{
    const DateParts p = DecodeDate(value);
    return QStringLiteral("%1/%2/%3")
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.year, 4, 10, QLatin1Char('0'));
}

TDateTime Date()
{
    const QDate today = QDate::currentDate();
    return *EncodeDate(today.year(), today.month(), today.day());
}

} // namespace vcl
