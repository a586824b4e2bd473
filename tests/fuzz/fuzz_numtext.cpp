// Fuzzes the number text functions. Every double reads back exactly from Str, every shown
// rounding reads back within half its last place, and no text, separator, count or code trips
// the sanitizers.
//
// The whole input is checked as a text, as the display, a tape cell or a settings field would
// hold it; its first eight bytes are also taken as the bits of a double, so every double,
// subnormals, infinities and NaNs included, is reached.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "toolkit/numtext.h"

namespace {

// The patterns the program formats with, and the places each rounds to.
struct Shown {
    const char* pattern;
    int decimals;
    bool fixed;  // always exactly `decimals` decimals; otherwise up to them, no trailing zero
};
constexpr Shown kPatterns[] = {
    {"-#", 0, true},     {"-#.0", 1, true},    {"-#.00", 2, true},
    {"-#.000", 3, true}, {"-#.0000", 4, true}, {"-#.##", 2, false},
};

[[noreturn]] void Fail(const char* what, const std::string& detail, const std::string& text) {
    std::fprintf(stderr, "FAILED: %s\n%s  text = \"%s\"\n", what, detail.c_str(),
                 Escaped(text).c_str());
    std::abort();
}

void Check(bool ok, const char* what, double x, const std::string& text) {
    if (ok) return;
    char detail[96];
    std::snprintf(detail, sizeof detail, "  x = %.17g (%a)\n", x, x);
    Fail(what, detail, text);
}

void Check(bool ok, const char* what, const std::string& text) {
    if (!ok) Fail(what, "", text);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Optional "-", integer digits with no needless leading zero, optionally "." and decimals:
// the whole text is what Val reads. Gives the number of decimals, or -1 for any other text.
int PlainDecimals(const std::string& text) {
    size_t i = text.compare(0, 1, "-") == 0 ? 1 : 0;
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return -1;
    if (i == text.size()) return 0;
    if (text[i] != '.') return -1;
    const size_t fracStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i != text.size() || i == fracStart) return -1;
    return static_cast<int>(i - fracStart);
}

bool ShowsZero(const std::string& text) {
    return text.find_first_of("123456789") == std::string::npos;
}

long double Ulp(double v) {
    v = std::fabs(v);
    const double up = std::nextafter(v, std::numeric_limits<double>::infinity());
    return std::isinf(up) ? v - std::nextafter(v, 0.0) : up - v;
}

// Format rounds x's shortest round-trip text s (within half an ulp of x) to the shown places,
// and Val rounds the shown text t to the nearest double y (within half an ulp of y), so
// |y - x| <= half a place + half an ulp of x + half an ulp of y. A whole ulp of each covers
// the rounding of this check itself, which is done in long double.
bool WithinHalfPlace(double x, double y, int decimals) {
    const long double halfPlace = 0.5L / std::pow(10.0L, decimals);
    const long double slack = Ulp(x) + Ulp(y);
    return std::fabs(static_cast<long double>(y) - static_cast<long double>(x)) <=
           halfPlace + slack;
}

void CheckNonFinite(double x) {
    for (const Shown& p : kPatterns) {
        const std::string t = tk::Format(x, p.pattern);
        const double y = tk::Val(t);
        Check(std::isnan(x) ? std::isnan(y) : y == x, "Val(Format(x)) is not x", x, t);
    }
    const std::string s = tk::Str(x);
    Check(tk::Format(x, "") == s, "Format(x, \"\") is not Str(x)", x, s);
    const double y = tk::Val(s);
    Check(std::isnan(x) ? std::isnan(y) : y == x, "Val(Str(x)) is not x", x, s);
}

void CheckRoundTrips(double x) {
    if (!std::isfinite(x)) {
        CheckNonFinite(x);
        return;
    }

    const std::string s = tk::Str(x);
    const int strDecimals = PlainDecimals(s);
    Check(strDecimals >= 0, "Str(x) is not a plain number", x, s);
    Check(tk::Val(s) == x, "Val(Str(x)) is not x", x, s);
    Check(x != std::trunc(x) || strDecimals == 0, "Str of a whole number has decimals", x, s);
    Check(tk::Format(x, "") == s, "Format(x, \"\") is not Str(x)", x, s);

    for (const Shown& p : kPatterns) {
        const std::string t = tk::Format(x, p.pattern);
        const int decimals = PlainDecimals(t);
        Check(decimals >= 0, "Format(x) is not a plain number", x, t);
        if (p.fixed) {
            Check(decimals == p.decimals, "wrong number of decimals", x, t);
        } else {
            Check(decimals <= p.decimals, "too many decimals", x, t);
            Check(decimals == 0 || t.back() != '0', "trailing zero kept", x, t);
        }
        Check(t[0] != '-' || !ShowsZero(t), "zero shown with a minus", x, t);
        Check(WithinHalfPlace(x, tk::Val(t), p.decimals),
              "Val(Format(x)) is more than half a place from x", x, t);
        // Halves round away from zero, so a value and its negation show the same digits.
        const std::string negated = tk::Format(-x, p.pattern);
        Check(negated == t || negated == "-" + t || "-" + negated == t,
              "x and -x show different digits", x, t + " / " + negated);
    }
}

// The calls the program makes, and arbitrary ones, with what callers rely on.
void CheckTextFunctions(const std::string& text, const std::string& separator, int64_t n,
                        int64_t count, int64_t code) {
    tk::Val(text);

    for (int64_t field = 1; field <= 4; ++field) tk::NthField(text, tk::Chr(9), field);
    for (const int64_t extreme :
         {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        tk::NthField(text, separator, extreme);
        tk::InStr(extreme, text, separator);
        tk::Right(text, extreme);
        tk::Chr(extreme);
    }
    const std::string field = tk::NthField(text, separator, n);
    Check(text.find(field) != std::string::npos, "NthField is not part of the text", field);
    Check(separator.empty() || field.find(separator) == std::string::npos,
          "NthField holds the separator", field);

    Check((tk::InStr(0, text, ".") == 0) == (text.find('.') == std::string::npos),
          "InStr misses or invents a point", text);
    const int64_t at = tk::InStr(count, text, separator);
    Check(at == 0 || at >= std::max<int64_t>(count, 1), "InStr before its start", text);

    for (const int64_t last : {int64_t{24}, int64_t{16}, count}) {
        const std::string tail = tk::Right(text, last);
        Check(tail.size() <= text.size() &&
                  text.compare(text.size() - tail.size(), tail.size(), tail) == 0,
              "Right is not the end of the text", tail);
    }

    if (!text.empty()) {
        const int64_t first = tk::Asc(text);
        const std::string back = tk::Chr(first);
        // A byte that starts no valid character counts as a character of that byte's code.
        const bool loneByte =
            first >= 0x80 && first <= 0xFF && static_cast<unsigned char>(text[0]) == first;
        Check(text.compare(0, back.size(), back) == 0 || loneByte,
              "Chr(Asc(text)) does not start the text", text);
    }

    const std::string c = tk::Chr(code);
    const bool valid = code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    // One character of that code, or nothing for a code that is no character.
    if (c.empty() == valid || (valid && (tk::Asc(c) != code || tk::Right(c, 1) != c)))
        Fail("Chr and Asc disagree on a code", "  code = " + std::to_string(code) + "\n", c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string whole(reinterpret_cast<const char*>(data), size);
    CheckRoundTrips(tk::Val(whole));
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        CheckRoundTrips(x);
    }

    FuzzedDataProvider provider(data, size);
    const int64_t n = provider.ConsumeIntegralInRange<int64_t>(-1, 6);
    const int64_t count = provider.ConsumeIntegralInRange<int64_t>(-2, 40);
    const int64_t code = provider.ConsumeIntegralInRange<int64_t>(-1, 0x110001);
    const std::string separator = provider.ConsumeRandomLengthString(4);
    const std::string text = provider.ConsumeRemainingBytesAsString();
    CheckTextFunctions(whole, separator, n, count, code);
    CheckTextFunctions(text, separator, n, count, code);
    return 0;
}
