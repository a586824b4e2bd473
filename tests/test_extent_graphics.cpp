// The measuring surface: it measures in its own font through another surface, draws nothing,
// and keeps the extent of what was drawn on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/extent_graphics.h"
#include "toolkit/graphics.h"

namespace {

// Made-up metrics that differ by font, size and style, so that a measurement taken in the
// wrong font shows; counts what is drawn on it.
class Measurer : public tk::Graphics {
  public:
    double Width() const override { return 500; }
    double Height() const override { return 800; }
    // At size 10 and not bold this gives 12.5, the bottom of each text extent below; bold at size
    // 20 gives 30.
    double TextHeight() override { return TextSize() * (Bold() ? 1.5 : 1.25); }
    double TextAscent() override { return TextSize() * (TextFont() == "Monaco" ? 0.75 : 1); }
    // Bold adds 0.1 per character, so a measurement made in the wrong font, size or weight gives a
    // different number.
    double StringWidth(const std::string& text) override {
        const double perChar = TextFont() == "Monaco" ? 0.6 : 0.5;
        return double(text.size()) * TextSize() * (Bold() ? perChar + 0.1 : perChar);
    }
    // Every drawing call is counted, so the tests can check that none of them reaches this
    // surface.
    void DrawString(const std::string&, double, double, double, bool) override { ++drawn; }
    void DrawLine(double, double, double, double) override { ++drawn; }
    void NextPage() override { ++drawn; }

    int drawn = 0;
};

TEST(ExtentGraphics, MeasuresInItsOwnFontAndGivesTheMeasurerItsOwnBack) {
    Measurer measurer;
    measurer.SetTextFont("Times");
    measurer.SetTextSize(9);
    tk::ExtentGraphics g(measurer);
    g.SetTextFont("Monaco");
    g.SetTextSize(20);
    g.SetBold(true);

    // Monaco in bold is 0.6 + 0.1 per character per size unit: 4 × 20 × 0.7 = 56.
    EXPECT_DOUBLE_EQ(g.StringWidth("abcd"), 4 * 20 * 0.7);
    EXPECT_DOUBLE_EQ(g.TextHeight(), 30);
    EXPECT_DOUBLE_EQ(g.TextAscent(), 15);
    EXPECT_EQ(g.Width(), 500);
    EXPECT_EQ(g.Height(), 800);

    // Measuring through the measurer leaves its own Times at 9, not bold, as it was before.
    EXPECT_EQ(measurer.TextFont(), "Times");
    EXPECT_EQ(measurer.TextSize(), 9);
    EXPECT_FALSE(measurer.Bold());
}

struct ExtentCase {
    const char* name;
    std::function<void(tk::Graphics&)> draw;
    tk::Extent expected;
};

// Text in the default font at size 10: ascent 10, height 12.5, 5 per character.
const ExtentCase kExtents[] = {
    {"nothing drawn", [](tk::Graphics&) {}, {}},
    {"an empty text", [](tk::Graphics& g) { g.DrawString("", 10, 20); }, {}},
    {"a text, from its baseline",
     [](tk::Graphics& g) { g.DrawString("abcd", 10, 40); },
     {10, 30, 30, 42.5, false}},
    {"a text with a wrap width is still measured whole",
     [](tk::Graphics& g) { g.DrawString("abcd abcd", 10, 40, 12, true); },
     {10, 30, 55, 42.5, false}},
    {"a line with its width, whichever way it is drawn",
     [](tk::Graphics& g) { g.DrawLine(300, 60, 100, 50); },
     {99.75, 49.75, 300.25, 60.25, false}},
    {"a text and a line",
     [](tk::Graphics& g) {
         // The text spans 10 to 30 across and 30 to 42.5 down; the line widens the box to -50.25
         // and 100.25 and down to 700.25, a quarter unit past each end.
         g.DrawString("abcd", 10, 40);
         g.DrawLine(-50, 700, 100, 700);
     },
     {-50.25, 30, 100.25, 700.25, false}},
    {"pages are laid over the first",
     [](tk::Graphics& g) {
         // "ab" on the next page is 10 wide from x 10, inside the first page's box, so the extent
         // stays as for "abcd" alone.
         g.DrawString("abcd", 10, 40);
         g.NextPage();
         g.DrawString("ab", 10, 40);
     },
     {10, 30, 30, 42.5, false}},
    {"the transform is left out",
     [](tk::Graphics& g) {
         // Scaled and moved, the text would land elsewhere; the extent is still 10 to 30 by 30 to
         // 42.5.
         g.SetTransform({0.5, 100, 100});
         g.DrawString("abcd", 10, 40);
     },
     {10, 30, 30, 42.5, false}},
};

TEST(ExtentGraphics, KeepsTheExtentOfWhatWasDrawnAndDrawsNothing) {
    for (const ExtentCase& c : kExtents) {
        SCOPED_TRACE(c.name);
        Measurer measurer;
        // A fresh measurer and surface for each case keep one case's extent and draw count out of
        // the next.
        tk::ExtentGraphics g(measurer);
        g.SetTextSize(10);
        c.draw(g);
        const tk::Extent& d = g.Drawn();
        EXPECT_EQ(d.empty, c.expected.empty);
        // Bounds are compared only when something was drawn.
        if (!d.empty) {
            EXPECT_DOUBLE_EQ(d.left, c.expected.left);
            EXPECT_DOUBLE_EQ(d.top, c.expected.top);
            EXPECT_DOUBLE_EQ(d.right, c.expected.right);
            EXPECT_DOUBLE_EQ(d.bottom, c.expected.bottom);
        }
        EXPECT_EQ(measurer.drawn, 0);
    }
}

}  // namespace
