// Keys typed at the calculator window: what each one does, that they follow the keypad's rules,
// that they arrive whichever control has the focus, and that a description being typed keeps
// its keys.

#include <QLineEdit>

#include "calculator_fixture.h"
#include "toolkit/numtext.h"
#include "toolkit/qt_support.h"

namespace {

using calculator_testing::Calculator;
using calculator_testing::Row;
using testing_support::Settle;

using KeyboardMap = Calculator;

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* display;
    std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

class TypedKey : public Calculator, public ::testing::WithParamInterface<KeyCase> {};

// Every case starts from a tape holding "7 +" and a display of "12".
TEST_P(TypedKey, ActsOnTheDisplayAndTape) {
    const KeyCase& c = GetParam();
    Press("7+12");
    TypeKey(c.key, c.modifiers);
    EXPECT_EQ(display(), c.display);
    EXPECT_EQ(Rows(), c.rows);
}

const Row kSeven{"", "7", "+"};
const std::vector<Row> kUnchanged{kSeven};
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

INSTANTIATE_TEST_SUITE_P(
    Codes, TypedKey,
    ::testing::Values(
        KeyCase{"0", Qt::Key_0, kNone, "120", kUnchanged},
        KeyCase{"1", Qt::Key_1, kNone, "121", kUnchanged},
        KeyCase{"2", Qt::Key_2, kNone, "122", kUnchanged},
        KeyCase{"3", Qt::Key_3, kNone, "123", kUnchanged},
        KeyCase{"4", Qt::Key_4, kNone, "124", kUnchanged},
        KeyCase{"5", Qt::Key_5, kNone, "125", kUnchanged},
        KeyCase{"6", Qt::Key_6, kNone, "126", kUnchanged},
        KeyCase{"7", Qt::Key_7, kNone, "127", kUnchanged},
        KeyCase{"8", Qt::Key_8, kNone, "128", kUnchanged},
        KeyCase{"9", Qt::Key_9, kNone, "129", kUnchanged},
        KeyCase{"Keypad5", Qt::Key_5, kPad, "125", kUnchanged},
        KeyCase{"Point", Qt::Key_Period, kNone, "12.", kUnchanged},
        KeyCase{"Times", Qt::Key_Asterisk, kNone, "", {kSeven, {"", "12", "*"}}},
        KeyCase{"Plus", Qt::Key_Plus, kNone, "", {kSeven, {"", "12", "+"}}},
        KeyCase{"Minus", Qt::Key_Minus, kNone, "", {kSeven, {"", "12", "-"}}},
        KeyCase{"Divide", Qt::Key_Slash, kNone, "", {kSeven, {"", "12", "/"}}},
        KeyCase{"KeypadPlus", Qt::Key_Plus, kPad, "", {kSeven, {"", "12", "+"}}},
        KeyCase{
            "Equals", Qt::Key_Equal, kNone, "19", {kSeven, {"", "12", "="}, {"Tot.", "19", ""}}},
        KeyCase{"Enter", Qt::Key_Enter, kPad, "19", {kSeven, {"", "12", "="}, {"Tot.", "19", ""}}},
        KeyCase{"Esc", Qt::Key_Escape, kNone, "12", {}},
        KeyCase{"Delete", Qt::Key_Delete, kNone, "", kUnchanged},
        // Keys outside the map change nothing; Return in particular is not "=".
        KeyCase{"Backspace", Qt::Key_Backspace, kNone, "12", kUnchanged},
        KeyCase{"Return", Qt::Key_Return, kNone, "12", kUnchanged},
        KeyCase{"Tab", Qt::Key_Tab, kNone, "12", kUnchanged},
        KeyCase{"Space", Qt::Key_Space, kNone, "12", kUnchanged},
        KeyCase{"LetterA", Qt::Key_A, kNone, "12", kUnchanged},
        KeyCase{"LetterC", Qt::Key_C, kNone, "12", kUnchanged},
        KeyCase{"LetterX", Qt::Key_X, kNone, "12", kUnchanged},
        KeyCase{"Comma", Qt::Key_Comma, kNone, "12", kUnchanged},
        KeyCase{"Percent", Qt::Key_Percent, kNone, "12", kUnchanged},
        KeyCase{"Left", Qt::Key_Left, kNone, "12", kUnchanged},
        KeyCase{"Right", Qt::Key_Right, kNone, "12", kUnchanged},
        KeyCase{"Up", Qt::Key_Up, kNone, "12", kUnchanged},
        KeyCase{"Down", Qt::Key_Down, kNone, "12", kUnchanged},
        KeyCase{"Home", Qt::Key_Home, kNone, "12", kUnchanged},
        KeyCase{"CtrlPlus", Qt::Key_Plus, Qt::ControlModifier, "12", kUnchanged}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Typing a sequence gives exactly what clicking the same keys gives.
class TypedSequence : public Calculator, public ::testing::WithParamInterface<const char*> {};

TEST_P(TypedSequence, MatchesTheKeypad) {
    const std::string keys = GetParam();
    Press(keys);
    const std::vector<Row> clickedRows = Rows();
    const std::string clickedDisplay = display();

    tape()->DeleteAllRows();
    w->LCD()->SetText("0");
    Type(keys);
    EXPECT_EQ(Rows(), clickedRows);
    EXPECT_EQ(display(), clickedDisplay);
}

INSTANTIATE_TEST_SUITE_P(Sequences, TypedSequence,
                         ::testing::Values("2.5", "2.5.", ".", "00", "07",
                                           "2+3*4=", "12.5/4-1=", "2+3=+1=", "2+=", "2*=", "12.+",
                                           "++", "5/0=", "1.239-0.5="));

TEST_F(KeyboardMap, EnterEvaluatesLikeEquals) {
    Type("2+3*4");
    TypeKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Rows(), (std::vector<Row>{
                          {"", "2", "+"}, {"", "3", "*"}, {"", "4", "="}, {"Tot.", "20", ""}}));
    EXPECT_EQ(display(), "20");
    EXPECT_EQ(tape()->ListIndex(), 3);
}

TEST_F(KeyboardMap, EscEmptiesTheTapeToTheTopAndTheNextTotalStartsAfresh) {
    for (int i = 0; i < 40; ++i) Type("1+");
    Type("1=");
    ASSERT_GT(tape()->ScrollPosition(), 0);
    TypeKey(Qt::Key_Escape);
    EXPECT_EQ(tape()->ListCount(), 0);
    EXPECT_EQ(tape()->ScrollPosition(), 0);
    EXPECT_EQ(display(), "41");

    Type("=");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "41", "="}, {"Tot.", "41", ""}}));
}

