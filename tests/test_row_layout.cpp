// Where a list row's texts go, from widths alone: right-aligned texts that spill into the cells
// on their left, shrink where the row cannot hold them, stop at a text's ellipsis or at an open
// editor; other texts elided in what is left of their cell; grid lines that give way to a spill.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "toolkit/row_layout.h"

namespace {

using tk::CellPlace;
using tk::Drawn;
using tk::RowCell;

// Margin kept inside each cell's edges; in the cases, a text's room is its cell width minus this
// on both sides, so a 200-pixel description gets 196.
constexpr int kMargin = 2;
// Ellipsis width every helper cell reports; a fractional type like the text widths.
constexpr double kEllipsis = 10;
constexpr int kGap = 4;

// Cell with no text; every other helper starts here, so all cells share the ellipsis and gap above
// unless a case overrides them.
RowCell Empty(int width) {
    RowCell c;
    c.width = width;
    c.ellipsis = kEllipsis;
    c.gap = kGap;
    return c;
}
// Text width is a double so a case can ask for a fraction of a pixel, such as 136.5 against a room
// of 136.
RowCell Left(int width, double text) {
    RowCell c = Empty(width);
    c.hasText = true;
    c.text = text;
    return c;
}
// Only cells built here set alignRight, the texts that the cases show spilling into cells on their
// left.
RowCell Right(int width, double text) {
    RowCell c = Left(width, text);
    c.alignRight = true;
    return c;
}
// Works on a copy, so it can wrap a helper's result inline in a case table.
RowCell WithGap(RowCell c, int gap) {
    c.gap = gap;
    return c;
}

// Expected outcome for one column, an aggregate whose fields are listed in this order in the
// table: left, right, drawn, room, lineAfter, crossed.
struct Place {
    int left, right;
    Drawn drawn;
    int room;
    bool lineAfter, crossed;
};

// Gives EXPECT_EQ a readable value to print when a check fails; "?" covers a value outside the
// listed enumerators.
std::string Name(Drawn d) {
    switch (d) {
        case Drawn::Nothing:
            return "Nothing";
        case Drawn::Whole:
            return "Whole";
        case Drawn::Elided:
            return "Elided";
        case Drawn::Shrunk:
            return "Shrunk";
    }
    return "?";
}

// Room only matters where the text is elided or drawn smaller.
void ExpectPlace(const CellPlace& got, const Place& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(Name(got.drawn), Name(want.drawn));
    if (want.drawn == Drawn::Elided || want.drawn == Drawn::Shrunk) EXPECT_EQ(got.room, want.room);
    EXPECT_EQ(got.lineAfter, want.lineAfter);
    EXPECT_EQ(got.crossed, want.crossed);
}

// editor is -1 for no open editor, otherwise the index of the column being edited.
struct Case {
    const char* name;
    std::vector<RowCell> cells;
    int editor;
    std::vector<Place> want;
};

// googletest prints a parameter with this on failure, so the case's sentence appears instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// The tape's three columns: description, value, operator; 200 + 140 + 60 pixels.
constexpr Drawn N = Drawn::Nothing, W = Drawn::Whole, E = Drawn::Elided, S = Drawn::Shrunk;

// Worked example from the third case: a value of 136.5 is over its cell's room of 140 - 2*2 = 136,
// so its left edge moves from 200 to 199. The description then ends at 199, loses the grid line
// after it, and both cells are marked crossed.
const Case kCases[] = {
    {"every text fits its cell",
     {Left(200, 40), Right(140, 50), Left(60, 8)},
     -1,
     {{0, 200, E, 196, true, false},
      {200, 340, W, 0, true, false},
      {340, 400, E, 56, true, false}}},
    {"a value exactly as wide as its cell stays in it",
     {Left(200, 40), Right(140, 136), Left(60, 8)},
     -1,
     {{0, 200, E, 196, true, false},
      {200, 340, W, 0, true, false},
      {340, 400, E, 56, true, false}}},
    {"a value a fraction wider spills one pixel",
     {Left(200, 40), Right(140, 136.5), Left(60, 8)},
     -1,
     {{0, 199, E, 191, false, true}, {199, 340, W, 0, true, true}, {340, 400, E, 56, true, false}}},
    {"a spilled value takes what it needs; the description keeps a space from it",
     {Left(200, 40), Right(140, 200), Left(60, 8)},
     -1,
     {{0, 136, E, 128, false, true}, {136, 340, W, 0, true, true}, {340, 400, E, 56, true, false}}},
    {"a value the row cannot hold stops at the description's ellipsis and shrinks",
     {Left(200, 40), WithGap(Right(140, 500), 9), Empty(60)},
     -1,
     {{0, 18, E, 10, false, true}, {18, 340, S, 318, true, true}, {340, 400, N, 0, true, false}}},
    {"a description narrower than an ellipsis keeps just itself",
     {Left(200, 6), Right(140, 500), Empty(60)},
     -1,
     {{0, 14, E, 6, false, true}, {14, 340, S, 322, true, true}, {340, 400, N, 0, true, false}}},
    {"with no description the value may use the whole row",
     {Empty(200), Right(140, 500), Empty(60)},
     -1,
     {{0, 0, N, 0, false, true}, {0, 340, S, 336, true, true}, {340, 400, N, 0, true, false}}},
    {"a spill crosses an empty cell to reach the text beyond it",
     {Left(200, 40), Empty(140), Right(60, 300)},
     -1,
     {{0, 96, E, 88, false, true}, {96, 96, N, 0, false, true}, {96, 400, W, 0, true, true}}},
    {"two right-aligned texts: the one on the right goes first",
     {Right(200, 150), Right(140, 200), Empty(60)},
     -1,
     {{0, 136, S, 132, false, true}, {136, 340, W, 0, true, true}, {340, 400, N, 0, true, false}}},
    {"texts not aligned right are elided in their own cell",
     {Left(200, 40), Left(140, 500), Left(60, 300)},
     -1,
     {{0, 200, E, 196, true, false},
      {200, 340, E, 136, true, false},
      {340, 400, E, 56, true, false}}},
    {"an ellipsis wider than its cell keeps the whole cell",
     {Left(6, 40), Right(140, 500), Empty(60)},
     -1,
     {{0, 6, E, 2, true, false}, {6, 146, S, 136, true, false}, {146, 206, N, 0, true, false}}},
    {"a description too narrow for any text shows none",
     {Left(3, 40), Right(140, 500), Empty(60)},
     -1,
     {{0, 3, N, 0, true, false}, {3, 143, S, 136, true, false}, {143, 203, N, 0, true, false}}},
    {"an editor on the description keeps its cell; the value shrinks in its own",
     {Left(200, 40), Right(140, 200), Empty(60)},
     0,
     {{0, 200, N, 0, true, false}, {200, 340, S, 136, true, false}, {340, 400, N, 0, true, false}}},
    {"an editor on the value shows it; the description has its whole cell",
     {Left(200, 40), Right(140, 200), Empty(60)},
     1,
     {{0, 200, E, 196, true, false}, {200, 340, N, 0, true, false}, {340, 400, N, 0, true, false}}},
    {"a spill from the right stops at an editor",
     {Left(200, 40), Left(140, 20), Right(60, 300)},
     1,
     {{0, 200, E, 196, true, false},
      {200, 340, N, 0, true, false},
      {340, 400, S, 56, true, false}}},
    {"a row without columns has no places", {}, -1, {}},
};

// Empty fixture; TEST_P needs a class to take the parameter type from.
class RowLayoutCase : public ::testing::TestWithParam<Case> {};

TEST_P(RowLayoutCase, PlacesEveryText) {
    const Case& c = GetParam();
    const std::vector<CellPlace> got = tk::LayOutRow(c.cells, kMargin, c.editor);
    // ASSERT stops this case on a count mismatch, so the loop below never indexes past either
    // vector.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Tags each failure from ExpectPlace with the column it came from.
        SCOPED_TRACE("column " + std::to_string(i));
        ExpectPlace(got[i], c.want[i]);
    }
}

