#pragma once
// The calculator window: display, keypad and memory keys in one group, the paper tape with
// its text-size slider and "Print" and "Clear" keys in the other. Its whole state lives in
// its controls and in the application's settings record.

#include <string>

#include "toolkit/bevel_button.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/menu.h"
#include "toolkit/round_rectangle.h"
#include "toolkit/slider.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

class Window1 : public tk::Window {
  public:
    // The open calculator window, or a new one built completely.
    static Window1* Instance();

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void CreateControls1();

    // Control accessors, in creation order.
    tk::GroupBox* GroupBox2() const;
    tk::Label* StaticText2() const;
    tk::Label* StaticText1() const;
    tk::BevelButton* BevelButton22() const;
    tk::Slider* Slider1() const;
    tk::BevelButton* BevelButton21() const;
    tk::Listbox* ListBox1() const;
    tk::Label* tSIze() const;
    tk::RoundRectangle* tRect() const;
    tk::GroupBox* GroupBox1() const;
    tk::BevelButton* MShow() const;
    tk::BevelButton* MSubtract() const;
    tk::BevelButton* MAdd() const;
    tk::BevelButton* BevelButton20() const;
    tk::BevelButton* BevelButton19() const;
    tk::BevelButton* BevelButton18() const;
    tk::BevelButton* BevelButton17() const;
    tk::BevelButton* BevelButton16() const;
    tk::BevelButton* BevelButton12() const;
    tk::BevelButton* BevelButton10() const;
    tk::BevelButton* BevelButton9() const;
    tk::BevelButton* BevelButton7() const;
    tk::BevelButton* BevelButton6() const;
    tk::BevelButton* BevelButton4() const;
    tk::BevelButton* BevelButton3() const;
    tk::BevelButton* MClear() const;
    tk::TextField* LCD() const;
    tk::TextArea* paperprint() const;
    tk::BevelButton* BevelButton14() const;
    tk::BevelButton* BevelButton8() const;
    tk::BevelButton* BevelButton5() const;
    tk::BevelButton* BevelButton1() const;
    tk::BevelButton* BevelButton11() const;

    // Tape view and printing.
    void BevelButton22_Action(tk::BevelButton& button);
    void Slider1_ValueChanged(tk::Slider& slider);
    void Slider1_MouseExit(tk::Slider& slider);
    void BevelButton21_Action(tk::BevelButton& button);
    bool ListBox1_CellClick(tk::Listbox& list, int64_t row, int64_t column, int64_t x, int64_t y);
    bool ListBox1_KeyDown(tk::Listbox& list, const std::string& key);
    // Memory keys.
    void MShow_Action(tk::BevelButton& button);
    void MSubtract_Action(tk::BevelButton& button);
    void MAdd_Action(tk::BevelButton& button);
    void MClear_Action(tk::BevelButton& button);
    // Keypad keys.
    void BevelButton20_Action(tk::BevelButton& button);
    void BevelButton19_Action(tk::BevelButton& button);
    void BevelButton18_Action(tk::BevelButton& button);
    void BevelButton17_Action(tk::BevelButton& button);
    void BevelButton16_Action(tk::BevelButton& button);
    void BevelButton12_Action(tk::BevelButton& button);
    void BevelButton10_Action(tk::BevelButton& button);
    void BevelButton9_Action(tk::BevelButton& button);
    void BevelButton7_Action(tk::BevelButton& button);
    void BevelButton6_Action(tk::BevelButton& button);
    void BevelButton4_Action(tk::BevelButton& button);
    void BevelButton3_Action(tk::BevelButton& button);
    void BevelButton14_Action(tk::BevelButton& button);
    void BevelButton8_Action(tk::BevelButton& button);
    void BevelButton5_Action(tk::BevelButton& button);
    void BevelButton1_Action(tk::BevelButton& button);
    void BevelButton11_Action(tk::BevelButton& button);

    // Menu accessors (the Layout menu's is LayoutMenu: Layout is the construction step).
    tk::MenuItem* LayoutMenu() const;
    tk::MenuItem* LayoutSwitch() const;
    tk::MenuItem* EditMenu() const;
    tk::MenuItem* EditSelectAll() const;
    tk::MenuItem* UntitledMenu0() const;
    tk::MenuItem* EditClear() const;
    tk::MenuItem* EditPaste() const;
    tk::MenuItem* EditCopy() const;
    tk::MenuItem* EditCut() const;
    tk::MenuItem* UntitledMenu1() const;
    tk::MenuItem* EditUndo() const;
    tk::MenuItem* FileMenu() const;
    tk::PrefsMenuItem* FilePreferences() const;
    tk::AppleMenuItem* FileAboutsumDesk() const;
    tk::QuitMenuItem* FileQuit() const;

    // Window events.
    bool Event_KeyDown(const std::string& key) override;
    void Event_Close() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Open() override;
    void Event_Resizing() override;

    // "=": records the display, evaluates the whole tape, appends and shows the total.
    void calculate();

  private:
    // The rules the keypad and the keyboard share.
    void enterDigit(const std::string& digit);
    void enterPoint();
    void appendOperatorRow(const std::string& op);
    void clearDisplay();
    void clearTape();
    tk::MenuItem* menuItem(const char* name) const;
};
