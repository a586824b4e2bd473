/*
 * Builds the calculator window from the design tables and wires up its events. Layout installs the
 * menu bar and applies the window's own property list. CreateControls then walks
 * window1_design::kControls in two steps: each control is created by its kind, its property lists
 * are applied, and only after that are its handlers bound. The accessors look controls and menu
 * items up again by the same names the tables use, so a name must agree across kControls,
 * BindHandlers and the accessor list.
 */
#include "calculator/window1.h"

#include <memory>

#include "app/menubar1.h"
#include "calculator/window1_design.h"

namespace {

using window1_design::Kind;

// Maps a design Kind to the matching toolkit type. The nullptr after the switch is reached only
// for a value outside the eight listed kinds.
tk::RectControl* NewControl(Window1& w, Kind kind, const std::string& name) {
    switch (kind) {
        case Kind::GroupBox:
            return w.NewControl<tk::GroupBox>(name);
        case Kind::Label:
            return w.NewControl<tk::Label>(name);
        case Kind::BevelButton:
            return w.NewControl<tk::BevelButton>(name);
        case Kind::Slider:
            return w.NewControl<tk::Slider>(name);
        case Kind::Listbox:
            return w.NewControl<tk::Listbox>(name);
        case Kind::RoundRectangle:
            return w.NewControl<tk::RoundRectangle>(name);
        case Kind::TextField:
            return w.NewControl<tk::TextField>(name);
        case Kind::TextArea:
            return w.NewControl<tk::TextArea>(name);
    }
    return nullptr;
}

// Stores handler into the event member of the control called name. Control is deduced from the
// member pointer, so an event declared on tk::RectControl (MouseExit, KeyDown) looks the control
// up as a RectControl. Its handler must then cast down itself, as the Slider1 and ListBox1 lambdas
// do.
template <class Control, class Event, class Handler>
void Bind(Window1* w, const char* name, Event Control::*event, Handler handler) {
    w->ControlAs<Control>(name)->*event = handler;
}

// A key's Action runs one member of the window.
void BindKey(Window1* w, const char* name, void (Window1::*handler)(tk::BevelButton&)) {
    Bind(w, name, &tk::BevelButton::Action, [w, handler](tk::BevelButton& b) { (w->*handler)(b); });
}

// Handlers are attached once a control's design values are in, so no design value runs one.
void BindHandlers(Window1* w, const std::string& name) {
    // Pairs a control name from kControls with the Window1 member that its Action runs. The 23
    // entries cover every BevelButton in the design.
    struct KeyHandler {
        const char* name;
        void (Window1::*handler)(tk::BevelButton&);
    };
    // Built once, as a static. The lookup compares name with each entry in turn and returns on the
    // first match, so a key never reaches the Slider1 and ListBox1 branches below.
    static const KeyHandler keys[] = {
        {"BevelButton22", &Window1::BevelButton22_Action},
        {"BevelButton21", &Window1::BevelButton21_Action},
        {"MShow", &Window1::MShow_Action},
        {"MSubtract", &Window1::MSubtract_Action},
        {"MAdd", &Window1::MAdd_Action},
        {"BevelButton20", &Window1::BevelButton20_Action},
        {"BevelButton19", &Window1::BevelButton19_Action},
        {"BevelButton18", &Window1::BevelButton18_Action},
        {"BevelButton17", &Window1::BevelButton17_Action},
        {"BevelButton16", &Window1::BevelButton16_Action},
        {"BevelButton12", &Window1::BevelButton12_Action},
        {"BevelButton10", &Window1::BevelButton10_Action},
        {"BevelButton9", &Window1::BevelButton9_Action},
        {"BevelButton7", &Window1::BevelButton7_Action},
        {"BevelButton6", &Window1::BevelButton6_Action},
        {"BevelButton4", &Window1::BevelButton4_Action},
        {"BevelButton3", &Window1::BevelButton3_Action},
        {"MClear", &Window1::MClear_Action},
        {"BevelButton14", &Window1::BevelButton14_Action},
        {"BevelButton8", &Window1::BevelButton8_Action},
        {"BevelButton5", &Window1::BevelButton5_Action},
        {"BevelButton1", &Window1::BevelButton1_Action},
        {"BevelButton11", &Window1::BevelButton11_Action},
    };
    for (const KeyHandler& k : keys)
        if (name == k.name) return BindKey(w, k.name, k.handler);

    // Slider1 and ListBox1 each take two events. Controls matched by neither branch (the group
    // boxes, labels, tRect, LCD and paperprint) get no handler.
    if (name == "Slider1") {
        Bind(w, "Slider1", &tk::Slider::ValueChanged,
             [w](tk::Slider& s) { w->Slider1_ValueChanged(s); });
        // MouseExit belongs to tk::RectControl, so the handler receives the base type and casts it
        // back to tk::Slider. This is sound only while Slider1 is created as Kind::Slider.
        Bind(w, "Slider1", &tk::RectControl::MouseExit,
             [w](tk::RectControl& c) { w->Slider1_MouseExit(static_cast<tk::Slider&>(c)); });
    } else if (name == "ListBox1") {
        Bind(w, "ListBox1", &tk::Listbox::CellClick,
             [w](tk::Listbox& l, int64_t row, int64_t column, int64_t x, int64_t y) {
                 return w->ListBox1_CellClick(l, row, column, x, y);
             });
        Bind(w, "ListBox1", &tk::RectControl::KeyDown,
             [w](tk::RectControl& c, const std::string& key) {
                 return w->ListBox1_KeyDown(static_cast<tk::Listbox&>(c), key);
             });
    }
}

// Creates the kControls entries from first up to but not including last. For each one, every part
// whose items are non-null is applied in order, starting with the control's own list.
void CreateRange(Window1* w, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
        const window1_design::Control& design = window1_design::kControls[i];
        tk::RectControl* control = NewControl(*w, design.kind, design.name);
        for (const window1_design::List& part : design.parts)
            if (part.items) tk::SetProperties(*control, part.items, part.count);
        BindHandlers(w, design.name);
    }
}

}  // namespace

