#pragma once
// The dialogs' design lists: a control's design is its own values followed by fragments it
// shares with controls of its kind, applied part by part in that order.

#include <cstddef>

#include "toolkit/value.h"

namespace dialog_design {

struct List {
    const tk::Property* items;
    size_t count;
};

template <size_t N>
constexpr List L(const tk::Property (&items)[N]) {
    return {items, N};
}

// Parts left out stay empty.
struct Design {
    List parts[4];
};

inline void Apply(tk::Designable& object, const List& list) {
    tk::SetProperties(object, list.items, list.count);
}

inline void Apply(tk::Designable& object, const Design& design) {
    for (const List& part : design.parts) Apply(object, part);
}

inline constexpr long long kSingleControl = -2147483648LL;  // belongs to no control set

// Values every control of both dialogs shares.
inline constexpr tk::Property kCommon[] = {
    {"Index", kSingleControl}, {"LockLeft", true},       {"LockTop", true}, {"LockRight", false},
    {"LockBottom", false},     {"TabPanelIndex", 0},     {"TabStop", true}, {"Visible", true},
    {"Enabled", true},         {"AutoDeactivate", true}, {"HelpTag", ""},
};

}  // namespace dialog_design
