#include "report/PdfSyntax.h"

#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report::pdf {

namespace {

const char hexDigits[] = "0123456789ABCDEF";

// Beyond any sheet a reader shows (its largest page is 14,400 points) by far; times 1,000 it
// still fits a 64-bit integer with room to spare.
constexpr double MaxNumber = 1e9;
constexpr double scaleOf[] = { 1, 10, 100, 1000 };

} // namespace

// The definition reader keeps every position on the sheet, so a number that is not finite or
// beyond any sheet is a fault on the way here: the PDF is refused rather than drawn elsewhere.
// Rounded in integers: this runs for every number of every page.
void appendNumber(std::string &out, double value, int decimals)
{
    Q_ASSERT(decimals >= 0 && decimals <= 3);
    Q_ASSERT(std::isfinite(value) && std::abs(value) <= MaxNumber);
    if (!(std::abs(value) <= MaxNumber)) // NaN too
        throw vcl::Exception(
            QCoreApplication::translate("report::ReportRender", "the number %1 cannot be written into a PDF")
                .arg(value));
    const double scaled = value * scaleOf[decimals];
    const qint64 rounded = qint64(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    quint64 digits = rounded < 0 ? quint64(-rounded) : quint64(rounded);
    char buffer[24];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    int places = decimals;
    while (places > 0 && digits % 10 == 0) {
        digits /= 10;
        --places;
    }
    if (places > 0) {
        for (; places > 0; --places) {
            *--p = char('0' + digits % 10);
            digits /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + digits % 10);
        digits /= 10;
    } while (digits);
    if (rounded < 0) // never "-0"
        *--p = '-';
    out.append(p, size_t(end - p));
}

void appendInt(std::string &out, qint64 value)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec)
    out.append(buffer, size_t(end - buffer));
}

void appendHex16(std::string &out, uint value)
{
    const char digits[4] = { hexDigits[(value >> 12) & 15], hexDigits[(value >> 8) & 15], hexDigits[(value >> 4) & 15],
        hexDigits[value & 15] };
    out.append(digits, 4);
}

std::string name(std::string_view text)
{
    std::string out;
    for (char c : text) {
        const auto u = uchar(c);
        if (u > 32 && u < 127 && !std::strchr("#()<>[]{}/%", c)) {
            out += c;
        } else {
            out += '#';
            out += hexDigits[u >> 4];
            out += hexDigits[u & 15];
        }
    }
    return out;
}

} // namespace report::pdf