Window1* Window1::Instance() {
    return tk::ImplicitWindow<Window1>();
}

void Window1::Layout() {
    SetMenuBar(MenuBar1::Instance());
    tk::SetProperties(*this, window1_design::kWindow.items, window1_design::kWindow.count);
}

// The split is by index only. Step 0 takes entries [0, kFirstStepCount) and step 1 takes the rest
// up to the end of kControls, so together they create every entry exactly once, in table order.
void Window1::CreateControls() {
    CreateControls0();
    CreateControls1();
}

void Window1::CreateControls0() {
    CreateRange(this, 0, window1_design::kFirstStepCount);
}

void Window1::CreateControls1() {
    CreateRange(this, window1_design::kFirstStepCount, std::size(window1_design::kControls));
}

// ---- control accessors ----

#define ACCESSOR(type, name)                             \
    type* Window1::name() const {                        \
        return static_cast<type*>(ControlByName(#name)); \
    }
// Each accessor finds its control by the stringised name and static_casts it without a check. The
// type given here must therefore match that entry's Kind in kControls. The list follows the
// table's order.
ACCESSOR(tk::GroupBox, GroupBox2)
ACCESSOR(tk::Label, StaticText2)
ACCESSOR(tk::Label, StaticText1)
ACCESSOR(tk::BevelButton, BevelButton22)
ACCESSOR(tk::Slider, Slider1)
ACCESSOR(tk::BevelButton, BevelButton21)
ACCESSOR(tk::Listbox, ListBox1)
ACCESSOR(tk::Label, tSIze)
ACCESSOR(tk::RoundRectangle, tRect)
ACCESSOR(tk::GroupBox, GroupBox1)
ACCESSOR(tk::BevelButton, MShow)
ACCESSOR(tk::BevelButton, MSubtract)
ACCESSOR(tk::BevelButton, MAdd)
ACCESSOR(tk::BevelButton, BevelButton20)
ACCESSOR(tk::BevelButton, BevelButton19)
ACCESSOR(tk::BevelButton, BevelButton18)
ACCESSOR(tk::BevelButton, BevelButton17)
ACCESSOR(tk::BevelButton, BevelButton16)
ACCESSOR(tk::BevelButton, BevelButton12)
ACCESSOR(tk::BevelButton, BevelButton10)
ACCESSOR(tk::BevelButton, BevelButton9)
ACCESSOR(tk::BevelButton, BevelButton7)
ACCESSOR(tk::BevelButton, BevelButton6)
ACCESSOR(tk::BevelButton, BevelButton4)
ACCESSOR(tk::BevelButton, BevelButton3)
ACCESSOR(tk::BevelButton, MClear)
ACCESSOR(tk::TextField, LCD)
ACCESSOR(tk::TextArea, paperprint)
ACCESSOR(tk::BevelButton, BevelButton14)
ACCESSOR(tk::BevelButton, BevelButton8)
ACCESSOR(tk::BevelButton, BevelButton5)
ACCESSOR(tk::BevelButton, BevelButton1)
ACCESSOR(tk::BevelButton, BevelButton11)
#undef ACCESSOR

// ---- menu accessors ----

tk::MenuItem* Window1::menuItem(const char* name) const {
    // With no menu bar, every menu accessor yields null without calling Lookup.
    return GetMenuBar() ? GetMenuBar()->Lookup(name) : nullptr;
}

tk::MenuItem* Window1::LayoutMenu() const {
    return menuItem("Layout");
}
tk::MenuItem* Window1::LayoutSwitch() const {
    return menuItem("LayoutSwitch");
}
tk::MenuItem* Window1::EditMenu() const {
    return menuItem("EditMenu");
}
tk::MenuItem* Window1::EditSelectAll() const {
    return menuItem("EditSelectAll");
}
tk::MenuItem* Window1::UntitledMenu0() const {
    return menuItem("UntitledMenu0");
}
tk::MenuItem* Window1::EditClear() const {
    return menuItem("EditClear");
}
tk::MenuItem* Window1::EditPaste() const {
    return menuItem("EditPaste");
}
tk::MenuItem* Window1::EditCopy() const {
    return menuItem("EditCopy");
}
tk::MenuItem* Window1::EditCut() const {
    return menuItem("EditCut");
}
tk::MenuItem* Window1::UntitledMenu1() const {
    return menuItem("UntitledMenu1");
}
tk::MenuItem* Window1::EditUndo() const {
    return menuItem("EditUndo");
}
tk::MenuItem* Window1::FileMenu() const {
    return menuItem("FileMenu");
}
// dynamic_cast yields null when the found item is not of the requested subtype, and also when the
// lookup returned null.
tk::PrefsMenuItem* Window1::FilePreferences() const {
    return dynamic_cast<tk::PrefsMenuItem*>(menuItem("FilePreferences"));
}
tk::AppleMenuItem* Window1::FileAboutsumDesk() const {
    return dynamic_cast<tk::AppleMenuItem*>(menuItem("FileAboutsumDesk"));
}
tk::QuitMenuItem* Window1::FileQuit() const {
    return dynamic_cast<tk::QuitMenuItem*>(menuItem("FileQuit"));
}
