#pragma once
// The About window: name, version, the maker's notice and link, and the donation button.

#include <cstdint>
#include <memory>

#include "dialogs/dialog_design.h"
#include "toolkit/bevel_button.h"
#include "toolkit/canvas.h"
#include "toolkit/label.h"
#include "toolkit/system.h"
#include "toolkit/window.h"

class aboutWin : public tk::Window {
  public:
    // The open About window, or a new one.
    static aboutWin* Instance();

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    tk::Label* StaticText1() const;
    tk::Label* StaticText2() const;
    tk::Label* StaticText3() const;
    tk::Label* StaticText4() const;
    tk::Label* StaticText5() const;
    tk::BevelButton* BevelButton1() const;
    tk::Label* StaticText6() const;
    tk::Canvas* Canvas1() const;

    bool StaticText5_MouseDown(tk::RectControl& label, int64_t x, int64_t y);
    void StaticText5_MouseExit(tk::RectControl& label);
    void StaticText5_MouseEnter(tk::RectControl& label);
    void BevelButton1_Action(tk::BevelButton& button);
    bool Event_MouseDown(int64_t x, int64_t y) override;

    // The two pictures, each loaded once for the run; a failed load is tried again next time.
    static std::shared_ptr<tk::Picture> paypal();
    static std::shared_ptr<tk::Picture> calc();
};

// The design values of the window and of each control, as data (about_win_design.cpp).
namespace about_design {
using dialog_design::Design;
using dialog_design::List;
extern const List kWindowDesign;
extern const Design kStaticText1, kStaticText2, kStaticText3, kStaticText4, kStaticText5,
    kBevelButton1, kStaticText6, kCanvas1;
}  // namespace about_design
