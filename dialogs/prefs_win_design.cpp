// The preferences window's design values, as the designer left them.

#include "dialogs/prefs_win.h"

namespace prefs_design {

namespace {

using dialog_design::kCommon;
using dialog_design::L;
using tk::Property;

// kWhite backs the text fields and is the window's BackColor; kBlack colours the text of every
// label and field.
constexpr tk::Color kBlack(0x000000);
constexpr tk::Color kWhite(0xFFFFFF);

// Unlike the About window this one is resizeable; kCommon gives every control LockLeft and LockTop
// true and LockRight and LockBottom false.
const Property kWindowItems[] = {
    {"Width", 720},
    {"Height", 580},
    {"MinWidth", 64},
    {"MinHeight", 64},
    {"MaxWidth", 32000},
    {"MaxHeight", 32000},
    {"Frame", 8},
    {"Title", "Untitled"},
    {"CloseButton", true},
    {"Resizeable", true},
    {"MaximizeButton", true},
    {"MinimizeButton", true},
    {"FullScreenButton", false},
    {"FullScreen", false},
    {"Composite", false},
    {"LiveResize", false},
    {"MacProcID", 0},
    {"Placement", 0},
    {"Visible", true},
    {"HasBackColor", false},
    {"BackColor", kWhite},
    {"MenuBarVisible", true},
};

// ---- fragments shared by controls of a kind ----

// Every control's text but the first group's caption, which is bigger.
const Property kSystemText[] = {
    {"TextFont", "System"}, {"TextSize", 18},  {"TextUnit", 0},
    {"Bold", false},        {"Italic", false}, {"Underline", false},
};
// No TextSize here: each group's own list sets it, 24 for the first and 18 for the second, and the
// groups take no kSystemText.
const Property kGroupBox[] = {
    {"TextFont", "System"}, {"TextUnit", 0},      {"Bold", false},
    {"Italic", false},      {"Underline", false}, {"Transparent", true},
};
// Every label takes TextAlign 2 and single-line text; their own lists add only place, size, tab
// order, name and text.
const Property kLabel[] = {
    {"TextAlign", 2},       {"TextColor", kBlack}, {"Multiline", false}, {"Selectable", false},
    {"Transparent", false}, {"DataField", ""},     {"DataSource", ""},
};
// All three fields share LimitText 24 and a white background with black text.
const Property kTextField[] = {
    {"Alignment", 0},       {"ReadOnly", false},
    {"AcceptTabs", false},  {"LimitText", 24},
    {"Password", false},    {"Border", true},
    {"UseFocusRing", true}, {"AutomaticallyCheckSpelling", false},
    {"TextColor", kBlack},  {"BackColor", kWhite},
    {"Transparent", true},  {"Mask", ""},
    {"CueText", ""},        {"Format", ""},
    {"DataField", ""},      {"DataSource", ""},
};
// The pop-up menu and the check box.
const Property kChoice[] = {{"Transparent", true}, {"DataField", ""}, {"DataSource", ""}};
// Both buttons share style and transparency; which one is Default and which is Cancel lies in
// their own lists.
const Property kPushButton[] = {{"ButtonStyle", 0}, {"Transparent", true}};

// ---- each control's own values ----

const Property kGroupBox1Items[] = {
    {"InitialParent", ""}, {"Left", 40},    {"Top", 33},           {"Width", 640},
    {"Height", 157},       {"TabIndex", 0}, {"Name", "GroupBox1"}, {"Caption", "sumDesk settings"},
    {"TextSize", 24},
};
const Property kStaticText1Items[] = {
    {"InitialParent", "GroupBox1"},
    {"Left", 108},
    {"Top", 108},
    {"Width", 184},
    {"Height", 41},
    {"TabIndex", 1},
    {"Name", "StaticText1"},
    {"Text", "Decimals:"},
};
// InitialValue lists the five patterns separated by carriage returns, giving rows 0 to 4;
// ListIndex 0 is replaced at open by the record's decimali.
const Property kPopupMenu1Items[] = {
    {"InitialParent", "GroupBox1"},
    {"Left", 312},
    {"Top", 34},
    {"Width", 143},
    {"Height", 100},
    {"TabIndex", 2},
    {"Name", "PopupMenu1"},
    {"InitialValue", "#\r#.0\r#.00\r#.000\r#.0000"},
    {"ListIndex", 0},
};
const Property kGroupBox2Items[] = {
    {"InitialParent", ""}, {"Left", 40},    {"Top", 216},          {"Width", 640},
    {"Height", 286},       {"TabIndex", 1}, {"Name", "GroupBox2"}, {"Caption", "Printer settings"},
    {"TextSize", 18},
};
// Labels sit in a column at Left 85 and Width 215, ending at 300, and the fields start at 308,
// leaving an 8-pixel gap; rows step down by about 50 from Top 285.
const Property kStaticText4Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 85},
    {"Top", 285},
    {"Width", 215},
    {"Height", 24},
    {"TabIndex", 0},
    {"Name", "StaticText4"},
    {"Text", "Description:"},
};
const Property kStaticText5Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 85},
    {"Top", 335},
    {"Width", 215},
    {"Height", 24},
    {"TabIndex", 1},
    {"Name", "StaticText5"},
    {"Text", "Value:"},
};
// The field texts Description, Value and Tot. are replaced at open by the record's descrizione,
// valore and totale.
const Property kEditField1Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 308},
    {"Top", 283},
    {"Width", 342},
    {"Height", 24},
    {"TabIndex", 2},
    {"Name", "EditField1"},
    {"Text", "Description"},
};
const Property kEditField2Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 308},
    {"Top", 333},
    {"Width", 342},
    {"Height", 24},
    {"TabIndex", 3},
    {"Name", "EditField2"},
    {"Text", "Value"},
};
const Property kStaticText6Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 85},
    {"Top", 386},
    {"Width", 215},
    {"Height", 24},
    {"TabIndex", 4},
    {"Name", "StaticText6"},
    {"Text", "Total:"},
};
const Property kEditField3Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 308},
    {"Top", 379},
    {"Width", 342},
    {"Height", 24},
    {"TabIndex", 5},
    {"Name", "EditField3"},
    {"Text", "Tot."},
};
const Property kStaticText61Items[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 85},
    {"Top", 434},
    {"Width", 215},
    {"Height", 36},
    {"TabIndex", 6},
    {"Name", "StaticText61"},
    {"Text", "Italic Total:"},
};
// Value true and State 1 give a ticked box in the design, but Event_Open sets the value from
// italicTot; the caption is empty, and StaticText61 beside it carries the text.
const Property kitalicCheckBoxItems[] = {
    {"InitialParent", "GroupBox2"},
    {"Left", 309},
    {"Top", 443},
    {"Width", 100},
    {"Height", 20},
    {"TabIndex", 7},
    {"Name", "italicCheckBox"},
    {"Caption", ""},
    {"Value", true},
    {"State", 1},
};
// Cancel spans 206 to 356 and OK 377 to 527 on the same row, a 21-pixel gap, ending at 570 inside
// the 580-high window.
const Property kPushButton1Items[] = {
    {"InitialParent", ""},   {"Left", 206},         {"Top", 522},
    {"Width", 150},          {"Height", 48},        {"TabIndex", 2},
    {"Name", "PushButton1"}, {"Caption", "Cancel"}, {"Default", false},
    {"Cancel", true},
};
const Property kPushButton2Items[] = {
    {"InitialParent", ""},   {"Left", 377},     {"Top", 522},
    {"Width", 150},          {"Height", 48},    {"TabIndex", 3},
    {"Name", "PushButton2"}, {"Caption", "OK"}, {"Default", true},
    {"Cancel", false},
};

}  // namespace

