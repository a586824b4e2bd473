/*
 * Holds the calculator window's design as data: one property list for the window and a table of 33
 * controls, each with a kind, a name and up to four property lists. Properties are name and value
 * pairs that tk::SetProperties applies. A control's own list gives its box, parent, tab index and
 * caption or text. Shared lists give the key faces, caption placements with edge locks, and values
 * most controls repeat. window1.cpp applies kWindow in Layout, then walks kControls in table order
 * to create, configure and finally bind each control.
 */
#include "calculator/window1_design.h"

namespace window1_design {

namespace {

using tk::Color;
using tk::Property;

// Builds a List from an array and takes the count from the array's type, so the count can never
// drift from the items.
template <size_t N>
constexpr List L(const Property (&items)[N]) {
    return {items, N};
}

// Width and height equal both their minimum and maximum, 990 by 690. So although Resizeable and
// LiveResize are on, the window keeps one size, and every control box below lies inside it.
const Property kWindowDesign[] = {
    {"Width", 990},
    {"Height", 690},
    {"MinWidth", 990},
    {"MinHeight", 690},
    {"MaxWidth", 990},
    {"MaxHeight", 690},
    {"Frame", 9},
    {"Title", "sumDesk"},
    {"CloseButton", true},
    {"Resizeable", true},
    {"MaximizeButton", false},
    {"MinimizeButton", true},
    {"FullScreenButton", false},
    {"Composite", true},
    {"MacProcID", 0},
    {"Placement", 2},
    {"Visible", true},
    {"LiveResize", true},
    {"FullScreen", false},
    {"HasBackColor", false},
    {"BackColor", Color(0xFFFFFF)},
    {"MenuBarVisible", true},
};

// Values every control shares.
const Property kCommon[] = {
    {"Enabled", true}, {"TabStop", true},    {"AutoDeactivate", true},
    {"HelpTag", ""},   {"TabPanelIndex", 0},
};

// ---- the four kinds of key: a face, a caption placement, the edges they keep ----
// clang-format off
const Property kKeypadFace[] = {
    {"TextFont", "System"}, {"TextSize", 72}, {"Bold", true},
    {"TextColor", Color(0x464646)}, {"BackColor", Color(0x9A9A9A)}, {"Bevel", 3},
};
// Shares the keypad face's colours and bevel; only the font and a smaller size differ, for the
// 61-point-high memory row.
const Property kMemoryFace[] = {
    {"TextFont", "Arial Black"}, {"TextSize", 46}, {"Bold", true},
    {"TextColor", Color(0x464646)}, {"BackColor", Color(0x9A9A9A)}, {"Bevel", 3},
};
// The face of Print and Clear: a smaller caption that is not bold, black colours, and a different
// bevel from the calculator keys.
const Property kTapeFace[] = {
    {"TextFont", "System"}, {"TextSize", 24}, {"Bold", false},
    {"TextColor", Color(0x000000)}, {"BackColor", Color(0x000000)}, {"Bevel", 2},
};
// Every key in the keypad group uses this or the inset placement, so all of them keep their top
// and left edges.
const Property kCentredInTopLeft[] = {
    {"CaptionAlign", 3}, {"CaptionDelta", 0},
    {"LockLeft", true}, {"LockTop", true}, {"LockRight", false}, {"LockBottom", false},
};
// The two wide keys show their caption on the left, 20 points in.
const Property kInsetInTopLeft[] = {
    {"CaptionAlign", 0}, {"CaptionDelta", 20},
    {"LockLeft", true}, {"LockTop", true}, {"LockRight", false}, {"LockBottom", false},
};
// Print and Clear keep their bottom and right edges, as do the slider and the large A on the same
// row.
const Property kCentredInBottomRight[] = {
    {"CaptionAlign", 3}, {"CaptionDelta", 0},
    {"LockLeft", false}, {"LockTop", false}, {"LockRight", true}, {"LockBottom", true},
};
// clang-format on
// Keys never take the keyboard focus and paint their normal face.
const Property kKey[] = {
    {"HasBackColor", false}, {"AcceptFocus", false}, {"ButtonType", 0},
    {"HasMenu", 0},          {"MenuValue", 0},       {"Value", false},
    {"CaptionPlacement", 1}, {"IconAlign", 0},       {"IconDX", 0},
    {"IconDY", 0},           {"Italic", false},      {"Underline", false},
    {"Visible", true},       {"Transparent", true},  {"TextUnit", 0},
    {"Enabled", true},       {"TabStop", true},      {"AutoDeactivate", true},
    {"HelpTag", ""},         {"TabPanelIndex", 0},
};

// ---- the tape group ----
const Property kGroupBox2[] = {
    {"Left", 490},         {"Top", 14},           {"Width", 485},
    {"Height", 660},       {"InitialParent", ""}, {"TabIndex", 4},
    {"LockLeft", true},    {"LockTop", true},     {"LockRight", false},
    {"LockBottom", false}, {"Caption", ""},       {"TextFont", "System"},
    {"TextSize", 0},       {"TextUnit", 0},       {"Bold", false},
    {"Italic", false},     {"Underline", false},  {"Transparent", false},
    {"Visible", true},
};
// The small and the large "A" at the two ends of the slider.
const Property kSliderLetter[] = {
    {"Text", "A"},         {"TextFont", "Times"},  {"TextAlign", 1},  {"Multiline", false},
    {"Selectable", false}, {"Transparent", false}, {"Bold", false},   {"Italic", false},
    {"Underline", false},  {"TextUnit", 0},        {"Visible", true}, {"DataField", ""},
    {"DataSource", ""},
};
// The large A, white at size 44, to the right of the slider. Its box 727..759 lies between the
// slider's right end at 718 and Print's left edge at 770. Positions here read as window
// coordinates: taken relative to GroupBox2 at 490, this box would fall outside the 990-wide
// window.
const Property kStaticText2[] = {
    {"Left", 727},
    {"Top", 613},
    {"Width", 32},
    {"Height", 64},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 0},
    {"LockLeft", false},
    {"LockTop", false},
    {"LockRight", true},
    {"LockBottom", true},
    {"TextSize", 44},
    {"TextColor", Color(0xFFFFFF)},
};
// The small A, left of the slider: 512..526 ends 8 points before the slider starts at 534. The
// small A keeps its left and bottom edges and the large A its right and bottom. The slider keeps
// both sides and spans the gap between them.
const Property kStaticText1[] = {
    {"Left", 512},
    {"Top", 635},
    {"Width", 14},
    {"Height", 20},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 1},
    {"LockLeft", true},
    {"LockTop", false},
    {"LockRight", false},
    {"LockBottom", true},
    {"TextSize", 0},
    {"TextColor", Color(0x000000)},
};
// Print runs BevelButton22_Action, bound by this name in window1.cpp, which measures the tape and
// then prints it. Print's 770..852 and Clear's 866..948 leave 14 points between the two keys.
const Property kBevelButton22[] = {
    {"Left", 770},
    {"Top", 627},
    {"Width", 82},
    {"Height", 37},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 2},
    {"Caption", "Print"},
};
// Sets the tape's text size in points, within 12..64. Value 32 equals ListBox1's TextSize and
// tSIze's "32 pt." text. The handler is bound only after these values are applied, so nothing
// brings the three into step at start, and they must be changed together.
const Property kSlider1[] = {
    {"Left", 534},
    {"Top", 642},
    {"Width", 184},
    {"Height", 16},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 3},
    {"LockLeft", true},
    {"LockTop", false},
    {"LockRight", true},
    {"LockBottom", true},
    {"Minimum", 12},
    {"Maximum", 64},
    {"Value", 32},
    {"LineStep", 1},
    {"PageStep", 20},
    {"LiveScroll", true},
    {"TickStyle", 0},
    {"Transparent", true},
    {"Visible", true},
};
// Clear runs BevelButton21_Action, which calls clearTape.
const Property kBevelButton21[] = {
    {"Left", 866},
    {"Top", 627},
    {"Width", 82},
    {"Height", 37},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 4},
    {"Caption", "Clear"},
};
// The tape. Column 0 holds a row's description, the only column CellClick opens for editing.
// Column 1 holds the formatted value, which calculate right-aligns. Column 2 holds the operator
// that calculate applies to the next row's value. Widths of 50%, 35% and 15% of 465 points give
// about 232, 163 and 70.
const Property kListBox1[] = {
    {"Left", 499},
    {"Top", 30},
    {"Width", 465},
    {"Height", 585},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 5},
    {"LockLeft", true},
    {"LockTop", true},
    {"LockRight", true},
    {"LockBottom", true},
    {"ColumnCount", 3},
    {"ColumnWidths", "50%,35%,15%"},
    {"ColumnsResizable", false},
    {"HasHeading", false},
    {"HeadingIndex", -1},
    {"InitialValue", ""},
    {"TextFont", "Monaco"},
    {"TextSize", 32},
    {"TextUnit", 0},
    {"Bold", false},
    {"Italic", false},
    {"Underline", false},
    {"GridLinesHorizontal", 2},
    {"GridLinesVertical", 2},
    {"DefaultRowHeight", -1},
    {"ScrollBarVertical", true},
    {"ScrollbarHorizontal", false},
    {"AutoHideScrollbars", true},
    {"SelectionType", 0},
    {"RequiresSelection", false},
    {"EnableDrag", false},
    {"EnableDragReorder", false},
    {"Hierarchical", false},
    {"ShowDropIndicator", false},
    {"Border", true},
    {"UseFocusRing", false},
    {"Transparent", true},
    {"Visible", true},
    {"DataField", ""},
    {"DataSource", ""},
    {"_ScrollOffset", 0},
    {"_ScrollWidth", -1},
};
// The size readout, hidden at start. Slider1_ValueChanged shows it with the new value followed by
// " pt.", and Slider1_MouseExit hides it again. Its box 533..952 across lies over tRect's
// 500..963.
const Property kTSIze[] = {
    {"Left", 533},
    {"Top", 123},
    {"Width", 419},
    {"Height", 93},
    {"InitialParent", "ListBox1"},
    {"TabIndex", 0},
    {"LockLeft", true},
    {"LockTop", true},
    {"LockRight", true},
    {"LockBottom", false},
    {"Text", "32 pt."},
    {"TextFont", "Arial Black"},
    {"TextSize", 56},
    {"Bold", false},
    {"Italic", false},
    {"Underline", false},
    {"TextUnit", 0},
    {"TextColor", Color(0xE2FFFF)},
    {"TextAlign", 1},
    {"Multiline", false},
    {"Selectable", false},
    {"Transparent", false},
    {"Visible", false},
    {"DataField", ""},
    {"DataSource", ""},
};
// The backdrop behind the readout. Slider1_ValueChanged resets its width to ListBox1's width each
// time the slider moves, and Slider1_MouseExit hides it together with tSIze.
const Property kTRect[] = {
    {"Left", 500},
    {"Top", 115},
    {"Width", 463},
    {"Height", 100},
    {"InitialParent", "GroupBox2"},
    {"TabIndex", 6},
    {"LockLeft", true},
    {"LockTop", true},
    {"LockRight", false},
    {"LockBottom", false},
    {"FillColor", Color(0x7B7B7B)},
    {"BorderColor", Color(0x000000)},
    {"BorderWidth", 1},
    {"OvalWidth", 16},
    {"OvalHeight", 16},
    {"Transparent", true},
    {"Visible", true},
};

