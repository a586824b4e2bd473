/*
 * Runs the preferences dialog, whose controls hold a copy of the shared App record.
 * CreateControls0 makes the fourteen controls in design order through Make and attaches the Cancel
 * and OK handlers. Event_Open then fills the pop-up, the three fields and the check box from the
 * record. OK reads them back into the record, derives the decimal pattern from the chosen index
 * and closes. Cancel only closes, so edits made in the window are dropped.
 */
#include "dialogs/prefs_win.h"

#include "app/app.h"

namespace {

using dialog_design::Apply;

// Creates a control, registers it under its name and gives it its design values.
template <class T>
T* Make(prefsWin& window, const char* name, const prefs_design::Design& design) {
    // Registering under the name is what lets the accessors below find the control with ControlAs.
    T* control = window.NewControl<T>(name);
    Apply(*control, design);
    return control;
}

}  // namespace

prefsWin* prefsWin::Instance() {
    return tk::ImplicitWindow<prefsWin>();
}

void prefsWin::Layout() {
    Apply(*this, prefs_design::kWindowDesign);
}

void prefsWin::CreateControls() {
    CreateControls0();
}

void prefsWin::CreateControls0() {
    // Each group box is made before the controls whose InitialParent names it, and the buttons,
    // whose parent is empty, come last.
    Make<tk::GroupBox>(*this, "GroupBox1", prefs_design::kGroupBox1);
    Make<tk::Label>(*this, "StaticText1", prefs_design::kStaticText1);
    Make<tk::PopupMenu>(*this, "PopupMenu1", prefs_design::kPopupMenu1);
    Make<tk::GroupBox>(*this, "GroupBox2", prefs_design::kGroupBox2);
    Make<tk::Label>(*this, "StaticText4", prefs_design::kStaticText4);
    Make<tk::Label>(*this, "StaticText5", prefs_design::kStaticText5);
    Make<tk::TextField>(*this, "EditField1", prefs_design::kEditField1);
    Make<tk::TextField>(*this, "EditField2", prefs_design::kEditField2);
    Make<tk::Label>(*this, "StaticText6", prefs_design::kStaticText6);
    Make<tk::TextField>(*this, "EditField3", prefs_design::kEditField3);
    Make<tk::Label>(*this, "StaticText61", prefs_design::kStaticText61);
    Make<tk::CheckBox>(*this, "italicCheckBox", prefs_design::kitalicCheckBox);
    Make<tk::PushButton>(*this, "PushButton1", prefs_design::kPushButton1);
    // The handler is attached only after Make has registered the button, since the accessor finds
    // it by name.
    PushButton1()->Action = [this](tk::PushButton& b) { PushButton1_Action(b); };
    Make<tk::PushButton>(*this, "PushButton2", prefs_design::kPushButton2);
    PushButton2()->Action = [this](tk::PushButton& b) { PushButton2_Action(b); };
}

tk::GroupBox* prefsWin::GroupBox1() const {
    return ControlAs<tk::GroupBox>("GroupBox1");
}
tk::Label* prefsWin::StaticText1() const {
    return ControlAs<tk::Label>("StaticText1");
}
tk::PopupMenu* prefsWin::PopupMenu1() const {
    return ControlAs<tk::PopupMenu>("PopupMenu1");
}
tk::GroupBox* prefsWin::GroupBox2() const {
    return ControlAs<tk::GroupBox>("GroupBox2");
}
tk::Label* prefsWin::StaticText4() const {
    return ControlAs<tk::Label>("StaticText4");
}
tk::Label* prefsWin::StaticText5() const {
    return ControlAs<tk::Label>("StaticText5");
}
tk::TextField* prefsWin::EditField1() const {
    return ControlAs<tk::TextField>("EditField1");
}
tk::TextField* prefsWin::EditField2() const {
    return ControlAs<tk::TextField>("EditField2");
}
tk::Label* prefsWin::StaticText6() const {
    return ControlAs<tk::Label>("StaticText6");
}
tk::TextField* prefsWin::EditField3() const {
    return ControlAs<tk::TextField>("EditField3");
}
tk::Label* prefsWin::StaticText61() const {
    return ControlAs<tk::Label>("StaticText61");
}
tk::CheckBox* prefsWin::italicCheckBox() const {
    return ControlAs<tk::CheckBox>("italicCheckBox");
}
tk::PushButton* prefsWin::PushButton1() const {
    return ControlAs<tk::PushButton>("PushButton1");
}
tk::PushButton* prefsWin::PushButton2() const {
    return ControlAs<tk::PushButton>("PushButton2");
}

// Every new window starts from the record; the design texts and tick never survive.
void prefsWin::Event_Open() {
    App& app = App::Instance();
    // The pop-up's rows run 0 to 4 for the patterns # to #.0000 listed in its design, so decimali
    // is the row to show; 2 selects #.00.
    PopupMenu1()->SetListIndex(app.decimali);
    EditField1()->SetText(app.descrizione);
    EditField2()->SetText(app.valore);
    EditField3()->SetText(app.totale);
    // Only the exact text yes ticks the box; any other stored value leaves it clear.
    italicCheckBox()->SetValue(app.italicTot == "yes");
}

void prefsWin::PushButton1_Action(tk::PushButton&) {
    // Cancel closes without writing, so the record keeps what it held at open.
    Close();
}

// Nothing is checked: an index outside the table keeps the pattern in force.
void prefsWin::PushButton2_Action(tk::PushButton&) {
    App& app = App::Instance();
    app.decimali = PopupMenu1()->ListIndex();
    if (const char* pattern = DecimalPatternFor(app.decimali)) app.decimalFormat = pattern;
    app.descrizione = EditField1()->Text();
    app.valore = EditField2()->Text();
    app.totale = EditField3()->Text();
    // Written back as yes or no, so the next Event_Open reads it the same way.
    app.italicTot = italicCheckBox()->Value() ? "yes" : "no";
    Instance()->Close();
}