// Runs PlacesEveryText once for each entry of kCases.
INSTANTIATE_TEST_SUITE_P(Rows, RowLayoutCase, ::testing::ValuesIn(kCases));

// Whatever the widths, the texts of a row never overlap and stay inside the row.
TEST(RowLayout, TextsNeverOverlap) {
    // Widths cluster around the value cell's 140 and the row's 400, where fitting turns into
    // spilling or shrinking; 0 stands for no text.
    const std::vector<double> widths = {0, 5, 17, 60, 139, 140, 141, 260, 399, 400, 900};
    for (double description : widths)
        for (double value : widths)
            for (double op : {0.0, 8.0, 70.0})
                for (int editor : {-1, 0, 1}) {
                    // A width of 0 converts to false, so every column is also tried as an empty
                    // cell.
                    std::vector<RowCell> cells = {description ? Left(200, description) : Empty(200),
                                                  value ? Right(140, value) : Empty(140),
                                                  op ? Right(60, op) : Empty(60)};
                    const std::vector<CellPlace> got = tk::LayOutRow(cells, kMargin, editor);
                    SCOPED_TRACE(std::to_string(description) + " " + std::to_string(value) + " " +
                                 std::to_string(op) + " editor " + std::to_string(editor));
                    // Right edge of the previous place; requiring each left to be at least this
                    // keeps the places in order and free of overlap.
                    int end = 0;
                    for (const CellPlace& p : got) {
                        EXPECT_GE(p.left, end);
                        EXPECT_LE(p.left, p.right);
                        end = p.right;
                    }
                    // 400 is the row's width, 200 + 140 + 60.
                    EXPECT_LE(end, 400);
                    // Whatever the texts, the edited column keeps exactly its own cell, 0 to 200
                    // or 200 to 340, and draws nothing there.
                    if (editor >= 0) {
                        EXPECT_EQ(got[size_t(editor)].drawn, Drawn::Nothing);
                        EXPECT_EQ(got[size_t(editor)].left, editor == 0 ? 0 : 200);
                        EXPECT_EQ(got[size_t(editor)].right, editor == 0 ? 200 : 340);
                    }
                }
}

}  // namespace
