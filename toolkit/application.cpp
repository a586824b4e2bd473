#include "toolkit/application.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>

#include "toolkit/menu.h"
#include "toolkit/qt_support.h"
#include "toolkit/window.h"

namespace tk {

namespace {

Application* g_app = nullptr;
std::map<std::string, std::function<bool()>>& Handlers() {
    static std::map<std::string, std::function<bool()>> handlers;
    return handlers;
}
std::function<void(const std::string&)>& Reporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}
bool g_quitting = false;
bool g_quitDone = false;  // a quit has run, Close event and all; the loop is on its way out
// The box that tells of a failed Close event; a signal dismisses it so the quit ends.
QPointer<QMessageBox> g_quitBox;

void QuitWith(int code, bool interactive);

void ToStderr(const std::string& text) {
    std::fprintf(stderr, "sumDesk: %s\n", text.c_str());
    std::fflush(stderr);
}

// SIGTERM, SIGINT and SIGHUP quit like the Quit command, so settings are saved. Until the
// program has started (its Open event has run) there is nothing to save, and the event loop
// may not be turning yet: the signal then ends the process at once, as if unhandled.
volatile sig_atomic_t g_started = 0;
int g_signalPipe[2] = {-1, -1};
void OnSignal(int sig) {
    if (!g_started) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    // The signal may land between a failing call and the look at its errno.
    const int savedErrno = errno;
    const char c = 1;
    // A full socket already holds a wake-up, and one pending quit is enough.
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
    errno = savedErrno;
}
void InstallSignalHandlers() {
    // Non-blocking, so that a flood of signals never stalls the handler on the very thread
    // that reads the socket.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        ToStderr("SIGTERM, SIGINT and SIGHUP will end sumDesk without saving its settings (" +
                 std::generic_category().message(errno) + ")");
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char drained[64];
        while (::read(g_signalPipe[0], drained, sizeof drained) > 0) {
        }
        if (g_quitBox) {
            g_quitBox->reject();
            return;
        }
        QuitWith(0, false);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

// The window a message belongs in front of: the active one, else the newest one shown.
QWidget* FrontWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    const std::vector<Window*> open = OpenWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->IsOpen() && NativeWindowOf(**it) && NativeWindowOf(**it)->isVisible())
            return NativeWindowOf(**it);
    return nullptr;
}

QMessageBox* MakeBox(QMessageBox::Icon icon, const QString& text, QWidget* parent) {
    auto* box = new QMessageBox(icon, QStringLiteral("sumDesk"), text, QMessageBox::Ok, parent);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AddApplicationShortcuts(box);
    return box;
}

// A box the program goes on beside: QMessageBox is application-modal unless told otherwise.
// It is shown once the current event is done, so that a window built in that event is
// already up and the box lands in front of it, also where no window manager stacks them.
void ShowModeless(QMessageBox::Icon icon, const std::string& text) {
    if (!qApp) return;
    const QString shown = ToQ(text);
    QMetaObject::invokeMethod(
        qApp,
        [icon, shown] {
            QMessageBox* box = MakeBox(icon, shown, FrontWindow());
            box->setWindowModality(Qt::NonModal);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
            box->raise();
        },
        Qt::QueuedConnection);
}

}  // namespace

Application::Application() = default;
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

void Application::SetMenuBar(MenuBar* bar) {
    menuBar_ = bar;
}

void Application::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    Handlers()[itemName] = std::move(handler);
}

bool Application::HasMenuHandler(const std::string& itemName) const {
    return Handlers().count(itemName) != 0;
}

bool Application::HandleMenuItem(const std::string& itemName) {
    auto it = Handlers().find(itemName);
    if (it == Handlers().end() || !it->second) return false;
    // The handler's result says whether it handled the command; nothing else depends on it.
    Guard([&] { return it->second(); }, false);
    return true;
}

void Application::SetVersionData(int64_t major, int64_t minor, int64_t bug, int64_t nonRelease,
                                 int64_t stageCode, const std::string& longVersion,
                                 const std::string& shortVersion, const std::string& packageInfo) {
    version_ = {major, minor, bug, nonRelease, stageCode, longVersion, shortVersion, packageInfo};
}

namespace {
std::unique_ptr<QApplication> g_qapp;
}

void RuntimeStartup(int& argc, char** argv) {
    if (!QCoreApplication::instance()) g_qapp = std::make_unique<QApplication>(argc, argv);
}

void RuntimeShutdown() {
    // Windows closed at quit are deleted here, and Qt goes before the process's static
    // objects do: Qt's own globals are gone by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_qapp.reset();
}

void RegisterAppObject(Application* app) {
    g_app = app;
}
Application* GetAppObject() {
    return g_app;
}

void RunFrameworkInitialization(const std::function<void()>& lateStartup) {
    QApplication::setApplicationName(QStringLiteral("sumDesk"));
    InstallSignalHandlers();
    // A session that ends the loop some other way still saves the settings.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { QuitWith(0, false); });
    if (lateStartup) lateStartup();
}

int RuntimeRun() {
    ResetQuitState();
    QTimer::singleShot(0, [] {
        if (Application* app = GetAppObject()) GuardVoid([&] { app->Event_Open(); });
        g_started = 1;
    });
    return QApplication::exec();
}

bool IsQuitting() {
    return g_quitting;
}

void ResetQuitState() {
    g_quitting = false;
    g_quitDone = false;
}

void Quit(int code) {
    QuitWith(code, true);
}

namespace {

// A failed Close event (settings that could not be saved) must not pass unnoticed: the user
// dismisses the message before the program ends, or reads it on stderr after a signal.
void ReportQuitFailure(const std::exception_ptr& error, bool interactive) {
    const std::string message = MessageOf(error);
    ToStderr(message);
    if (Reporter()) return Reporter()(message);
    if (!interactive || !qApp) return;
    QMessageBox* box = MakeBox(QMessageBox::Critical, ToQ(message), FrontWindow());
    g_quitBox = box;
    box->exec();
    delete box;
}

void QuitWith(int code, bool interactive) {
    if (g_quitting || g_quitDone) return;  // joins the quit under way, or the one that ran
    g_quitting = true;
    const std::vector<Window*> windows = OpenWindows();
    for (Window* w : windows) {
        if (!w->IsOpen() || w->IsClosing()) continue;
        if (Guard([&] { return w->Event_CancelClose(true); }, false)) {
            g_quitting = false;  // a window refused: the quit stops here
            return;
        }
    }
    // Windows still count as open while the application's Close event runs.
    for (Window* w : windows)
        if (w->IsOpen() && !w->IsClosing()) w->RaiseClose();
    if (Application* app = GetAppObject()) {
        try {
            app->Event_Close();
        } catch (...) {
            ReportQuitFailure(std::current_exception(), interactive);
            if (code == 0) code = 1;
        }
    }
    g_quitDone = true;
    for (Window* w : OpenWindows()) w->Discard();
    QCoreApplication::exit(code);
    g_quitting = false;
}

}  // namespace

void SetMessageReporter(std::function<void(const std::string&)> reporter) {
    Reporter() = std::move(reporter);
}

void ReportUnhandledException(const std::exception_ptr& error) {
    const std::string message = MessageOf(error);
    ToStderr("unhandled error: " + message);
    if (Reporter()) return Reporter()(message);
    ShowModeless(QMessageBox::Critical, "An error occurred: " + message);
}

void ShowMessage(const std::string& text) {
    ToStderr(text);
    if (Reporter()) return Reporter()(text);
    ShowModeless(QMessageBox::Warning, text);
}

}  // namespace tk
