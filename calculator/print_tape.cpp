// Printing the tape: a date line, the headings, one line per row, rules under totals. Texts
// never run into each other, and the whole is scaled down where the paper is too small for it.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "calculator/print_layout.h"
#include "calculator/window1.h"
#include "toolkit/extent_graphics.h"
#include "toolkit/graphics.h"
#include "toolkit/numtext.h"
#include "toolkit/system.h"

namespace {

// A right-aligned field of `width` characters whose left end is at x: a text that fits is
// filled with spaces on the left; a longer one is drawn whole, its right end at the field's.
struct Field {
    std::string text;
    double x;
    double visibleLeft;  // where its first character that is not a space stands
};

Field RightAligned(tk::Graphics& g, const std::string& text, int64_t width, double x) {
    const std::string spaces(size_t(width), ' ');
    if (tk::Right(text, width) != text) {
        const double left = x + g.StringWidth(spaces) - g.StringWidth(text);
        return {text, left, left};
    }
    const std::string padded = tk::Right(spaces + text, width);
    const size_t lead = padded.find_first_not_of(' ');
    if (lead == std::string::npos) return {padded, x, HUGE_VAL};
    return {padded, x, x + g.StringWidth(padded.substr(0, lead))};
}

// A text at x and the field after it on its line, spread over as many lines as the text needs
// to stop short of the field.
struct Lines {
    std::vector<std::string> text;
    size_t fieldLine = 0;
    size_t Count() const { return std::max(text.size(), fieldLine + 1); }
};

// columnEnd is the left end of the field, where the text's column usually ends.
Lines Arrange(tk::Graphics& g, const std::string& text, double x, double columnEnd,
              const Field& field) {
    const std::string visible = text.substr(0, text.find_last_not_of(' ') + 1);
    if (visible.empty() || x + g.StringWidth(visible) < field.visibleLeft) return {{text}, 0};
    auto widthOf = [&g](const std::string& s) { return g.StringWidth(s); };
    const double room = field.visibleLeft - x, usual = columnEnd - x;
    if (room >= usual / 2) return {WrapText(text, room, widthOf), 0};
    // A long field leaves too little room beside it: the text takes its usual column on lines
    // of its own, and the field the line after them.
    Lines lines{WrapText(text, usual, widthOf), 0};
    lines.fieldLine = lines.text.size();
    return lines;
}

void PrintTape(tk::Graphics& g, const std::string& date, tk::Listbox& tape) {
    const App& app = App::Instance();
    g.SetTextFont("Geneva");
    g.SetTextSize(12);
    g.SetForeColor(tk::RGB(0, 0, 0, 0));
    int64_t line = 0;
    g.DrawString(date, 50, 40 + g.TextHeight() * double(line), 0, false);

    g.SetTextFont("Monaco");
    g.SetTextSize(16);
    g.SetBold(false);
    // Measured in the rows' own font, so a page's rows end at or above y 777. The description
    // heading's further lines, if any, are rows' lines too: they take the first rows' places.
    const double h = g.TextHeight();
    const int64_t perPage = int64_t(std::trunc(672.0 / h));

    g.SetBold(true);
    const Field valueHeading = RightAligned(g, app.valore, 24, 212);
    const Lines heading = Arrange(g, app.descrizione, 50, 212, valueHeading);
    for (size_t i = 0; i < heading.Count(); ++i) {
        const double y = 80 + h * double(i);
        if (i < heading.text.size()) g.DrawString(heading.text[i], 50, y, 0, false);
        if (i == heading.fieldLine) g.DrawString(valueHeading.text, valueHeading.x, y, 0, false);
    }
    g.SetBold(false);
    line = int64_t(heading.Count()) - 1;
    g.DrawLine(50, 84 + h * double(line), 470, 84 + h * double(line));

    for (int64_t j = 0; j <= tape.ListCount() - 1; ++j) {
        const std::string value = tk::Format(tk::Val(tape.Cell(j, 1)), app.decimalFormat);
        const Field field = RightAligned(g, value, 16, 290);
        const Lines row = Arrange(g, tape.Cell(j, 0), 50, 290, field);
        const int64_t count = int64_t(row.Count());
        // A page holds perPage + 1 lines. A row's lines stay together where a page can hold
        // them; a longer row goes on over the page break.
        if (line > 0 && line + count - 1 > perPage && count <= perPage + 1) {
            g.NextPage();
            line = 0;
        }
        for (size_t i = 0; i < row.Count(); ++i) {
            if (line > perPage) {
                g.NextPage();
                line = 0;
            }
            const double y = 105 + h * double(line);
            if (i < row.text.size()) g.DrawString(row.text[i], 50, y, 0, false);
            if (i == row.fieldLine) {
                g.DrawString(field.text, field.x, y, 0, false);
                g.DrawString(tape.Cell(j, 2), 455, y, 0, false);
            }
            ++line;
        }
        if (tape.Cell(j, 0) == app.totale) {
            const double rule = 107 + h * double(line - 1);
            g.DrawLine(50, rule, 470, rule);
        }
    }
    const double closing = 109 + h * double(line - 1);
    g.DrawLine(50, closing, 470, closing);
}

}  // namespace

void Window1::BevelButton22_Action(tk::BevelButton&) {
    const std::string date = tk::Date().LongDate();
    std::unique_ptr<tk::Graphics> g = tk::OpenPrinterDialog();
    if (!g) return;
    // A first run draws nothing and only measures, so that the printout can be fitted to the
    // paper; every page is then drawn at the same scale.
    tk::ExtentGraphics extent(*g);
    PrintTape(extent, date, *ListBox1());
    g->SetTransform(FitTransform(extent.Drawn(), g->Width(), g->Height()));
    PrintTape(*g, date, *ListBox1());
}
