#pragma once
// A page surface to draw on, where one unit is one point (1/72 inch). The print job ends when
// the surface is let go.

#include <functional>
#include <memory>
#include <string>

#include "toolkit/value.h"

namespace tk {

// Where drawing lands on the page: a uniform scale about the origin, then a move, so that
// (x, y) is drawn at (dx + scale * x, dy + scale * y) of the printable area.
struct PageTransform {
    double scale = 1;
    double dx = 0;
    double dy = 0;
    double X(double x) const { return dx + scale * x; }
    double Y(double y) const { return dy + scale * y; }
    bool operator==(const PageTransform& o) const {
        return scale == o.scale && dx == o.dx && dy == o.dy;
    }
    bool operator!=(const PageTransform& o) const { return !(*this == o); }
};

class Graphics {
  public:
    virtual ~Graphics();

    // Lines are this wide (before the transform).
    static constexpr double kLineWidth = 0.5;

    // Font, size, style and colour apply to everything drawn after them and hold across pages.
    const std::string& TextFont() const { return textFont_; }
    double TextSize() const { return textSize_; }
    bool Bold() const { return bold_; }
    Color ForeColor() const { return foreColor_; }
    void SetTextFont(const std::string& name) { textFont_ = name; }
    void SetTextSize(double points) { textSize_ = points; }
    void SetBold(bool bold) { bold_ = bold; }
    void SetForeColor(Color c) { foreColor_ = c; }

    // Applies to everything drawn after it and holds across pages; measurements ignore it.
    const PageTransform& Transform() const { return transform_; }
    void SetTransform(const PageTransform& t) { transform_ = t; }

    // The printable area of the page; (0, 0) is its top left corner.
    virtual double Width() const = 0;
    virtual double Height() const = 0;

    // The line height of the font, size and style in force, and the part of it above the
    // baseline.
    virtual double TextHeight() = 0;
    virtual double TextAscent() = 0;
    // How far one line of text reaches, drawn whole in the font, size and style in force.
    virtual double StringWidth(const std::string& text) = 0;

    // One line of text with its baseline at (x, y); wrapWidth 0 draws it whole.
    virtual void DrawString(const std::string& text, double x, double y, double wrapWidth = 0,
                            bool condense = false) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void NextPage() = 0;

  private:
    std::string textFont_ = "System";
    double textSize_ = 12;
    bool bold_ = false;
    Color foreColor_;
    PageTransform transform_;
};

// Shows the system print dialog; the page surface of the new job, or nullptr when cancelled.
std::unique_ptr<Graphics> OpenPrinterDialog();
// Tests print without the dialog: the hook is called instead (empty restores the dialog).
void SetPrinterDialogHook(std::function<std::unique_ptr<Graphics>()> hook);

enum class PaperSize { A4, Letter, Legal, A5 };
struct Paper {
    PaperSize size = PaperSize::A4;
    bool landscape = false;
};
// A surface that prints to a PDF file, drawn exactly as on a printer with that paper.
std::unique_ptr<Graphics> OpenPdfGraphics(const std::string& path, Paper paper = {});

}  // namespace tk
