#pragma once
// A check box with an optional caption.

#include <functional>
#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class CheckBox : public RectControl {
  public:
    explicit CheckBox(Window& owner);
    bool Value() const;
    void SetValue(bool ticked);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetProperty(std::string_view key, const tk::Value& value) override;

    // The value changed, by a click or from code.
    std::function<void(CheckBox&)> Action;
};

}  // namespace tk
