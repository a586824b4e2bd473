// Windows: construction order, single instances, closing, quitting, errors stopped at the
// toolkit boundary, and keyboard routing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "control_window.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/bevel_button.h"
#include "toolkit/listbox.h"
#include "toolkit/menu.h"
#include "toolkit/push_button.h"
#include "toolkit/qt_support.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

using testing_support::Settle;

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Records the events it sees, and what the open-window lookup says during them.
class LoggingWindow : public tk::Window {
  public:
    static LoggingWindow* Instance() { return tk::ImplicitWindow<LoggingWindow>(); }

    void Layout() override {
        Log().push_back(std::string("Layout open=") +
                        (tk::FindOpenWindow(typeid(LoggingWindow)) == this ? "yes" : "no"));
        const tk::Property design[] = {
            {"Width", 300}, {"Height", 200}, {"Title", "Log"}, {"Visible", true}};
        tk::SetProperties(*this, design);
    }
    void CreateControls() override {
        Log().push_back("CreateControls");
        auto* field = New<tk::TextField>();
        AddControl("Field", field);
        const tk::Property fieldDesign[] = {
            {"Left", 10}, {"Top", 10}, {"Width", 200}, {"Height", 24}};
        tk::SetProperties(*field, fieldDesign);
        auto* list = New<tk::Listbox>();
        AddControl("List", list);
        const tk::Property listDesign[] = {
            {"Left", 10}, {"Top", 50}, {"Width", 200}, {"Height", 100}, {"ColumnCount", 3}};
        tk::SetProperties(*list, listDesign);
        list->KeyDown = [](tk::RectControl&, const std::string& key) {
            Log().push_back("List.KeyDown " + key);
            return false;
        };
        if (failInCreateControls) throw std::runtime_error("broken design");
    }
    void Event_Open() override {
        Log().push_back(std::string("Open sees itself=") +
                        (LoggingWindow::Instance() == this ? "yes" : "no"));
    }
    bool Event_CancelClose(bool quitting) override {
        Log().push_back(std::string("CancelClose ") + (quitting ? "quit" : "user"));
        return refuseClose;
    }
    void Event_Close() override {
        Log().push_back(std::string("Close open=") +
                        (tk::FindOpenWindow(typeid(LoggingWindow)) ? "yes" : "no"));
    }
    bool Event_KeyDown(const std::string& key) override {
        Log().push_back("Window.KeyDown " + key);
        return false;
    }

    static inline bool failInCreateControls = false;
    static inline bool refuseClose = false;
};

class QuitLoggingApp : public tk::Application {
  public:
    void Event_Close() override {
        Log().push_back(std::string("App.Close window open=") +
                        (tk::FindOpenWindow(typeid(LoggingWindow)) ? "yes" : "no"));
        tk::Quit(0);  // a nested quit joins the one under way
    }
};

class WindowLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        tk::BevelButton::RegisterControl();
        Log().clear();
        LoggingWindow::failInCreateControls = false;
        LoggingWindow::refuseClose = false;
        tk::SetMessageReporter([this](const std::string& message) { reported.push_back(message); });
        tk::RegisterAppObject(&app);
        tk::ResetQuitState();
    }
    void TearDown() override {
        for (tk::Window* w : tk::OpenWindows()) w->Discard();
        Settle();
        tk::RegisterAppObject(nullptr);
        tk::SetMessageReporter(nullptr);
    }
    QuitLoggingApp app;
    std::vector<std::string> reported;
};

TEST_F(WindowLifecycle, BuildsInOrderAndCountsAsOpenFromTheStart) {
    LoggingWindow* w = LoggingWindow::Instance();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Layout open=yes", "CreateControls",
                                               "Open sees itself=yes"}));
    EXPECT_EQ(LoggingWindow::Instance(), w);
    EXPECT_EQ(Log().size(), 3u) << "a second access must not build again";
    Settle();
    EXPECT_TRUE(tk::NativeWindowOf(*w)->isVisible()) << "a Visible design shows the window";
}

TEST_F(WindowLifecycle, ClosedWindowIsBuiltAnew) {
    LoggingWindow* first = LoggingWindow::Instance();
    first->Close();
    EXPECT_EQ(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
    Settle();
    LoggingWindow* second = LoggingWindow::Instance();
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "CreateControls"), 2);
}

TEST_F(WindowLifecycle, FailedConstructionLeavesNoOpenWindowAndPassesTheError) {
    LoggingWindow::failInCreateControls = true;
    EXPECT_THROW(LoggingWindow::Instance(), std::runtime_error);
    EXPECT_EQ(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
    LoggingWindow::failInCreateControls = false;
    Settle();
    EXPECT_NE(LoggingWindow::Instance(), nullptr);
}

TEST_F(WindowLifecycle, BuildingAWindowOffTheMainThreadFailsBeforeAnyWidgetExists) {
    const auto widgets = QApplication::allWidgets().size();
    std::exception_ptr error;
    std::thread([&] {
        try {
            LoggingWindow::Instance();
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), tk::ThreadAccessingUIException);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets)
        << "no widget was made off the main thread";
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
}

TEST_F(WindowLifecycle, ContentAreaGeometryRoundTrips) {
    LoggingWindow* w = LoggingWindow::Instance();
    Settle();
    const int64_t cases[][4] = {{100, 120, 300, 200}, {0, 0, 300, 200}, {-40, 35, 300, 200}};
    for (const auto& c : cases) {
        w->SetLeft(c[0]);
        w->SetTop(c[1]);
        EXPECT_EQ(w->Left(), c[0]);
        EXPECT_EQ(w->Top(), c[1]);
        EXPECT_EQ(w->Width(), c[2]);
        EXPECT_EQ(w->Height(), c[3]);
    }
}

TEST_F(WindowLifecycle, QuitClosesEveryWindowBeforeTheApplicationsCloseAndJoinsNestedQuits) {
    LoggingWindow::Instance();
    Log().clear();
    tk::Quit(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"CancelClose quit", "Close open=yes",
                                               "App.Close window open=yes"}));
    EXPECT_EQ(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
}

