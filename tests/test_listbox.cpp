// The tape's list on a real view: rows and cells, styles read back through the view's model,
// scrolling, in-place editing, clicks in cells, column widths that follow the view, and
// right-aligned texts that take room from the cells on their left rather than being cut.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "control_window.h"
#include "paint_recorder.h"
#include "toolkit/bevel_button.h"
#include "toolkit/listbox.h"
#include "toolkit/qt_support.h"
#include "toolkit/text_field.h"

using testing_support::ControlTest;
using testing_support::ControlWindow;
using testing_support::PaintedText;
using testing_support::Painting;
using testing_support::RecordPainting;
using testing_support::Settle;

namespace {

// Each test opens a control window holding one list named Tape. OpenList gives it three columns
// split 50, 35 and 15 percent of its width and text size 14. It then applies any extra properties
// in order, so they can override these values.
class ListboxTest : public ControlTest {
  protected:
    tk::Listbox* OpenList(std::initializer_list<tk::Property> extra = {}) {
        Open([&](ControlWindow& w) {
            list = w.Add<tk::Listbox>("Tape", {{"Left", 10},
                                               {"Top", 10},
                                               {"Width", 400},
                                               {"Height", 200},
                                               {"ColumnCount", 3},
                                               {"ColumnWidths", "50%,35%,15%"},
                                               {"TextSize", 14}});
            for (const tk::Property& p : extra) list->SetProperty(p.key, p.value);
        });
        return list;
    }
    // The list is drawn by a QTableView; the tests read rows, fonts, alignment and scroll state
    // through it and its model.
    QTableView* View() const { return static_cast<QTableView*>(tk::WidgetOf(*list)); }
    QAbstractItemModel* Model() const { return View()->model(); }
    void AddRows(int n) {
        // Rows are named "row 0", "row 1" and so on in column 0; their other columns stay empty.
        for (int i = 0; i < n; ++i) list->AddRow("row " + std::to_string(i));
    }

    tk::Listbox* list = nullptr;
};

// LastIndex is ListCount minus one: -1 for an empty list, 1 after two appends.
TEST_F(ListboxTest, RowsAndCellsReadBackAndLastIndexFollowsAppends) {
    OpenList();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->LastIndex(), -1);
    list->AddRow("12.50");
    list->AddRow("3");
    list->SetCell(1, 1, "Lunch");
    list->SetCell(1, 2, "+");
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->LastIndex(), 1);
    EXPECT_EQ(list->Cell(0, 0), "12.50");
    EXPECT_EQ(list->Cell(0, 1), "") << "a new row's other cells are empty";
    EXPECT_EQ(list->Cell(1, 1), "Lunch");
    EXPECT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(Model()->data(Model()->index(1, 2)).toString(), "+") << "the view shows the cell";
}

TEST_F(ListboxTest, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
    OpenList();
    AddRows(3);
    const int64_t big = std::numeric_limits<int64_t>::max();
    // Negative indices, one past the end, and the largest int64 values, too large for Qt's int
    // indices, in rows and in columns alike.
    const std::vector<std::pair<int64_t, int64_t>> outside = {
        {-1, 0}, {3, 0}, {0, -1}, {0, 3}, {big, 0}, {0, big}, {-big, -big}, {4, 7}};
    for (auto [row, column] : outside) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        // Every setter is tried on each cell outside the list. None may change anything, and each
        // getter gives its empty or default value.
        list->SetCell(row, column, "x");
        list->SetCellAlignment(row, column, tk::Listbox::AlignRight);
        list->SetCellItalic(row, column, true);
        list->EditCell(row, column);
        EXPECT_EQ(list->Cell(row, column), "");
        EXPECT_EQ(list->CellAlignment(row, column), tk::Listbox::AlignDefault);
        EXPECT_FALSE(list->CellItalic(row, column));
        EXPECT_FALSE(list->IsEditing());
    }
    // The writes left the three rows and their empty columns as they were.
    EXPECT_EQ(list->ListCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 3; ++c) EXPECT_EQ(list->Cell(r, c), "");
}

