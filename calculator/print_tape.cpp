// Printing the tape: a date line, the headings, one line per row, rules under totals.

#include <cmath>
#include <string>

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/graphics.h"
#include "toolkit/numtext.h"
#include "toolkit/system.h"

void Window1::BevelButton22_Action(tk::BevelButton&) {
    const std::string date = tk::Date().LongDate();
    std::unique_ptr<tk::Graphics> g = tk::OpenPrinterDialog();
    if (!g) return;
    App& app = App::Instance();
    tk::Listbox* tape = ListBox1();

    g->SetTextFont("Geneva");
    g->SetTextSize(12);
    g->SetForeColor(tk::RGB(0, 0, 0, 0));
    int64_t line = 0;
    g->DrawString(date, 50, 40 + g->TextHeight() * double(line), 0, false);

    g->SetTextFont("Monaco");
    g->SetTextSize(16);
    g->SetBold(true);
    g->DrawString(app.descrizione, 50, 80, 0, false);
    g->DrawString(tk::Right(std::string(24, ' ') + app.valore, 24), 212, 80, 0, false);
    g->SetBold(false);
    g->DrawLine(50, 84, 470, 84);
    // Measured in the rows' own font, so a page's rows end at or above y 777.
    const int64_t perPage = int64_t(std::trunc(672.0 / g->TextHeight()));

    for (int64_t j = 0; j <= tape->ListCount() - 1; ++j) {
        const double y = 105 + g->TextHeight() * double(line);
        g->DrawString(tape->Cell(j, 0), 50, y, 0, false);
        const std::string value = tk::Format(tk::Val(tape->Cell(j, 1)), app.decimalFormat);
        g->DrawString(tk::Right(std::string(16, ' ') + value, 16), 290, y, 0, false);
        g->DrawString(tape->Cell(j, 2), 455, y, 0, false);
        if (tape->Cell(j, 0) == app.totale) {
            const double rule = 107 + g->TextHeight() * double(line);
            g->DrawLine(50, rule, 470, rule);
        }
        ++line;
        // A page holds perPage + 1 rows.
        if (line > perPage && j + 1 <= tape->ListCount() - 1) {
            g->NextPage();
            line = 0;
        }
    }
    const double closing = 109 + g->TextHeight() * double(line - 1);
    g->DrawLine(50, closing, 470, closing);
}
