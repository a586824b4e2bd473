// The keypad keys and the keyboard map: both work through the same few rules on the display
// and the tape.

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/numtext.h"

void Window1::enterDigit(const std::string& digit) {
    tk::TextField* lcd = LCD();
    const std::string display = lcd->Text();
    if (display.empty() || display == "0")
        lcd->SetText(digit);
    else
        lcd->SetText(display + digit);
}

void Window1::enterPoint() {
    tk::TextField* lcd = LCD();
    const std::string display = lcd->Text();
    if (tk::InStr(0, display, ".") != 0) return;
    lcd->SetText(display.empty() ? "0." : display + ".");
}

void Window1::clearDisplay() {
    LCD()->SetText("");
}

// Records the display as an operand with the operator typed after it; nothing is computed.
void Window1::appendOperatorRow(const std::string& op) {
    tk::Listbox* tape = ListBox1();
    tape->AddRow("");
    const int64_t row = tape->LastIndex();
    const double value = tk::Val(LCD()->Text());
    tape->SetCell(row, 1, tk::Format(value, App::Instance().decimalFormat));
    tape->SetCell(tape->LastIndex(), 2, op);
    tape->SetCellAlignment(tape->LastIndex(), 1, tk::Listbox::AlignRight);
    clearDisplay();
}

void Window1::clearTape() {
    ListBox1()->DeleteAllRows();
    ListBox1()->SetScrollPosition(0);
}

// The ten digit keys share one routine: the digit is the caption of the key pressed.
void Window1::BevelButton11_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton8_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton9_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton10_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton5_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton6_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton7_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton1_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton3_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}
void Window1::BevelButton4_Action(tk::BevelButton& button) {
    enterDigit(button.Caption());
}

void Window1::BevelButton12_Action(tk::BevelButton&) {
    enterPoint();
}
void Window1::BevelButton14_Action(tk::BevelButton&) {
    clearDisplay();
}

void Window1::BevelButton16_Action(tk::BevelButton&) {
    appendOperatorRow("/");
}
void Window1::BevelButton19_Action(tk::BevelButton&) {
    appendOperatorRow("*");
}
void Window1::BevelButton17_Action(tk::BevelButton&) {
    appendOperatorRow("-");
}
void Window1::BevelButton18_Action(tk::BevelButton&) {
    appendOperatorRow("+");
}

void Window1::BevelButton20_Action(tk::BevelButton&) {
    calculate();
}

// Typed keys: never reported as handled, so the focused control keeps its own handling.
bool Window1::Event_KeyDown(const std::string& key) {
    const int64_t code = tk::Asc(key);
    if (code >= 48 && code <= 57) {
        enterDigit(std::string(1, char(code)));
    } else if (code == 46) {
        enterPoint();
    } else if (code == 42) {
        appendOperatorRow("*");
    } else if (code == 43) {
        appendOperatorRow("+");
    } else if (code == 45) {
        appendOperatorRow("-");
    } else if (code == 47) {
        appendOperatorRow("/");
    } else if (code == 61 || code == 3) {  // "=" and Enter; Return is not "="
        calculate();
    } else if (code == 27) {  // Esc
        clearTape();
    } else if (code == 127) {  // Delete
        clearDisplay();
    }
    return false;
}