TEST_F(ListboxTest, AlignmentAndItalicReachTheView) {
    OpenList();
    AddRows(2);
    struct Case {
        int64_t alignment;
        Qt::Alignment shown;
    };
    // AlignDefault shows as left, the same as AlignLeft; every alignment is vertically centred.
    const std::vector<Case> cases = {
        {tk::Listbox::AlignRight, Qt::AlignRight | Qt::AlignVCenter},
        {tk::Listbox::AlignCenter, Qt::AlignHCenter | Qt::AlignVCenter},
        {tk::Listbox::AlignLeft, Qt::AlignLeft | Qt::AlignVCenter},
        {tk::Listbox::AlignDefault, Qt::AlignLeft | Qt::AlignVCenter},
    };
    // One index is held across the cases, so the model must answer each change through the same
    // cell.
    const QModelIndex cell = Model()->index(1, 0);
    for (const Case& c : cases) {
        list->SetCellAlignment(1, 0, c.alignment);
        EXPECT_EQ(list->CellAlignment(1, 0), c.alignment);
        EXPECT_EQ(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()), c.shown);
    }

    list->SetCellItalic(1, 1, true);
    EXPECT_TRUE(list->CellItalic(1, 1));
    const QFont italic = Model()->index(1, 1).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(italic.italic());
    // The cell's neighbours in its row and in its column stay upright.
    EXPECT_EQ(italic.pixelSize(), 14) << "the list's own font, in italics";
    EXPECT_FALSE(Model()->index(1, 0).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(Model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());
    list->SetCellItalic(1, 1, false);
    EXPECT_FALSE(Model()->index(1, 1).data(Qt::FontRole).value<QFont>().italic());
}

TEST_F(ListboxTest, DeleteAllRowsEmptiesTheListAndForgetsTheSelection) {
    OpenList();
    AddRows(5);
    list->SetListIndex(3);
    EXPECT_EQ(list->ListIndex(), 3);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->LastIndex(), -1);
    // Deleting all rows clears the selection as well as the rows; a row added afterwards is not
    // selected.
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->Cell(0, 0), "");
    list->AddRow("again");
    EXPECT_EQ(list->LastIndex(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ListboxTest, ListIndexSelectsOneRowOrNone) {
    OpenList();
    AddRows(4);
    // An index out of range, 4 in a four-row list or -5, clears the selection rather than being
    // clamped. After each case at most one row is selected.
    const std::vector<std::pair<int64_t, int64_t>> cases = {{2, 2},  {0, 0}, {-1, -1}, {3, 3},
                                                            {4, -1}, {1, 1}, {-5, -1}};
    for (auto [set, read] : cases) {
        list->SetListIndex(set);
        EXPECT_EQ(list->ListIndex(), read) << set;
        EXPECT_LE(View()->selectionModel()->selectedRows().size(), 1);
    }
}

TEST_F(ListboxTest, ScrollingPastTheEndRightAfterAppendingShowsTheLastRows) {
    OpenList();
    AddRows(300);
    // 100000 is far past the end, so the position is clamped to the scroll bar's maximum and reads
    // back that way at once.
    list->SetScrollPosition(100000);
    const int64_t position = list->ScrollPosition();
    Settle();
    QScrollBar* bar = View()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(position, bar->maximum()) << "read back at once, before any event";
    const QRect viewport = View()->viewport()->rect();
    // The last row is wholly in view and the first not at all.
    EXPECT_TRUE(viewport.contains(View()->visualRect(Model()->index(299, 0))));
    EXPECT_FALSE(viewport.intersects(View()->visualRect(Model()->index(0, 0))));

    // Appending and scrolling row after row, as a tape being loaded does.
    for (int i = 0; i < 50; ++i) {
        list->AddRow("more");
        // Scrolling to the last index after each append keeps the view at the bottom; after 350
        // rows, row 349 is wholly shown.
        list->SetScrollPosition(list->LastIndex());
    }
    Settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(viewport.contains(View()->visualRect(Model()->index(349, 0))));

    // The position is a row number: 10 puts row 10 at the top, and -4 clamps to 0.
    list->SetScrollPosition(10);
    EXPECT_EQ(list->ScrollPosition(), 10);
    Settle();
    EXPECT_EQ(View()->rowAt(0), 10) << "the position is the first row in view";
    list->SetScrollPosition(-4);
    EXPECT_EQ(list->ScrollPosition(), 0);
}

TEST_F(ListboxTest, EditCellOpensAnEditorWhoseTextBecomesTheCell) {
    OpenList();
    AddRows(5);
    list->SetCell(3, 1, "old");
    list->EditCell(3, 1);
    ASSERT_TRUE(list->IsEditing());
    // The editor is a QLineEdit that takes the focus and starts with the cell's text.
    // OwnsTextEditor tells it apart from the list's own widget.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "old");
    EXPECT_TRUE(tk::OwnsTextEditor(*list, editor)) << "typing stays in the editor";
    EXPECT_FALSE(tk::OwnsTextEditor(*list, tk::WidgetOf(*list)));

    // Selecting all first makes the typing replace "old".
    editor->selectAll();
    QTest::keyClicks(editor, "Lunch");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();  // the editor hands its text over once the key is done
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->Cell(3, 1), "Lunch");

    list->EditCell(2, 1);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "dropped");
    // Esc drops "dropped", and the cell the editor was opened on stays empty.
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->Cell(2, 1), "") << "Esc leaves the cell as it was";
}

