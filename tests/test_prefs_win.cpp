// The preferences window, driven like a user: it opens from the record, OK writes the record
// back, every other way out leaves the record alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <ostream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "app/app.h"
#include "dialogs/prefs_win.h"
#include "drawn_text.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/menu.h"
#include "toolkit/qt_support.h"
#include "window_system.h"

namespace {

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

// The part of the settings record that the window reads and writes.
struct Record {
    // Defaults here are what SetUp writes before every test; "-#.##" matches no pop-up row, and an
    // empty italicTot is neither "yes" nor "no".
    int64_t decimali = 1;
    std::string decimalFormat = "-#.##";
    std::string descrizione = "Description";
    std::string valore = "Value";
    std::string totale = "Tot.";
    std::string italicTot;

    // Compares all six fields, so EXPECT_EQ against Take() catches a change to any one of them;
    // operator<< below prints both sides when it fails.
    bool operator==(const Record& o) const {
        return decimali == o.decimali && decimalFormat == o.decimalFormat &&
               descrizione == o.descrizione && valore == o.valore && totale == o.totale &&
               italicTot == o.italicTot;
    }
};

std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << "{" << r.decimali << ", \"" << r.decimalFormat << "\", \"" << r.descrizione
              << "\", \"" << r.valore << "\", \"" << r.totale << "\", \"" << r.italicTot << "\"}";
}

// Writes each field into the App singleton. Tests call this before choosing Preferences, because
// the window reads the record when it opens.
void Put(const Record& r) {
    App& app = App::Instance();
    app.decimali = r.decimali;
    app.decimalFormat = r.decimalFormat;
    app.descrizione = r.descrizione;
    app.valore = r.valore;
    app.totale = r.totale;
    app.italicTot = r.italicTot;
}

// Reads the same six App fields back, in Record's declaration order, for comparison after OK,
// Cancel or opening.
Record Take() {
    const App& app = App::Instance();
    return {app.decimali, app.decimalFormat, app.descrizione,
            app.valore,   app.totale,        app.italicTot};
}

// Looks for an open window whose dynamic type is prefsWin. It is nullptr once the window is
// closed, which is how the tests check that it went away.
prefsWin* OpenWindow() {
    return static_cast<prefsWin*>(tk::FindOpenWindow(typeid(prefsWin)));
}

// File > Preferences..., as chosen from the menu.
prefsWin* ChoosePreferences() {
    // Triggers the menu action itself, then lets pending events run so the window is built and
    // shown before it is looked up.
    tk::ActionOf(*tk::GetAppObject()->GetMenuBar()->Lookup("FilePreferences"))->trigger();
    Settle();
    return OpenWindow();
}

// On no focus the failure is recorded but the test goes on, and the null is handed to the caller.
QWidget* Focused() {
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr) << "no widget has the keyboard focus";
    return focus;
}

// Replaces a field's text the way a user does: click, select all, type.
void Retype(tk::TextField* field, const QString& text) {
    Click(field);
    // Ctrl+A selects the whole text, so what follows replaces it rather than adding to it. An
    // empty text needs Backspace to delete the selection, since typing nothing would leave it.
    QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(Focused(), Qt::Key_Backspace);
    else
        QTest::keyClicks(Focused(), text);
}

// The tick box of a caption-less check box is all there is to click.
void ClickTick(tk::CheckBox* box) {
    // The indicator's rectangle comes from the widget's own style, so the click lands on the tick
    // wherever the current style draws it.
    auto* w = static_cast<QCheckBox*>(tk::WidgetOf(*box));
    QStyleOptionButton opt;
    opt.initFrom(w);
    const QRect tick = w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, tick.center());
}

// Home and End pick the first and last row of the focused pop-up.
void PickRow(tk::PopupMenu* popup, Qt::Key key) {
    // The key is sent to whatever has the focus, so the pop-up must get it first.
    tk::WidgetOf(*popup)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focused(), key);
}

