// The calculator window as designed: every control where the design puts it, keys that never
// take the focus, a display that cannot be typed into, and one window at a time.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <string>

#include "app/app.h"
#include "app/menubar1.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/qt_support.h"

using testing_support::Settle;

namespace {

// One control's design rectangle in window content coordinates, matched to a control by name; the
// fields are int64_t and are narrowed to int only when the test builds a QRect for the widget.
struct Placement {
    const char* name;
    int64_t left, top, width, height;
};

// Window content coordinates, in creation order.
const Placement kDesign[] = {
    {"GroupBox2", 490, 14, 485, 660},
    {"StaticText2", 727, 613, 32, 64},
    {"StaticText1", 512, 635, 14, 20},
    {"BevelButton22", 770, 627, 82, 37},
    {"Slider1", 534, 642, 184, 16},
    {"BevelButton21", 866, 627, 82, 37},
    {"ListBox1", 499, 30, 465, 585},
    {"tSIze", 533, 123, 419, 93},
    {"tRect", 500, 115, 463, 100},
    {"GroupBox1", 10, 14, 450, 660},
    {"MShow", 344, 116, 94, 61},
    {"MSubtract", 240, 116, 90, 61},
    {"MAdd", 136, 116, 90, 61},
    {"BevelButton20", 358, 476, 80, 172},
    {"BevelButton19", 358, 200, 80, 80},
    {"BevelButton18", 358, 384, 80, 80},
    {"BevelButton17", 358, 291, 80, 80},
    {"BevelButton16", 248, 200, 80, 80},
    {"BevelButton12", 248, 568, 80, 80},
    {"BevelButton10", 248, 476, 80, 80},
    {"BevelButton9", 138, 476, 80, 80},
    {"BevelButton7", 248, 384, 80, 80},
    {"BevelButton6", 138, 384, 80, 80},
    {"BevelButton4", 246, 291, 80, 80},
    {"BevelButton3", 138, 292, 80, 80},
    {"MClear", 28, 116, 94, 61},
    {"LCD", 28, 28, 410, 70},
    {"paperprint", 35, 28, 80, 70},
    {"BevelButton14", 28, 200, 190, 80},
    {"BevelButton8", 28, 476, 80, 80},
    {"BevelButton5", 28, 384, 80, 80},
    {"BevelButton1", 28, 292, 80, 80},
    {"BevelButton11", 28, 568, 190, 80},
};

// Each test starts the program, discards every open window, sets the layout, and only then asks
// for the calculator window, so the window it keeps is built fresh under that setting.
class Window1Design : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        // Without this discard, a window that an earlier test moved or typed into could be handed
        // back by Window1::Instance().
        for (tk::Window* w : tk::OpenWindows()) w->Discard();
        Settle();
        // The kDesign coordinates are the ones checked under this layout value, so it is set
        // before the window is first requested.
        App::Instance().layout = "left";
        window = Window1::Instance();
        Settle();
    }
    Window1* window = nullptr;
};

// The pairing is by index: entry i of kDesign must be control i of Controls(). The count is
// asserted first so the loop cannot index past either list, and a control created out of order
// fails on its name.
TEST_F(Window1Design, EveryControlStandsWhereTheDesignPutsIt) {
    ASSERT_EQ(window->Controls().size(), std::size(kDesign));
    for (size_t i = 0; i < std::size(kDesign); ++i) {
        const Placement& p = kDesign[i];
        SCOPED_TRACE(p.name);
        tk::RectControl* c = window->Controls()[i];
        EXPECT_EQ(c->Name(), p.name) << "creation order";
        EXPECT_EQ(c->Left(), p.left);
        EXPECT_EQ(c->Top(), p.top);
        EXPECT_EQ(c->Width(), p.width);
        EXPECT_EQ(c->Height(), p.height);
        // The widget stands there too, in the content area.
        EXPECT_EQ(tk::WidgetOf(*c)->geometry(),
                  QRect(int(p.left), int(p.top), int(p.width), int(p.height)));
    }
}