// Every way out of an editor ends the edit there and then, so a key typed next already finds
// the focus where the edit left it; none opens another cell.
TEST_F(ListboxTest, EachWayOutOfTheEditorEndsTheEditAtOnce) {
    struct Case {
        const char* name;
        Qt::Key key;  // Qt::Key_unknown: a click in another control takes the focus
        Qt::KeyboardModifiers modifiers;
        const char* cell;
    };
    // Only Esc keeps "old"; every other way writes "Taxi". The keys return the focus to the list,
    // while the click leaves it on the field.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, "Taxi"},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "Taxi"},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, "Taxi"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "Taxi"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "Taxi"},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "old"},
        {"a click elsewhere", Qt::Key_unknown, Qt::NoModifier, "Taxi"},
    };
    tk::TextField* field = nullptr;
    Open([&](ControlWindow& w) {
        list = w.Add<tk::Listbox>("Tape", {{"Width", 300}, {"Height", 200}, {"ColumnCount", 3}});
        field = w.Add<tk::TextField>("F", {{"Top", 300}, {"Width", 100}, {"Height", 24}});
    });
    AddRows(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetCell(1, 1, "old");
        list->EditCell(1, 1);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Taxi");  // over the selected text
        QWidget* focus = tk::WidgetOf(*list);
        if (c.key == Qt::Key_unknown) {
            testing_support::Click(field);
            focus = tk::WidgetOf(*field);
        } else {
            QTest::keyClick(editor, c.key, c.modifiers);
        }

        // Checked before Settle: the edit must be over by the time the key or click returns.
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(list->Cell(1, 1), c.cell);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        Settle();
        EXPECT_FALSE(list->IsEditing());
        // After the events run, no editor is left in the viewport and nothing typed reached the
        // field.
        EXPECT_TRUE(View()->viewport()->findChildren<QLineEdit*>().isEmpty());
        EXPECT_EQ(list->Cell(1, 1), c.cell);
        EXPECT_EQ(field->Text(), "");
    }
}

TEST_F(ListboxTest, EditingAVeryLongCellKeepsAllOfIt) {
    OpenList();
    AddRows(1);
    // 40000 characters is more than QLineEdit's default limit of 32767. The whole text and the
    // added "!" come back only if the editor does not cut at that limit.
    const std::string text(40000, 'd');
    list->SetCell(0, 0, text);
    list->EditCell(0, 0);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // End moves the cursor past the selected text, so "!" is appended instead of replacing it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "!");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->Cell(0, 0), text + "!");
}