// Between a finished quit and the end of the loop, events may still ask to quit (a signal, a
// close box): the application's Close, which saves the settings, must not run again.
TEST_F(WindowLifecycle, AQuitAfterTheFirstHasRunDoesNothing) {
    LoggingWindow::Instance();
    tk::Quit(0);
    LoggingWindow::Instance();
    Log().clear();
    tk::Quit(0);
    EXPECT_TRUE(Log().empty());
    EXPECT_NE(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
}

TEST_F(WindowLifecycle, RefusedCloseStopsTheQuit) {
    LoggingWindow* w = LoggingWindow::Instance();
    LoggingWindow::refuseClose = true;
    Log().clear();
    tk::Quit(0);
    EXPECT_EQ(Log(), std::vector<std::string>{"CancelClose quit"});
    EXPECT_TRUE(w->IsOpen());
}

TEST_F(WindowLifecycle, UserCloseAsksCancelCloseFirst) {
    LoggingWindow* w = LoggingWindow::Instance();
    Settle();
    Log().clear();
    LoggingWindow::refuseClose = true;
    tk::NativeWindowOf(*w)->close();
    EXPECT_TRUE(w->IsOpen());
    LoggingWindow::refuseClose = false;
    tk::NativeWindowOf(*w)->close();
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"CancelClose user", "CancelClose user", "Close open=yes"}));
    EXPECT_EQ(tk::FindOpenWindow(typeid(LoggingWindow)), nullptr);
}

TEST_F(WindowLifecycle, AnErrorInAHandlerIsReportedAndTheProgramGoesOn) {
    LoggingWindow* w = LoggingWindow::Instance();
    auto* key = w->New<tk::BevelButton>();
    w->AddControl("Key", key);
    const tk::Property design[] = {{"Left", 10}, {"Top", 160}, {"Width", 80}, {"Height", 30}};
    tk::SetProperties(*key, design);
    int presses = 0;
    key->Action = [&](tk::BevelButton&) {
        ++presses;
        throw std::runtime_error("handler failed");
    };
    Settle();
    testing_support::Click(key);
    testing_support::Click(key);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "handler failed"}));
}

TEST_F(WindowLifecycle, TypedKeysReachTheFocusedControlThenTheWindow) {
    LoggingWindow* w = LoggingWindow::Instance();
    w->Show();
    Settle();
    QWidget* list = tk::WidgetOf(*w->ControlByName("List"));
    list->setFocus();
    Log().clear();
    QTest::keyClick(list, Qt::Key_5);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Escape);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);  // a command, not a typed key
    EXPECT_EQ(Log(),
              (std::vector<std::string>{
                  "List.KeyDown 5", "Window.KeyDown 5", "List.KeyDown \x03", "Window.KeyDown \x03",
                  "List.KeyDown \r", "Window.KeyDown \r", "List.KeyDown \x1b",
                  "Window.KeyDown \x1b", "List.KeyDown \x7f", "Window.KeyDown \x7f"}));
}

TEST_F(WindowLifecycle, TypingIntoAnEditableFieldStaysInTheField) {
    LoggingWindow* w = LoggingWindow::Instance();
    w->Show();
    Settle();
    auto* field = static_cast<tk::TextField*>(w->ControlByName("Field"));
    tk::WidgetOf(*field)->setFocus();
    Log().clear();
    QTest::keyClicks(tk::WidgetOf(*field), "12+");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(field->Text(), "12+");
}

// ---- the content area under a menu bar ----

class WindowGeometry : public testing_support::ControlTest {};

TEST_F(WindowGeometry, ContentKeepsItsSizeUnderAMenuBarAndTakesSizesFromCode) {
    tk::MenuBar bar;
    auto* menu = new tk::MenuItem;
    menu->SetName("FileMenu");
    menu->SetText("&File");
    bar.Append(menu);
    auto* item = new tk::MenuItem;
    item->SetName("FileItem");
    item->SetText("Item");
    menu->Append(item);
    for (bool resizeable : {false, true}) {
        SCOPED_TRACE(resizeable ? "resizeable" : "fixed size");
        testing_support::ControlWindow* w = Open([&](testing_support::ControlWindow& win) {
            const tk::Property design[] = {
                {"Width", 300}, {"Height", 200}, {"Resizeable", resizeable}};
            tk::SetProperties(win, design);
            win.SetMenuBar(&bar);
        });
        EXPECT_EQ(w->Width(), 300);
        EXPECT_EQ(w->Height(), 200);
        EXPECT_EQ(tk::ContentOf(*w)->size(), QSize(300, 200))
            << "the content area lies below the bar";

        w->SetWidth(340);
        w->SetHeight(220);
        Settle();
        EXPECT_EQ(w->Width(), 340);
        EXPECT_EQ(w->Height(), 220);
        EXPECT_EQ(tk::ContentOf(*w)->size(), QSize(340, 220));
        EXPECT_EQ(tk::NativeWindowOf(*w)->minimumSize() == tk::NativeWindowOf(*w)->maximumSize(),
                  !resizeable)
            << "code may size a window that the user may not";
        w->Close();
        Settle();
    }
}

}  // namespace
