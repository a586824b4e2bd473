#pragma once
// A static text. MouseEnter, MouseExit and MouseDown come from RectControl.

#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class Label : public RectControl {
  public:
    explicit Label(Window& owner);

    std::string Text() const { return text_; }
    void SetText(const std::string& text);
    Color TextColor() const { return textColor_; }
    void SetTextColor(Color c);
    // 0: left (default), 1: centred, 2: right.
    int64_t TextAlign() const { return textAlign_; }
    void SetTextAlign(int64_t align);
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool v);

    void SetProperty(std::string_view key, const Value& value) override;

  private:
    void Refresh();
    std::string text_;
    Color textColor_;
    int64_t textAlign_ = 0;
    bool multiline_ = false;
};

}  // namespace tk
