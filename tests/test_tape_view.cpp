// The tape itself: describing rows in place, Return in the tape, keys typed ahead of the
// program, "Clear", the text-size slider with its read-out, and long figures shown whole at
// every size, all driven through real clicks, keys and drags.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "calculator_fixture.h"
#include "paint_recorder.h"
#include "support.h"
#include "toolkit/bevel_button.h"
#include "toolkit/qt_support.h"
#include "window_system.h"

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
    QTableView* view() const { return qobject_cast<QTableView*>(tk::WidgetOf(*tape())); }
    QSlider* slider() const { return qobject_cast<QSlider*>(tk::WidgetOf(*w->Slider1())); }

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

    // Presses one keypad key per character: "12+3=".
    void PressKeys(const std::string& keys) {
        std::vector<std::string> captions;
        for (char c : keys) captions.emplace_back(1, c);
        Press(captions);
    }

    // Types a row's description in place, as the user does.
    void Describe(int row, const std::string& text) {
        ClickCell(row, 0);
        QLineEdit* editor = EditorOn(row, 0);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        ASSERT_EQ(tape()->Cell(row, 0), text);
    }

    // Sets the tape's text size with the slider, the read-out put away again.
    void SizeTape(int size) {
        w->Slider1()->SetValue(size);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(slider(), &leave);
        Settle();
        ASSERT_EQ(tape()->TextSize(), double(size));
        ASSERT_TRUE(ReadoutHidden());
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

// A tape of long figures: two 18-digit operands, the first under a long description, and their
// 7-digit difference as the total, the total row selected as "=" leaves it.
class LongFiguresTape : public TapeView {
  protected:
    void SetUp() override {
        TapeView::SetUp();
        App::Instance().decimalFormat = "-#.##";
        App::Instance().totale = "Tot.";
        PressKeys("123456789012345678-");
        Describe(0, "Harbour lunch with the whole sales team");
        PressKeys("123456789009095678=");
        ASSERT_EQ(tape()->ListCount(), 3);
        ASSERT_EQ(tape()->Cell(0, 1).size(), 18u);
        ASSERT_EQ(tape()->Cell(1, 1).size(), 18u);
        ASSERT_EQ(tape()->Cell(2, 1), "3250000");
        ASSERT_EQ(tape()->ListIndex(), 2);
    }

    QRect CellRect(int row, int column) const {
        return view()->visualRect(view()->model()->index(row, column));
    }
};

class LongFigures : public LongFiguresTape, public ::testing::WithParamInterface<int> {};

// The texts drawn within a band of the viewport, left to right.
std::vector<testing_support::PaintedText> TextsWithin(const testing_support::Painting& drawing,
                                                      const QRect& band) {
    std::vector<testing_support::PaintedText> texts;
    for (const auto& t : drawing.texts)
        if (t.box.center().y() > band.top() && t.box.center().y() < band.bottom())
            texts.push_back(t);
    std::sort(texts.begin(), texts.end(),
              [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
    return texts;
}

// Whether every character of a fixed-pitch run drawn in box has ink on the image: none of it
// is clipped or painted over.
bool InkInEveryCharacter(const QImage& image, const QRectF& box, int characters,
                         const QColor& background) {
    const double pitch = box.width() / characters;
    for (int i = 0; i < characters; ++i) {
        bool ink = false;
        for (int x = int(box.left() + i * pitch) + 1; !ink && x < int(box.left() + (i + 1) * pitch);
             ++x)
            for (int y = int(box.top()); !ink && y < int(box.bottom()); ++y) {
                const QColor c = image.pixelColor(x, y);
                ink = std::abs(c.red() - background.red()) +
                          std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue()) >
                      150;
            }
        if (!ink) return false;
    }
    return true;
}

// Each value shows whole, in one run, between the row's left edge and its operator column;
// what gives way is the description, elided on the right. Values that the whole row cannot
// hold at the tape's size are drawn smaller, about as large as that room allows.
TEST_P(LongFigures, EveryValueShowsWholeAndOnlyDescriptionsGiveWay) {
    const int size = GetParam();
    SizeTape(size);
    const testing_support::Painting drawing = testing_support::RecordPainting(view()->viewport());
    const QImage image = view()->viewport()->grab().toImage();
    const QFontMetricsF tapeFont(view()->font());

    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << size << " pt., row " << row);
        const QRect description = CellRect(row, 0), value = CellRect(row, 1), op = CellRect(row, 2);
        ASSERT_TRUE(view()->viewport()->rect().contains(description | value | op));
        const auto texts = TextsWithin(drawing, description | value | op);

        const QString number = QString::fromStdString(tape()->Cell(row, 1));
        auto it = std::find_if(texts.begin(), texts.end(),
                               [&](const auto& t) { return t.text == number; });
        ASSERT_NE(it, texts.end()) << "the value is drawn whole, in one run";
        const testing_support::PaintedText shown = *it;
        EXPECT_GE(shown.box.left(), description.left());
        EXPECT_LE(shown.box.right(), value.right() + 1) << "never into the operator column";
        EXPECT_EQ(shown.font.italic(), row == 2) << "only the total is italic";

        // As large as the tape's size where the row from its left edge to the value column's
        // right edge holds it, with room to spare for an elided description ("…" and a space);
        // otherwise smaller, but near the size that room allows.
        const double room = value.right() - description.left();
        const double wide = tapeFont.horizontalAdvance(number);
        if (wide + 3 * tapeFont.horizontalAdvance(QLatin1Char('0')) < room) {
            EXPECT_EQ(shown.font.pixelSize(), size);
        } else {
            ASSERT_GT(wide, room) << "no size falls between the two cases";
            EXPECT_LT(shown.font.pixelSize(), size);
            EXPECT_GE(shown.font.pixelSize(), int(0.75 * size * room / wide));
        }

        // The grid line between description and value never crosses the number.
        for (const QLineF& line : drawing.lines) {
            const bool inRow = std::max(line.y1(), line.y2()) > description.top() + 1 &&
                               std::min(line.y1(), line.y2()) < description.bottom() - 1;
            const bool across = line.x1() > shown.box.left() && line.x1() < shown.box.right();
            EXPECT_FALSE(inRow && line.x1() == line.x2() && across) << "line at " << line.x1();
        }
        // Every digit really is on screen, the selected row's highlight included.
        const QColor background =
            image.pixelColor(int(shown.box.left()) - 2, int(shown.box.center().y()));
        EXPECT_TRUE(InkInEveryCharacter(image, shown.box, int(number.size()), background));

        // Left of the number: the description, whole or elided on the right, never under it.
        QString left;
        for (const auto& t : texts) {
            if (t.box.left() >= shown.box.left()) continue;
            EXPECT_LE(t.box.right(), shown.box.left());
            left += t.text;
        }
        const QString full = QString::fromStdString(tape()->Cell(row, 0));
        if (left != full) {
            ASSERT_TRUE(left.endsWith(QChar(0x2026))) << left.toStdString();
            EXPECT_TRUE(full.startsWith(left.chopped(1))) << left.toStdString();
        }
        if (row == 0) EXPECT_NE(left, full) << "the long description gives way";
        if (!full.isEmpty()) EXPECT_FALSE(left.isEmpty()) << "a description never vanishes";

        QString right;
        for (const auto& t : texts)
            if (t.box.left() >= op.left()) right += t.text;
        EXPECT_EQ(right.toStdString(), tape()->Cell(row, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, LongFigures, ::testing::Values(12, 24, 64));

// "=" at the end of a tape far longer than the view brings the total row into view, whole,
// and selects it, at the smallest, a middle and the largest text size.
class LongTape : public TapeView, public ::testing::WithParamInterface<int> {};

TEST_P(LongTape, EqualsShowsTheWholeTotalRowAndSelectsIt) {
    SizeTape(GetParam());
    view()->setFocus();
    int total = 0;
    for (int i = 1; i < 150; ++i) {
        QTest::keyClicks(view(), QString::number(i) + "+");
        total += i;
    }
    QTest::keyClicks(view(), "150");
    total += 150;
    ASSERT_EQ(tape()->ListCount(), 149);
    Settle();
    const QRect viewport = view()->viewport()->rect();
    auto rowRect = [&](int row) {
        return view()->visualRect(view()->model()->index(row, 0)) |
               view()->visualRect(view()->model()->index(row, 2));
    };
    ASSERT_TRUE(viewport.contains(rowRect(0))) << "typing leaves the tape where it was";
    ASSERT_FALSE(viewport.intersects(rowRect(148)));

    Press({"="});
    Settle();

    ASSERT_EQ(tape()->ListCount(), 151);
    EXPECT_EQ(w->LCD()->Text(), std::to_string(total));
    EXPECT_EQ(tape()->Cell(150, 1), std::to_string(total));
    EXPECT_EQ(tape()->ListIndex(), 150);
    EXPECT_TRUE(viewport.contains(rowRect(150))) << "the total row is wholly in view";
    EXPECT_TRUE(viewport.contains(rowRect(149))) << "with the \"=\" row above it";
    EXPECT_FALSE(viewport.intersects(rowRect(0)));
    EXPECT_TRUE(ReportedErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(TextSizes, LongTape, ::testing::Values(12, 24, 64));

// Keys typed while the program is busy come in a burst, in one millisecond; each goes to whatever
// has the focus when its turn comes, so a burst must describe the tape as the same keys typed
// slowly do.
struct Typing {
    const char* name;
    bool burst;  // all queued before any is handled
    ulong gap;   // milliseconds between keys
};
void PrintTo(const Typing& typing, std::ostream* out) {
    *out << typing.name;
}

class TypeAhead : public calculator_testing::Calculator,
                  public ::testing::WithParamInterface<Typing> {
  protected:
    void SetUp() override {
        Messages().clear();
        previousHandler_ = qInstallMessageHandler(&TypeAhead::Keep);
        Calculator::SetUp();
        keyboard_ =
            std::make_unique<testing_support::WindowSystem>(tk::NativeWindowOf(*w)->windowHandle());
    }
    void TearDown() override {
        keyboard_.reset();
        qInstallMessageHandler(previousHandler_);
        Calculator::TearDown();
    }

    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        Messages().push_back(message.toStdString());
        if (previousHandler_) previousHandler_(type, context, message);
    }

    // "\r" is Return; any other character is a lower-case letter.
    void TypeAtTheWindow(const std::string& keys) {
        for (char c : keys) {
            if (c == '\r') {
                keyboard_->Type(Qt::Key_Return, QStringLiteral("\r"), GetParam().gap);
            } else {
                keyboard_->Type(Qt::Key(Qt::Key_A + (c - 'a')), QString(QChar(c)), GetParam().gap);
            }
            if (!GetParam().burst) Settle();
        }
    }

    static inline QtMessageHandler previousHandler_ = nullptr;
    std::unique_ptr<testing_support::WindowSystem> keyboard_;
};

// Each Return Return ends the edit and opens the same description again, its text selected, so
// the next word replaces it.
TEST_P(TypeAhead, ReturnsTypedAheadEndAndReopenTheDescriptionInTurn) {
    Press("1+2+3=");
    const QRect value = tapeView()->visualRect(tapeView()->model()->index(0, 1));
    QTest::mouseClick(tapeView()->viewport(), Qt::LeftButton, Qt::NoModifier, value.center());
    ASSERT_EQ(tape()->ListIndex(), 0);
    ASSERT_FALSE(tape()->IsEditing());
    ASSERT_EQ(QApplication::focusWidget(), tapeView());
    std::vector<calculator_testing::Row> expected = Rows();
    ASSERT_EQ(expected.size(), 4u);

    TypeAtTheWindow("\ralpha\r\rbravo\r\rcharlie\r");
    Settle();

    expected[1].description = "charlie";
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(tape()->IsEditing());
    EXPECT_TRUE(tapeView()->viewport()->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), tapeView());
    EXPECT_EQ(display(), "6");
    std::vector<std::string> foreignEditors;
    for (const std::string& message : Messages())
        if (message.find("does not belong to this view") != std::string::npos)
            foreignEditors.push_back(message);
    EXPECT_EQ(foreignEditors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TypeAhead, ::testing::Values(Typing{"Burst", true, 0}, Typing{"OneByOne", false, 150}),
    [](const ::testing::TestParamInfo<Typing>& info) { return std::string(info.param.name); });

}  // namespace
