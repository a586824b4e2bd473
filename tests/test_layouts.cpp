// The two keypad sides, what closing the calculator copies into the settings, and the menu bar
// with its shortcuts typed as real key presses.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/menubar1.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "dialogs/prefs_win.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/menu.h"
#include "toolkit/qt_support.h"
#include "toolkit/window.h"

using namespace testing_support;

namespace {

void WritePrefs(const std::string& layoutLine) {
    const std::string bytes =
        "#\n3.0\n#\n#\n1\tno\n#\n#\nDescription\tValue\tTot.\t24\n#\n#\n"
        "60\t100\t990\t690\n#\n#\n" +
        layoutLine + "\n#\n#EOF\n";
    QFile f(PrefsPath());
    // A failed open ends only this helper, not the calling test, which then goes on as if there
    // were no file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// Reads the settings file back as lines. A missing file gives an empty list, so the size checks
// that follow fail instead of indexing past the end.
std::vector<std::string> PrefsLines() {
    QFile f(PrefsPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::vector<std::string> lines;
    for (const QByteArray& l : f.readAll().split('\n')) lines.push_back(l.toStdString());
    // The file ends with a newline, so the split leaves one empty piece after it; dropping it
    // makes a written file count 16 lines, not 17.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Brings the window to the front and types Ctrl+key into whatever has the focus there.
void PressCtrl(tk::Window* w, Qt::Key key) {
    w->Show();
    // Keys are sent only once the window is active, so the press lands in the window the test
    // means rather than whichever was in front before.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tk::NativeWindowOf(*w)));
    QWidget* focus = QApplication::focusWidget();
    // With the focus in another window, or nowhere, the key goes to the window itself so that its
    // shortcuts still see it.
    QWidget* target =
        focus && focus->window() == tk::NativeWindowOf(*w) ? focus : tk::NativeWindowOf(*w);
    QTest::keyClick(target, key, Qt::ControlModifier);
}

// Each test starts with no open windows, a cleared record, no settings file and no reported
// errors. TearDown closes everything again and fails the test if any error was reported during it.
class Layouts : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        CloseAllWindows();
        ResetRecord();
        // With the file gone, Start(nullptr) loads the defaults.
        QFile::remove(PrefsPath());
        ReportedErrors().clear();
    }
    void TearDown() override {
        CloseAllWindows();
        QFile::remove(PrefsPath());
        ResetRecord();
        EXPECT_TRUE(ReportedErrors().empty());
    }

    // Starts the program's settings and window as a run would: from a file with that layout
    // line, or from the defaults when there is none.
    // A new run: the quit of the one before is over.
    Window1* Start(const char* layoutLine) {
        tk::ResetQuitState();
        if (layoutLine) WritePrefs(layoutLine);
        // Reads the file just written, or the defaults without one, before the calculator opens,
        // so the window is laid out from those settings.
        App::Instance().loadPrefs();
        Settle();
        return OpenCalculator();
    }
};

// The left edges of the keypad group and the tape group, with the layout text held by the
// application; compared together so each case names all three.
struct Sides {
    int64_t keypad, tape;
    std::string layout;
};

Sides Now(Window1* w) {
    return {w->GroupBox1()->Left(), w->GroupBox2()->Left(), App::Instance().layout};
}

void ExpectSides(Window1* w, const Sides& want) {
    const Sides got = Now(w);
    EXPECT_EQ(got.keypad, want.keypad);
    EXPECT_EQ(got.tape, want.tape);
    EXPECT_EQ(got.layout, want.layout);
}

// With no file the keypad opens at 10 and the tape at 490. Switching puts the keypad at 530 and
// the tape at 10, and switching back puts the tape at 495, not 490. "Left" is not "left": it opens
// with the keypad on the right, and its one switch goes to the left, because the switch goes by
// where the keypad stands rather than by the text.
TEST_F(Layouts, SwitchDecidesByWhereTheKeypadStands) {
    struct Case {
        const char* layoutLine;  // nullptr: no file
        Sides opened;
        std::vector<Sides> afterEachSwitch;
    };
    const Case cases[] = {
        {nullptr, {10, 490, "left"}, {{530, 10, "right"}, {10, 495, "left"}, {530, 10, "right"}}},
        {"right", {495, 10, "right"}, {{10, 495, "left"}, {530, 10, "right"}}},
        {"Left", {495, 10, "Left"}, {{10, 495, "left"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layoutLine ? c.layoutLine : "no file");
        // Each case is a fresh run inside one test, so the record is cleared here as SetUp would
        // clear it.
        ResetRecord();
        Window1* w = Start(c.layoutLine);
        ASSERT_NE(w, nullptr);
        ExpectSides(w, c.opened);
        for (const Sides& s : c.afterEachSwitch) {
            EXPECT_TRUE(App::Instance().LayoutSwitch_Action());
            ExpectSides(w, s);
        }
        // Closing the window and removing the file keeps one case's window and settings out of the
        // next case.
        CloseAllWindows();
        QFile::remove(PrefsPath());
    }
}

// The window is fixed-size, so Resizing is raised here directly, as the toolkit would.
TEST_F(Layouts, OpenResizingAndTheSideWrittenAtQuit) {
    struct Case {
        const char* layoutLine;
        Sides opened;
        int64_t keypadAfterResizing;
        std::string written;
    };
    // Only an exact "left" or "right" is honoured; an empty or "Left" line opens on the right with
    // the keypad at 495. Resizing moves the keypad from 495 to 530 only for "right". Quitting
    // writes the side the keypad stands on, so the empty and "Left" lines come back as "right".
    const Case cases[] = {
        {"left", {10, 490, "left"}, 10, "left"},
        {"right", {495, 10, "right"}, 530, "right"},
        {"", {495, 10, ""}, 495, "right"},
        {"Left", {495, 10, "Left"}, 495, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("layout line \"") + c.layoutLine + "\"");
        ResetRecord();
        Window1* w = Start(c.layoutLine);
        ASSERT_NE(w, nullptr);
        ExpectSides(w, c.opened);
        w->Event_Resizing();
        ExpectSides(w, {c.keypadAfterResizing, c.opened.tape, c.opened.layout});
        tk::Quit(0);
        EXPECT_EQ(OpenCalculator(), nullptr);
        const std::vector<std::string> lines = PrefsLines();
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines[13], c.written);
        // Lets the quit's remaining events finish before the next case starts a run.
        Settle();
    }
}

// The calculator still counts as open while the application's Close writes the file, so the
// side comes from its keypad even when the setting says otherwise.
TEST_F(Layouts, QuitTakesTheSideFromTheLiveWindow) {
    Window1* w = Start("right");
    ASSERT_NE(w, nullptr);
    // Only the setting changes; the keypad stays on the right.
    App::Instance().layout = "left";
    tk::Quit(0);
    const std::vector<std::string> lines = PrefsLines();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[13], "right");
}

TEST_F(Layouts, CtrlLSwitchesWhicheverWindowIsInFront) {
    Window1* w = Start(nullptr);
    ASSERT_NE(w, nullptr);

    // With no file the layout starts as left, so Ctrl+L in the calculator moves the keypad to the
    // right.
    PressCtrl(w, Qt::Key_L);
    ExpectSides(w, {530, 10, "right"});

    prefsWin* prefs = prefsWin::Instance();
    // PressCtrl shows the preferences window and puts it in front, so this press starts there. It
    // still switches the calculator's layout and leaves the preferences window open.
    PressCtrl(prefs, Qt::Key_L);
    ExpectSides(w, {10, 495, "left"});
    EXPECT_TRUE(prefs->IsOpen());
}

// Closing copies the window's place and the tape size whether the user closes it or the
// application quits; the file then holds them.
TEST_F(Layouts, ClosingCopiesGeometryAndTapeSizeIntoTheFile) {
    enum class How { UserClose, Quit, CtrlQ };
    for (How how : {How::UserClose, How::Quit, How::CtrlQ}) {
        // The trace shows the way of closing as 0, 1 or 2, in the enum's order.
        SCOPED_TRACE(int(how));
        ResetRecord();
        QFile::remove(PrefsPath());
        Window1* w = Start(nullptr);
        ASSERT_NE(w, nullptr);
        // The place and the tape size change before closing; width and height are left alone and
        // so come back as the defaults 990 and 690.
        w->SetLeft(123);
        w->SetTop(77);
        w->Slider1()->SetValue(40);
        Settle();
        // Read back after Settle, to be sure the window really moved before it closes.
        const int64_t left = w->Left(), top = w->Top();
        ASSERT_EQ(left, 123);
        ASSERT_EQ(top, 77);

        switch (how) {
            case How::UserClose:
                tk::NativeWindowOf(*w)->close();
                break;
            case How::Quit:
                tk::Quit(0);
                break;
            case How::CtrlQ:
                PressCtrl(w, Qt::Key_Q);
                break;
        }

        EXPECT_EQ(OpenCalculator(), nullptr) << "closing the calculator ends the run";
        const App& a = App::Instance();
        EXPECT_EQ(a.winTop, 77);
        EXPECT_EQ(a.winLeft, 123);
        EXPECT_EQ(a.winWidth, 990);
        EXPECT_EQ(a.winHeight, 690);
        EXPECT_EQ(a.tapeSize, 40);
        const std::vector<std::string> lines = PrefsLines();
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines[7], "Description\tValue\tTot.\t40");
        EXPECT_EQ(lines[10], "77\t123\t990\t690");
        Settle();
    }
}

// Tests the item's type in this order and names the first match. Any other item, menus and
// separators included, is "Item".
std::string Kind(tk::MenuItem* item) {
    if (dynamic_cast<tk::QuitMenuItem*>(item)) return "Quit";
    if (dynamic_cast<tk::PrefsMenuItem*>(item)) return "Prefs";
    if (dynamic_cast<tk::AppleMenuItem*>(item)) return "About";
    return "Item";
}

// One row per item: name, kind, text, shortcut and parent. " | off" is added when the item does
// not enable itself, and " | hidden" when it is not visible. No expected row has either, so every
// item is auto-enabled and visible.
std::string Row(tk::MenuItem* item, const std::string& parent) {
    return item->Name() + " | " + Kind(item) + " | " + item->Text() + " | " +
           item->KeyboardShortcut() + " | " + parent + (item->AutoEnable() ? "" : " | off") +
           (item->Visible() ? "" : " | hidden");
}

TEST_F(Layouts, MenuBarHoldsTheFifteenRowsInOrder) {
    MenuBar1* bar = MenuBar1::Instance();
    std::vector<std::string> rows;
    for (size_t i = 0; i < bar->Count(); ++i) {
        tk::MenuItem* menu = bar->Item(i);
        rows.push_back(Row(menu, "bar"));
        for (size_t j = 0; j < menu->Count(); ++j) rows.push_back(Row(menu->Item(j), menu->Name()));
    }
    // The toolkit writes shortcuts as Cmd+ and gives both separators the text "-".
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "FileMenu | Item | &File |  | bar",
                        "FileQuit | Quit | Quit | Cmd+Q | FileMenu",
                        "FileAboutsumDesk | About | About sumDesk |  | FileMenu",
                        "FilePreferences | Prefs | Preferences... | Cmd+K | FileMenu",
                        "EditMenu | Item | &Edit |  | bar",
                        "EditUndo | Item | &Undo | Cmd+Z | EditMenu",
                        "UntitledMenu1 | Item | - |  | EditMenu",
                        "EditCut | Item | Cu&t | Cmd+X | EditMenu",
                        "EditCopy | Item | &Copy | Cmd+C | EditMenu",
                        "EditPaste | Item | &Paste | Cmd+V | EditMenu",
                        "EditClear | Item | Clear |  | EditMenu",
                        "UntitledMenu0 | Item | - |  | EditMenu",
                        "EditSelectAll | Item | Select &All | Cmd+A | EditMenu",
                        "Layout | Item | Layout |  | bar",
                        "LayoutSwitch | Item | Switch layout | Cmd+L | Layout",
                    }));
    EXPECT_TRUE(bar->Lookup("UntitledMenu0")->IsSeparator());
    EXPECT_TRUE(bar->Lookup("UntitledMenu1")->IsSeparator());
    EXPECT_EQ(App::Instance().GetMenuBar(), bar);

    // What the user sees on the calculator window: the same bar, separators without keys.
    Window1* w = Start(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetMenuBar(), bar);
    std::vector<std::string> shown;
    // Reads what Qt itself holds for the window's menu bar: each menu's text, then its actions,
    // indented. A separator shows as "-" followed by any shortcut it has, so a bare "-" means it
    // has none.
    for (QAction* menuAction : tk::NativeWindowOf(*w)->menuBar()->actions()) {
        shown.push_back(menuAction->text().toStdString());
        for (QAction* a : menuAction->menu()->actions())
            shown.push_back(a->isSeparator() ? "-" + a->shortcut().toString().toStdString()
                                             : "  " + a->text().toStdString() + " " +
                                                   a->shortcut().toString().toStdString());
    }
    // The toolkit's Cmd+ shortcuts appear here as Ctrl+, and the same 15 entries come in the same
    // order.
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "&File", "  Quit Ctrl+Q", "  About sumDesk ", "  Preferences... Ctrl+K", "&Edit",
                  "  &Undo Ctrl+Z", "-", "  Cu&t Ctrl+X", "  &Copy Ctrl+C", "  &Paste Ctrl+V",
                  "  Clear ", "-", "  Select &All Ctrl+A", "Layout", "  Switch layout Ctrl+L"}));
}

