// The preferences file sumDesk3.prefs: read once at start, written once at quit.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <typeinfo>

#include "app/app.h"
#include "app/prefs_format.h"
#include "calculator/window1.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/group_box.h"
#include "toolkit/system.h"

namespace {

const char* const kFileName = "sumDesk3.prefs";

int64_t DefaultLeft() {
    return int64_t(std::trunc(double(tk::Screen(0).Width()) / 2.0 - 445.0));
}

// A saved position is kept when the window shows on some screen and its menu bar is not above
// every screen. The record holds whatever a file said, so the sums are taken wide.
bool PositionIsUsable(int64_t left, int64_t top, int64_t width, int64_t height, int64_t menuBar) {
    using Wide = __int128;
    const Wide barTop = Wide(top) - menuBar;
    bool onScreen = false;
    bool belowSomeTop = false;
    for (int64_t i = 0; i < tk::ScreenCount(); ++i) {
        const tk::ScreenInfo s = tk::Screen(i);
        if (Wide(left) < Wide(s.left) + s.width && Wide(left) + width > s.left &&
            barTop < Wide(s.top) + s.height && Wide(top) + height > s.top)
            onScreen = true;
        if (barTop >= s.top) belowSomeTop = true;
    }
    return onScreen && belowSomeTop;
}

std::string CannotReadMessage(const std::string& path, const std::string& reason) {
    return "The settings file could not be read:\n" + path + "\n(" + reason +
           ")\n\nsumDesk is using its default settings. When you quit, it will leave that file "
           "as it is, so the settings in it are not overwritten.";
}

std::string SavedButMessage(const std::string& path, const std::string& reason) {
    return "The settings were saved to the file:\n" + path +
           "\nbut the save did not end cleanly (" + reason +
           ").\n\nThe changes made to the settings in this session are in that file.";
}

std::string CannotSaveMessage(const std::string& path, const std::string& reason) {
    return "The settings could not be saved to the file:\n" + path + "\n(" + reason +
           ")\n\nThe changes made to the settings in this session are lost.";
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

void App::loadPrefs() {
    keepPrefsFile_ = false;
    const tk::FolderItem file = tk::SpecialFolder::Preferences().Child(kFileName);
    std::string problem;
    if (!file.Exists()) {
        setDefaults();
    } else {
        try {
            std::unique_ptr<tk::TextInputStream> in = file.OpenAsTextFile();
            ReadPrefs(*in, *this);
            in->Close();
        } catch (const tk::IOException& e) {
            // The user still gets a calculator, and keeps the file: it may hold settings that
            // a later start can read.
            keepPrefsFile_ = true;
            problem = CannotReadMessage(e.Path(), e.Reason());
            setDefaults();
        }
    }
    applyToWindow();
    if (!problem.empty()) tk::ShowMessage(problem);
}

void App::applyToWindow() {
    // The first access builds the window; its Open event already sees the final layout.
    Window1::Instance()->SetLeft(winLeft);
    Window1* w = Window1::Instance();
    w->SetTop(winTop);
    w->SetWidth(winWidth);
    w->SetHeight(winHeight);
    // A position saved on a screen that is no longer there would hide the window.
    if (!PositionIsUsable(winLeft, winTop, w->Width(), w->Height(), w->MenuBarHeight())) {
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
    // The file that could not be read at start stays exactly as it is; the user was told.
    if (keepPrefsFile_) return;
    tk::FolderItem folder = tk::SpecialFolder::Preferences();
    const std::string path = folder.AbsolutePath() + kFileName;
    // The side comes from where the keypad stands; with no window left, from the setting,
    // which is where a new window would put it.
    bool left = layout == "left";
    if (tk::Window* open = tk::FindOpenWindow(typeid(Window1)))
        left = static_cast<Window1*>(open)->GroupBox1()->Left() == 10;
    const std::vector<std::string> lines = PrefsLines(*this, left);
    try {
        size_t size = 0;
        for (const std::string& line : lines) size += line.size() + 1;
        // Never write what the reader would cut short at the next start.
        if (size > tk::kMaxTextFileBytes)
            throw tk::IOException(path,
                                  "the printer texts are too long: sumDesk reads back at "
                                  "most " +
                                      std::to_string(tk::kMaxTextFileBytes / 1024) +
                                      " KiB of settings");
        if (!folder.Exists()) folder.CreateAsFolder();
        std::unique_ptr<tk::TextOutputStream> out = tk::GetFolderItem(path, 0).CreateTextFile();
        for (const std::string& line : lines) out->WriteLine(line);
        out->Close();
    } catch (const tk::WrittenIOException& e) {
        throw std::runtime_error(SavedButMessage(path, e.Reason()));
    } catch (const tk::IOException& e) {
        throw std::runtime_error(CannotSaveMessage(path, e.Reason()));
    }
}
