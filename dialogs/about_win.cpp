/*
 * Shows the About window: Layout gives the window its design values, and CreateControls0 makes
 * each control under a fixed name, applies its design and hooks the link label and the donation
 * button to the handlers below. The two pictures live in function statics shared by every
 * aboutWin, so a reopened window reuses what loaded before. Hovering the link turns it red and
 * underlined, and leaving turns it white again. A click on the link opens the label's own text,
 * while a click on the window or on the button closes it.
 */
#include "dialogs/about_win.h"

#include "app/maker.h"

namespace {

using dialog_design::Apply;

// A picture that loaded stays for the run; a missing one is looked for again next time.
std::shared_ptr<tk::Picture> Cached(std::shared_ptr<tk::Picture>& cache, const char* fileName) {
    // The pointer is the only record: while it is empty the file is opened again on each call, and
    // once filled it is handed out unchanged.
    if (!cache) cache = tk::Picture::OpenFromApp(fileName);
    return cache;
}

}  // namespace

aboutWin* aboutWin::Instance() {
    return tk::ImplicitWindow<aboutWin>();
}

std::shared_ptr<tk::Picture> aboutWin::paypal() {
    static std::shared_ptr<tk::Picture> cache;
    return Cached(cache, "paypal.gif");
}

std::shared_ptr<tk::Picture> aboutWin::calc() {
    static std::shared_ptr<tk::Picture> cache;
    return Cached(cache, "calc.png");
}

void aboutWin::Layout() {
    Apply(*this, about_design::kWindowDesign);
}

void aboutWin::CreateControls() {
    CreateControls0();
}

void aboutWin::CreateControls0() {
    // The names given here are the keys the accessors below pass to ControlAs, so each pair of
    // strings has to match.
    Apply(*NewControl<tk::Label>("StaticText1"), about_design::kStaticText1);
    Apply(*NewControl<tk::Label>("StaticText2"), about_design::kStaticText2);
    Apply(*NewControl<tk::Label>("StaticText3"), about_design::kStaticText3);
    Apply(*NewControl<tk::Label>("StaticText4"), about_design::kStaticText4);

    tk::Label* link = NewControl<tk::Label>("StaticText5");
    Apply(*link, about_design::kStaticText5);
    link->MouseDown = [this](tk::RectControl& c, int64_t x, int64_t y) {
        return StaticText5_MouseDown(c, x, y);
    };
    link->MouseExit = [this](tk::RectControl& c) { StaticText5_MouseExit(c); };
    link->MouseEnter = [this](tk::RectControl& c) { StaticText5_MouseEnter(c); };

    tk::BevelButton* button = NewControl<tk::BevelButton>("BevelButton1");
    // The icon and, below, the canvas backdrop come from the cached pictures and go on before the
    // design list, which sets neither.
    button->SetIcon(paypal());
    Apply(*button, about_design::kBevelButton1);
    button->Action = [this](tk::BevelButton& b) { BevelButton1_Action(b); };

    Apply(*NewControl<tk::Label>("StaticText6"), about_design::kStaticText6);

    tk::Canvas* canvas = NewControl<tk::Canvas>("Canvas1");
    canvas->SetBackdrop(calc());
    Apply(*canvas, about_design::kCanvas1);
}

tk::Label* aboutWin::StaticText1() const {
    return ControlAs<tk::Label>("StaticText1");
}
tk::Label* aboutWin::StaticText2() const {
    return ControlAs<tk::Label>("StaticText2");
}
tk::Label* aboutWin::StaticText3() const {
    return ControlAs<tk::Label>("StaticText3");
}
tk::Label* aboutWin::StaticText4() const {
    return ControlAs<tk::Label>("StaticText4");
}
tk::Label* aboutWin::StaticText5() const {
    return ControlAs<tk::Label>("StaticText5");
}
tk::BevelButton* aboutWin::BevelButton1() const {
    return ControlAs<tk::BevelButton>("BevelButton1");
}
tk::Label* aboutWin::StaticText6() const {
    return ControlAs<tk::Label>("StaticText6");
}
tk::Canvas* aboutWin::Canvas1() const {
    return ControlAs<tk::Canvas>("Canvas1");
}

bool aboutWin::StaticText5_MouseDown(tk::RectControl& label, int64_t, int64_t) {
    // The address opened is whatever the label shows, which its design sets to kMakerWebAddress.
    tk::ShowURL(static_cast<tk::Label&>(label).Text());
    return false;
}

void aboutWin::StaticText5_MouseExit(tk::RectControl& label) {
    auto& link = static_cast<tk::Label&>(label);
    // White matches the label's design colour, so leaving restores its resting look.
    link.SetTextColor(tk::RGB(255, 255, 255, 0));
    link.SetUnderline(false);
}

void aboutWin::StaticText5_MouseEnter(tk::RectControl& label) {
    auto& link = static_cast<tk::Label&>(label);
    link.SetTextColor(tk::RGB(255, 0, 0, 0));
    link.SetUnderline(true);
}

// The window goes before the browser comes up.
void aboutWin::BevelButton1_Action(tk::BevelButton&) {
    Instance()->Close();
    tk::ShowURL(kDonationAddress);
}

bool aboutWin::Event_MouseDown(int64_t, int64_t) {
    Close();
    return false;
}
