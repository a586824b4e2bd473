#pragma once
// Single-line text field and multi-line text area.

#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class TextField : public RectControl {
  public:
    explicit TextField(Window& owner);

    // Text set by code is shown whole, however long; LimitText bounds only what the user types,
    // and 0 means no limit at all. A single-line field never takes a TAB or a line end from the
    // user, typed or pasted.
    std::string Text() const;
    void SetText(const std::string& text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    int64_t LimitText() const { return limitText_; }
    void SetLimitText(int64_t n) { limitText_ = n; }
    Color TextColor() const { return textColor_; }
    void SetTextColor(Color c);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color c);
    // 0: default (left), 1: left, 2: centre, 3: right.
    int64_t Alignment() const { return alignment_; }
    void SetAlignment(int64_t a);

    void SetProperty(std::string_view key, const Value& value) override;
    bool OwnsTextEditor(const FocusedWidget& focus) const override;

  private:
    void ApplyColors();
    bool readOnly_ = false;
    int64_t limitText_ = 0;
    int64_t alignment_ = 0;
    Color textColor_;
    Color backColor_ = Color(0xFFFFFF);
    bool border_ = true;
    friend class TextFieldWidget;
};

class TextArea : public RectControl {
  public:
    explicit TextArea(Window& owner);

    std::string Text() const;
    void SetText(const std::string& text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);

    void SetProperty(std::string_view key, const Value& value) override;
    bool OwnsTextEditor(const FocusedWidget& focus) const override;

  private:
    bool readOnly_ = false;
    Color textColor_;
    Color backColor_ = Color(0xFFFFFF);
};

}  // namespace tk
