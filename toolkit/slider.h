#pragma once
// A horizontal slider whose ValueChanged follows every change, live while it is dragged.

#include <cstdint>
#include <functional>

#include "toolkit/rect_control.h"

namespace tk {

class Slider : public RectControl {
  public:
    explicit Slider(Window& owner);

    int64_t Value() const;
    // Clamped to Minimum..Maximum; ValueChanged fires when the value differs.
    void SetValue(int64_t v);
    int64_t Minimum() const;
    int64_t Maximum() const;
    void SetMinimum(int64_t v);
    void SetMaximum(int64_t v);

    void SetProperty(std::string_view key, const tk::Value& value) override;

    std::function<void(Slider&)> ValueChanged;
};

}  // namespace tk
