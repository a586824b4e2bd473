// The About window's design values, as the designer left them.

#include "app/maker.h"
#include "dialogs/about_win.h"

namespace about_design {

namespace {

using dialog_design::kCommon;
using dialog_design::L;
using tk::Property;

// StaticText1 shows this name, but the window Title repeats it as its own literal, so a rename
// touches both.
constexpr const char* kProductName = "sumDesk";
// kBlack goes to StaticText1, StaticText6 and the button; every other label uses kWhite.
constexpr tk::Color kBlack(0x000000);
constexpr tk::Color kWhite(0xFFFFFF);
// The window's texts are black and white: on the light default background the white ones
// vanish, so it paints a mid-tone on which both read.
constexpr tk::Color kBackground(0x7D8A99);

// Resizeable is false and the maximize button is off, so the window stays 738 by 454 and the fixed
// Left and Top values below keep their places.
const Property kWindowItems[] = {
    {"Width", 738},
    {"Height", 454},
    {"MinWidth", 64},
    {"MinHeight", 64},
    {"MaxWidth", 32000},
    {"MaxHeight", 32000},
    {"Frame", 0},
    {"Title", "sumDesk"},
    {"CloseButton", true},
    {"Resizeable", false},
    {"MaximizeButton", false},
    {"MinimizeButton", true},
    {"FullScreenButton", false},
    {"Composite", false},
    {"MacProcID", 0},
    {"Placement", 1},
    {"Visible", true},
    {"LiveResize", false},
    {"FullScreen", false},
    {"HasBackColor", true},
    {"BackColor", kBackground},
    {"MenuBarVisible", true},
};

// What every label shares; their fonts, colours and alignments differ.
const Property kLabel[] = {
    {"TextUnit", 0},       {"Bold", false},        {"Italic", false}, {"Underline", false},
    {"Selectable", false}, {"Transparent", false}, {"DataField", ""}, {"DataSource", ""},
};

// ---- each control's own values ----

const Property kStaticText1Items[] = {
    {"InitialParent", ""},
    {"Left", 321},
    {"Top", 5},
    {"Width", 219},
    {"Height", 74},
    {"TabIndex", 0},
    {"Name", "StaticText1"},
    {"Text", kProductName},
    {"TextAlign", 0},
    {"TextColor", kBlack},
    {"TextFont", "Arial Black"},
    {"TextSize", 42},
    {"Multiline", false},
};
// The top stack overlaps: StaticText1 spans Top 5 to 79, so this label at 69 shares 10 pixels with
// it, and StaticText4 at 91 shares 5 with this one, which ends at 96; moving one box means
// checking its neighbours.
const Property kStaticText2Items[] = {
    {"InitialParent", ""},   {"Left", 321},           {"Top", 69},
    {"Width", 158},          {"Height", 27},          {"TabIndex", 1},
    {"Name", "StaticText2"}, {"Text", "version 3.0"}, {"TextAlign", 0},
    {"TextColor", kWhite},   {"TextFont", "Geneva"},  {"TextSize", 20},
    {"Multiline", false},
};
// Left 28 plus Width 698 ends at 726, inside the 738-wide window; Multiline and a Height of 89
// leave room for the sentence to wrap at size 24.
const Property kStaticText3Items[] = {
    {"InitialParent", ""},
    {"Left", 28},
    {"Top", 290},
    {"Width", 698},
    {"Height", 89},
    {"TabIndex", 2},
    {"Name", "StaticText3"},
    {"Text",
     "This app is a (yet another) simple calculator but with a very big display and buttons!"},
    {"TextAlign", 0},
    {"TextColor", kWhite},
    {"TextFont", "Geneva"},
    {"TextSize", 24},
    {"Multiline", true},
};
const Property kStaticText4Items[] = {
    {"InitialParent", ""},   {"Left", 321},          {"Top", 91},
    {"Width", 354},          {"Height", 36},         {"TabIndex", 3},
    {"Name", "StaticText4"}, {"Text", kMakerNotice}, {"TextAlign", 0},
    {"TextColor", kWhite},   {"TextFont", "Geneva"}, {"TextSize", 20},
    {"Multiline", false},
};
// The only label with TextAlign 1; its Text is also the address StaticText5_MouseDown opens, so it
// has to stay something the system can open.
const Property kStaticText5Items[] = {
    {"InitialParent", ""},
    {"Left", 20},
    {"Top", 381},
    {"Width", 698},
    {"Height", 40},
    {"TabIndex", 4},
    {"Name", "StaticText5"},
    {"Text", kMakerWebAddress},
    {"TextAlign", 1},
    {"TextColor", kWhite},
    {"TextFont", "Geneva"},
    {"TextSize", 24},
    {"Multiline", false},
};
// Its icon is set by code before this list.
const Property kBevelButton1Items[] = {
    {"InitialParent", ""},
    {"Left", 315},
    {"Top", 217},
    {"Width", 395},
    {"Height", 42},
    {"TabIndex", 5},
    {"Name", "BevelButton1"},
    {"Caption", ""},
    {"TextFont", "System"},
    {"TextSize", 0},
    {"TextUnit", 0},
    {"Bold", false},
    {"Italic", false},
    {"Underline", false},
    {"TextColor", kBlack},
    {"Transparent", true},
    {"AcceptFocus", false},
    {"ButtonType", 0},
    {"Bevel", 0},
    {"HasMenu", 0},
    {"MenuValue", 0},
    {"Value", false},
    {"BackColor", kBlack},
    {"HasBackColor", false},
    {"IconAlign", 1},
    {"IconDX", 0},
    {"IconDY", 0},
    {"CaptionAlign", 3},
    {"CaptionPlacement", 1},
    {"CaptionDelta", 0},
};
// Sits between StaticText4, which ends at 127, and the button at 217: Top 147 plus Height 58 ends
// at 205.
const Property kStaticText6Items[] = {
    {"InitialParent", ""},
    {"Left", 321},
    {"Top", 147},
    {"Width", 397},
    {"Height", 58},
    {"TabIndex", 6},
    {"Name", "StaticText6"},
    {"Text", "This application is free, but donate via PayPal if you'd like. ;-)"},
    {"TextAlign", 0},
    {"TextColor", kBlack},
    {"TextFont", "System"},
    {"TextSize", 24},
    {"Multiline", true},
};
// The 256-square canvas shows calc.png as its backdrop, set in code before this list is applied.
const Property kCanvas1Items[] = {
    {"InitialParent", ""},   {"Left", 35},          {"Top", 18},
    {"Width", 256},          {"Height", 256},       {"TabIndex", 7},
    {"Name", "Canvas1"},     {"Transparent", true}, {"EraseBackground", true},
    {"DoubleBuffer", false}, {"AcceptTabs", false}, {"AcceptFocus", false},
    {"UseFocusRing", true},
};

}  // namespace

// The window has only its own list; no shared fragment applies to it.
const List kWindowDesign = L(kWindowItems);
// Parts apply in order: own values, then kCommon, then kLabel, with the fourth left zeroed as an
// empty list. No property name occurs twice in any design here, so reordering the parts changes no
// value as they stand.
const Design kStaticText1 = {{L(kStaticText1Items), L(kCommon), L(kLabel)}};
const Design kStaticText2 = {{L(kStaticText2Items), L(kCommon), L(kLabel)}};
const Design kStaticText3 = {{L(kStaticText3Items), L(kCommon), L(kLabel)}};
const Design kStaticText4 = {{L(kStaticText4Items), L(kCommon), L(kLabel)}};
const Design kStaticText5 = {{L(kStaticText5Items), L(kCommon), L(kLabel)}};
// The button and the canvas skip kLabel; the button keeps its text values in its own list instead.
const Design kBevelButton1 = {{L(kBevelButton1Items), L(kCommon)}};
const Design kStaticText6 = {{L(kStaticText6Items), L(kCommon), L(kLabel)}};
const Design kCanvas1 = {{L(kCanvas1Items), L(kCommon)}};

}  // namespace about_design