// ---- the keypad group ----
const Property kGroupBox1[] = {
    {"Left", 10},          {"Top", 14},           {"Width", 450},     {"Height", 660},
    {"InitialParent", ""}, {"TabIndex", 3},       {"LockLeft", true}, {"LockTop", true},
    {"LockRight", false},  {"LockBottom", false}, {"Caption", ""},    {"TextFont", "System"},
    {"TextSize", 0},       {"TextUnit", 0},       {"Bold", false},    {"Italic", false},
    {"Underline", false},  {"Transparent", true}, {"Visible", true},
};

// Defines one key's own list: its box, GroupBox1 as parent, a tab index and a caption. The rest
// comes from a face, a caption placement and kKey, which are combined in kControls.
#define KEY(ident, left, top, width, height, caption, tab)    \
    const Property ident[] = {{"Left", left},                 \
                              {"Top", top},                   \
                              {"Width", width},               \
                              {"Height", height},             \
                              {"InitialParent", "GroupBox1"}, \
                              {"TabIndex", tab},              \
                              {"Caption", caption}}
// The memory row: four keys 61 high at top 116, MC, M+, M- and MR from the left. The outer two are
// 94 wide and the inner two 90. MR ends at 344 + 94 = 438, the LCD's right edge (28 + 410).
KEY(kMShow, 344, 116, 94, 61, "MR", 0);
KEY(kMSubtract, 240, 116, 90, 61, "M-", 1);
KEY(kMAdd, 136, 116, 90, 61, "M+", 2);
// The "=" key spans two rows: from 476 it runs 172 down to 648, where the 0 row ends (568 + 80).
KEY(kBevelButton20, 358, 476, 80, 172, "=", 3);
// The right column at 358 holds *, - and + from the top; / sits in the column at 248, above 6 and
// 3.
KEY(kBevelButton19, 358, 200, 80, 80, "*", 4);
KEY(kBevelButton18, 358, 384, 80, 80, "+", 5);
KEY(kBevelButton17, 358, 291, 80, 80, "-", 6);
KEY(kBevelButton16, 248, 200, 80, 80, "/", 7);
KEY(kBevelButton12, 248, 568, 80, 80, ".", 8);
// Digits sit on a grid of 80-point keys. Columns start at 28, 138 and 248, 110 apart; rows start
// near 292, 384, 476 and 568, 92 apart.
KEY(kBevelButton10, 248, 476, 80, 80, "3", 9);
KEY(kBevelButton9, 138, 476, 80, 80, "2", 10);
KEY(kBevelButton7, 248, 384, 80, 80, "6", 11);
KEY(kBevelButton6, 138, 384, 80, 80, "5", 12);
KEY(kBevelButton4, 246, 291, 80, 80, "9", 13);
KEY(kBevelButton3, 138, 292, 80, 80, "8", 14);
// Tab indices run from 0 to 21 over the keys but skip 16, which the LCD takes. kKey sets
// AcceptFocus false for every key.
KEY(kMClear, 28, 116, 94, 61, "MC", 15);
// C and 0 are 190 wide and span the first two columns, from 28 to 218, the right edge of the
// column at 138. They use the inset caption placement.
KEY(kBevelButton14, 28, 200, 190, 80, "C", 17);
KEY(kBevelButton8, 28, 476, 80, 80, "1", 18);
KEY(kBevelButton5, 28, 384, 80, 80, "4", 19);
KEY(kBevelButton1, 28, 292, 80, 80, "7", 20);
KEY(kBevelButton11, 28, 568, 190, 80, "0", 21);
#undef KEY

