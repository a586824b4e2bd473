#pragma once
// The base of every control: position in window content coordinates, nesting, visibility,
// font, and the pointer and key events every control can raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/value.h"

namespace tk {

class Window;
struct FocusedWidget;

class RectControl : public Designable {
  public:
    explicit RectControl(Window& owner);
    ~RectControl() override;
    RectControl(const RectControl&) = delete;
    RectControl& operator=(const RectControl&) = delete;

    Window& Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // Positions are in the window's content coordinates, also inside a group. Moving a control
    // moves every control nested in it by the same amount.
    int64_t Left() const { return left_; }
    int64_t Top() const { return top_; }
    int64_t Width() const { return width_; }
    int64_t Height() const { return height_; }
    void SetLeft(int64_t v);
    void SetTop(int64_t v);
    void SetWidth(int64_t v);
    void SetHeight(int64_t v);

    // A control shows when it and every container around it are visible. Showing a control
    // brings it in front of the controls already there.
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    RectControl* Parent() const { return parent_; }
    void SetParent(RectControl* parent);

    std::string TextFont() const { return textFont_; }
    double TextSize() const { return textSize_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    void SetTextFont(const std::string& name);
    void SetTextSize(double points);
    void SetBold(bool v);
    void SetItalic(bool v);
    void SetUnderline(bool v);

    void SetProperty(std::string_view key, const Value& value) override;

    // Events. Each handler receives the control; the toolkit stops any exception it throws.
    std::function<void(RectControl&)> MouseEnter;
    std::function<void(RectControl&)> MouseExit;
    std::function<bool(RectControl&, int64_t x, int64_t y)> MouseDown;
    std::function<bool(RectControl&, const std::string& key)> KeyDown;

    // Toolkit side. The widget behind the control, complete only in the toolkit's sources
    // (WidgetOf and AttachWidget in qt_support.h).
    struct Native;
    // True when the focused widget is this control's own editor (typing must stay there).
    virtual bool OwnsTextEditor(const FocusedWidget& focus) const;

  protected:
    // Called after the font fields change; the default applies them to the widget.
    virtual void FontChanged();
    // Called after position or size change.
    virtual void GeometryChanged() {}

  private:
    void UpdateGeometry();
    void UpdateVisibility();
    void MoveChildren(int64_t dx, int64_t dy);

    Window& owner_;
    std::unique_ptr<Native> native_;
    RectControl* parent_ = nullptr;
    std::string name_;
    int64_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::string textFont_ = "System";
    double textSize_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
    friend class Window;
};

}  // namespace tk
