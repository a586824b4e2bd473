/*
 * Measures a drawing without drawing it. Each DrawString and DrawLine adds a rectangle to the
 * drawn_ extent. Text metrics are taken from the measuring surface after it is set to this
 * surface's font, size and bold, and its own settings are restored afterwards.
 */
#include "toolkit/extent_graphics.h"

#include <algorithm>

namespace tk {

void Extent::Add(double l, double t, double r, double b) {
    // The first rectangle replaces the zero defaults; later ones widen the union, so (0,0,10,10)
    // then (5,-2,20,8) gives (0,-2,20,10).
    if (empty) {
        *this = {l, t, r, b, false};
        return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
}

// The measuring surface is only lent: it gets its own font, size and style back.
template <typename F>
double ExtentGraphics::Measure(F f) {
    const std::string font = measure_.TextFont();
    const double size = measure_.TextSize();
    const bool bold = measure_.Bold();
    measure_.SetTextFont(TextFont());
    measure_.SetTextSize(TextSize());
    measure_.SetBold(Bold());
    const double result = f();
    measure_.SetTextFont(font);
    measure_.SetTextSize(size);
    measure_.SetBold(bold);
    return result;
}

double ExtentGraphics::TextHeight() {
    return Measure([this] { return measure_.TextHeight(); });
}

double ExtentGraphics::TextAscent() {
    return Measure([this] { return measure_.TextAscent(); });
}

double ExtentGraphics::StringWidth(const std::string& text) {
    return Measure([&] { return measure_.StringWidth(text); });
}

void ExtentGraphics::DrawString(const std::string& text, double x, double y, double, bool) {
    if (text.empty()) return;
    // y is the baseline, so the box starts one ascent above it; the text is measured as one line,
    // whatever the wrap width.
    const double top = y - TextAscent();
    drawn_.Add(x, top, x + StringWidth(text), top + TextHeight());
}

void ExtentGraphics::DrawLine(double x1, double y1, double x2, double y2) {
    const double half = kLineWidth / 2;
    drawn_.Add(std::min(x1, x2) - half, std::min(y1, y2) - half, std::max(x1, x2) + half,
               std::max(y1, y2) + half);
}

}  // namespace tk
