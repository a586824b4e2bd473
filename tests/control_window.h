#pragma once
// Shared by the control tests: a window whose controls each test builds, and pixel helpers to
// check what a control really draws.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support.h"
#include "toolkit/application.h"
#include "toolkit/bevel_button.h"
#include "toolkit/qt_support.h"
#include "toolkit/rect_control.h"
#include "toolkit/window.h"

namespace testing_support {

class ControlWindow : public tk::Window {
  public:
    explicit ControlWindow(std::function<void(ControlWindow&)> build) : build_(std::move(build)) {}

    void Layout() override {
        const tk::Property design[] = {{"Width", 480}, {"Height", 360}, {"Title", "Controls"}};
        tk::SetProperties(*this, design);
    }
    void CreateControls() override {
        if (build_) build_(*this);
    }
    bool Event_MouseDown(int64_t x, int64_t y) override {
        backgroundPresses.emplace_back(x, y);
        return false;
    }

    // A control of kind T named name, with its design applied as a design list would.
    template <class T>
    T* Add(const std::string& name, std::initializer_list<tk::Property> design) {
        T* control = New<T>();
        AddControl(name, control);
        for (const tk::Property& p : design) control->SetProperty(p.key, p.value);
        return control;
    }

    std::vector<std::pair<int64_t, int64_t>> backgroundPresses;

  private:
    std::function<void(ControlWindow&)> build_;
};

class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tk::BevelButton::RegisterControl();
        tk::SetMessageReporter([this](const std::string& m) { reported.push_back(m); });
    }
    void TearDown() override {
        for (tk::Window* w : tk::OpenWindows()) w->Close();
        Settle();
        tk::SetMessageReporter(nullptr);
        EXPECT_TRUE(reported.empty()) << reported.front();
    }

    // Builds the window, shows it and makes it the active window, so focus and keys behave as
    // for a user.
    ControlWindow* Open(std::function<void(ControlWindow&)> build) {
        auto* w = new ControlWindow(std::move(build));
        w->Constructor();
        w->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tk::NativeWindowOf(*w)));
        Settle();
        return w;
    }

    std::vector<std::string> reported;
};

inline QImage Snapshot(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool Near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The smallest rectangle holding every pixel near the colour; empty when there is none.
inline QRect Bounds(const QImage& image, QColor color, int tolerance = 60) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixelColor(x, y), color, tolerance)) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace testing_support
