#pragma once
// A filled rectangle with rounded corners.

#include <cstdint>

#include "toolkit/rect_control.h"

namespace tk {

class RoundRectangle : public RectControl {
  public:
    explicit RoundRectangle(Window& owner);
    Color FillColor() const { return fill_; }
    Color BorderColor() const { return border_; }
    int64_t BorderWidth() const { return borderWidth_; }
    int64_t OvalWidth() const { return ovalW_; }
    int64_t OvalHeight() const { return ovalH_; }
    void SetProperty(std::string_view key, const Value& value) override;

  private:
    Color fill_ = Color(0xFFFFFF);
    Color border_;
    int64_t borderWidth_ = 1, ovalW_ = 0, ovalH_ = 0;
    friend class RoundRectangleWidget;
};

}  // namespace tk