class PrefsWindowTest : public ::testing::Test {
  protected:
    // Resetting the record here keeps an OK in one test from changing what the next test's window
    // opens with.
    void SetUp() override {
        testing_support::StartProgram();
        ReportedErrors().clear();
        Put(Record{});
    }
    // Closing a leftover window makes the next test's Preferences build a fresh one. The failure
    // message, and with it front(), is evaluated only when the list is not empty.
    void TearDown() override {
        if (prefsWin* w = OpenWindow()) w->Close();
        Settle();
        EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors().front();
    }
};

TEST_F(PrefsWindowTest, OpensFromItsDesignWithTheFiveDecimalRows) {
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Title(), "Untitled");
    EXPECT_EQ(w->Width(), 720);
    EXPECT_EQ(w->Height(), 580);
    EXPECT_TRUE(tk::NativeWindowOf(*w)->isVisible());
    // OK is the default button and Cancel the cancel button; the Return and Esc tests below rely
    // on both.
    EXPECT_TRUE(w->PushButton2()->Default());
    EXPECT_TRUE(w->PushButton1()->Cancel());

    tk::PopupMenu* rows = w->PopupMenu1();
    ASSERT_EQ(rows->ListCount(), 5);
    const char* expected[] = {"#", "#.0", "#.00", "#.000", "#.0000"};
    // Row i stands for i decimals: a record with decimali 2 opens on row 2 in the cases below.
    for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(rows->List(i), expected[i]) << "row " << i;
}

// The vertical middle of the line a control draws its shown text on, in window points.
double CentreLine(tk::RectControl* c) {
    // Uses the first text the control draws. Its box's vertical middle is the centre line: a top
    // of 40 and a height of 16 give 48.
    const auto texts = testing_support::TextsDrawnBy(*c);
    EXPECT_FALSE(texts.empty()) << c->Name() << " draws no text";
    // Returns 0 after the failure is recorded, so the comparison that follows fails too rather
    // than crashing.
    if (texts.empty()) return 0;
    const QRect box = texts.front().box;
    return box.top() + box.height() / 2.0;
}

// A label and the control it names read as one line: their texts share a centre line,
// however much taller than a line the design made their frames.
TEST_F(PrefsWindowTest, LabelsAreLevelWithTheControlsTheyName) {
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    const std::pair<tk::Label*, tk::RectControl*> pairs[] = {
        {w->StaticText1(), w->PopupMenu1()},
        {w->StaticText4(), w->EditField1()},
        {w->StaticText5(), w->EditField2()},
    };
    for (const auto& [label, control] : pairs) {
        // Centres are only comparable in the same font, so a mismatch stops the test before the
        // comparison.
        ASSERT_EQ(tk::WidgetOf(*label)->font(), tk::WidgetOf(*control)->font()) << label->Text();
        // Within 2 points counts as the same line.
        EXPECT_NEAR(CentreLine(label), CentreLine(control), 2.0)
            << label->Text() << " beside " << control->Name();
    }
    // The pop-up keeps inside its design frame, at its own height.
    QWidget* popup = tk::WidgetOf(*w->PopupMenu1());
    // The design frame is 143 by 100 at 312,34. The pop-up must lie inside it, yet be only as tall
    // as its size hint, not the frame's 100.
    EXPECT_TRUE(QRect(312, 34, 143, 100).contains(popup->geometry()));
    EXPECT_EQ(popup->height(), popup->sizeHint().height());
}

// The record to open with, the row the pop-up should show and whether the italic box should be
// ticked. Among these cases, only "yes" ticks it.
struct OpenCase {
    Record record;
    int64_t listIndex;
    bool ticked;
};
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.record;
}

class OpenFillsTheControls : public PrefsWindowTest,
                             public ::testing::WithParamInterface<OpenCase> {};

// Every field and the pop-up come from the record, and opening alone must leave the record as it
// was.
TEST_P(OpenFillsTheControls, FromTheRecord) {
    const OpenCase& c = GetParam();
    Put(c.record);
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PopupMenu1()->ListIndex(), c.listIndex);
    EXPECT_EQ(w->EditField1()->Text(), c.record.descrizione);
    EXPECT_EQ(w->EditField2()->Text(), c.record.valore);
    EXPECT_EQ(w->EditField3()->Text(), c.record.totale);
    EXPECT_EQ(w->italicCheckBox()->Value(), c.ticked);
    EXPECT_EQ(Take(), c.record) << "opening changed the record";
}

