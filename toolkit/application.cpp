#include "toolkit/application.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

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
bool g_closed = false;  // the application's Close event has run

// SIGTERM, SIGINT and SIGHUP quit like the Quit command, so settings are saved.
int g_signalPipe[2] = {-1, -1};
void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}
void InstallSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
        Quit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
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
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        if (!g_closed) Quit(0);
    });
    if (lateStartup) lateStartup();
}

int RuntimeRun() {
    g_closed = false;
    QTimer::singleShot(0, [] {
        if (Application* app = GetAppObject()) GuardVoid([&] { app->Event_Open(); });
    });
    return QApplication::exec();
}

bool IsQuitting() {
    return g_quitting;
}

void Quit(int code) {
    if (g_quitting) return;  // joins the quit under way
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
    if (Application* app = GetAppObject()) GuardVoid([&] { app->Event_Close(); });
    g_closed = true;
    for (Window* w : OpenWindows()) w->Discard();
    QCoreApplication::exit(code);
    g_quitting = false;
}

void SetUnhandledExceptionReporter(std::function<void(const std::string&)> reporter) {
    Reporter() = std::move(reporter);
}

void ReportUnhandledException(const std::exception_ptr& error) {
    std::string message = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "sumDesk: unhandled error: %s\n", message.c_str());
    std::fflush(stderr);
    if (Reporter()) {
        Reporter()(message);
        return;
    }
    if (!qApp) return;
    // Not modal: the program goes on while the message is up.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("sumDesk"),
                                QStringLiteral("An error occurred: %1").arg(ToQ(message)));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace tk
