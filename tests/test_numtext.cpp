// Number and text helpers: the texts the tape shows and reads back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/numtext.h"

namespace {

using tk::Asc;
using tk::Chr;
using tk::Format;
using tk::InStr;
using tk::NthField;
using tk::Right;
using tk::Str;
using tk::Val;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

std::string Zeros(size_t n) {
    return std::string(n, '0');
}

const std::vector<std::string> kPatterns = {"-#",      "-#.0",  "-#.00", "-#.000",
                                            "-#.0000", "-#.##", ""};

struct FormatRow {
    double value;
    std::vector<std::string> texts;  // one per entry of kPatterns
};

TEST(Format, EveryPatternForTypicalValues) {
    const std::string big = "1" + Zeros(300);
    const std::string third = "0.3333333333333333";
    const std::vector<FormatRow> rows = {
        {0.0, {"0", "0.0", "0.00", "0.000", "0.0000", "0", "0"}},
        {-0.0, {"0", "0.0", "0.00", "0.000", "0.0000", "0", "0"}},
        {0.5, {"1", "0.5", "0.50", "0.500", "0.5000", "0.5", "0.5"}},
        {-0.5, {"-1", "-0.5", "-0.50", "-0.500", "-0.5000", "-0.5", "-0.5"}},
        {2.5, {"3", "2.5", "2.50", "2.500", "2.5000", "2.5", "2.5"}},
        {-2.5, {"-3", "-2.5", "-2.50", "-2.500", "-2.5000", "-2.5", "-2.5"}},
        {2.675, {"3", "2.7", "2.68", "2.675", "2.6750", "2.68", "2.675"}},
        {-2.675, {"-3", "-2.7", "-2.68", "-2.675", "-2.6750", "-2.68", "-2.675"}},
        {0.125, {"0", "0.1", "0.13", "0.125", "0.1250", "0.13", "0.125"}},
        {1.0 / 3, {"0", "0.3", "0.33", "0.333", "0.3333", "0.33", third}},
        {-1.0 / 3, {"0", "-0.3", "-0.33", "-0.333", "-0.3333", "-0.33", "-" + third}},
        {2.0 / 3, {"1", "0.7", "0.67", "0.667", "0.6667", "0.67", "0.6666666666666666"}},
        {1234567.891,
         {"1234568", "1234567.9", "1234567.89", "1234567.891", "1234567.8910", "1234567.89",
          "1234567.891"}},
        {1e15,
         {"1000000000000000", "1000000000000000.0", "1000000000000000.00", "1000000000000000.000",
          "1000000000000000.0000", "1000000000000000", "1000000000000000"}},
        {1e300, {big, big + ".0", big + ".00", big + ".000", big + ".0000", big, big}},
        {-1e300,
         {"-" + big, "-" + big + ".0", "-" + big + ".00", "-" + big + ".000", "-" + big + ".0000",
          "-" + big, "-" + big}},
        {1e-300, {"0", "0.0", "0.00", "0.000", "0.0000", "0", "0." + Zeros(299) + "1"}},
        {-1e-300, {"0", "0.0", "0.00", "0.000", "0.0000", "0", "-0." + Zeros(299) + "1"}},
        {-0.4, {"0", "-0.4", "-0.40", "-0.400", "-0.4000", "-0.4", "-0.4"}},
        {42.0, {"42", "42.0", "42.00", "42.000", "42.0000", "42", "42"}},
        {-7.0, {"-7", "-7.0", "-7.00", "-7.000", "-7.0000", "-7", "-7"}},
        {100.0, {"100", "100.0", "100.00", "100.000", "100.0000", "100", "100"}},
        {0.1 + 0.2, {"0", "0.3", "0.30", "0.300", "0.3000", "0.3", "0.30000000000000004"}},
        {kInf, {"INF", "INF", "INF", "INF", "INF", "INF", "INF"}},
        {-kInf, {"-INF", "-INF", "-INF", "-INF", "-INF", "-INF", "-INF"}},
        {kNan, {"NAN", "NAN", "NAN", "NAN", "NAN", "NAN", "NAN"}},
        {-kNan, {"NAN", "NAN", "NAN", "NAN", "NAN", "NAN", "NAN"}},
    };
    for (const FormatRow& row : rows) {
        ASSERT_EQ(row.texts.size(), kPatterns.size());
        for (size_t i = 0; i < kPatterns.size(); ++i) {
            EXPECT_EQ(Format(row.value, kPatterns[i]), row.texts[i])
                << "value " << Str(row.value) << ", pattern \"" << kPatterns[i] << '"';
        }
    }
}

struct FormatCase {
    double value;
    std::string pattern;
    std::string text;
};

TEST(Format, RoundsHalfAwayFromZeroOnTheShownDigits) {
    const std::vector<FormatCase> cases = {
        {9.995, "-#.00", "10.00"},
        {-9.995, "-#.00", "-10.00"},
        {9.999, "-#.##", "10"},
        {0.996, "-#.##", "1"},
        {-0.996, "-#.##", "-1"},
        {99.5, "-#", "100"},
        {-99.5, "-#", "-100"},
        {999999.99996, "-#.0000", "1000000.0000"},
        {1.005, "-#.00", "1.01"},
        {1.45, "-#.0", "1.5"},
        {0.05, "-#.0", "0.1"},
        {0.045, "-#.00", "0.05"},
        {0.04999, "-#.0", "0.0"},
        {0.0049, "-#.##", "0"},
        {-0.005, "-#.00", "-0.01"},
        {-0.0049, "-#.00", "0.00"},
        {-0.001, "-#.00", "0.00"},
        {-0.001, "-#.##", "0"},
        {-0.00004, "-#.0000", "0.0000"},
        {5e-5, "-#.0000", "0.0001"},
        {-5e-5, "-#.0000", "-0.0001"},
        {0.49999999999999994, "-#", "0"},
        {123.456, "-#.##", "123.46"},
        {1.1, "-#.##", "1.1"},
        {1.0000001, "-#.##", "1"},
        {1.5, "-#.##", "1.5"},
        {1e21, "-#", "1" + Zeros(21)},
        {1e22, "-#.##", "1" + Zeros(22)},
        {2251799813685247.5, "-#", "2251799813685248"},
        {DBL_MAX, "-#", "17976931348623157" + Zeros(292)},
        {DBL_MIN, "-#.0000", "0.0000"},
        {-DBL_MIN, "-#", "0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format(c.value, c.pattern), c.text)
            << "value " << Str(c.value) << ", pattern \"" << c.pattern << '"';
    }
}

TEST(Format, ReadsOtherPatternsOfTheSameShape) {
    const std::vector<FormatCase> cases = {
        {-1.5, "#.00", "-1.50"},  // the minus is written even without "-" in the pattern
        {1.5, "#", "2"},
        {1234.5, "-##", "1235"},
        {2.5, "-#.", "3"},
        {1.5, "-#.0#", "1.5"},
        {1.0, "-#.0#", "1.0"},
        {1.456, "-#.0#", "1.46"},
        {7.0, "-#.###", "7"},
        {0.0005, "-#.###", "0.001"},
        // Rounding works on the shortest digits, so extra places show zeros, not binary noise.
        {0.1, "-#.00000000000000000000", "0.10000000000000000000"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format(c.value, c.pattern), c.text)
            << "value " << Str(c.value) << ", pattern \"" << c.pattern << '"';
    }
}

TEST(Format, FallsBackToStrForPatternsItCannotRead) {
    const std::vector<std::string> patterns = {
        "abc",   "-",        ".",   "-.",  "#-",  "0.00",   "-#,##0.00", "-#.0x",
        "-#.#0", "-#.00.00", "--#", "-# ", " -#", "-#.0\t", "-#e0",      "%d"};
    const std::vector<double> values = {2.675, -0.4, 0.0, 1e300, 1e-7, -1234567.891};
    for (const std::string& pattern : patterns) {
        for (double v : values) {
            EXPECT_EQ(Format(v, pattern), Str(v)) << "pattern \"" << pattern << '"';
        }
        EXPECT_EQ(Format(kNan, pattern), "NAN");
        EXPECT_EQ(Format(-kInf, pattern), "-INF");
    }
}

struct ValCase {
    std::string text;
    double value;
};

TEST(Val, ReadsTheNumberAtTheStartOfTheText) {
    const std::vector<ValCase> cases = {
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"--5", 0.0},
        {"-a", 0.0},
        {"abc", 0.0},
        {" 5", 0.0},
        {"\t5", 0.0},
        {"+5", 0.0},
        {"\xE2\x82\xAC"
         "5",
         0.0},
        {"0", 0.0},
        {"-0", 0.0},
        {"-0.000", 0.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"-5.", -5.0},
        {"12.9", 12.9},
        {"-3.9", -3.9},
        {"007", 7.0},
        {"1.2.3", 1.2},
        {"1..2", 1.0},
        {"1e5", 1.0},
        {"2E3", 2.0},
        {"1,5", 1.0},
        {"12\tplus", 12.0},
        {"7 8", 7.0},
        {"5\xE2\x82\xAC", 5.0},
        {"3-4", 3.0},
        {"0.30000000000000004", 0.1 + 0.2},
        {"0.3", 0.3},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"9007199254740993", 9007199254740992.0},  // a tie: rounds to even
        {"17976931348623157" + Zeros(292), DBL_MAX},
        {"0." + Zeros(307) + "22250738585072014", DBL_MIN},
        {"0." + Zeros(323) + "5", std::numeric_limits<double>::denorm_min()},
        {"0.1" + Zeros(500) + "1", 0.1},
        {"1" + Zeros(400), kInf},
        {"-1" + Zeros(400), -kInf},
        {"1" + Zeros(400) + ".5", kInf},
        {"00000" + Zeros(400) + ".5", 0.5},
        {"0." + Zeros(400) + "1", 0.0},
        {"-0." + Zeros(400) + "1", 0.0},
        {"." + Zeros(400) + "1", 0.0},
    };
    for (const ValCase& c : cases) {
        const double got = Val(c.text);
        EXPECT_EQ(got, c.value) << "text \"" << c.text << '"';
        if (c.value == 0.0) {
            EXPECT_FALSE(std::signbit(got)) << "text \"" << c.text << '"';
        }
    }
}