// The display. It is ReadOnly, so typing into it does not change it. It starts at "0", and
// calculate reads it with tk::Val and writes the formatted total back.
const Property kLCD[] = {
    {"Left", 28},
    {"Top", 28},
    {"Width", 410},
    {"Height", 70},
    {"InitialParent", "GroupBox1"},
    {"TabIndex", 16},
    {"LockLeft", true},
    {"LockTop", true},
    {"LockRight", false},
    {"LockBottom", false},
    {"Text", "0"},
    {"TextFont", "Monaco"},
    {"TextSize", 50},
    {"TextUnit", 0},
    {"Bold", false},
    {"Italic", false},
    {"Underline", false},
    {"TextColor", Color(0xFFFFFF)},
    {"BackColor", Color(0x060306)},
    {"Alignment", 3},
    {"ReadOnly", true},
    {"Border", true},
    {"UseFocusRing", true},
    {"LimitText", 0},
    {"Mask", ""},
    {"Format", ""},
    {"CueText", ""},
    {"Password", false},
    {"AcceptTabs", false},
    {"AutomaticallyCheckSpelling", false},
    {"Transparent", true},
    {"Visible", true},
    {"DataField", ""},
    {"DataSource", ""},
};
// A hidden multiline text area whose InitialParent is the LCD; it comes right after the LCD in
// kControls. No handler is bound to it in window1.cpp.
const Property kPaperprint[] = {
    {"Left", 35},
    {"Top", 28},
    {"Width", 80},
    {"Height", 70},
    {"InitialParent", "LCD"},
    {"TabIndex", 0},
    {"LockLeft", true},
    {"LockTop", true},
    {"LockRight", false},
    {"LockBottom", false},
    {"Visible", false},
    {"Text", ""},
    {"TextFont", "System"},
    {"TextSize", 12},
    {"TextUnit", 0},
    {"Bold", false},
    {"Italic", false},
    {"Underline", false},
    {"TextColor", Color(0x000000)},
    {"BackColor", Color(0xFFFFFF)},
    {"Multiline", true},
    {"Styled", true},
    {"ScrollbarVertical", true},
    {"ScrollbarHorizontal", false},
    {"ReadOnly", false},
    {"Border", true},
    {"LineSpacing", 1.0},
    {"LineHeight", 0},
    {"HideSelection", true},
    {"AutomaticallyCheckSpelling", true},
    {"UseFocusRing", true},
    {"DataField", ""},
    {"DataSource", ""},
};

