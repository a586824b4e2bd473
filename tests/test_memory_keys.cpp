// The memory keys, clicked: plain double arithmetic on the display's value, recalled in plain
// number text rather than the tape's pattern, and never a row on the tape.

#include "calculator_fixture.h"

namespace {

using calculator_testing::Calculator;
using calculator_testing::Row;

using MemoryKeys = Calculator;

struct MemoryCase {
    const char* pattern;
    double memory;  // before
    const char* keys;
    double expectedMemory;
    const char* expectedDisplay;
};

std::ostream& operator<<(std::ostream& out, const MemoryCase& c) {
    return out << c.keys << " from " << c.memory << " in " << c.pattern;
}

class Memory : public Calculator, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(Memory, Keys) {
    const MemoryCase& c = GetParam();
    App::Instance().decimalFormat = c.pattern;
    App::Instance().mem = c.memory;
    Press(c.keys);
    EXPECT_EQ(App::Instance().mem, c.expectedMemory);
    EXPECT_EQ(display(), c.expectedDisplay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Memory,
    ::testing::Values(
        MemoryCase{"-#.##", 0, "MR", 0, "0"}, MemoryCase{"-#.##", 0, "12.5M+M+", 25, "12.5"},
        MemoryCase{"-#.##", 0, "12.5M+M+MR", 25, "25"},
        MemoryCase{"-#.##", 0, "3M-", -3, "3"},  // memory less the display
        MemoryCase{"-#.##", 10, "3M-", 7, "3"},
        MemoryCase{"-#.##", 7.5, "5MC", 0, "5"},  // the display stays
        // After an operator key the display is empty and counts as 0.
        MemoryCase{"-#.##", 4, "+M+", 4, ""}, MemoryCase{"-#.##", 4, "+M-", 4, ""},
        // No rounding anywhere, and the recall shows every digit.
        MemoryCase{"-#.##", 0, "0.1M+C0.2M+MR", 0.1 + 0.2, "0.30000000000000004"},
        // Recalled in plain number text, not in the pattern.
        MemoryCase{"-#.00", 1.5, "MR", 1.5, "1.5"},
        // The total counts as shown.
        MemoryCase{"-#.00", 0, "1/3=M+", 0.33, "0.33"},
        // The recalled text takes digits like any display.
        MemoryCase{"-#.##", 25, "MR7", 25, "257"}, MemoryCase{"-#.##", 0, "MR7", 0, "7"},
        MemoryCase{"-#.##", 2, "MR.5", 2, "2.5"}, MemoryCase{"-#.##", -4, "MR", -4, "-4"}));

TEST_F(MemoryKeys, NeverTouchTheTape) {
    Press("7+");
    Press("12M+M-MRMCM+MR");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "7", "+"}}));
    EXPECT_EQ(tape()->ListIndex(), -1);
}

TEST_F(MemoryKeys, ARecalledValueGoesOnTheTapeInThePattern) {
    App::Instance().decimalFormat = "-#.00";
    App::Instance().mem = 1.5;
    Press("MR+2=");
    EXPECT_EQ(Rows(),
              (std::vector<Row>{{"", "1.50", "+"}, {"", "2.00", "="}, {"Tot.", "3.50", ""}}));
}

}  // namespace