TEST_F(Layouts, CtrlKOpensThePreferencesWindowOnce) {
    Window1* w = Start(nullptr);
    ASSERT_NE(w, nullptr);
    PressCtrl(w, Qt::Key_K);
    Settle();
    // The window is looked up by its exact type, so the cast matches what was found.
    auto* prefs = static_cast<prefsWin*>(tk::FindOpenWindow(typeid(prefsWin)));
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(tk::NativeWindowOf(*prefs)->isVisible());

    // A second Ctrl+K from the calculator, with the preferences window already open.
    PressCtrl(w, Qt::Key_K);
    Settle();
    EXPECT_EQ(tk::FindOpenWindow(typeid(prefsWin)), prefs) << "the same window comes forward";
    int count = 0;
    // Counts every open window of that type; more than one would mean the shortcut opened a second
    // window.
    for (tk::Window* open : tk::OpenWindows()) count += dynamic_cast<prefsWin*>(open) ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(Layouts, QuitAndStartAgainComesBackTheSame) {
    Window1* w = Start(nullptr);
    ASSERT_NE(w, nullptr);
    w->SetLeft(140);
    w->SetTop(90);
    w->Slider1()->SetValue(33);
    // Ctrl+L moves the layout to the right, then Ctrl+Q quits, writing the position, the tape size
    // and the side.
    PressCtrl(w, Qt::Key_L);
    PressCtrl(w, Qt::Key_Q);
    ASSERT_EQ(OpenCalculator(), nullptr);
    const std::vector<std::string> first = PrefsLines();
    Settle();

    ResetRecord();
    w = Start(nullptr);  // the file written above
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), 140);
    EXPECT_EQ(w->Top(), 90);
    EXPECT_EQ(w->Slider1()->Value(), 33);
    // A side read from the file puts the keypad at 495, not the 530 the switch gave in the first
    // run.
    ExpectSides(w, {495, 10, "right"});
    PressCtrl(w, Qt::Key_Q);
    const std::vector<std::string> second = PrefsLines();
    ASSERT_EQ(second.size(), 16u);
    ASSERT_EQ(first.size(), 16u);
    // Only the tape size, geometry and layout lines are compared, the lines this run changed.
    for (size_t line : {7, 10, 13})
        EXPECT_EQ(second[line], first[line]) << "nothing creeps from one run to the next";
}

}  // namespace
