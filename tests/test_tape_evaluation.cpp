// "=": the display becomes the last operand, the whole tape is evaluated again from its first
// row strictly left to right, and the total row is appended, shown, selected and scrolled to.

#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "calculator_fixture.h"
#include "toolkit/numtext.h"

namespace {

using calculator_testing::Calculator;
using calculator_testing::Row;
using testing_support::Click;
using testing_support::Settle;

class TapeEvaluation : public Calculator {
  protected:
    // What every run leaves behind: an "=" row, then the total row, shown, selected, in view.
    void ExpectRunFinished() {
        const int64_t total = tape()->ListCount() - 1;
        ASSERT_GE(total, 1);
        EXPECT_EQ(tape()->Cell(total - 1, 2), "=");
        EXPECT_EQ(tape()->CellAlignment(total - 1, 1), tk::Listbox::AlignRight);
        EXPECT_EQ(tape()->Cell(total, 0), App::Instance().totale);
        EXPECT_EQ(tape()->Cell(total, 1), display());
        EXPECT_EQ(tape()->Cell(total, 2), "");
        EXPECT_TRUE(tape()->CellItalic(total, 1));
        EXPECT_EQ(tape()->CellAlignment(total, 1), tk::Listbox::AlignRight);
        EXPECT_EQ(tape()->ListIndex(), total);
        EXPECT_TRUE(RowInView(total));
    }
};

TEST_F(TapeEvaluation, WorkedExampleHasNoPrecedence) {
    App::Instance().italicTot = "no";  // the total is italic whatever this flag says
    Press("2+3*4=");
    EXPECT_EQ(Rows(), (std::vector<Row>{
                          {"", "2", "+"}, {"", "3", "*"}, {"", "4", "="}, {"Tot.", "20", ""}}));
    EXPECT_EQ(display(), "20");
    for (int64_t r = 0; r < 3; ++r) {
        EXPECT_FALSE(tape()->CellItalic(r, 1)) << r;
        EXPECT_EQ(tape()->CellAlignment(r, 1), tk::Listbox::AlignRight) << r;
    }
    ExpectRunFinished();
}

struct RunCase {
    const char* pattern;
    const char* keys;
    const char* total;
};

class Totals : public TapeEvaluation, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Totals, OfKeyedSequences) {
    const RunCase& c = GetParam();
    App::Instance().decimalFormat = c.pattern;
    Press(c.keys);
    EXPECT_EQ(display(), c.total);
    ExpectRunFinished();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Totals,
    ::testing::Values(
        // An empty tape: the display alone, "0" and "" alike.
        RunCase{"-#.##", "=", "0"}, RunCase{"-#.##", "C=", "0"}, RunCase{"-#.##", "7=", "7"},
        RunCase{"-#.##", "2+3=", "5"}, RunCase{"-#.##", "10-4/3=", "2"},
        RunCase{"-#.##", "1.5-4=", "-2.5"}, RunCase{"-#.##", "0.1+0.2=", "0.3"},
        // "=" right after an operator records the empty display as 0.
        RunCase{"-#.##", "2+=", "2"}, RunCase{"-#.##", "2*=", "0"},
        // Totals carry on: the total row and the row right after it are left out.
        RunCase{"-#.##", "2+3==", "5"}, RunCase{"-#.##", "2+3=+1=", "6"},
        RunCase{"-#.##", "2+3=C10+1=", "6"}, RunCase{"-#.##", "2+3=1+1=", "6"},
        RunCase{"-#.##", "2+3=*10=", "50"}, RunCase{"-#.##", "2+3=+1=-4=", "2"},
        // Operands count as their rows show them.
        RunCase{"-#", "1.4+1.4=", "2"}, RunCase{"-#.00", "1/3=", "0.33"},
        RunCase{"-#.00", "1/3*3=", "1.00"}, RunCase{"-#.0", "0.04+0.04=", "0.0"},
        RunCase{"-#.00", "2+3=", "5.00"}));

