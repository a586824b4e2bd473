#pragma once
// Shared by the widget tests: the program's own start-up without the event loop, and small
// helpers to drive widgets like a user.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "app/startup.h"
#include "toolkit/application.h"
#include "toolkit/qt_support.h"
#include "toolkit/rect_control.h"

namespace testing_support {

// Errors that reached the toolkit's unhandled-error report during the test.
inline std::vector<std::string>& ReportedErrors() {
    static std::vector<std::string> errors;
    return errors;
}

// Runs the program's start-up up to the event loop, once per test process.
inline void StartProgram() {
    static bool started = false;
    if (started) return;
    started = true;
    tk::SetMessageReporter([](const std::string& m) { ReportedErrors().push_back(m); });
    EarlyStartup();
    tk::RunFrameworkInitialization(LateStartup);
}

// Lets queued work (deferred shows, deferred deletes) happen.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline void Click(tk::RectControl* control) {
    QTest::mouseClick(tk::WidgetOf(*control), Qt::LeftButton, Qt::NoModifier,
                      tk::WidgetOf(*control)->rect().center());
}

}  // namespace testing_support
