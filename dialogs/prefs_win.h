#pragma once
// The preferences window: edits the decimals, the printed texts and the italic-total flag of
// the settings record, which it reads when it opens and writes back on OK.

#include "dialogs/dialog_design.h"
#include "toolkit/check_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/popup_menu.h"
#include "toolkit/push_button.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

class prefsWin : public tk::Window {
  public:
    // The open preferences window, or a new one built from the record.
    static prefsWin* Instance();

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    tk::GroupBox* GroupBox1() const;
    tk::Label* StaticText1() const;
    tk::PopupMenu* PopupMenu1() const;
    tk::GroupBox* GroupBox2() const;
    tk::Label* StaticText4() const;
    tk::Label* StaticText5() const;
    tk::TextField* EditField1() const;
    tk::TextField* EditField2() const;
    tk::Label* StaticText6() const;
    tk::TextField* EditField3() const;
    tk::Label* StaticText61() const;
    tk::CheckBox* italicCheckBox() const;
    tk::PushButton* PushButton1() const;
    tk::PushButton* PushButton2() const;

    void PushButton1_Action(tk::PushButton& button);  // Cancel
    void PushButton2_Action(tk::PushButton& button);  // OK

    void Event_Open() override;
};

// The design values of the window and of each control, as data (prefs_win_design.cpp).
namespace prefs_design {
using dialog_design::Design;
using dialog_design::List;
extern const List kWindowDesign;
extern const Design kGroupBox1, kStaticText1, kPopupMenu1, kGroupBox2, kStaticText4, kStaticText5,
    kEditField1, kEditField2, kStaticText6, kEditField3, kStaticText61, kitalicCheckBox,
    kPushButton1, kPushButton2;
}  // namespace prefs_design