// What Format writes for infinity and NaN reads back as that value, wherever a number may start.
TEST(Val, ReadsTheNonFiniteTextsAsAPrefix) {
    const std::vector<ValCase> cases = {
        {"INF", kInf},
        {"-INF", -kInf},
        {"NAN", kNan},
        {"-NAN", kNan},
        {"INF5", kInf},
        {"INF.5", kInf},
        {"-INF7", -kInf},
        {"INFINITY", kInf},
        {"INF\tTot.", kInf},
        {"NAN\t", kNan},
        {"NANO", kNan},
        {"NAN.5", kNan},
        // Anything short of the whole word, or not where a number starts, is not a number.
        {"IN", 0.0},
        {"-IN", 0.0},
        {"I", 0.0},
        {"NA", 0.0},
        {"inf", 0.0},
        {"Inf", 0.0},
        {"nan", 0.0},
        {"NaN", 0.0},
        {"+INF", 0.0},
        {"--INF", 0.0},
        {" INF", 0.0},
        {"\tNAN", 0.0},
        {"0INF", 0.0},
        {"5INF", 5.0},
        {"-5NAN", -5.0},
        {".INF", 0.0},
        {"-.NAN", 0.0},
    };
    for (const ValCase& c : cases) {
        const double got = Val(c.text);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(got)) << "text \"" << c.text << "\" read " << got;
        } else {
            EXPECT_EQ(got, c.value) << "text \"" << c.text << '"';
            if (c.value == 0.0) EXPECT_FALSE(std::signbit(got)) << "text \"" << c.text << '"';
        }
    }
}