// The window keeps its size, so asking for 1200 x 300 still reads back 990 x 690. The content area
// is also 990 x 690, so the menu bar takes none of that room.
TEST_F(Window1Design, WindowIsFixedAt990By690WithTheApplicationsMenuBar) {
    EXPECT_EQ(window->Title(), "sumDesk");
    EXPECT_EQ(window->Width(), 990);
    EXPECT_EQ(window->Height(), 690);
    window->SetWidth(1200);
    window->SetHeight(300);
    EXPECT_EQ(window->Width(), 990);
    EXPECT_EQ(window->Height(), 690);
    EXPECT_EQ(window->GetMenuBar(), MenuBar1::Instance());
    EXPECT_EQ(tk::ContentOf(*window)->size(), QSize(990, 690));
    EXPECT_TRUE(tk::NativeWindowOf(*window)->menuBar()->isVisibleTo(tk::NativeWindowOf(*window)));
}

// These are the values as built, before any settings change them: the tape and the slider both
// start at 32, the size read-out is hidden behind the visible tRect, and the display reads "0" and
// cannot be edited.
TEST_F(Window1Design, DesignStateBeforeTheSettingsAreApplied) {
    EXPECT_EQ(window->LCD()->Text(), "0");
    EXPECT_EQ(window->ListBox1()->ListCount(), 0);
    EXPECT_EQ(window->ListBox1()->TextSize(), 32);
    EXPECT_EQ(window->Slider1()->Value(), 32);
    EXPECT_TRUE(window->tRect()->Visible());
    EXPECT_FALSE(window->tSIze()->Visible());
    EXPECT_FALSE(window->paperprint()->Visible());
    EXPECT_TRUE(window->LCD()->ReadOnly());
    EXPECT_EQ(window->LCD()->Alignment(), 3);
}

// Children follow their group by the same offset. GroupBox2 goes from 490 to 10, a shift of -480,
// so ListBox1 goes 499 to 19 and BevelButton22 goes 770 to 290. GroupBox1 goes from 10 to 530, a
// shift of +520, so LCD goes 28 to 548 and BevelButton20's widget goes 358 to 878.
TEST_F(Window1Design, MovingTheGroupsMovesWhatTheyHold) {
    window->GroupBox2()->SetLeft(10);
    EXPECT_EQ(window->ListBox1()->Left(), 19);
    EXPECT_EQ(window->Slider1()->Left(), 54);
    EXPECT_EQ(window->BevelButton22()->Left(), 290);
    EXPECT_EQ(window->BevelButton21()->Left(), 386);
    EXPECT_EQ(window->tRect()->Left(), 20);
    EXPECT_EQ(window->tSIze()->Left(), 53);
    EXPECT_EQ(window->StaticText1()->Left(), 32);
    EXPECT_EQ(window->StaticText2()->Left(), 247);
    window->GroupBox1()->SetLeft(530);
    EXPECT_EQ(window->LCD()->Left(), 548);
    EXPECT_EQ(window->paperprint()->Left(), 555);
    EXPECT_EQ(window->BevelButton11()->Left(), 548);
    EXPECT_EQ(window->MShow()->Left(), 864);
    EXPECT_EQ(tk::WidgetOf(*window->BevelButton20())->geometry().left(), 878);
}

// One key of each kind is clicked: BevelButton9 and BevelButton18 from the keypad, MAdd from the
// memory keys, BevelButton21 from the tape keys and BevelButton14 from the wide keys. The tape
// must keep the focus after every click.
TEST_F(Window1Design, KeysLeaveTheFocusWhereItWas) {
    window->Show();
    Settle();
    QWidget* tape = tk::WidgetOf(*window->ListBox1());
    tape->setFocus();
    ASSERT_TRUE(tape->hasFocus());
    for (tk::BevelButton* key : {window->BevelButton9(), window->BevelButton18(), window->MAdd(),
                                 window->BevelButton21(), window->BevelButton14()}) {
        testing_support::Click(key);
        EXPECT_TRUE(tape->hasFocus()) << key->Caption();
    }
}