// A decimali outside 0 to 4 (-1 or 9) opens with no row chosen, a list index of -1.
INSTANTIATE_TEST_SUITE_P(
    Records, OpenFillsTheControls,
    ::testing::Values(OpenCase{{2, "-#.##", "Description", "Value", "Tot.", "no"}, 2, false},
                      OpenCase{{0, "-#", "Item", "Amount", "Sum", "yes"}, 0, true},
                      OpenCase{{4, "-#.0000", "", "", "", ""}, 4, false},
                      // A hand-edited file can hold any index; the window opens all the same.
                      OpenCase{{-1, "-#.##", "a", "b", "c", "YES!"}, -1, false},
                      OpenCase{{9, "-#.00", "a", "b", "c", "no"}, -1, false}));

// What the user does before pressing OK.
struct Edit {
    Qt::Key row = Qt::Key_unknown;  // Home or End on the pop-up; unknown: leave it
    bool emptyFields = false;
    bool toggleTick = false;
};

// The name becomes the test's name through the lambda at the end of the instantiation.
struct OkCase {
    const char* name;
    Record before;
    Edit edit;
    Record after;
};
void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

class OkWritesTheRecord : public PrefsWindowTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkWritesTheRecord, AndClosesTheWindow) {
    const OkCase& c = GetParam();
    Put(c.before);
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    if (c.edit.row != Qt::Key_unknown) PickRow(w->PopupMenu1(), c.edit.row);
    if (c.edit.emptyFields)
        for (tk::TextField* f : {w->EditField1(), w->EditField2(), w->EditField3()}) Retype(f, "");
    if (c.edit.toggleTick) ClickTick(w->italicCheckBox());

    // PushButton2 is OK. The record is checked straight after the click, and the window's closing
    // only after Settle.
    Click(w->PushButton2());
    EXPECT_EQ(Take(), c.after);
    Settle();
    EXPECT_EQ(OpenWindow(), nullptr);
}

