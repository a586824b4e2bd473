#pragma once
// The calculator window's design: its own values and every control's, as data.

#include <cstddef>

#include "toolkit/value.h"

namespace window1_design {

struct List {
    const tk::Property* items;
    size_t count;
};

enum class Kind {
    GroupBox,
    Label,
    BevelButton,
    Slider,
    Listbox,
    RoundRectangle,
    TextField,
    TextArea
};

// One control: its kind, its name, and the parts of its design list in the order applied.
struct Control {
    Kind kind;
    const char* name;
    List parts[4];
};

extern const List kWindow;
// The 33 controls in creation order; parents come before their children.
extern const Control kControls[33];
// Created by the first creation step; the rest by the second.
constexpr size_t kFirstStepCount = 30;

}  // namespace window1_design
