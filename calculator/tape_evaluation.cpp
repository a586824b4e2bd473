// "=": the whole tape is evaluated again from its first row, strictly left to right.

#include <cmath>

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/numtext.h"

void Window1::calculate() {
    tk::Listbox* tape = ListBox1();
    tk::TextField* lcd = LCD();
    App& app = App::Instance();

    // The display becomes the last operand, on an "=" row.
    tape->AddRow("");
    tape->SetCell(tape->LastIndex(), 1, tk::Format(tk::Val(lcd->Text()), app.decimalFormat));
    tape->SetCellAlignment(tape->LastIndex(), 1, tk::Listbox::AlignRight);
    tape->SetCell(tape->LastIndex(), 2, "=");
    lcd->SetText("");

    // Each row's operator joins the next row's value; any other operator ("=", or a total's
    // empty one) leaves that value out, which is how earlier totals carry on.
    const int64_t last = tape->ListCount() - 1;
    double total = tk::Val(tape->Cell(0, 1));
    for (int64_t i = 1; i <= last; ++i) {
        const double v = tk::Val(tape->Cell(i, 1));
        const std::string op = tape->Cell(i - 1, 2);
        if (op == "+") total = total + v;
        if (op == "-") total = total - v;
        if (op == "*") total = total * v;
        if (op == "/") total = total / v;
    }

    tape->AddRow(app.totale);
    const std::string text = tk::Format(total, app.decimalFormat);
    tape->SetCell(tape->LastIndex(), 1, text);
    lcd->SetText(text);
    tape->SetCellItalic(tape->LastIndex(), 1, true);
    tape->SetCellAlignment(tape->LastIndex(), 1, tk::Listbox::AlignRight);

    // Past the last row: the tape shows its end.
    const double rowHeight = double(float(tape->TextSize())) + 4.0;
    tape->SetScrollPosition(int64_t(std::trunc(double(tape->ListCount()) * rowHeight)));
    tape->SetListIndex(tape->ListCount() - 1);
}