// The cases show OK writing "-" plus the chosen row as the pattern (row 0 gives "-#", row 4 gives
// "-#.0000") and "yes" or "no" from the tick. With no row chosen the old pattern stays.
INSTANTIATE_TEST_SUITE_P(
    Edits, OkWritesTheRecord,
    ::testing::Values(
        // The default pattern does not belong to any row: OK alone replaces it.
        OkCase{"Unchanged",
               {1, "-#.##", "Description", "Value", "Tot.", ""},
               {},
               {1, "-#.0", "Description", "Value", "Tot.", "no"}},
        OkCase{"FirstRow",
               {2, "-#.00", "D", "V", "T", "yes"},
               {Qt::Key_Home},
               {0, "-#", "D", "V", "T", "yes"}},
        OkCase{"LastRow",
               {2, "-#.00", "D", "V", "T", "no"},
               {Qt::Key_End},
               {4, "-#.0000", "D", "V", "T", "no"}},
        OkCase{"NoRowKeepsThePattern",
               {-1, "-#.##", "D", "V", "T", "no"},
               {},
               {-1, "-#.##", "D", "V", "T", "no"}},
        OkCase{"EmptiedFields",
               {3, "-#.000", "Description", "Value", "Tot.", "no"},
               {Qt::Key_unknown, true},
               {3, "-#.000", "", "", "", "no"}},
        OkCase{"TickFromEmpty",
               {3, "-#.000", "D", "V", "T", ""},
               {Qt::Key_unknown, false, true},
               {3, "-#.000", "D", "V", "T", "yes"}},
        OkCase{"UntickFromYes",
               {3, "-#.000", "D", "V", "T", "yes"},
               {Qt::Key_unknown, false, true},
               {3, "-#.000", "D", "V", "T", "no"}}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

// Every edit is made, then the window is left without OK.
enum class WayOut { CancelButton, EscKey, CloseBox };
// Gives each way out a readable name in the parameterized test's output.
void PrintTo(WayOut w, std::ostream* os) {
    *os << (w == WayOut::CancelButton ? "Cancel" : w == WayOut::EscKey ? "Esc" : "close box");
}

class LeavingWithoutOk : public PrefsWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(LeavingWithoutOk, KeepsTheRecordAndLosesTheEdits) {
    // Every control differs from this record after the edits: End picks row 4, the fields are
    // retyped and the tick is cleared.
    const Record before{2, "-#.00", "Description", "Value", "Tot.", "yes"};
    Put(before);
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    PickRow(w->PopupMenu1(), Qt::Key_End);
    Retype(w->EditField1(), "Item");
    Retype(w->EditField2(), "Amount");
    Retype(w->EditField3(), "Sum");
    ClickTick(w->italicCheckBox());

    switch (GetParam()) {
        case WayOut::CancelButton:
            Click(w->PushButton1());
            break;
        case WayOut::EscKey:
            QTest::keyClick(Focused(), Qt::Key_Escape);
            break;
        case WayOut::CloseBox:
            // Closes the native window directly, as the title bar's close box does.
            tk::NativeWindowOf(*w)->close();
            break;
    }
    Settle();
    EXPECT_EQ(OpenWindow(), nullptr);
    // The record after leaving must equal the one before, edits and all lost.
    EXPECT_EQ(Take(), before);

    // The next window starts from the record again.
    prefsWin* again = ChoosePreferences();
    ASSERT_NE(again, nullptr);
    // Row 2 and the tick come from the record, not from the discarded edits (End's row 4, the
    // cleared tick), so this window was built afresh.
    EXPECT_EQ(again->PopupMenu1()->ListIndex(), 2);
    EXPECT_EQ(again->EditField1()->Text(), "Description");
    EXPECT_TRUE(again->italicCheckBox()->Value());
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWithoutOk,
                         ::testing::Values(WayOut::CancelButton, WayOut::EscKey, WayOut::CloseBox));

TEST_F(PrefsWindowTest, ReturnInATextFieldPressesOk) {
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    Retype(w->EditField3(), "Total");
    // Return in a text field acts as the default button, OK, so totale is written at once.
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(App::Instance().totale, "Total");
    Settle();
    EXPECT_EQ(OpenWindow(), nullptr);
}

TEST_F(PrefsWindowTest, PreferencesAgainBringsTheSameWindowWithItsEdits) {
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    Retype(w->EditField1(), "Item");
    PickRow(w->PopupMenu1(), Qt::Key_End);
    // Changing the record while the window is open must not show in it when it is brought forward
    // again.
    App::Instance().descrizione = "changed meanwhile";

    EXPECT_EQ(ChoosePreferences(), w);
    EXPECT_EQ(prefsWin::Instance(), w);
    int open = 0;
    // Counts open windows by dynamic type, so exactly one prefsWin exists.
    for (tk::Window* each : tk::OpenWindows()) open += typeid(*each) == typeid(prefsWin);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(w->EditField1()->Text(), "Item");
    EXPECT_EQ(w->PopupMenu1()->ListIndex(), 4);
}

TEST_F(PrefsWindowTest, AfterClosingANewWindowIsBuilt) {
    // Instance() builds a window when none is open; the Settle between lets the close finish
    // before the second call.
    prefsWin* first = prefsWin::Instance();
    first->Close();
    Settle();
    prefsWin* second = prefsWin::Instance();
    Settle();
    EXPECT_EQ(OpenWindow(), second);
    EXPECT_EQ(second->EditField1()->Text(), "Description");
}

// A TAB or a line end in a printer text would split its line in the preferences file.
TEST_F(PrefsWindowTest, FieldsRefuseTabsAndLineEndsPasted) {
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    // Each paste goes into a field emptied first, so no text from an earlier paste is left behind.
    for (const char* pasted : {"a\tb", "a\nb", "a\r\nb", "\t"}) {
        Retype(w->EditField2(), "");
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
        const std::string text = w->EditField2()->Text();
        // Only the absence of TAB, CR and LF is checked, not what took their place.
        EXPECT_EQ(text.find_first_of("\t\r\n"), std::string::npos) << "pasted " << pasted;
    }
    Click(w->PushButton2());
    // OK must not carry any of them into the record either.
    EXPECT_EQ(App::Instance().valore.find_first_of("\t\r\n"), std::string::npos);
}

TEST_F(PrefsWindowTest, TypingStopsAt24CharactersButALongerRecordTextIsKept) {
    // 31 characters, longer than the 24 a field lets a user type.
    const std::string longText = "A heading of thirty-one letters";
    App::Instance().descrizione = longText;
    App::Instance().totale = longText;
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditField1()->Text(), longText);

    Retype(w->EditField3(), QString(30, QLatin1Char('x')));
    // Thirty characters typed leave the first 24.
    EXPECT_EQ(w->EditField3()->Text(), std::string(24, 'x'));

    Click(w->PushButton2());
    // The untouched field writes its long record text back whole on OK.
    EXPECT_EQ(App::Instance().descrizione, longText);
    EXPECT_EQ(App::Instance().totale, std::string(24, 'x'));
}

// Keys typed into the decimals list while the program is busy act as the same keys typed one by
// one: the keys after the one that opens the list are the list's, so the Return or Esc that
// closes it does not also press OK or Cancel.
struct ListKeys {
    // listIndex is checked only when stillOpen. A record of Record{} means nothing was written.
    const char* name;
    std::vector<Qt::Key> keys;
    bool stillOpen;
    int64_t listIndex;  // the pop-up's row while the window is open
    Record record;      // the record after the keys
};
void PrintTo(const ListKeys& c, std::ostream* os) {
    *os << c.name;
}

// Gives the text a real key event carries. Return and Enter both carry "\r", and keys such as Down
// carry none.
QString TextOf(Qt::Key key) {
    switch (key) {
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        default:
            return QString();
    }
}

class KeysTypedIntoTheList
    : public PrefsWindowTest,
      public ::testing::WithParamInterface<std::tuple<ListKeys, bool /* burst */>> {};

TEST_P(KeysTypedIntoTheList, ActAsTypedOneByOne) {
    const auto& [c, burst] = GetParam();
    prefsWin* w = ChoosePreferences();
    ASSERT_NE(w, nullptr);
    QMainWindow* native = tk::NativeWindowOf(*w);
    // The window must be active for the focus to rest on the decimals pop-up, which the assertion
    // checks before any key is sent.
    QApplication::setActiveWindow(native);
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), tk::WidgetOf(*w->PopupMenu1()))
        << "the focus starts on the decimals";
    testing_support::WindowSystem keyboard(native->windowHandle());

    for (Qt::Key key : c.keys) {
        // In a burst the keys go with no wait and no Settle between them, so they queue up before
        // any is handled. One by one, each is handled before the next is sent.
        keyboard.Type(key, TextOf(key), burst ? 0 : 150);
        if (!burst) Settle();
    }
    Settle();

    // In every case the last key closes the list, whatever else it does.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is closed";
    EXPECT_EQ(Take(), c.record);
    ASSERT_EQ(OpenWindow() != nullptr, c.stillOpen);
    if (c.stillOpen) EXPECT_EQ(w->PopupMenu1()->ListIndex(), c.listIndex);
}

