#pragma once
// The arithmetic of the printout: breaking a text into lines that fit a column, and fitting the
// whole printout to the paper.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/graphics.h"

// The lines of text, each of which stays narrower than room as widthOf measures it (trailing
// spaces aside). Lines break after the last space that lets a line fit, the space itself being
// the break; a word too long for a line of its own breaks after its last character that fits,
// and each line takes at least one character. Joined with the spaces they broke at, the lines
// are the text. A text that fits is one line, the empty text too.
std::vector<std::string> WrapText(const std::string& text, double room,
                                  const std::function<double(const std::string&)>& widthOf);

// A rectangle in page units; empty until something is added to it.
struct Extent {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(double l, double t, double r, double b);
};

// A surface that draws nothing: it measures as another surface does and keeps the extent of
// everything drawn on it (texts drawn whole, lines with their width), every page laid over the
// first.
class ExtentGraphics : public tk::Graphics {
  public:
    explicit ExtentGraphics(tk::Graphics& measure) : measure_(measure) {}

    const Extent& Drawn() const { return drawn_; }

    double Width() const override { return measure_.Width(); }
    double Height() const override { return measure_.Height(); }
    double TextHeight() override;
    double TextAscent() override;
    double StringWidth(const std::string& text) override;
    void DrawString(const std::string& text, double x, double y, double wrapWidth = 0,
                    bool condense = false) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void NextPage() override {}

  private:
    template <typename F>
    double Measure(F f);

    tk::Graphics& measure_;
    Extent drawn_;
};

// The transform that brings what was drawn inside a printable area of width x height: none
// when it is inside already; otherwise whatever lies left of or above the origin moves in,
// and the whole is scaled down, never up, until it fits.
tk::PageTransform FitTransform(const Extent& drawn, double width, double height);
