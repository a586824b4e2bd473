#pragma once
// A surface that draws nothing and keeps the extent of what was drawn on it, so that a
// drawing can be measured before it is drawn for real.

#include <string>

#include "toolkit/graphics.h"

namespace tk {

// A rectangle in page units; empty until something is added to it.
struct Extent {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(double l, double t, double r, double b);
};

// Measures as another surface does, in its own font, size and style, and keeps the extent of
// everything drawn on it (texts drawn whole, lines with their width), every page laid over the
// first. Its transform is not applied: the extent is in drawing units.
class ExtentGraphics : public Graphics {
  public:
    explicit ExtentGraphics(Graphics& measure) : measure_(measure) {}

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

    Graphics& measure_;
    Extent drawn_;
};

}  // namespace tk
