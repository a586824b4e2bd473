#pragma once
// Menu items built by the program; each window that shows the bar gets a native menu bar
// made from the same tree, and shortcuts work in every window of the application.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class MenuItem {
  public:
    MenuItem();
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // "&" marks the mnemonic; "-" makes a separator.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // "Cmd+X" means the platform's primary modifier (Ctrl here) with X; "" for none.
    const std::string& KeyboardShortcut() const { return shortcut_; }
    void SetKeyboardShortcut(const std::string& shortcut);
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool v) { autoEnable_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool IsSeparator() const { return text_ == "-"; }

    // Appends as the last child; the item takes ownership.
    void Append(MenuItem* child);
    MenuItem* Child(std::string_view name) const;
    // Depth-first search of this item and everything under it.
    MenuItem* Lookup(std::string_view name) const;
    size_t Count() const { return children_.size(); }
    MenuItem* Item(size_t index) const { return children_.at(index).get(); }

    // Choosing the item: the application's handler bound to its name, else the standard edit
    // command of that name on the focused text control.
    virtual void Action();

    // Toolkit side: the one action shared by every native menu bar that shows the item, complete
    // only in the toolkit's sources (ActionOf in qt_support.h).
    struct Native;

  private:
    void SyncAction();
    std::string name_, text_, shortcut_;
    bool autoEnable_ = false, visible_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
    Native* action_ = nullptr;  // made on first use
};

class MenuBar : public MenuItem {};

// Quits the application.
class QuitMenuItem : public MenuItem {
  public:
    void Action() override;
};
// The application's preferences command; runs the handler bound to its name.
class PrefsMenuItem : public MenuItem {};
// The application's About command; runs the handler bound to its name.
class AppleMenuItem : public MenuItem {};

// The standard editing commands by item name ("EditUndo", "EditCut", "EditCopy", "EditPaste",
// "EditClear", "EditSelectAll") on the focused text control; false when not one of them.
bool RunStandardEditCommand(const std::string& itemName);

}  // namespace tk
