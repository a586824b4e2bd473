#pragma once
// A page surface to draw on, where one unit is one point (1/72 inch). The print job ends when
// the surface is let go.

#include <functional>
#include <memory>
#include <string>

#include "toolkit/value.h"

namespace tk {

class Graphics {
  public:
    virtual ~Graphics();

    // Font, size, style and colour apply to everything drawn after them and hold across pages.
    const std::string& TextFont() const { return textFont_; }
    double TextSize() const { return textSize_; }
    bool Bold() const { return bold_; }
    Color ForeColor() const { return foreColor_; }
    void SetTextFont(const std::string& name) { textFont_ = name; }
    void SetTextSize(double points) { textSize_ = points; }
    void SetBold(bool bold) { bold_ = bold; }
    void SetForeColor(Color c) { foreColor_ = c; }

    // The line height of the font, size and style in force.
    virtual double TextHeight() = 0;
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
};

// Shows the system print dialog; the page surface of the new job, or nullptr when cancelled.
std::unique_ptr<Graphics> OpenPrinterDialog();
// Tests print without the dialog: the hook is called instead (empty restores the dialog).
void SetPrinterDialogHook(std::function<std::unique_ptr<Graphics>()> hook);
// A surface that prints to a PDF file, drawn exactly as on a printer.
std::unique_ptr<Graphics> OpenPdfGraphics(const std::string& path);

}  // namespace tk