struct StrCase {
    double value;
    std::string text;
};

TEST(Str, WritesTheShortestPlainDecimal) {
    const std::vector<StrCase> cases = {
        {25.0, "25"},
        {0.1, "0.1"},
        {-3.0, "-3"},
        {1e-7, "0.0000001"},
        {-1e-7, "-0.0000001"},
        {12.5, "12.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e300, "1" + Zeros(300)},
        {1e21, "1" + Zeros(21)},
        {1e16, "1" + Zeros(16)},
        {123456789012345680000.0, "123456789012345680000"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {9007199254740992.0, "9007199254740992"},
        {DBL_MAX, "17976931348623157" + Zeros(292)},
        {-DBL_MAX, "-17976931348623157" + Zeros(292)},
        {DBL_MIN, "0." + Zeros(307) + "22250738585072014"},
        {std::numeric_limits<double>::denorm_min(), "0." + Zeros(323) + "5"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNan, "NAN"},
    };
    for (const StrCase& c : cases) EXPECT_EQ(Str(c.value), c.text);
}

TEST(Str, WritesIntegersExactlyWhateverTheirType) {
    EXPECT_EQ(Str(int64_t{0}), "0");
    EXPECT_EQ(Str(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Str(std::numeric_limits<int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(Str(5), "5");
    EXPECT_EQ(Str(-5), "-5");
    EXPECT_EQ(Str(5u), "5");
    EXPECT_EQ(Str(5L), "5");
    EXPECT_EQ(Str(-5LL), "-5");
    EXPECT_EQ(Str(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(Str(static_cast<short>(-7)), "-7");
    EXPECT_EQ(Str(static_cast<signed char>(-7)), "-7");
    EXPECT_EQ(Str(std::numeric_limits<size_t>::max()), "18446744073709551615");
    EXPECT_EQ(Str(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Str(std::string("abc").size()), "3");
    // A float is still a fraction, not an integer.
    EXPECT_EQ(Str(2.5f), "2.5");
}

struct FieldCase {
    std::string text;
    std::string separator;
    int64_t n;
    std::string field;
};

TEST(NthField, SplitsAtTheSeparator) {
    const std::vector<FieldCase> cases = {
        {"a,b,c", ",", 1, "a"},
        {"a,b,c", ",", 2, "b"},
        {"a,b,c", ",", 3, "c"},
        {"a,b,c", ",", 4, ""},
        {"a,b,c", ",", 0, ""},
        {"a,b,c", ",", -1, ""},
        {"a,b,c", ",", std::numeric_limits<int64_t>::max(), ""},
        {"a,b,c", ";", 1, "a,b,c"},
        {"a,b,c", ";", 2, ""},
        {"a,,c", ",", 2, ""},
        {"a,,c", ",", 3, "c"},
        {",a", ",", 1, ""},
        {",a", ",", 2, "a"},
        {"a,", ",", 2, ""},
        {"a,", ",", 3, ""},
        {"", ",", 1, ""},
        {"", ",", 2, ""},
        {"abc", "", 1, "abc"},
        {"abc", "", 2, ""},
        {"abc", "", 0, ""},
        {"1::2::3", "::", 2, "2"},
        {"1::2::3", "::", 3, "3"},
        {"a,,,b", ",,", 2, ",b"},
        {"12.5\tplus\tnote", "\t", 1, "12.5"},
        {"12.5\tplus\tnote", "\t", 3, "note"},
        {"1\xE2\x82\xAC"
         "2\xE2\x82\xAC"
         "3",
         "\xE2\x82\xAC", 2, "2"},
        {"line1\r\nline2", "\r\n", 2, "line2"},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(NthField(c.text, c.separator, c.n), c.field)
            << "text \"" << c.text << "\", separator \"" << c.separator << "\", n " << c.n;
    }
}

struct InStrCase {
    int64_t start;
    std::string text;
    std::string find;
    int64_t position;
};

TEST(InStr, FindsCharacterPositions) {
    const std::string euro = "\xE2\x82\xAC";
    const std::vector<InStrCase> cases = {
        {1, "hello", "l", 3},
        {3, "hello", "l", 3},
        {4, "hello", "l", 4},
        {5, "hello", "l", 0},
        {0, "hello", "h", 1},
        {-5, "hello", "h", 1},
        {1, "hello", "z", 0},
        {1, "hello", "lo", 4},
        {1, "hello", "hello", 1},
        {1, "hello", "hello!", 0},
        {6, "hello", "o", 0},
        {99, "hello", "o", 0},
        {1, "", "a", 0},
        {1, "hello", "", 1},
        {0, "hello", "", 1},
        {3, "hello", "", 3},
        {1, euro + "10 " + euro + "20", euro, 1},
        {2, euro + "10 " + euro + "20", euro, 5},
        {1, euro + "10 " + euro + "20", "20", 6},
        {1, "a" + euro + "b", "b", 3},
        {3, "\xC3\xA4" + euro + "b", "b", 3},
        {1, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE8\xAA\x9E", 3},
        {1, "\xF0\x9F\x98\x80x", "x", 2},
        {1, "x\ty", "\t", 2},
        // A byte match inside a character is not a match.
        {1, euro, "\x82\xAC", 0},
        {1, euro + "\x82\xAC", "\x82\xAC", 2},
        // Stray bytes count as one character each.
        {1,
         "\xFF\xFE"
         "ab",
         "a", 3},
        {1,
         "\xE2\x82"
         "a",
         "a", 3},
    };
    for (const InStrCase& c : cases) {
        EXPECT_EQ(InStr(c.start, c.text, c.find), c.position)
            << "start " << c.start << ", text \"" << c.text << "\", find \"" << c.find << '"';
    }
}

struct RightCase {
    std::string text;
    int64_t count;
    std::string right;
};

TEST(Right, TakesTheLastCharacters) {
    const std::string euro = "\xE2\x82\xAC";
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::vector<RightCase> cases = {
        {"hello", 2, "lo"},
        {"hello", 1, "o"},
        {"hello", 0, ""},
        {"hello", -1, ""},
        {"hello", std::numeric_limits<int64_t>::min(), ""},
        {"hello", 5, "hello"},
        {"hello", 99, "hello"},
        {"hello", std::numeric_limits<int64_t>::max(), "hello"},
        {"", 3, ""},
        {"a" + euro + "b" + euro, 1, euro},
        {"a" + euro + "b" + euro, 2, "b" + euro},
        {"a" + euro + "b" + euro, 3, euro + "b" + euro},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 1, "\xE8\xAA\x9E"},
        {smile + "x", 1, "x"},
        {smile + "x", 2, smile + "x"},
        {"x" + smile, 1, smile},
        {"\xFF\xFE"
         "ab",
         3,
         "\xFE"
         "ab"},
        {"ab\xE2\x82", 2, "\xE2\x82"},
    };
    for (const RightCase& c : cases) {
        EXPECT_EQ(Right(c.text, c.count), c.right) << "text \"" << c.text << "\", n " << c.count;
    }
}

struct CodeCase {
    std::string text;
    int64_t code;
};

TEST(Asc, DecodesTheFirstCharacter) {
    const std::vector<CodeCase> cases = {
        {"", 0},
        {std::string("\0a", 2), 0},
        {"A", 65},
        {"ABC", 65},
        {"\t", 9},
        {"\r\n", 13},
        {"\x7F", 0x7F},
        {"\xC3\xA9", 0xE9},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xE2\x82\xAC"
         "uro",
         0x20AC},
        {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
        // Bytes that do not start a valid sequence stand for themselves.
        {"\xFF", 0xFF},
        {"\x80", 0x80},
        {"\xE2\x82", 0xE2},
        {"\xE2"
         "ab",
         0xE2},
        {"\xC0\x80", 0xC0},
        {"\xE0\x80\x80", 0xE0},
        {"\xED\xA0\x80", 0xED},
        {"\xF4\x90\x80\x80", 0xF4},
        {"\xF5\x80\x80\x80", 0xF5},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(Asc(c.text), c.code) << "text \"" << c.text << '"';
}

TEST(Chr, EncodesACodePoint) {
    const std::vector<CodeCase> cases = {
        {std::string(1, '\0'), 0},
        {"\t", 9},
        {"\r", 13},
        {"A", 65},
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xC3\xA9", 0xE9},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"", -1},
        {"", 0xD800},
        {"", 0xDFFF},
        {"", 0x110000},
        {"", std::numeric_limits<int64_t>::max()},
        {"", std::numeric_limits<int64_t>::min()},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(Chr(c.code), c.text) << "code " << c.code;
}

TEST(Chr, EveryCodePointIsOneCharacterThatDecodesBack) {
    for (int64_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string c = Chr(code);
        ASSERT_EQ(Asc(c), code);
        ASSERT_EQ(InStr(1, "ab" + c + "x", c + "x"), 3) << "code " << code;
        ASSERT_EQ(Right("a" + c, 1), c) << "code " << code;
    }
}

// Deterministic on every platform, unlike the standard distributions.
struct SplitMix64 {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
};

std::vector<double> SweepValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  -DBL_MIN,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::nextafter(DBL_MIN, 0.0),
                                  DBL_EPSILON,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  static_cast<double>(std::numeric_limits<int64_t>::max()),
                                  static_cast<double>(std::numeric_limits<int64_t>::min()),
                                  0.1 + 0.2,
                                  2.675,
                                  1.005};
    for (int e = -324; e <= 308; ++e) {
        const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        values.push_back(p);
        values.push_back(-p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, kInf));
    }
    for (int k = -2000; k <= 2000; ++k) {
        values.push_back(k + 0.5);
        values.push_back(k / 8.0);
        values.push_back(k / 1000.0);
        values.push_back(k / 3.0);
    }
    SplitMix64 rng{20240611};
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern: every binade, denormals included.
        uint64_t bits = rng.Next();
        double v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes spread evenly over the decades a tape is likely to hold.
        const int e = static_cast<int>(rng.Next() % 40) - 20;
        const double v = rng.Unit() * std::pow(10.0, e);
        values.push_back(rng.Next() & 1 ? -v : v);
    }
    for (int i = 0; i < 20000; ++i) {
        // Amounts with a few decimals, where ties are common.
        const int64_t cents = static_cast<int64_t>(rng.Next() % 20000001) - 10000000;
        const int places = static_cast<int>(rng.Next() % 5) + 1;
        values.push_back(static_cast<double>(cents) / std::pow(10.0, places));
    }
    return values;
}

bool HasExponent(const std::string& text) {
    return text.find_first_of("eE") != std::string::npos;
}

TEST(RoundTrip, StrReadsBackExactly) {
    for (double v : SweepValues()) {
        const std::string text = Str(v);
        ASSERT_FALSE(HasExponent(text)) << text;
        ASSERT_EQ(Val(text), v) << text;
        ASSERT_EQ(Format(v, ""), text);
    }
}

// Infinity and NaN survive being shown: a tape row holding one counts as it in every pattern.
TEST(RoundTrip, NonFiniteTextsReadBackAsTheSameValue) {
    std::vector<std::string> patterns = kPatterns;
    patterns.push_back("abc");
    for (double v : {kInf, -kInf, kNan, -kNan}) {
        const std::string shown = Str(v);
        const double back = Val(shown);
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(back)) << shown;
        } else {
            EXPECT_EQ(back, v) << shown;
        }
        for (const std::string& pattern : patterns) {
            const std::string text = Format(v, pattern);
            EXPECT_EQ(text, shown) << "pattern \"" << pattern << '"';
            EXPECT_EQ(Format(Val(text), pattern), text) << "pattern \"" << pattern << '"';
        }
    }
    // A number too large for a double shows as infinity and stays infinity from then on.
    const double huge = Val(std::string(320, '9'));
    EXPECT_EQ(Format(huge, "-#.##"), "INF");
    EXPECT_EQ(Val(Format(huge, "-#.##")) + 1, kInf);
    EXPECT_EQ(Format(Val("-" + std::string(320, '9')), "-#"), "-INF");
}

TEST(RoundTrip, FormattedTextReadsBackAsTheValueItShows) {
    for (double v : SweepValues()) {
        for (const std::string& pattern : kPatterns) {
            const std::string text = Format(v, pattern);
            ASSERT_FALSE(HasExponent(text)) << text;
            ASSERT_EQ(Format(Val(text), pattern), text)
                << "value " << Str(v) << ", pattern \"" << pattern << '"';
            // A zero never shows a minus.
            if (text.find_first_not_of("-0.") == std::string::npos) {
                ASSERT_NE(text.front(), '-') << "value " << Str(v);
            }
        }
    }
}

TEST(RoundTrip, FormattedTextIsWithinHalfAUnitOfTheLastPlace) {
    const std::vector<std::pair<std::string, int>> patterns = {
        {"-#", 0}, {"-#.0", 1}, {"-#.00", 2}, {"-#.000", 3}, {"-#.0000", 4}, {"-#.##", 2}};
    for (double v : SweepValues()) {
        if (std::fabs(v) > 1e12) continue;  // beyond this the places are finer than the double
        for (const auto& [pattern, places] : patterns) {
            const double shown = Val(Format(v, pattern));
            const double half = 0.5 * std::pow(10.0, -places);
            EXPECT_LE(std::fabs(shown - v), half * (1 + 1e-9) + std::fabs(v) * 1e-15)
                << "value " << Str(v) << ", pattern \"" << pattern << '"';
        }
    }
}

TEST(RoundTrip, DecimalsMatchThePattern) {
    for (double v : SweepValues()) {
        for (int places = 0; places <= 4; ++places) {
            const std::string text = Format(v, places ? "-#." + std::string(places, '0') : "-#");
            const size_t point = text.find('.');
            if (places == 0) {
                EXPECT_EQ(point, std::string::npos) << text;
            } else {
                ASSERT_NE(point, std::string::npos) << text;
                EXPECT_EQ(text.size() - point - 1, static_cast<size_t>(places)) << text;
            }
        }
        const std::string upTo = Format(v, "-#.##");
        const size_t point = upTo.find('.');
        if (point != std::string::npos) {
            EXPECT_LE(upTo.size() - point - 1, 2u) << upTo;
            EXPECT_NE(upTo.back(), '0') << upTo;
            EXPECT_NE(upTo.back(), '.') << upTo;
        }
    }
}

}  // namespace