TEST_F(ListboxTest, ClicksInCellsReportTheirCell) {
    OpenList();
    AddRows(6);
    std::vector<std::tuple<int64_t, int64_t>> clicks;
    // The handler records each cell and returns false; the list's own handling still runs, as the
    // selection on row 5 shows. x and y are checked only for being non-negative.
    list->CellClick = [&](tk::Listbox&, int64_t row, int64_t column, int64_t x, int64_t y) {
        clicks.emplace_back(row, column);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        return false;
    };
    const std::vector<std::tuple<int64_t, int64_t>> cells = {{0, 0}, {4, 2}, {2, 1}, {5, 0}};
    for (auto [row, column] : cells) {
        const QRect r = View()->visualRect(Model()->index(int(row), int(column)));
        // Each click hits the centre of the cell's rectangle, in viewport coordinates.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    EXPECT_EQ(clicks, cells);
    EXPECT_EQ(list->ListIndex(), 5) << "the list's own selection happened too";
    EXPECT_EQ(QApplication::focusWidget(), tk::WidgetOf(*list))
        << "a click gives the list the focus";

    // Below the last row there is no cell.
    clicks.clear();
    // The test relies on six rows not reaching the bottom of the 200-pixel list, so a point 3
    // pixels above the viewport's bottom lies below every row.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, View()->viewport()->height() - 3));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ListboxTest, EditorOpenedFromACellClickStaysOpen) {
    OpenList();
    AddRows(4);
    // A click in column 1 opens the editor from inside the handler and returns true. Clicks in
    // other columns return false.
    list->CellClick = [](tk::Listbox& l, int64_t row, int64_t column, int64_t, int64_t) {
        if (column != 1) return false;
        l.EditCell(row, column);
        return true;
    };
    const QRect r = View()->visualRect(Model()->index(2, 1));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // The editor must still be open after the click's remaining events have run.
    Settle();
    ASSERT_TRUE(list->IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Taxi");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->Cell(2, 1), "Taxi");
}

TEST_F(ListboxTest, ColumnWidthsArePercentagesOfTheVisibleWidth) {
    OpenList();
    // Each column must be within one pixel of its share of the viewport's width, and the three
    // together must equal that width exactly. For a 380-pixel viewport the shares are 190, 133 and
    // 57.
    auto expectShares = [&] {
        const int width = View()->viewport()->width();
        const double shares[] = {0.50, 0.35, 0.15};
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(View()->columnWidth(c), width * shares[c], 1.0) << c;
            total += View()->columnWidth(c);
        }
        EXPECT_EQ(total, width) << "the columns fill the width exactly";
    };
    expectShares();
    const int before = View()->viewport()->width();

    AddRows(100);  // the vertical scroll bar appears and narrows the view
    Settle();
    ASSERT_LT(View()->viewport()->width(), before);
    expectShares();

    // Changing the list's width must bring the columns along too.
    list->SetWidth(520);
    Settle();
    expectShares();
}

TEST_F(ListboxTest, RowsFollowTheTextSizeUnlessGivenAHeight) {
    OpenList();
    AddRows(3);
    std::vector<int> heights;
    // Each size gives a taller row than the one before, never shorter than one line of the font.
    for (double size : {10.0, 18.0, 30.0}) {
        list->SetTextSize(size);
        const int row = View()->rowHeight(2);
        EXPECT_GE(row, QFontMetrics(View()->font()).height()) << size;
        heights.push_back(row);
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);

    // A set DefaultRowHeight overrides the size-based height. SetTextSizeOfRows then sets both the
    // font's pixel size and a height of one line plus 4 pixels, replacing the 22.
    list->SetProperty("DefaultRowHeight", 22);
    EXPECT_EQ(View()->rowHeight(2), 22);
    list->SetTextSizeOfRows(14);
    EXPECT_EQ(View()->rowHeight(2), QFontMetrics(View()->font()).height() + 4);
    EXPECT_EQ(View()->font().pixelSize(), 14);
}

TEST_F(ListboxTest, AKeyThatTakesNoFocusLeavesTheEditorOpen) {
    tk::BevelButton* key = nullptr;
    Open([&](ControlWindow& w) {
        list = w.Add<tk::Listbox>("Tape", {{"Width", 300}, {"Height", 200}, {"ColumnCount", 3}});
        key = w.Add<tk::BevelButton>(
            "Key", {{"Left", 320}, {"Width", 60}, {"Height", 60}, {"AcceptFocus", false}});
    });
    AddRows(3);
    list->EditCell(1, 1);
    ASSERT_TRUE(list->IsEditing());
    int presses = 0;
    key->Action = [&](tk::BevelButton&) { ++presses; };
    // With AcceptFocus false the click does not take the focus, so the editor keeps it while the
    // button still acts once.
    testing_support::Click(key);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(list->IsEditing());
    EXPECT_TRUE(tk::OwnsTextEditor(*list, QApplication::focusWidget()));
}

TEST_F(ListboxTest, EmptyingTheListWithAnEditorOpenLeavesTheFocusOnTheList) {
    // Both ways empty the list while an editor is open on cell (1, 0).
    const std::vector<std::pair<const char*, std::function<void(tk::Listbox&)>>> cases = {
        {"DeleteAllRows", [](tk::Listbox& l) { l.DeleteAllRows(); }},
        {"SetColumnCount", [](tk::Listbox& l) { l.SetColumnCount(4); }},
    };
    for (const auto& [what, empty] : cases) {
        SCOPED_TRACE(what);
        tk::TextField* field = nullptr;
        Open([&](ControlWindow& w) {
            // An editable field earlier in the window: where a lost focus would go next.
            field = w.Add<tk::TextField>("F", {{"Top", 300}, {"Width", 100}, {"Height", 24}});
            list =
                w.Add<tk::Listbox>("Tape", {{"Width", 300}, {"Height", 200}, {"ColumnCount", 3}});
        });
        AddRows(3);
        list->EditCell(1, 0);
        ASSERT_TRUE(list->IsEditing());
        empty(*list);
        Settle();
        EXPECT_FALSE(list->IsEditing());
        // The focus must land on the list's own widget, not move on to the field; typing "12" then
        // confirms where it went.
        EXPECT_EQ(QApplication::focusWidget(), tk::WidgetOf(*list));
        QTest::keyClicks(QApplication::focusWidget(), "12");
        EXPECT_EQ(field->Text(), "") << "typing goes where it went before the editor opened";
        // Closing the window lets the next case open a fresh one with its own field and list.
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

// The region a widget is asked to paint, summed over its paints.
struct PaintedRegion : QObject {
    // Filters the widget for this object's lifetime, so the widget must outlive it.
    explicit PaintedRegion(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintedRegion() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the paint go ahead as usual.
        return false;
    }
    QRegion region;

  private:
    QWidget* widget_;
};

// A changed cell repaints its row where the row is in view, wherever the list is scrolled to
// and whatever its rows' height; a row out of view paints nothing until it is scrolled in.
TEST_F(ListboxTest, AChangedRowRepaintsOnlyWhereItIsInView) {
    OpenList();
    AddRows(300);
    // Two text sizes give two row heights; 31 makes rows more than twice as tall as 14.
    for (double size : {14.0, 31.0}) {
        SCOPED_TRACE(size);
        list->SetTextSize(size);
        list->SetScrollPosition(100);
        Settle();
        QWidget* viewport = View()->viewport();
        // Painting whatever is pending now keeps earlier paints out of each PaintedRegion below.
        viewport->repaint();  // whatever a new window still has to paint, out of the way
        const int lastInView = View()->rowAt(viewport->height() - 1);
        // Rows 100, 101 and the last one in view must be distinct rows for the cases to differ.
        ASSERT_GT(lastInView, 101);
        // A row's rectangle, from its first column to its third.
        auto rowRect = [&](int row) {
            return View()->visualRect(Model()->index(row, 0)) |
                   View()->visualRect(Model()->index(row, 2));
        };
        for (int row : {100, 101, lastInView}) {
            SCOPED_TRACE(row);
            PaintedRegion painted(viewport);
            list->SetCell(row, 1, "changed at " + std::to_string(size));
            Settle();
            const QRect shown = rowRect(row) & viewport->rect();
            // The part of the row in view is painted whole.
            EXPECT_EQ(painted.region.intersected(shown), QRegion(shown));
            EXPECT_FALSE(painted.region.intersects(rowRect(row - 1))) << "only that row";
            // The row below may lie partly or wholly out of view, so only its visible part is
            // checked.
            EXPECT_FALSE(painted.region.intersects(rowRect(row + 1) & viewport->rect()));
        }
        PaintedRegion painted(viewport);
        // Rows above the first in view and below the last in view; changing them must not paint at
        // all.
        for (int row : {0, 99, lastInView + 1, 299}) list->SetCell(row, 2, "out of view");
        Settle();
        EXPECT_TRUE(painted.region.isEmpty());
    }
}

// A list in the tape's fixed-pitch font, with the texts it draws read back row by row.
class SpillTest : public ListboxTest {
  protected:
    // The extra properties set Monaco and both grid-line settings to 2. pitch is the width of one
    // digit in the list's font and is used to size the test values.
    void SetUp() override {
        ListboxTest::SetUp();
        OpenList({{"TextFont", "Monaco"}, {"GridLinesHorizontal", 2}, {"GridLinesVertical", 2}});
        pitch = QFontMetricsF(View()->font()).horizontalAdvance(QLatin1Char('0'));
    }

    QRect CellRect(int row, int column) const {
        return View()->visualRect(Model()->index(row, column));
    }
    // Digits enough to be about this wide in the list's font.
    std::string Digits(double width) const {
        std::string digits;
        // Builds int(width / pitch) digits cycling through 1 to 9; with width 100 and pitch 8.4
        // that is 11 digits, "12345678912".
        for (int i = 0; i < int(width / pitch); ++i) digits += char('1' + i % 9);
        return digits;
    }
    void AddCells(const std::string& description, const std::string& value, int64_t alignment) {
        list->AddRow(description);
        list->SetCell(list->LastIndex(), 1, value);
        list->SetCellAlignment(list->LastIndex(), 1, alignment);
    }

    // The texts drawn in one row, left to right.
    static std::vector<PaintedText> InRow(const Painting& drawing, const QRect& row) {
        std::vector<PaintedText> texts;
        // A text belongs to the row when its box's vertical centre lies strictly between the row's
        // top and bottom.
        for (const PaintedText& t : drawing.texts)
            if (t.box.center().y() > row.top() && t.box.center().y() < row.bottom())
                texts.push_back(t);
        std::sort(texts.begin(), texts.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.left() < b.box.left();
        });
        return texts;
    }
    // The run drawn for the value cell: the text drawn rightmost in the row.
    static PaintedText ValueRun(const std::vector<PaintedText>& texts) {
        // An empty row gives a default PaintedText with no text.
        return texts.empty() ? PaintedText{} : texts.back();
    }
    // Everything drawn left of the value run, as one text.
    static QString LeftOf(const std::vector<PaintedText>& texts, const PaintedText& value) {
        QString left;
        // Texts ending no more than half a pixel past the value's left edge count, in
        // left-to-right order. The last element, the value run itself, is skipped by address.
        for (const PaintedText& t : texts)
            if (t.box.right() <= value.box.left() + 0.5 && &t != &texts.back()) left += t.text;
        return left;
    }
    // Whether a grid line runs down the row between the description and the value column.
    bool LineBeforeValue(const Painting& drawing, const QRect& row) const {
        // Looks half a pixel left of column 1's position, within a quarter pixel, for a vertical
        // line that crosses the row's centre.
        const double x = View()->columnViewportPosition(1) - 0.5;
        for (const QLineF& l : drawing.lines)
            if (l.x1() == l.x2() && std::abs(l.x1() - x) < 0.25 &&
                std::min(l.y1(), l.y2()) < row.center().y() &&
                std::max(l.y1(), l.y2()) > row.center().y())
                return true;
        return false;
    }

    double pitch = 0;
};

const char kLongDescription[] = "Harbour lunch with the whole sales team";

TEST_F(SpillTest, ARightAlignedTextTooWideForItsCellTakesRoomFromTheCellsOnItsLeft) {
    // Widths of the description and value columns, in pixels.
    const double description = View()->columnWidth(0), value = View()->columnWidth(1);

    const std::string fits = "12.50";
    // spills is wider than its own cell but fits within the value and description cells together.
    // tooWide is twice the width of both, too wide for the row at full size.
    const std::string spills = Digits(value + description / 2);
    const std::string tooWide = Digits(2 * (description + value));
    // OwnCell: inside its own cell. Spilled: whole, reaching into the description. Shrunk: whole
    // but drawn smaller across the row. Elided: cut with an ellipsis inside its cell.
    enum Shown { OwnCell, Spilled, Shrunk, Elided };
    struct Case {
        const char* name;
        std::string description, value;
        int64_t alignment;
        Shown shown;
        bool descriptionWhole;
    };
    const Case cases[] = {
        {"fits its cell", "Rent", fits, tk::Listbox::AlignRight, OwnCell, true},
        {"spills over a long description", kLongDescription, spills, tk::Listbox::AlignRight,
         Spilled, false},
        {"spills over a short description", "Rent", spills, tk::Listbox::AlignRight, Spilled, true},
        {"too wide for the row, no description", "", tooWide, tk::Listbox::AlignRight, Shrunk,
         true},
        {"too wide for the row, with a description", "Lunch", tooWide, tk::Listbox::AlignRight,
         Shrunk, false},
        {"left-aligned text is elided in its cell", "Rent", spills, tk::Listbox::AlignLeft, Elided,
         true},
        {"centred text is elided in its cell", "Rent", spills, tk::Listbox::AlignCenter, Elided,
         true},
    };
    // One row per case, in order, so row i checks cases[i].
    for (const Case& c : cases) AddCells(c.description, c.value, c.alignment);
    Settle();
    // All rows must be in view so one recording holds every case.
    ASSERT_TRUE(View()->viewport()->rect().contains(CellRect(int(std::size(cases)) - 1, 2)));
    const Painting drawing = RecordPainting(View()->viewport());

    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        const QRect left = CellRect(row, 0), own = CellRect(row, 1);
        const auto texts = InRow(drawing, left | own | CellRect(row, 2));
        ASSERT_FALSE(texts.empty());
        const PaintedText shown = ValueRun(texts);
        const QString before = LeftOf(texts, shown);
        const QString full = QString::fromStdString(c.description);

        EXPECT_LE(shown.box.right(), own.right() + 1);
        if (c.shown == Elided) {
            // 0x2026 is the ellipsis character, and the part shown before it must be the start of
            // the value.
            EXPECT_TRUE(shown.text.endsWith(QChar(0x2026))) << shown.text.toStdString();
            EXPECT_TRUE(QString::fromStdString(c.value).startsWith(shown.text.chopped(1)));
            EXPECT_GE(shown.box.left(), own.left());
        } else {
            EXPECT_EQ(shown.text.toStdString(), c.value) << "shown whole";
            EXPECT_GE(shown.box.left(), left.left());
        }
        // The value reaches left of its own cell exactly when it is spilled or shrunk.
        EXPECT_EQ(shown.box.left() < own.left(), c.shown == Spilled || c.shown == Shrunk);
        if (c.shown == Shrunk) {
            EXPECT_LT(shown.font.pixelSize(), 14);
            // A shrunk value is drawn wider than 60 percent of the span from the row's left edge
            // to its own cell's right edge.
            EXPECT_GT(shown.box.width(), 0.6 * (own.right() - left.left()))
                << "drawn as large as the row allows, not squeezed into its own cell";
        } else {
            EXPECT_EQ(shown.font.pixelSize(), 14);
        }
        EXPECT_EQ(LineBeforeValue(drawing, left), c.shown == OwnCell || c.shown == Elided)
            << "no grid line through a spilled text";

        // A description the value covers is elided; one that fits left of the value is drawn
        // whole.
        if (c.descriptionWhole) {
            EXPECT_EQ(before, full);
        } else {
            ASSERT_TRUE(before.endsWith(QChar(0x2026))) << before.toStdString();
            EXPECT_TRUE(full.startsWith(before.chopped(1))) << before.toStdString();
        }
        // Every other text ends at or before the value's left edge.
        for (const PaintedText& t : texts)
            if (&t != &texts.back()) EXPECT_LE(t.box.right(), shown.box.left()) << "no overlap";
    }
}

// While the description is edited, the editor has its whole cell and the value keeps to its
// own, drawn smaller where it must; when the edit ends the value spills again.
TEST_F(SpillTest, AnOpenEditorKeepsItsCellAndTheValueKeepsToItsOwn) {
    AddCells("Lunch", "", tk::Listbox::AlignRight);
    const QRect left = CellRect(0, 0), own = CellRect(0, 1);
    // Wider than the value cell but narrower than it plus half the description, so the value
    // spills at full size.
    const std::string value = Digits(own.width() + left.width() / 2);
    list->SetCell(0, 1, value);
    Settle();
    auto valueRun = [&] { return ValueRun(InRow(RecordPainting(View()->viewport()), left | own)); };
    ASSERT_LT(valueRun().box.left(), own.left()) << "spilled before the edit";

    list->EditCell(0, 0);
    ASSERT_TRUE(list->IsEditing());
    Settle();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor covers the description cell from its left edge to within a pixel of its right
    // edge.
    EXPECT_EQ(editor->geometry().left(), left.left());
    EXPECT_GE(editor->geometry().right(), left.right() - 1);
    EXPECT_LE(editor->geometry().right(), left.right());
    const PaintedText during = valueRun();
    EXPECT_EQ(during.text.toStdString(), value);
    // During the edit the value stays in its own cell and is drawn smaller than 14 pixels to fit.
    EXPECT_GE(during.box.left(), own.left());
    EXPECT_LT(during.font.pixelSize(), 14);

    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    const PaintedText after = valueRun();
    EXPECT_LT(after.box.left(), own.left());
    EXPECT_EQ(after.font.pixelSize(), 14);

    // An editor on the value itself shows it; the list draws nothing of it beside the editor.
    list->EditCell(0, 1);
    ASSERT_TRUE(list->IsEditing());
    Settle();
    QString besideEditor;
    // Gathers what is drawn left of the value column. With the editor on the value, only the
    // description "Lunch" may be there, so no part of the value is drawn spilled beside the
    // editor.
    const Painting drawn = RecordPainting(View()->viewport(), QWidget::RenderFlags());
    for (const PaintedText& t : InRow(drawn, left | own))
        if (t.box.left() < own.left()) besideEditor += t.text;
    EXPECT_EQ(besideEditor, "Lunch");
}

// A value written into a row repaints the whole row: the description beside it changes too.
TEST_F(SpillTest, ANewValueRepaintsItsWholeRow) {
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } log;
    AddCells(kLongDescription, "1", tk::Listbox::AlignRight);
    AddCells("", "2", tk::Listbox::AlignRight);
    Settle();
    // The filter is installed after Settle, so only paints caused by the new value count.
    View()->viewport()->installEventFilter(&log);
    const QRect row = CellRect(0, 0) | CellRect(0, 2);

    // A value wide enough to spill into the description cell.
    list->SetCell(0, 1, Digits(CellRect(0, 1).width() + CellRect(0, 0).width() / 2));
    Settle();
    View()->viewport()->removeEventFilter(&log);

    EXPECT_EQ(log.painted.intersected(row), QRegion(row));
    // The second row, empty of description, must not be painted.
    EXPECT_FALSE(log.painted.intersects(CellRect(1, 0))) << "and only that row";
}