// Fills the unused slots among a control's four parts. CreateRange skips any part whose items are
// null.
const List kNone = {nullptr, 0};

}  // namespace

// Window1::Layout applies this to the window itself, after setting the menu bar.
const List kWindow = L(kWindowDesign);

// One entry per accessor in window1.h, in the same order. Each entry holds a kind, the name that
// ControlByName and BindHandlers use, and four parts. Where a control has several parts they set
// disjoint properties, so none overrides another. Table order is creation order and keeps each
// InitialParent earlier: GroupBox2 before the tape controls, ListBox1 before tSIze, GroupBox1
// before the keys and the LCD, and the LCD before paperprint.
const Control kControls[33] = {
    {Kind::GroupBox, "GroupBox2", {L(kGroupBox2), L(kCommon), kNone, kNone}},
    {Kind::Label, "StaticText2", {L(kStaticText2), L(kSliderLetter), L(kCommon), kNone}},
    {Kind::Label, "StaticText1", {L(kStaticText1), L(kSliderLetter), L(kCommon), kNone}},
    {Kind::BevelButton,
     "BevelButton22",
     {L(kBevelButton22), L(kTapeFace), L(kCentredInBottomRight), L(kKey)}},
    {Kind::Slider, "Slider1", {L(kSlider1), L(kCommon), kNone, kNone}},
    {Kind::BevelButton,
     "BevelButton21",
     {L(kBevelButton21), L(kTapeFace), L(kCentredInBottomRight), L(kKey)}},
    {Kind::Listbox, "ListBox1", {L(kListBox1), L(kCommon), kNone, kNone}},
    {Kind::Label, "tSIze", {L(kTSIze), L(kCommon), kNone, kNone}},
    {Kind::RoundRectangle, "tRect", {L(kTRect), L(kCommon), kNone, kNone}},
    {Kind::GroupBox, "GroupBox1", {L(kGroupBox1), L(kCommon), kNone, kNone}},
    {Kind::BevelButton, "MShow", {L(kMShow), L(kMemoryFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "MSubtract",
     {L(kMSubtract), L(kMemoryFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton, "MAdd", {L(kMAdd), L(kMemoryFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton20",
     {L(kBevelButton20), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton19",
     {L(kBevelButton19), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton18",
     {L(kBevelButton18), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton17",
     {L(kBevelButton17), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton16",
     {L(kBevelButton16), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton12",
     {L(kBevelButton12), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton10",
     {L(kBevelButton10), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton9",
     {L(kBevelButton9), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton7",
     {L(kBevelButton7), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton6",
     {L(kBevelButton6), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton4",
     {L(kBevelButton4), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton3",
     {L(kBevelButton3), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton, "MClear", {L(kMClear), L(kMemoryFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::TextField, "LCD", {L(kLCD), L(kCommon), kNone, kNone}},
    {Kind::TextArea, "paperprint", {L(kPaperprint), L(kCommon), kNone, kNone}},
    {Kind::BevelButton,
     "BevelButton14",
     {L(kBevelButton14), L(kKeypadFace), L(kInsetInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton8",
     {L(kBevelButton8), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton5",
     {L(kBevelButton5), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton1",
     {L(kBevelButton1), L(kKeypadFace), L(kCentredInTopLeft), L(kKey)}},
    {Kind::BevelButton,
     "BevelButton11",
     {L(kBevelButton11), L(kKeypadFace), L(kInsetInTopLeft), L(kKey)}},
};

}  // namespace window1_design
