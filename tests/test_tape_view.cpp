// The tape itself: describing rows in place, Return in the tape, "Clear", and the text-size
// slider with its read-out, all driven through real clicks, keys and drags.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/bevel_button.h"

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

namespace {

class TapeView : public ::testing::Test {
  protected:
    void SetUp() override {
        w = testing_support::ShowEmptyCalculator();
        App::Instance().mem = 0;
        ReportedErrors().clear();
    }

    tk::Listbox* tape() const { return w->ListBox1(); }
    QTableView* view() const { return qobject_cast<QTableView*>(tape()->Widget()); }
    QSlider* slider() const { return qobject_cast<QSlider*>(w->Slider1()->Widget()); }

    // Presses the keypad keys with these captions, one after the other.
    void Press(const std::vector<std::string>& captions) {
        for (const std::string& caption : captions) {
            tk::BevelButton* key = nullptr;
            for (tk::RectControl* c : w->Controls()) {
                auto* b = dynamic_cast<tk::BevelButton*>(c);
                if (b && b->Caption() == caption) key = b;
            }
            ASSERT_NE(key, nullptr) << caption;
            Click(key);
        }
    }

    void ClickCell(int row, int column) {
        view()->scrollTo(view()->model()->index(row, column));
        const QRect cell = view()->visualRect(view()->model()->index(row, column));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // The editor open on a cell, or nullptr.
    QLineEdit* EditorOn(int row, int column) const {
        return qobject_cast<QLineEdit*>(view()->indexWidget(view()->model()->index(row, column)));
    }
    int OpenEditors() const {
        int n = 0;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            for (int c = 0; c < 3; ++c) n += EditorOn(r, c) ? 1 : 0;
        return n;
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int64_t r = 0; r < tape()->ListCount(); ++r)
            rows.push_back(tape()->Cell(r, 0) + "|" + tape()->Cell(r, 1) + "|" +
                           tape()->Cell(r, 2));
        return rows;
    }

    void ReturnInTape() {
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_Return);
    }

    bool ReadoutShown() const { return w->tRect()->Visible() && w->tSIze()->Visible(); }
    bool ReadoutHidden() const { return !w->tRect()->Visible() && !w->tSIze()->Visible(); }

    void KeyOnSlider(Qt::Key key) {
        slider()->setFocus();
        QTest::keyClick(slider(), key);
    }

    // The tape, the slider and the read-out agree on value v.
    void ExpectSize(int64_t v) {
        EXPECT_EQ(w->Slider1()->Value(), v);
        EXPECT_EQ(tape()->TextSize(), double(v));
        EXPECT_TRUE(ReadoutShown());
        EXPECT_EQ(w->tSIze()->Text(), std::to_string(v) + " pt.");
        EXPECT_EQ(w->tRect()->Width(), 465);
        EXPECT_EQ(w->tRect()->Width(), tape()->Width());
    }

    Window1* w = nullptr;
};

// 12 + 3 = : two operand rows and the total row.
const std::vector<std::string> kTwelvePlusThree = {"1", "2", "+", "3", "="};

struct CellClickCase {
    int row, column;
    bool opens;
    const char* text;
};

TEST_F(TapeView, ClickInTheDescriptionOpensItsEditorAndNowhereElse) {
    const CellClickCase cases[] = {
        {0, 0, true, ""},  {2, 0, true, "Tot."}, {0, 1, false, ""},
        {0, 2, false, ""}, {2, 1, false, ""},    {2, 2, false, ""},
    };
    for (const CellClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        tape()->DeleteAllRows();
        Press(kTwelvePlusThree);
        const auto before = Rows();
        ASSERT_EQ(before.size(), 3u);
        ASSERT_EQ(tape()->Cell(2, 0), App::Instance().totale);

        ClickCell(c.row, c.column);

        EXPECT_EQ(tape()->ListIndex(), c.row) << "the click still selects its row";
        if (c.opens) {
            QLineEdit* editor = EditorOn(c.row, 0);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text().toStdString(), c.text);
            EXPECT_EQ(OpenEditors(), 1);
        } else {
            EXPECT_FALSE(tape()->IsEditing());
            EXPECT_EQ(OpenEditors(), 0);
        }
        EXPECT_EQ(Rows(), before);
    }
    EXPECT_TRUE(ReportedErrors().empty());
}