TEST_F(TapeEvaluation, RepeatedEqualsAddsAnotherEqualsRowAndTotal) {
    Press("2+3==");
    EXPECT_EQ(
        Rows(),
        (std::vector<Row>{
            {"", "2", "+"}, {"", "3", "="}, {"Tot.", "5", ""}, {"", "5", "="}, {"Tot.", "5", ""}}));
}

TEST_F(TapeEvaluation, AfterATotalTheOperatorRowHoldingItIsLeftOut) {
    Press("2+3=+1=");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "2", "+"},
                                        {"", "3", "="},
                                        {"Tot.", "5", ""},
                                        {"", "5", "+"},
                                        {"", "1", "="},
                                        {"Tot.", "6", ""}}));
}

TEST_F(TapeEvaluation, RowsKeepThePatternInForceWhenTheyWereAppended) {
    App& app = App::Instance();
    app.decimalFormat = "-#.00";
    Press("1.234+");
    app.decimalFormat = "-#.0000";
    Press("1.111=");
    // 1.23 + 1.111, not 1.234 + 1.111.
    EXPECT_EQ(Rows(),
              (std::vector<Row>{{"", "1.23", "+"}, {"", "1.1110", "="}, {"Tot.", "2.3410", ""}}));

    app.decimalFormat = "-#";
    Press("=");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "1.23", "+"},
                                        {"", "1.1110", "="},
                                        {"Tot.", "2.3410", ""},
                                        {"", "2", "="},
                                        {"Tot.", "2", ""}}));
    ExpectRunFinished();
}

TEST_F(TapeEvaluation, TheTotalsDescriptionIsTakenAtEachRun) {
    Press("2+3=");
    App::Instance().totale = "Sum";
    Press("+1=");
    EXPECT_EQ(tape()->Cell(2, 0), "Tot.");
    EXPECT_EQ(tape()->Cell(5, 0), "Sum");
}

struct ZeroCase {
    const char* keys;
    double total;
};

class DivisionByZero : public TapeEvaluation, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(DivisionByZero, ShowsTheNumberTextOfTheNonFiniteTotalAndGoesOn) {
    const ZeroCase& c = GetParam();
    const std::string shown = tk::Format(c.total, "-#.##");
    Press(c.keys);
    EXPECT_EQ(display(), shown);
    ExpectRunFinished();

    // The tape carries the result on, and the calculator keeps working.
    Press("+1=");
    EXPECT_EQ(display(), tk::Format(c.total + 1, "-#.##"));
    ExpectRunFinished();
    Click(w->BevelButton21());  // "Clear"
    Press("C2+3=");
    EXPECT_EQ(display(), "5");
    ExpectRunFinished();
}

INSTANTIATE_TEST_SUITE_P(
    Values, DivisionByZero,
    ::testing::Values(ZeroCase{"5/0=", std::numeric_limits<double>::infinity()},
                      ZeroCase{"0-5/0=", -std::numeric_limits<double>::infinity()},
                      ZeroCase{"0/0=", std::numeric_limits<double>::quiet_NaN()},
                      ZeroCase{"5/=", std::numeric_limits<double>::infinity()}));

// Infinity and NaN on the tape count as what they show in every later "=", whether a total
// made them or a number typed beyond the double range.
struct NonFiniteCase {
    const char* name;
    const char* keys;  // "N": 320 nines; "#": empty the tape ("Clear", or Esc when typed)
    std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& out, const NonFiniteCase& c) {
    return out << c.name;
}

class NonFinite : public TapeEvaluation,
                  public ::testing::WithParamInterface<std::tuple<NonFiniteCase, bool>> {
  protected:
    void Enter(const std::string& keys, bool typed) {
        for (char k : keys) {
            const std::string key = k == 'N' ? std::string(320, '9') : std::string(1, k);
            if (k == '#' && typed)
                TypeKey(Qt::Key_Escape);
            else if (k == '#')
                Click(w->BevelButton21());
            else if (typed)
                Type(key);
            else
                Press(key);
        }
    }
};

TEST_P(NonFinite, CountsAsWhatTheTapeShows) {
    const auto& [c, typed] = GetParam();
    Enter(c.keys, typed);
    EXPECT_EQ(Rows(), c.rows);
    ExpectRunFinished();
}

