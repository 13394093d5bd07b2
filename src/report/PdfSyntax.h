#pragma once

// The bits of PDF syntax the writer and the font embedding share. Everything is appended to a
// std::string: its append is inline, where QByteArray's goes through insert.
#include <QtGlobal>
#include <string>
#include <string_view>

namespace report::pdf {

// Appends a number the way PDF reads it: fixed point, at most `decimals` (0 to 3) places, no
// trailing zeros. Refuses, raising vcl::Exception, a number that is not finite or beyond any sheet.
void appendNumber(std::string &out, double value, int decimals = 2);
void appendInt(std::string &out, qint64 value);
// Four hex digits.
void appendHex16(std::string &out, uint value);
// A name token without its slash: anything outside the plain printable range as #xx.
std::string name(std::string_view text);

} // namespace report::pdf