// The display is emptied first, so any letter it accepted would show up in Text().
TEST_F(Window1Design, TheDisplayCannotBeTypedInto) {
    window->Show();
    Settle();
    window->LCD()->SetText("");
    QWidget* lcd = tk::WidgetOf(*window->LCD());
    lcd->setFocus();
    QTest::keyClicks(lcd, "abc");
    // Letters are no key of the calculator, and the field itself takes no typing.
    EXPECT_EQ(window->LCD()->Text(), "");
}

// While the window is open, each accessor returns the same object every time. After Close and
// Settle, the next Instance() must read "0" and put GroupBox1 at left 10, not "42" and 530, which
// shows it is a newly built window.
TEST_F(Window1Design, OneWindowAndTheSameControlsUntilItCloses) {
    EXPECT_EQ(Window1::Instance(), window);
    EXPECT_EQ(window->GroupBox1(), window->GroupBox1());
    EXPECT_EQ(window->ListBox1(), Window1::Instance()->ListBox1());
    window->LCD()->SetText("42");
    window->GroupBox1()->SetLeft(530);
    // Closing the calculator window quits; the next access builds a window in design state.
    window->Close();
    Settle();
    Window1* again = Window1::Instance();
    EXPECT_EQ(again->LCD()->Text(), "0");
    EXPECT_EQ(again->GroupBox1()->Left(), 10);
}

// These items belong to the application's menu bar, but the test reaches them through the window's
// accessors.
TEST_F(Window1Design, MenuAccessorsFindTheBarsItems) {
    EXPECT_EQ(window->LayoutSwitch()->Text(), "Switch layout");
    EXPECT_EQ(window->LayoutMenu()->Text(), "Layout");
    EXPECT_NE(window->FileQuit(), nullptr);
    EXPECT_NE(window->FilePreferences(), nullptr);
    EXPECT_NE(window->FileAboutsumDesk(), nullptr);
    EXPECT_EQ(window->EditSelectAll()->KeyboardShortcut(), "Cmd+A");
}

}  // namespace

namespace {

// One group of keys that share a look: text font, size, bold, text colour, caption alignment and
// caption offset.
struct KeyLook {
    const char* group;
    std::vector<const char*> keys;
    const char* font;
    double size;
    bool bold;
    uint32_t textColor;
    int64_t captionAlign, captionDelta;
};

// The four kinds of key and how each looks.
const KeyLook kKeyLooks[] = {
    {"keypad",
     {"BevelButton1", "BevelButton3", "BevelButton4", "BevelButton5", "BevelButton6",
      "BevelButton7", "BevelButton8", "BevelButton9", "BevelButton10", "BevelButton12",
      "BevelButton16", "BevelButton17", "BevelButton18", "BevelButton19", "BevelButton20"},
     "System",
     72,
     true,
     0x464646,
     3,
     0},
    {"wide", {"BevelButton14", "BevelButton11"}, "System", 72, true, 0x464646, 0, 20},
    {"memory", {"MClear", "MAdd", "MSubtract", "MShow"}, "Arial Black", 46, true, 0x464646, 3, 0},
    {"tape", {"BevelButton22", "BevelButton21"}, "System", 24, false, 0x000000, 3, 0},
};

// Each key is looked up by its name. If the name is not a bevel button, the dynamic_cast returns
// null and ASSERT_NE stops that key's checks. Focus is refused at two levels, AcceptFocus in the
// toolkit and NoFocus on the Qt widget, so one cannot hide the other.
TEST_F(Window1Design, EachKindOfKeyLooksAsDesigned) {
    for (const KeyLook& look : kKeyLooks) {
        for (const char* name : look.keys) {
            SCOPED_TRACE(std::string(look.group) + " " + name);
            auto* key = dynamic_cast<tk::BevelButton*>(window->ControlByName(name));
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->TextFont(), look.font);
            EXPECT_EQ(key->TextSize(), look.size);
            EXPECT_EQ(key->Bold(), look.bold);
            EXPECT_EQ(key->TextColor(), tk::Color(look.textColor));
            EXPECT_EQ(key->CaptionAlign(), look.captionAlign);
            EXPECT_EQ(key->CaptionDelta(), look.captionDelta);
            EXPECT_FALSE(key->AcceptFocus());
            EXPECT_EQ(tk::WidgetOf(*key)->focusPolicy(), Qt::NoFocus);
        }
    }
}