struct ReturnCase {
    const char* name;
    std::vector<std::string> keys;
    int clickRow;  // a click in the value cell selects it; -1 selects nothing
    int opens;     // the row whose description opens; -1 for none
};

TEST_F(TapeView, ReturnOpensTheDescriptionAfterTheSelectedRow) {
    const std::vector<std::string> fiveRows = {"1", "+", "2", "+", "3", "+", "4", "+", "5", "+"};
    const ReturnCase cases[] = {
        {"none selected", fiveRows, -1, 0},
        {"third of five", fiveRows, 2, 3},
        {"last selected", fiveRows, 4, -1},
        {"right after =", kTwelvePlusThree, -1, -1},  // "=" selects the total row
        {"empty tape", {}, -1, -1},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        tape()->DeleteAllRows();
        Press(c.keys);
        if (c.clickRow >= 0) ClickCell(c.clickRow, 1);
        const auto before = Rows();
        const std::string display = w->LCD()->Text();

        ReturnInTape();

        if (c.opens >= 0) {
            QLineEdit* editor = EditorOn(c.opens, 0);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text().toStdString(), tape()->Cell(c.opens, 0));
            EXPECT_EQ(OpenEditors(), 1);
        } else {
            EXPECT_FALSE(tape()->IsEditing());
            EXPECT_EQ(OpenEditors(), 0);
        }
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(w->LCD()->Text(), display);
        EXPECT_TRUE(ReportedErrors().empty());
    }
}

// Keys typed in the tape are not kept there: the calculator still takes them.
TEST_F(TapeView, KeysTypedInTheTapeStillReachTheCalculator) {
    Press({"4", "+"});
    view()->setFocus();
    QTest::keyClicks(view(), "12+3=");

    EXPECT_FALSE(tape()->IsEditing());
    EXPECT_EQ(w->LCD()->Text(), "19");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"|4|+", "|12|+", "|3|=", "Tot.|19|"}));
}