// Qt repaints single cells (the current cell moving, for one): what is on screen afterwards is
// what a full repaint draws, the spilled text whole across the cells it covers.
TEST_F(SpillTest, RepaintingOneCellKeepsASpilledTextWhole) {
    AddCells("Lunch", Digits(View()->columnWidth(1) + View()->columnWidth(0) / 2),
             tk::Listbox::AlignRight);
    AddCells("", "2", tk::Listbox::AlignRight);
    Settle();
    auto click = [&](int row, int column) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellRect(row, column).center());
        Settle();
    };
    // The first click makes cell (0, 2) current, so the second click moves the current cell from
    // one end of the row to the other.
    click(0, 2);
    click(0, 0);  // the current cell moves; the value cell between them is not asked for
    QWidget* viewport = View()->viewport();
    // The viewport's offset in its top-level window, so the grab takes exactly the viewport's area
    // from the screen.
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage onScreen = viewport->window()
                                ->windowHandle()
                                ->screen()
                                ->grabWindow(viewport->window()->winId(), at.x(), at.y(),
                                             viewport->width(), viewport->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    // A full repaint of the viewport, to compare against what the screen holds.
    const QImage repainted = testing_support::Snapshot(viewport);
    ASSERT_EQ(onScreen.size(), repainted.size());
    const QRect row = CellRect(0, 0) | CellRect(0, 2);
    // Only the first row is compared, pixel for pixel.
    EXPECT_EQ(onScreen.copy(row), repainted.copy(row));
}

}  // namespace