// What OK writes after Down moves from the default row 1 to row 2: that row's pattern and "no" for
// the empty italicTot.
const Record kChoseTwo{2, "-#.00", "Description", "Value", "Tot.", "no"};

// Space opens the list on row 1. Down moves to row 2, and the first Return or Enter only closes
// the list, leaving the record as it was. A second Return is OK's and writes kChoseTwo. An Esc
// after the list is closed is Cancel's.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTypedIntoTheList,
    ::testing::Combine(
        ::testing::Values(
            ListKeys{"SpaceDownReturn",
                     {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return},
                     true,
                     2,
                     Record{}},
            ListKeys{
                "SpaceDownEnter", {Qt::Key_Space, Qt::Key_Down, Qt::Key_Enter}, true, 2, Record{}},
            ListKeys{"SpaceEsc", {Qt::Key_Space, Qt::Key_Escape}, true, 1, Record{}},
            ListKeys{"SpaceDownReturnReturn",
                     {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return},
                     false,
                     0,
                     kChoseTwo},
            ListKeys{"SpaceDownReturnEsc",
                     {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape},
                     false,
                     0,
                     Record{}}),
        ::testing::Bool()),
    [](const auto& info) {
        // Each case runs twice, named for whether its keys come in a burst or one by one.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_Burst" : "_OneByOne");
    });

}  // namespace
