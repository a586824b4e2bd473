#pragma once
// A framed group with an optional caption. Controls nested in it move with it.

#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class GroupBox : public RectControl {
  public:
    explicit GroupBox(Window& owner);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetProperty(std::string_view key, const Value& value) override;

  private:
    std::string caption_;
};

}  // namespace tk
