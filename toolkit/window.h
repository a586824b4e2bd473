#pragma once
// Top-level windows: construction order, geometry of the content area, events, single instances.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "toolkit/value.h"

namespace tk {

class MenuBar;
class RectControl;
class WindowWidget;

// Raised when a window is built on a thread other than the main thread.
class ThreadAccessingUIException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class Window : public Designable {
  public:
    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Builds the window: it counts as open from here, then Layout, CreateControls, Open run in
    // that order; it is shown at the end when its design says Visible. On a failure the
    // half-built window is discarded and the error passes on.
    void Constructor();

    // Shows the window and brings it to the front.
    void Show();
    // Closes the window from code: Close event, then the window is discarded.
    void Close();
    bool IsOpen() const { return state_ == State::Open || state_ == State::Closing; }

    // The content area (below the menu bar) in screen points; what is set is read back.
    int64_t Left() const;
    int64_t Top() const;
    int64_t Width() const;
    int64_t Height() const;
    void SetLeft(int64_t v);
    void SetTop(int64_t v);
    void SetWidth(int64_t v);
    void SetHeight(int64_t v);

    // The height of the window's menu bar above the content area; 0 when it shows none.
    int64_t MenuBarHeight() const;

    std::string Title() const;
    void SetTitle(const std::string& title);
    bool Visible() const { return visible_; }

    MenuBar* GetMenuBar() const { return menuBar_; }
    void SetMenuBar(MenuBar* bar);

    // Controls belong to the window and are registered under their names.
    template <class T>
    T* New() {
        auto control = std::make_unique<T>(*this);
        T* raw = control.get();
        owned_.push_back(std::move(control));
        return raw;
    }
    void AddControl(const std::string& name, RectControl* control);
    RectControl* ControlByName(std::string_view name) const;
    // The registered control of that name, as its kind.
    template <class T>
    T* ControlAs(std::string_view name) const {
        return static_cast<T*>(ControlByName(name));
    }
    // A new control of kind T, registered under its name.
    template <class T>
    T* NewControl(const std::string& name) {
        AddControl(name, New<T>());
        return ControlAs<T>(name);
    }
    const std::vector<RectControl*>& Controls() const { return controls_; }

    void SetProperty(std::string_view key, const Value& value) override;

    // Construction steps and events, overridden by each window class.
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    // appQuitting is true when the close comes from quitting; true keeps the window open.
    virtual bool Event_CancelClose(bool appQuitting) {
        (void)appQuitting;
        return false;
    }
    // A key typed while the window is active (one character; see the key codes in the .cpp).
    virtual bool Event_KeyDown(const std::string& key) {
        (void)key;
        return false;
    }
    // Only while the user drags the window's size, never for a size set by code.
    virtual void Event_Resizing() {}
    // A press on the window's background, in content coordinates.
    virtual bool Event_MouseDown(int64_t x, int64_t y) {
        (void)x;
        (void)y;
        return false;
    }

    // Toolkit side (the native window: NativeWindowOf and ContentOf in qt_support.h).
    // Runs the close sequence: CancelClose (when asked), Close event, then discards the window.
    // Returns false when CancelClose kept the window open.
    bool CloseWithEvents(bool askCancel);
    // Marks the window closing and raises its Close event, without discarding it yet.
    void RaiseClose();
    void Discard();
    bool IsClosing() const { return state_ == State::Closing; }

  private:
    enum class State { New, Open, Closing, Gone };
    void ApplySizeLimits();
    void ApplyPlacement();
    void ApplyTabOrder();
    void InstallMenuBar();
    void SetContentGeometry(int64_t left, int64_t top, int64_t width, int64_t height);

    WindowWidget* widget_ = nullptr;
    MenuBar* menuBar_ = nullptr;
    State state_ = State::New;
    bool visible_ = false;
    bool menuBarVisible_ = true;
    bool resizeable_ = true;
    bool positioned_ = false;
    int64_t placement_ = 0;
    int64_t minW_ = 64, minH_ = 64, maxW_ = 32000, maxH_ = 32000;
    std::vector<std::unique_ptr<RectControl>> owned_;  // owns every control
    std::vector<RectControl*> controls_;               // registered, in order
    friend class WindowWidget;
};

// The open window of a class, or nullptr. A window is open from the start of its construction
// until its Close event has run.
Window* FindOpenWindow(const std::type_info& type);
std::vector<Window*> OpenWindows();

// The single-instance accessor: the open window of class T, or a new one built completely.
template <class T>
T* ImplicitWindow() {
    if (Window* open = FindOpenWindow(typeid(T))) return static_cast<T*>(open);
    T* window = new T();  // owned by the toolkit from here; discarded after it closes
    window->Constructor();
    return window;
}

}  // namespace tk