TEST_F(KeyboardMap, TheHandlerNeverConsumesAKey) {
    for (const std::string& key : {std::string("5"), tk::Chr(3), std::string("a"), tk::Chr(27)})
        EXPECT_FALSE(w->Event_KeyDown(key)) << tk::Asc(key);
}

// Which widget holds the focus when the keys are typed.
enum class Focus { Tape, Display, Slider, Window };

class FocusedControl : public Calculator, public ::testing::WithParamInterface<Focus> {};

TEST_P(FocusedControl, KeysStillReachTheCalculator) {
    QWidget* target = nullptr;
    switch (GetParam()) {
        case Focus::Tape:
            target = tk::WidgetOf(*tape());
            break;
        case Focus::Display:
            target = tk::WidgetOf(*w->LCD());
            break;
        case Focus::Slider:
            target = tk::WidgetOf(*w->Slider1());
            break;
        case Focus::Window:
            target = tk::NativeWindowOf(*w);
            break;
    }
    target->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), target);

    Type("2*3=");
    EXPECT_EQ(display(), "6");
    EXPECT_EQ(tape()->ListCount(), 3);
    TypeKey(Qt::Key_Delete);
    EXPECT_EQ(display(), "");
    TypeKey(Qt::Key_Escape);
    EXPECT_EQ(tape()->ListCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Anywhere, FocusedControl,
                         ::testing::Values(Focus::Tape, Focus::Display, Focus::Slider,
                                           Focus::Window));

TEST_F(KeyboardMap, AnOpenDescriptionEditorKeepsItsKeys) {
    Press("7+12");
    tape()->EditCell(0, 0);
    Settle();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);

    Type("5+3=.9*/-");
    TypeKey(Qt::Key_Delete);
    TypeKey(Qt::Key_Backspace);
    EXPECT_EQ(display(), "12");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"", "7", "+"}}));
    TypeKey(Qt::Key_Enter, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(display(), "12");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"5+3=.9*/", "7", "+"}}));

    // Esc leaves the editor without emptying the tape.
    tape()->EditCell(0, 0);
    Settle();
    ASSERT_TRUE(tape()->IsEditing());
    Type("4");
    TypeKey(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(tape()->IsEditing());
    EXPECT_EQ(Rows(), (std::vector<Row>{{"5+3=.9*/", "7", "+"}}));
    EXPECT_EQ(display(), "12");

    // Once the editor is closed the keys reach the calculator again.
    FocusTape();
    Type("=");
    EXPECT_EQ(display(), "19");
}

}  // namespace

// Digits typed at the tape are calculator input: the tape must not jump to a row that
// happens to start with them.
TEST_F(KeyboardMap, TypingAtTheTapeLeavesItsSelectionAlone) {
    Press("5+1=");
    tape()->SetCell(0, 0, "3 apples");
    tape()->SetListIndex(1);
    FocusTape();
    Type("3");
    EXPECT_EQ(tape()->ListIndex(), 1);
    EXPECT_EQ(display(), "63");
}