TEST_F(TapeView, TypingADescriptionChangesOnlyThatCell) {
    Press({"7", "+", "8", "=", "C", "9"});
    const auto before = Rows();
    const std::string typed = "Rent 12+3=5*2/7 " + std::string(120, 'x');

    ClickCell(0, 0);
    QLineEdit* editor = EditorOn(0, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString::fromStdString(typed));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();  // the editor hands its text over from the event loop

    EXPECT_FALSE(tape()->IsEditing());
    EXPECT_EQ(tape()->Cell(0, 0), typed);
    auto expected = before;
    expected[0] = typed + "|" + tape()->Cell(0, 1) + "|" + tape()->Cell(0, 2);
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(w->LCD()->Text(), "9");
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(TapeView, ATotalRowsDescriptionCanBeReplaced) {
    Press(kTwelvePlusThree);
    ClickCell(2, 0);
    QLineEdit* editor = EditorOn(2, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Subtotal");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();

    EXPECT_EQ(tape()->Cell(2, 0), "Subtotal");
    EXPECT_EQ(tape()->Cell(2, 1), "15");
    EXPECT_EQ(w->LCD()->Text(), "15");
}

TEST_F(TapeView, ClearEmptiesTheTapeAndLeavesDisplayMemoryAndReadout) {
    struct Case {
        const char* name;
        int sums;  // "1 +" pairs before "="; 0 leaves the tape empty
    };
    for (const Case& c : {Case{"long tape", 40}, Case{"empty tape", 0}}) {
        SCOPED_TRACE(c.name);
        tape()->DeleteAllRows();
        for (int i = 0; i < c.sums; ++i) Press({"1", "+"});
        if (c.sums > 0) Press({"="});
        if (c.sums > 0) ASSERT_GT(tape()->ScrollPosition(), 0) << "a long tape shows its end";
        Press({"MC", "C", "5", "M+", "C", "4", "2"});
        ASSERT_EQ(App::Instance().mem, 5.0);
        const bool readout = w->tRect()->Visible();

        Click(w->BevelButton21());

        EXPECT_EQ(tape()->ListCount(), 0);
        EXPECT_EQ(tape()->ListIndex(), -1);
        EXPECT_EQ(tape()->ScrollPosition(), 0);
        EXPECT_EQ(w->LCD()->Text(), "42");
        EXPECT_EQ(App::Instance().mem, 5.0);
        EXPECT_EQ(w->tRect()->Visible(), readout);

        // What follows is evaluated alone.
        Press({"+", "3", "="});
        EXPECT_EQ(w->LCD()->Text(), "45");
        EXPECT_EQ(tape()->ListCount(), 3);
    }
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(TapeView, StartUpGivesTheSavedSizeWithTheReadoutHidden) {
    EXPECT_EQ(App::Instance().tapeSize, 24);
    EXPECT_EQ(w->Slider1()->Value(), 24);
    EXPECT_EQ(tape()->TextSize(), 24.0);
    EXPECT_TRUE(ReadoutHidden());
}

TEST_F(TapeView, DraggingTheSliderSizesTheTapeAtEveryStep) {
    w->Slider1()->SetValue(32);
    w->Slider1_MouseExit(*w->Slider1());
    ASSERT_TRUE(ReadoutHidden());

    QSlider* s = slider();
    QStyle* style = s->style();
    const int handle = style->pixelMetric(QStyle::PM_SliderLength, nullptr, s);
    const int span = s->width() - handle;
    int x = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), 32, span) + handle / 2;
    const int y = s->height() / 2;

    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    ASSERT_EQ(w->Slider1()->Value(), 32) << "the press caught the thumb";
    std::vector<int64_t> seen;
    while (w->Slider1()->Value() < 40 && x < s->width()) {
        QTest::mouseMove(s, QPoint(++x, y));
        const int64_t v = w->Slider1()->Value();
        if (seen.empty() ? v != 32 : v != seen.back()) {
            seen.push_back(v);
            ExpectSize(v);
        }
    }
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));

    EXPECT_EQ(seen, (std::vector<int64_t>{33, 34, 35, 36, 37, 38, 39, 40}));
    ExpectSize(40);  // stays after the release while the pointer is over the slider

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(s, &leave);
    EXPECT_TRUE(ReadoutHidden());
    EXPECT_EQ(w->tSIze()->Text(), "40 pt.");
    EXPECT_EQ(w->tRect()->Width(), 465);
    EXPECT_EQ(tape()->TextSize(), 40.0);
}

TEST_F(TapeView, KeysStepTheSliderToBothEnds) {
    struct Step {
        Qt::Key key;
        int64_t value;
    };
    const Step steps[] = {
        {Qt::Key_Home, 12}, {Qt::Key_Left, 12},  {Qt::Key_Right, 13},
        {Qt::Key_End, 64},  {Qt::Key_Right, 64}, {Qt::Key_Left, 63},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        KeyOnSlider(step.key);
        ExpectSize(step.value);
    }
    EXPECT_TRUE(ReportedErrors().empty());
}

// A change made while the pointer is elsewhere stays on view until the pointer has been over
// the slider and left it.
TEST_F(TapeView, TheReadoutWaitsForThePointerToLeaveTheSlider) {
    KeyOnSlider(Qt::Key_Right);
    Settle();
    ExpectSize(25);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(slider(), &enter);
    EXPECT_TRUE(ReadoutShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(slider(), &leave);
    EXPECT_TRUE(ReadoutHidden());
}

TEST_F(TapeView, RowsGrowWithTheTextSize) {
    Press(kTwelvePlusThree);
    std::vector<int> heights;
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_End}) {
        KeyOnSlider(key);
        Settle();
        const int64_t size = w->Slider1()->Value();
        const int height = view()->rowHeight(0);
        EXPECT_GE(height, size) << "a row holds its text at " << size << " pt.";
        EXPECT_EQ(view()->rowHeight(2), height) << "one height for every row";
        heights.push_back(height);
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
}

}  // namespace
