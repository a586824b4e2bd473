#pragma once
// A push button. The default button is pressed by Return, the cancel button by Esc, while
// its window is active and the focused control does not use the key itself.

#include <functional>
#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class PushButton : public RectControl {
  public:
    explicit PushButton(Window& owner);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool Default() const { return default_; }
    bool Cancel() const { return cancel_; }
    void SetDefault(bool v);
    void SetCancel(bool v) { cancel_ = v; }
    void SetProperty(std::string_view key, const Value& value) override;

    std::function<void(PushButton&)> Action;
    void Push();

  private:
    bool default_ = false, cancel_ = false;
};

}  // namespace tk
