// SIGTERM, SIGINT and SIGHUP quit the running program as its Quit command does.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "app/app.h"
#include "app_support.h"
#include "support.h"
#include "toolkit/application.h"

using namespace testing_support;

namespace {

// Runs f in the event loop once the application's Open event has built the calculator.
void AfterOpen(const std::function<void()>& f) {
    QTimer::singleShot(0, [f] {
        if (OpenCalculator())
            f();
        else
            AfterOpen(f);
    });
}

// A flood of signals fills the wake-up socket. The handler must neither wait for room there
// (on the very thread that would make room) nor leave its own errno behind for the code it
// interrupted, and the flood is one quit.
TEST(Signals, AFloodNeitherBlocksNorTouchesErrnoAndQuitsOnce) {
    StartProgram();
    CloseAllWindows();
    ReportedErrors().clear();
    int errnoSeen = 0;
    AfterOpen([&] {
        App::Instance().totale = "Flood";
        errno = ERANGE;
        for (int i = 0; i < 20000; ++i) ::raise(i % 2 ? SIGTERM : SIGHUP);
        errnoSeen = errno;
    });
    ::alarm(60);  // a blocked handler fails the test instead of hanging it
    const int code = tk::RuntimeRun();
    ::alarm(0);

    EXPECT_EQ(errnoSeen, ERANGE);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(OpenCalculator(), nullptr);
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_NE(ReadBytes(PrefsPath()).find("\tFlood\t"), std::string::npos)
        << "saved on the way out";
    CloseAllWindows();
}

// Without its socket the program cannot turn a signal into a quit, so signals keep ending it at
// once, unsaved; the user is told so at start.
TEST(SignalsDeathTest, NoSocketForSignalsIsReportedAtStart) {
    EXPECT_EXIT(
        {
            // Every descriptor taken: the socket pair cannot be made.
            struct rlimit limit {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 512;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            while (::dup(2) >= 0) {
            }
            tk::RunFrameworkInitialization(nullptr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "SIGTERM, SIGINT and SIGHUP will end sumDesk without saving its settings \\(Too many "
        "open files\\)");
}

}  // namespace