const List kWindowDesign = L(kWindowItems);
const Design kGroupBox1 = {{L(kGroupBox1Items), L(kCommon), L(kGroupBox)}};
// Every control but the group boxes runs its parts as own values, kCommon, its kind's fragment,
// then kSystemText. No property name appears in two parts of one design, so the order sets no
// value as things stand.
const Design kStaticText1 = {{L(kStaticText1Items), L(kCommon), L(kLabel), L(kSystemText)}};
const Design kPopupMenu1 = {{L(kPopupMenu1Items), L(kCommon), L(kChoice), L(kSystemText)}};
const Design kGroupBox2 = {{L(kGroupBox2Items), L(kCommon), L(kGroupBox)}};
const Design kStaticText4 = {{L(kStaticText4Items), L(kCommon), L(kLabel), L(kSystemText)}};
const Design kStaticText5 = {{L(kStaticText5Items), L(kCommon), L(kLabel), L(kSystemText)}};
const Design kEditField1 = {{L(kEditField1Items), L(kCommon), L(kTextField), L(kSystemText)}};
const Design kEditField2 = {{L(kEditField2Items), L(kCommon), L(kTextField), L(kSystemText)}};
const Design kStaticText6 = {{L(kStaticText6Items), L(kCommon), L(kLabel), L(kSystemText)}};
const Design kEditField3 = {{L(kEditField3Items), L(kCommon), L(kTextField), L(kSystemText)}};
const Design kStaticText61 = {{L(kStaticText61Items), L(kCommon), L(kLabel), L(kSystemText)}};
// The check box shares kChoice with the pop-up menu rather than taking kLabel.
const Design kitalicCheckBox = {{L(kitalicCheckBoxItems), L(kCommon), L(kChoice), L(kSystemText)}};
const Design kPushButton1 = {{L(kPushButton1Items), L(kCommon), L(kPushButton), L(kSystemText)}};
const Design kPushButton2 = {{L(kPushButton2Items), L(kCommon), L(kPushButton), L(kSystemText)}};

}  // namespace prefs_design
