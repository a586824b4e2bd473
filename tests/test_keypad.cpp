// The keypad keys, clicked: how digits and the point build the display, "C", and the row each
// operator key records on the tape.

#include "calculator_fixture.h"

namespace {

using calculator_testing::Calculator;
using calculator_testing::Row;

using Keypad = Calculator;

struct EntryCase {
    const char* display;  // before
    const char* keys;
    const char* expected;
};

class DisplayEntry : public Calculator, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(DisplayEntry, BuildsTheDisplayAndLeavesTheTape) {
    const EntryCase& c = GetParam();
    Press("1+");
    w->LCD()->SetText(c.display);
    Press(c.keys);
    EXPECT_EQ(display(), c.expected);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "1", "+"}}));
}

INSTANTIATE_TEST_SUITE_P(
    DigitAndPointRules, DisplayEntry,
    ::testing::Values(
        // Only the empty display and exactly "0" are replaced.
        EntryCase{"0", "0", "0"}, EntryCase{"0", "7", "7"}, EntryCase{"", "7", "7"},
        EntryCase{"0", "007", "7"}, EntryCase{"0.", "7", "0.7"}, EntryCase{"7", "7", "77"},
        EntryCase{"-5", "3", "-53"},
        // Every digit key enters its own digit.
        EntryCase{"", "1234567890", "1234567890"}, EntryCase{"0", "9876543210", "9876543210"},
        // No length limit.
        EntryCase{"12345678901234567890", "1234567890", "123456789012345678901234567890"},
        // The point: "0." on an empty display, once per number.
        EntryCase{"", ".", "0."}, EntryCase{"0", ".", "0."}, EntryCase{"12", ".", "12."},
        EntryCase{"2.5", ".", "2.5"}, EntryCase{"12.", ".", "12."}, EntryCase{"", "2.5.5", "2.55"},
        EntryCase{"", ".5", "0.5"}, EntryCase{"-5", ".5", "-5.5"},
        // "C" empties the display; it never shows "0".
        EntryCase{"123", "C", ""}, EntryCase{"", "C", ""}, EntryCase{"5", "C.", "0."},
        EntryCase{"5", "C7", "7"}));

// The display has no length limit: past any widget's default a digit key still appends, and
// the entry is kept whole.
TEST_F(Keypad, ADigitStillAppendsToAVeryLongEntry) {
    for (size_t length : {size_t{32766}, size_t{32767}, size_t{39999}}) {
        SCOPED_TRACE(length);
        std::string entry = "1";
        while (entry.size() < length) entry += "0123456789";
        entry.resize(length);
        w->LCD()->SetText(entry);
        Press("7");
        EXPECT_EQ(display(), entry + "7");
        Type("89");
        EXPECT_EQ(display(), entry + "789");
        Press(".5");
        EXPECT_EQ(display(), entry + "789.5");
    }

    // A number that long is beyond the double range: "=" shows it as infinity.
    std::string entry(39999, '9');
    w->LCD()->SetText(entry);
    Press("9");
    ASSERT_EQ(display().size(), 40000u);
    Press("=");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "INF", "="}, {"Tot.", "INF", ""}}));
}

TEST_F(Keypad, EachOperatorKeyRecordsTheDisplayWithItsOperator) {
    for (const char* op : {"+", "-", "*", "/"}) {
        SCOPED_TRACE(op);
        tape()->DeleteAllRows();
        Press(std::string("12.5") + op);
        ASSERT_EQ(Rows(), (std::vector<Row>{{"", "12.5", op}}));
        EXPECT_EQ(tape()->CellAlignment(0, 1), tk::Listbox::AlignRight);
        EXPECT_FALSE(tape()->CellItalic(0, 1));
        EXPECT_EQ(display(), "");
        // Nothing is evaluated, selected or scrolled.
        EXPECT_EQ(tape()->ListIndex(), -1);
        EXPECT_EQ(tape()->ScrollPosition(), 0);
        w->LCD()->SetText("0");
    }
}

struct RowCase {
    const char* pattern;
    const char* keys;
    std::vector<std::string> values;
};

class OperatorRows : public Calculator, public ::testing::WithParamInterface<RowCase> {};

TEST_P(OperatorRows, RecordTheDisplayInTheNumberPattern) {
    const RowCase& c = GetParam();
    App::Instance().decimalFormat = c.pattern;
    w->LCD()->SetText("");
    Press(c.keys);
    std::vector<std::string> values;
    for (const Row& r : Rows()) values.push_back(r.value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(display(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Values, OperatorRows,
    ::testing::Values(
        // An empty display counts as 0, so two operators in a row record 0 the second time.
        RowCase{"-#.##", "+", {"0"}}, RowCase{"-#.##", "7++", {"7", "0"}},
        RowCase{"-#.##", "12.-", {"12"}}, RowCase{"-#.##", "1.239*", {"1.24"}},
        RowCase{"-#.##", "0.5/", {"0.5"}}, RowCase{"-#.00", "7+", {"7.00"}},
        RowCase{"-#", "2.4+", {"2"}}, RowCase{"-#.0", "0.04+", {"0.0"}},
        RowCase{"-#.0000", "1.23456789+", {"1.2346"}}));

TEST_F(Keypad, APatternChangeAppliesFromTheNextRowOn) {
    Press("1.239+");
    App::Instance().decimalFormat = "-#.0000";
    Press("1.239*");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "1.24", "+"}, {"", "1.2390", "*"}}));
}

TEST_F(Keypad, ClearNeverTouchesTheTape) {
    Press("2+3*");
    const std::vector<Row> before = Rows();
    Press("4C");
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(display(), "");
}

TEST_F(Keypad, KeysAfterEqualsWorkOnTheTotalsText) {
    Press("2+3=");
    ASSERT_EQ(display(), "5");
    Press("3");
    EXPECT_EQ(display(), "53");

    tape()->DeleteAllRows();
    Press("C2+3=+");
    EXPECT_EQ(RowAt(3), (Row{"", "5", "+"}));
    EXPECT_EQ(display(), "");
}

}  // namespace
