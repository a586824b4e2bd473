#pragma once
// The application object, the event loop, quitting, and where an error escaping a handler stops.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace tk {

class MenuBar;

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Raised once inside the event loop, before any window is built.
    virtual void Event_Open() {}
    // Raised at quit, after every open window's CancelClose and Close.
    virtual void Event_Close() {}

    MenuBar* GetMenuBar() const { return menuBar_; }
    void SetMenuBar(MenuBar* bar);

    // Choosing the menu item of that name runs the handler.
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    // Runs the handler bound to the name; false when none is bound.
    bool HandleMenuItem(const std::string& itemName);
    bool HasMenuHandler(const std::string& itemName) const;

    struct VersionData {
        int64_t major = 0, minor = 0, bug = 0, nonRelease = 0, stageCode = 0;
        std::string longVersion, shortVersion, packageInfo;
    };
    void SetVersionData(int64_t major, int64_t minor, int64_t bug, int64_t nonRelease,
                        int64_t stageCode, const std::string& longVersion,
                        const std::string& shortVersion, const std::string& packageInfo);
    const VersionData& Version() const { return version_; }

  private:
    MenuBar* menuBar_ = nullptr;
    VersionData version_;
};

// The run time: the process's Qt application (made once; tests may make their own first),
// the registered application object, the event loop.
void RuntimeStartup(int& argc, char** argv);
// Ends the run time made by RuntimeStartup; nothing of the toolkit works after it.
void RuntimeShutdown();
void RegisterAppObject(Application* app);
Application* GetAppObject();
// Application-wide set-up; runs lateStartup at its end.
void RunFrameworkInitialization(const std::function<void()>& lateStartup);
// Enters the event loop, raising the application's Open event first; returns the exit code.
int RuntimeRun();

// Closes every open window (each CancelClose may refuse, which stops the quit), raises their
// Close events, then the application's Close event, then leaves the event loop. A call made
// while a quit is under way joins it; once a quit has run, later calls do nothing.
// When the application's Close event fails, the user is told (a message box to dismiss; on
// stderr when the quit came from a signal) and the exit code is 1 instead of 0.
void Quit(int code = 0);
bool IsQuitting();
// Tests that quit more than once in one process start each quit anew with this.
void ResetQuitState();

// The one place where an error escaping the program's code stops: reported on stderr and in a
// message box that does not block the program, and the program goes on.
void ReportUnhandledException(const std::exception_ptr& error);
// A message for the user, in a box in front of the window in front that does not block the
// program (and on stderr).
void ShowMessage(const std::string& text);
// Tests take every message (errors, quit failures, ShowMessage) instead of the boxes; stderr
// still gets them. Empty restores the boxes.
void SetMessageReporter(std::function<void(const std::string& message)> reporter);

// Runs f, stopping any exception at the toolkit boundary. Returns fallback when f throws.
template <class F, class R = decltype(std::declval<F>()())>
R Guard(F&& f, R fallback = R()) {
    try {
        return f();
    } catch (...) {
        ReportUnhandledException(std::current_exception());
        return fallback;
    }
}
template <class F>
void GuardVoid(F&& f) {
    try {
        f();
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

}  // namespace tk