// The slider's range of 12 to 64 is the same range that SizeReadOutAtEverySliderValue steps
// through for the read-out.
TEST_F(Window1Design, DisplayTapeAndReadOutLookAsDesigned) {
    tk::TextField* lcd = window->LCD();
    EXPECT_EQ(lcd->TextFont(), "Monaco");
    EXPECT_EQ(lcd->TextSize(), 50);
    EXPECT_EQ(lcd->TextColor(), tk::Color(0xFFFFFF));
    EXPECT_EQ(lcd->BackColor(), tk::Color(0x060306));
    EXPECT_EQ(window->ListBox1()->ColumnCount(), 3);
    EXPECT_EQ(window->ListBox1()->TextFont(), "Monaco");
    EXPECT_EQ(window->tRect()->FillColor(), tk::Color(0x7B7B7B));
    EXPECT_EQ(window->tRect()->OvalWidth(), 16);
    EXPECT_EQ(window->tSIze()->Text(), "32 pt.");
    EXPECT_EQ(window->tSIze()->TextColor(), tk::Color(0xE2FFFF));
    EXPECT_EQ(window->tSIze()->TextSize(), 56);
    EXPECT_EQ(window->Slider1()->Minimum(), 12);
    EXPECT_EQ(window->Slider1()->Maximum(), 64);
    // The fixed-pitch stand-in keeps the display's digits in columns.
    EXPECT_TRUE(QFontInfo(tk::WidgetOf(*lcd)->font()).fixedPitch());
}

}  // namespace

namespace {

// Only the keys change the display: the Edit menu may copy from it, never write to it.
TEST_F(Window1Design, EditCommandsCopyFromTheDisplayButNeverChangeIt) {
    // The window is made active so that clicking the display can give it the focus. Ctrl+V is then
    // pressed with "999" on the clipboard, and each editing command is triggered; after every one
    // of these the display must still read "123". Select All comes before Copy, so the copy takes
    // the whole display text onto the clipboard.
    window->Show();
    Settle();
    QApplication::setActiveWindow(tk::NativeWindowOf(*window));
    window->LCD()->SetText("123");
    testing_support::Click(window->LCD());
    ASSERT_EQ(QApplication::focusWidget(), tk::WidgetOf(*window->LCD()));
    QApplication::clipboard()->setText("999");
    QTest::keyClick(tk::WidgetOf(*window->LCD()), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->LCD()->Text(), "123");
    for (tk::MenuItem* item : {window->EditSelectAll(), window->EditPaste(), window->EditCut(),
                               window->EditClear(), window->EditUndo()}) {
        tk::ActionOf(*item)->trigger();
        EXPECT_EQ(window->LCD()->Text(), "123") << item->Name();
    }
    tk::ActionOf(*window->EditSelectAll())->trigger();
    tk::ActionOf(*window->EditCopy())->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "123");
}

// The display first, then the slider and the tape, as the design numbers them.
TEST_F(Window1Design, TheFocusStartsOnTheDisplayAndTabWalksTheDesignOrder) {
    // Activating the window and settling lets the initial focus land before it is read. The
    // setFocus on the display then starts the Tab walk from the display even if that first check
    // failed. The walk goes display, slider, tape, and wraps back to the display.
    window->Show();
    Settle();
    QApplication::setActiveWindow(tk::NativeWindowOf(*window));
    Settle();
    QWidget* lcd = tk::WidgetOf(*window->LCD());
    QWidget* slider = tk::WidgetOf(*window->Slider1());
    QWidget* tape = tk::WidgetOf(*window->ListBox1());
    EXPECT_EQ(QApplication::focusWidget(), lcd)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
    lcd->setFocus();
    for (QWidget* next : {slider, tape, lcd}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

}  // namespace
