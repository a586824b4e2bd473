// Every text of the program's windows shows whole inside its design frame: each control's texts
// measured with the font its widget really draws with, in the room its widget gives them.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "calculator/window1.h"
#include "control_window.h"
#include "dialogs/about_win.h"
#include "dialogs/prefs_win.h"
#include "drawn_text.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/label.h"
#include "toolkit/qt_support.h"

namespace {

using testing_support::DrawnText;
using testing_support::Settle;
using testing_support::TextsDrawnBy;

std::string Describe(const QRect& r) {
    std::ostringstream os;
    os << r.width() << " x " << r.height() << " at (" << r.left() << ", " << r.top() << ")";
    return os.str();
}

std::string Describe(const DrawnText& t) {
    const QFontInfo info(t.font);
    std::ostringstream os;
    os << t.control << " \"" << t.text.toStdString() << "\" in " << info.family().toStdString()
       << " " << info.pixelSize() << (info.bold() ? " bold" : "") << ": takes " << Describe(t.box)
       << ", room " << Describe(t.room) << ", frame " << Describe(t.frame);
    return os.str();
}

// The widget keeps inside the design frame, and the text inside the widget's room for it.
bool Fits(const DrawnText& t) {
    return t.frame.contains(t.room) && t.room.contains(t.box);
}

std::vector<DrawnText> TextsOf(tk::Window& w) {
    std::vector<DrawnText> all;
    for (tk::RectControl* c : w.Controls())
        for (DrawnText& t : TextsDrawnBy(*c)) all.push_back(std::move(t));
    return all;
}

struct WindowCase {
    const char* name;
    std::function<tk::Window*()> open;
    // Texts that must be among those measured, so that a walk that finds nothing cannot pass.
    std::vector<const char*> mustMeasure;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindows[] = {
    {"calculator",
     [] { return static_cast<tk::Window*>(Window1::Instance()); },
     {"MC", "=", "0", "Print", "32 pt.", "A"}},
    {"preferences",
     [] {
         App& app = App::Instance();
         app.decimali = 4;
         app.descrizione = "Description";
         app.valore = "Value";
         app.totale = "Tot.";
         return static_cast<tk::Window*>(prefsWin::Instance());
     },
     {"sumDesk settings", "Decimals:", "#.0000", "Italic Total:", "Description", "Cancel"}},
    {"about",
     [] { return static_cast<tk::Window*>(aboutWin::Instance()); },
     {"sumDesk", "version 3.0",
      "This application is free, but donate via PayPal if you'd like. ;-)"}},
};

class WindowTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        for (tk::Window* w : tk::OpenWindows()) w->Discard();
        Settle();
    }
    void TearDown() override {
        for (tk::Window* w : tk::OpenWindows()) w->Discard();
        Settle();
    }
};

class EveryTextFits : public WindowTexts, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryTextFits, InItsDesignFrame) {
    tk::Window* w = GetParam().open();
    ASSERT_NE(w, nullptr);
    w->Show();
    Settle();
    const std::vector<DrawnText> texts = TextsOf(*w);
    for (const char* wanted : GetParam().mustMeasure)
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const DrawnText& t) { return t.text == wanted; }))
            << "not measured: " << wanted;
    for (const DrawnText& t : texts) EXPECT_TRUE(Fits(t)) << Describe(t);
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryTextFits, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// The size read-out shows every size the slider can give, not only its design text.
TEST_F(WindowTexts, SizeReadOutAtEverySliderValue) {
    Window1* w = Window1::Instance();
    w->Show();
    Settle();
    for (int64_t size = w->Slider1()->Minimum(); size <= w->Slider1()->Maximum(); ++size) {
        w->Slider1()->SetValue(size);
        for (const DrawnText& t : TextsDrawnBy(*w->tSIze())) EXPECT_TRUE(Fits(t)) << Describe(t);
    }
}

// The measure sees a sentence that wraps to one line more than its frame holds: the About
// window's sentence in a wide stand-in font takes three lines of a two-line frame.
class MeasureCatchesCutText : public testing_support::ControlTest {};

TEST_F(MeasureCatchesCutText, ThirdLineOfAWrappedLabel) {
    const std::string sentence =
        "This application is free, but donate via PayPal if you'd like. ;-)";
    tk::Label* wide = nullptr;
    tk::Label* designed = nullptr;
    Open([&](testing_support::ControlWindow& w) {
        auto make = [&](const char* name, const char* font, int64_t top) {
            return w.Add<tk::Label>(name, {{"Left", 10},
                                           {"Top", top},
                                           {"Width", 397},
                                           {"Height", 58},
                                           {"Text", sentence.c_str()},
                                           {"TextFont", font},
                                           {"TextSize", 24},
                                           {"Multiline", true}});
        };
        wide = make("Wide", "Geneva", 10);
        designed = make("Designed", "System", 100);
    });
    const QFontMetrics fm(tk::WidgetOf(*wide)->font());
    ASSERT_GT(
        fm.boundingRect(QRect(0, 0, 397, 1000), Qt::TextWordWrap, QString::fromStdString(sentence))
            .height(),
        2 * fm.height())
        << "the wide font no longer needs three lines; pick another to show the fault";
    const auto cut = TextsDrawnBy(*wide);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FALSE(Fits(cut[0])) << Describe(cut[0]);
    const auto whole = TextsDrawnBy(*designed);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_TRUE(Fits(whole[0])) << Describe(whole[0]);
}

}  // namespace
