#include "toolkit/numtext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

namespace tk {

namespace {

// A finite double as a decimal digit string: value = 0.digits * 10^pointPos.
// digits has no leading or trailing zeros; it is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int64_t pointPos = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The shortest round-trip digits of value. Scientific is asked for because plain to_chars
// writes some large integers with all their exact binary digits (1.2345678901234568e20 as
// 123456789012345683968), and we want the digits the user would have typed.
Decimal ToDecimal(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = result.ptr;

    Decimal d;
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    int64_t beforePoint = 0;
    bool afterPoint = false;
    for (; p != end && (IsDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        d.digits += *p;
        if (!afterPoint) ++beforePoint;
    }
    int exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    d.pointPos = beforePoint + exponent;

    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.pointPos -= static_cast<int64_t>(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.pointPos = 0;
    return d;
}

// Round half away from zero to `decimals` places. Working on the shortest digits rather
// than the binary value is what makes 2.675 round up.
void RoundTo(Decimal& d, int64_t decimals) {
    const int64_t keep = d.pointPos + decimals;
    if (keep >= static_cast<int64_t>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.pointPos = 0;
}

// Plain notation with at least minDecimals decimals; the digits must already be rounded.
std::string Render(const Decimal& d, int64_t minDecimals) {
    const int64_t count = static_cast<int64_t>(d.digits.size());
    std::string out;
    if (!d.digits.empty() && d.negative) out += '-';

    if (d.pointPos <= 0) {
        out += '0';
    } else if (d.pointPos >= count) {
        out += d.digits;
        out.append(static_cast<size_t>(d.pointPos - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<size_t>(d.pointPos));
    }

    const int64_t significant = d.digits.empty() ? 0 : std::max<int64_t>(0, count - d.pointPos);
    const int64_t decimals = std::max(minDecimals, significant);
    if (decimals > 0) {
        out += '.';
        for (int64_t j = 0; j < decimals; ++j) {
            const int64_t index = d.pointPos + j;
            out += (index >= 0 && index < count) ? d.digits[static_cast<size_t>(index)] : '0';
        }
    }
    return out;
}

const char* NonFiniteText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

struct Pattern {
    int64_t minDecimals = 0;
    int64_t maxDecimals = 0;
};

bool ParsePattern(const std::string& pattern, Pattern& out) {
    size_t i = 0;
    const size_t n = pattern.size();
    if (i < n && pattern[i] == '-') ++i;
    const size_t hashesStart = i;
    while (i < n && pattern[i] == '#') ++i;
    if (i == hashesStart) return false;
    out = Pattern{};
    if (i == n) return true;
    if (pattern[i] != '.') return false;
    ++i;
    while (i < n && pattern[i] == '0') {
        ++i;
        ++out.minDecimals;
    }
    out.maxDecimals = out.minDecimals;
    while (i < n && pattern[i] == '#') {
        ++i;
        ++out.maxDecimals;
    }
    return i == n;
}

// Length in bytes of the character starting at pos; an invalid sequence counts one byte.
size_t CharLength(const std::string& text, size_t pos, char32_t* code = nullptr) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (code) *code = b0;
    if (b0 < 0x80) return 1;

    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;   // overlong
        if (b0 == 0xED) high = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;   // overlong
        if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 1;
    }
    if (pos + length > text.size()) return 1;
    const unsigned char b1 = byte(pos + 1);
    if (b1 < low || b1 > high) return 1;
    for (size_t k = 2; k < length; ++k) {
        if (byte(pos + k) < 0x80 || byte(pos + k) > 0xBF) return 1;
    }

    if (code) {
        char32_t c = b0 & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (byte(pos + k) & 0x3F);
        *code = c;
    }
    return length;
}

}  // namespace

std::string Format(double value, const std::string& pattern) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    Pattern p;
    if (pattern.empty() || !ParsePattern(pattern, p)) return Str(value);
    Decimal d = ToDecimal(value);
    RoundTo(d, p.maxDecimals);
    return Render(d, p.minDecimals);
}

double Val(const std::string& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;

    // The texts Format gives a non-finite value, so that a tape row showing one counts as it.
    if (text.compare(i, 3, "INF") == 0) {
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    if (text.compare(i, 3, "NAN") == 0) return std::numeric_limits<double>::quiet_NaN();

    std::string integerPart;
    std::string fractionPart;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            (seenPoint ? fractionPart : integerPart) += c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (integerPart.empty() && fractionPart.empty()) return 0.0;

    // from_chars is not asked to cope with ".5" or "5." forms.
    std::string number = negative ? "-" : "";
    number += integerPart.empty() ? "0" : integerPart;
    if (!fractionPart.empty()) number += '.' + fractionPart;

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // The value is left unset: tell overflow from underflow by the integer digits.
        if (integerPart.find_first_not_of('0') == std::string::npos) return 0.0;
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    if (result.ec != std::errc() || value == 0.0) return 0.0;
    return value;
}

std::string Str(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    return Render(ToDecimal(value), 0);
}

std::string Str(int64_t value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string NthField(const std::string& text, const std::string& separator, int64_t n) {
    if (n < 1) return "";
    if (separator.empty()) return n == 1 ? text : "";
    size_t start = 0;
    for (int64_t field = 1; field < n; ++field) {
        const size_t hit = text.find(separator, start);
        if (hit == std::string::npos) return "";
        start = hit + separator.size();
    }
    const size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int64_t InStr(int64_t start, const std::string& text, const std::string& find) {
    if (start < 1) start = 1;
    if (find.empty()) return start;

    size_t pos = 0;
    int64_t position = 1;
    while (position < start && pos < text.size()) {
        pos += CharLength(text, pos);
        ++position;
    }
    if (position < start) return 0;

    // Byte search, but a hit only counts where a character begins.
    for (;;) {
        const size_t hit = text.find(find, pos);
        if (hit == std::string::npos) return 0;
        while (pos < hit) {
            pos += CharLength(text, pos);
            ++position;
        }
        if (pos == hit) return position;
    }
}

std::string Right(const std::string& text, int64_t count) {
    if (count <= 0) return "";
    int64_t total = 0;
    for (size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) ++total;
    if (count >= total) return text;
    size_t pos = 0;
    for (int64_t skip = total - count; skip > 0; --skip) pos += CharLength(text, pos);
    return text.substr(pos);
}

int64_t Asc(const std::string& text) {
    if (text.empty()) return 0;
    char32_t code = 0;
    CharLength(text, 0, &code);
    return static_cast<int64_t>(code);
}

std::string Chr(int64_t code) {
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "";
    const auto c = static_cast<uint32_t>(code);
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace tk
