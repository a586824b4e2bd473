#pragma once
// A large key with a bevelled face: a caption, colours, an optional icon, and an Action event.

#include <functional>
#include <memory>
#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class Picture;

class BevelButton : public RectControl {
  public:
    explicit BevelButton(Window& owner);

    // The key kind comes from a control extension that the program resolves at start-up,
    // before any window is built.
    static void RegisterControl();
    static bool Registered();

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    Color TextColor() const { return textColor_; }
    void SetTextColor(Color c);
    void SetIcon(std::shared_ptr<Picture> icon);
    std::shared_ptr<Picture> Icon() const { return icon_; }
    // 0: left, 1: right, 3: centred (others centre too); CaptionDelta insets a left caption.
    int64_t CaptionAlign() const { return captionAlign_; }
    int64_t CaptionDelta() const { return captionDelta_; }
    bool AcceptFocus() const { return acceptFocus_; }

    void SetProperty(std::string_view key, const Value& value) override;

    // A press on the key: a click, or Space while it has the focus.
    std::function<void(BevelButton&)> Action;
    // What a click does; tests and the widget call it.
    void Push();

  private:
    std::string caption_;
    Color textColor_;
    Color backColor_;
    bool hasBackColor_ = false;
    int64_t captionAlign_ = 3, captionDelta_ = 0, bevel_ = 0;
    bool acceptFocus_ = true;
    std::shared_ptr<Picture> icon_;
    friend class BevelButtonWidget;
};

}  // namespace tk
