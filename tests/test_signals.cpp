// SIGTERM, SIGINT and SIGHUP quit the running program as its Quit command does.

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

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

// Makes socketpair fail with EMFILE in this process from now on, as when every descriptor is
// taken; false where the system refuses the filter.
bool RefuseSocketPairs() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socketpair, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EMFILE & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Without its socket the program cannot turn a signal into a quit, so signals keep ending it at
// once, unsaved; the user is told so at start.
TEST(SignalsDeathTest, NoSocketForSignalsIsReportedAtStart) {
    EXPECT_EXIT(
        {
            if (!RefuseSocketPairs()) {
                std::fprintf(stderr, "no seccomp filter here\n");
                std::_Exit(2);
            }
            tk::RunFrameworkInitialization(nullptr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "SIGTERM, SIGINT and SIGHUP will end sumDesk without saving its settings \\(Too many "
        "open files\\)");
}

}  // namespace