const Row kInfPlus{"", "INF", "+"}, kOneEquals{"", "1", "="};

INSTANTIATE_TEST_SUITE_P(
    Values, NonFinite,
    ::testing::Combine(
        ::testing::Values(
            NonFiniteCase{"HugePlusOne", "N+1=", {kInfPlus, kOneEquals, {"Tot.", "INF", ""}}},
            NonFiniteCase{
                "ZeroMinusHuge", "0-N=", {{"", "0", "-"}, {"", "INF", "="}, {"Tot.", "-INF", ""}}},
            NonFiniteCase{
                "HugeMinusHuge", "N-N=", {{"", "INF", "-"}, {"", "INF", "="}, {"Tot.", "NAN", ""}}},
            NonFiniteCase{
                "OneOverHuge", "1/N=", {{"", "1", "/"}, {"", "INF", "="}, {"Tot.", "0", ""}}},
            NonFiniteCase{
                "HugeTimesZero", "N*0=", {{"", "INF", "*"}, {"", "0", "="}, {"Tot.", "NAN", ""}}},
            NonFiniteCase{"TotalCarriesOn",
                          "5/0=+1=",
                          {{"", "5", "/"},
                           {"", "0", "="},
                           {"Tot.", "INF", ""},
                           kInfPlus,
                           kOneEquals,
                           {"Tot.", "INF", ""}}},
            // The display keeps the total when the tape is emptied; it is the next operand.
            NonFiniteCase{
                "InfinityAfterClear", "5/0=#+1=", {kInfPlus, kOneEquals, {"Tot.", "INF", ""}}},
            NonFiniteCase{"MinusInfinityAfterClear",
                          "0-5/0=#+1=",
                          {{"", "-INF", "+"}, kOneEquals, {"Tot.", "-INF", ""}}},
            NonFiniteCase{
                "NanAfterClear", "0/0=#+1=", {{"", "NAN", "+"}, kOneEquals, {"Tot.", "NAN", ""}}},
            NonFiniteCase{"InfinityTimesZeroAfterClear",
                          "5/0=#*0=",
                          {{"", "INF", "*"}, {"", "0", "="}, {"Tot.", "NAN", ""}}},
            // Digits typed after "INF" follow it, as after any total, and change nothing.
            NonFiniteCase{
                "DigitsAfterInfinity", "5/0=#7+1=", {kInfPlus, kOneEquals, {"Tot.", "INF", ""}}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<NonFiniteCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Typed" : "Clicked");
    });

TEST_F(TapeEvaluation, DescriptionsNeverCount) {
    Press("2+3=");
    // Describe operand rows with the totals' own text, as the user would, in place.
    for (int64_t row : {0, 1}) {
        tape()->EditCell(row, 0);
        Settle();
        ASSERT_TRUE(tape()->IsEditing());
        Type("Tot.");
        TypeKey(Qt::Key_Return);
        Settle();
        ASSERT_EQ(tape()->Cell(row, 0), "Tot.");
    }

    Press("=");
    EXPECT_EQ(display(), "5");
    ExpectRunFinished();
}

class TapeScroll : public TapeEvaluation, public ::testing::WithParamInterface<int> {};

TEST_P(TapeScroll, EqualsShowsTheEndOfALongTapeAndSelectsTheTotal) {
    w->Slider1()->SetValue(GetParam());
    ASSERT_EQ(tape()->TextSize(), GetParam());
    for (int i = 0; i < 40; ++i) Press("1+");
    // Operator rows leave the tape where it was.
    ASSERT_TRUE(RowInView(0));
    ASSERT_FALSE(RowInView(tape()->ListCount() - 1));

    Press("1=");
    EXPECT_EQ(display(), "41");
    EXPECT_FALSE(RowInView(0));
    EXPECT_GT(tape()->ScrollPosition(), 0);
    ExpectRunFinished();
}

INSTANTIATE_TEST_SUITE_P(TextSizes, TapeScroll, ::testing::Values(12, 24, 64));

}  // namespace
