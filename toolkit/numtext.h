// Number <-> text conversions and small string helpers for the tape.
//
// Everything here is locale independent: "." is always the decimal separator, digits are never
// grouped and numbers are never written with an exponent, so the tape reads the same on every
// machine and every text it writes can be read back with Val().
//
// Format(value, pattern)
//   pattern = ["-"] "#"... ["." "0"... "#"...]
//     - The "-" only documents that negative values get a leading minus; they get one anyway,
//       so "#.00" and "-#.00" give the same text.
//     - One or more "#" before the point: all integer digits are written; a value below 1
//       shows "0" before the point ("0.5").
//     - After the point, each "0" is a decimal that is always written and each "#" one that is
//       written only when it is not a trailing zero: "-#.00" gives exactly two decimals,
//       "-#.##" up to two (5 -> "5", 2.5 -> "2.5"), "-#.0#" one or two. A point with no
//       decimal left after it is dropped, so "-#." acts like "-#".
//   Rounding is half away from zero, applied to the shortest decimal text that reads back as
//   the same double, not to its exact binary value: 2.675 with "-#.00" gives "2.68", as the
//   user who typed 2.675 expects. Huge and tiny values are handled on the digit string, so
//   1e300 with "-#" gives all 301 digits and 1e-300 with "-#.00" gives "0.00".
//   A result that shows as zero never carries a minus ("-0.4" with "-#" gives "0").
//   Infinity gives "INF", negative infinity "-INF" and NaN "NAN", whatever the pattern.
//   An empty pattern, or any pattern not of the form above, gives the same text as Str().
//
// Val(text)
//   Reads the number at the very start of the text: an optional "-", then digits holding at
//   most one "." . Reading stops at the first other character; there is no whitespace
//   skipping, no "+" and no exponent ("1e5" reads 1). Text that does not start with a number
//   reads 0 (".5" and "-.5" do start with one). A value too large for a double reads as
//   +/-infinity, one too small as 0. Zero is always returned as +0. Never throws.
//   The non-finite texts read back as what they stand for, in place of the digits and just as
//   a prefix: "INF" is +infinity, "-INF" -infinity, "NAN" (and "-NAN") NaN, so "INF5" and
//   "INFINITY" read infinity. Only these upper-case spellings count: "inf" and "Nan" read 0.
//
// Str(value)
//   The shortest plain decimal text that Val() reads back as exactly the same double; -0
//   gives "0", and infinity and NaN the texts Format gives them. Integers are written
//   exactly, whatever their type.
//
// Text positions and counts in InStr, Right, Asc and Chr are in characters (UTF-8 code
// points). A byte that does not start a valid UTF-8 sequence counts as one character whose
// code is the byte's value.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tk {

std::string Format(double value, const std::string& pattern);
double Val(const std::string& text);

std::string Str(double value);
std::string Str(int64_t value);

// Without this, Str(5) would be ambiguous between the double and int64_t overloads, and
// large unsigned values would wrap.
template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                           !std::is_same_v<T, int64_t>,
                                       int> = 0>
std::string Str(T value) {
    char buf[48];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Field n (counted from 1) of text split at separator; "" when there is no such field, when
// n < 1, or when the separator is empty (then field 1 is the whole text).
std::string NthField(const std::string& text, const std::string& separator, int64_t n);

// 1-based position of the first find in text at or after position start (start < 1 means
// from the beginning); 0 when absent. An empty find gives the start position.
int64_t InStr(int64_t start, const std::string& text, const std::string& find);

// The last count characters; the whole text when it is shorter, "" when count <= 0.
std::string Right(const std::string& text, int64_t count);

// Code point of the first character; 0 for "".
int64_t Asc(const std::string& text);

// UTF-8 text of a code point; "" for negative codes, surrogates and codes past U+10FFFF.
std::string Chr(int64_t code);

}  // namespace tk
