// The preferences file sumDesk3.prefs: read once at start, written once at quit.

#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/numtext.h"
#include "toolkit/system.h"

namespace {

const char* const kFileName = "sumDesk3.prefs";

// A number field cut toward zero; out-of-range text saturates instead of overflowing.
int64_t Truncated(const std::string& text) {
    const double v = std::trunc(tk::Val(text));
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

std::string Field(const std::string& line, int64_t n) {
    return tk::NthField(line, tk::Chr(9), n);
}

// The stored flag when it is one the program writes; "no" otherwise.
std::string ItalicFlag(const std::string& field) {
    return field == "yes" || field == "no" ? field : "no";
}

int64_t DefaultLeft() {
    return int64_t(std::trunc(double(tk::Screen(0).Width()) / 2.0 - 445.0));
}

bool OnSomeScreen(int64_t left, int64_t top, int64_t width, int64_t height) {
    for (int64_t i = 0; i < tk::ScreenCount(); ++i) {
        const tk::ScreenInfo s = tk::Screen(i);
        if (left < s.left + s.width && left + width > s.left && top < s.top + s.height &&
            top + height > s.top)
            return true;
    }
    return false;
}

}  // namespace

void App::setDefaults() {
    winLeft = DefaultLeft();
    winTop = 50;
    winWidth = 990;
    winHeight = 690;
    decimali = 1;
    decimalFormat = "-#.##";
    descrizione = "Description";
    valore = "Value";
    totale = "Tot.";
    tapeSize = 24;
    layout = "left";
}

void App::readPrefsFile() {
    std::unique_ptr<tk::TextInputStream> in =
        tk::SpecialFolder::Preferences().Child(kFileName).OpenAsTextFile();
    in->ReadLine();
    const std::string version = in->ReadLine();
    in->ReadLine();
    const std::string line4 = in->ReadLine();
    // The older layout kept the decimals record on line 4 and had one line less.
    if (version != "2.5") {
        const std::string record = in->ReadLine();
        decimali = Truncated(record);
        italicTot = ItalicFlag(Field(record, 2));
    } else {
        decimali = Truncated(Field(line4, 1));
        italicTot = ItalicFlag(Field(line4, 2));
    }
    in->ReadLine();
    in->ReadLine();
    const std::string printer = in->ReadLine();
    descrizione = Field(printer, 1);
    valore = Field(printer, 2);
    totale = Field(printer, 3);
    tapeSize = Truncated(Field(printer, 4));
    in->ReadLine();
    in->ReadLine();
    const std::string window = in->ReadLine();
    winTop = Truncated(Field(window, 1));
    winLeft = Truncated(Field(window, 2));
    winWidth = Truncated(Field(window, 3));
    winHeight = Truncated(Field(window, 4));
    in->ReadLine();
    in->ReadLine();
    layout = in->ReadLine();
    in->Close();
    if (const char* pattern = DecimalPatternFor(decimali)) decimalFormat = pattern;
}

void App::loadPrefs() {
    if (!tk::SpecialFolder::Preferences().Child(kFileName).Exists()) {
        setDefaults();
    } else {
        try {
            readPrefsFile();
        } catch (...) {
            // Say so, and still give the user a calculator.
            tk::ReportUnhandledException(std::current_exception());
            setDefaults();
        }
    }
    applyToWindow();
}

void App::applyToWindow() {
    // The first access builds the window; its Open event already sees the final layout.
    Window1::Instance()->SetLeft(winLeft);
    Window1* w = Window1::Instance();
    w->SetTop(winTop);
    w->SetWidth(winWidth);
    w->SetHeight(winHeight);
    // A position saved on a screen that is no longer there would hide the window.
    if (!OnSomeScreen(w->Left(), w->Top(), w->Width(), w->Height())) {
        winLeft = DefaultLeft();
        winTop = 50;
        w->SetLeft(winLeft);
        w->SetTop(winTop);
    }
    w->Slider1()->SetValue(tapeSize);
    w->tRect()->SetVisible(false);
    w->tSIze()->SetVisible(false);
}

void App::savePrefs() {
    tk::FolderItem folder = tk::SpecialFolder::Preferences();
    if (!folder.Exists()) folder.CreateAsFolder();
    tk::FolderItem file = tk::GetFolderItem(folder.AbsolutePath() + kFileName, 0);
    // The side comes from where the keypad stands; with no window left, from the setting,
    // which is where a new window would put it.
    bool left = layout == "left";
    if (tk::Window* open = tk::FindOpenWindow(typeid(Window1)))
        left = static_cast<Window1*>(open)->GroupBox1()->Left() == 10;

    const std::string tab = tk::Chr(9);
    std::unique_ptr<tk::TextOutputStream> out = file.CreateTextFile();
    out->WriteLine("# sumDesk's preferences version");
    out->WriteLine("3.0");
    out->WriteLine("#");
    out->WriteLine("# Decimal preferences and Total text in italic (yes or no)");
    out->WriteLine(tk::Str(decimali) + tab + italicTot);
    out->WriteLine("#");
    out->WriteLine("# Printer text (description, value, total) and listbox text size");
    out->WriteLine(descrizione + tab + valore + tab + totale + tab + tk::Str(tapeSize));
    out->WriteLine("#");
    out->WriteLine("# Window position (top,left) and size (width, height)");
    out->WriteLine(tk::Str(winTop) + tab + tk::Str(winLeft) + tab + tk::Str(winWidth) + tab +
                   tk::Str(winHeight));
    out->WriteLine("#");
    out->WriteLine("# Layout position (calc buttons left or right) and size (width, height)");
    out->WriteLine(left ? "left" : "right");
    out->WriteLine("#");
    out->WriteLine("#EOF");
    out->Close();
}
