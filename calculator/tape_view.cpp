// Describing rows, clearing the tape, and sizing its text.

#include "calculator/window1.h"
#include "toolkit/numtext.h"

bool Window1::ListBox1_CellClick(tk::Listbox& list, int64_t row, int64_t column, int64_t, int64_t) {
    if (column == 0) list.EditCell(row, 0);
    return false;
}

// Return describes the row after the selected one (the first when none is selected). After
// the last row there is nothing to describe, and nothing opens.
bool Window1::ListBox1_KeyDown(tk::Listbox& list, const std::string& key) {
    if (key == tk::Chr(13)) {
        const int64_t next = ListBox1()->ListIndex() + 1;
        if (next < list.ListCount()) list.EditCell(next, 0);
    }
    return false;
}

void Window1::BevelButton21_Action(tk::BevelButton&) {
    clearTape();
}

void Window1::Slider1_ValueChanged(tk::Slider& slider) {
    ListBox1()->SetTextSize(float(slider.Value()));
    tRect()->SetVisible(true);
    tRect()->SetWidth(ListBox1()->Width());
    tSIze()->SetVisible(true);
    tSIze()->SetText(tk::Str(slider.Value()) + " pt.");
}

void Window1::Slider1_MouseExit(tk::Slider&) {
    tSIze()->SetVisible(false);
    tRect()->SetVisible(false);
}
