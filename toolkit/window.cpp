#include "toolkit/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/menu.h"
#include "toolkit/push_button.h"
#include "toolkit/qt_support.h"
#include "toolkit/rect_control.h"

namespace tk {

namespace {

std::vector<Window*>& Registry() {
    static std::vector<Window*> open;
    return open;
}

// The one-character text of a typed key, with the classic codes for keys that have no text:
// Enter 3, Backspace 8, Tab 9, Return 13, Esc 27, arrows 28 to 31, Delete 127. Command
// combinations (Ctrl, Alt, Meta) are not typed characters and give "".
std::string KeyText(const QKeyEvent& ev) {
    if (ev.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    static const struct {
        int key;
        char code;
    } kCodes[] = {
        {Qt::Key_Enter, '\x03'},  {Qt::Key_Return, '\r'},      {Qt::Key_Escape, '\x1b'},
        {Qt::Key_Delete, '\x7f'}, {Qt::Key_Backspace, '\x08'}, {Qt::Key_Tab, '\t'},
        {Qt::Key_Backtab, '\t'},  {Qt::Key_Left, '\x1c'},      {Qt::Key_Right, '\x1d'},
        {Qt::Key_Up, '\x1e'},     {Qt::Key_Down, '\x1f'},
    };
    for (const auto& k : kCodes)
        if (ev.key() == k.key) return std::string(1, k.code);
    const QString text = ev.text();
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return {};
    return FromQ(text.left(text.at(0).isHighSurrogate() ? 2 : 1));
}

}  // namespace

// The native window: turns Qt's close, resize and key events into the window's events.
class WindowWidget : public QMainWindow {
  public:
    explicit WindowWidget(Window* owner) : owner_(owner) {}
    ~WindowWidget() override {
        // The controls' widgets go before the controls they report to.
        delete centralWidget();
        if (owner_) {
            Window* o = owner_;
            owner_ = nullptr;
            o->widget_ = nullptr;
            delete o;
        }
    }

    static WindowWidget* Of(const Window& window) { return window.widget_; }

    Window* owner_;
    bool settingGeometry_ = false;
    QSize codeSize_;

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The toolkit decides; Qt only reports the request.
        event->ignore();
        if (owner_ && owner_->state_ == Window::State::Open && !IsQuitting())
            owner_->CloseWithEvents(true);
    }

    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        // Only a size the user drags raises Resizing: not ours, nor the window manager's answer
        // to a size we asked for.
        if (owner_ && owner_->state_ == Window::State::Open && !settingGeometry_ &&
            event->spontaneous() && event->size() != codeSize_ && event->oldSize().isValid())
            GuardVoid([&] { owner_->Event_Resizing(); });
    }

    // Keys that no control used: Return and Enter press the default button, Esc the cancel one.
    void keyPressEvent(QKeyEvent* event) override {
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (owner_ && modifiers == Qt::NoModifier) {
            const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
            const bool esc = event->key() == Qt::Key_Escape;
            if (enter || esc) {
                for (RectControl* c : owner_->Controls()) {
                    auto* b = dynamic_cast<PushButton*>(c);
                    if (b && WidgetOf(*b)->isVisible() && b->Enabled() &&
                        (enter ? b->Default() : b->Cancel())) {
                        b->Push();
                        return;
                    }
                }
            }
        }
        QMainWindow::keyPressEvent(event);
    }
};

namespace {

// The content area: presses on its background are the window's MouseDown.
class ContentWidget : public QWidget {
  public:
    explicit ContentWidget(Window& owner) : owner_(owner) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (!Guard([&] { return owner_.Event_MouseDown(p.x(), p.y()); }, false))
            QWidget::mousePressEvent(event);
    }

  private:
    Window& owner_;
};

RectControl* ControlHolding(const Window& window, QWidget* focus) {
    if (!focus) return nullptr;
    RectControl* best = nullptr;
    for (RectControl* c : window.Controls()) {
        QWidget* w = WidgetOf(*c);
        if (w && (w == focus || w->isAncestorOf(focus))) best = c;
    }
    return best;
}

// Keys typed in a window reach the focused control's KeyDown, then the window's KeyDown,
// unless the focus is in an editable text editor, which keeps its keys to itself.
class KeyRouter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* target = qobject_cast<QWidget*>(receiver);
        if (!target) {
            // A key from the window system comes to the window before its focus widget. Qt
            // builds each key of a burst in the same place with the same millisecond, so only
            // this tells the next key from the one before it travelling on.
            if (receiver->isWindowType()) lastReceiver_ = nullptr;
            return false;
        }
        // Only the first delivery: a key that a widget ignores travels up to its parents as
        // the same event.
        auto* key = static_cast<QKeyEvent*>(event);
        if (event == lastEvent_ && key->timestamp() == lastTimestamp_ && key->key() == lastKey_ &&
            lastReceiver_ && target != lastReceiver_ && target->isAncestorOf(lastReceiver_))
            return false;
        lastEvent_ = event;
        lastTimestamp_ = key->timestamp();
        lastKey_ = key->key();
        lastReceiver_ = target;
        auto* native = dynamic_cast<WindowWidget*>(target->window());
        if (!native || !native->owner_ || native->owner_->IsClosing()) return false;
        Window& window = *native->owner_;
        const FocusedWidget focus{target};
        for (RectControl* c : window.Controls())
            if (c->OwnsTextEditor(focus)) return false;
        const std::string text = KeyText(*key);
        if (text.empty()) return false;
        if (RectControl* control = ControlHolding(window, target)) {
            if (control->KeyDown && Guard([&] { return control->KeyDown(*control, text); }, false))
                return true;
        }
        // The control's handler may have closed the window.
        if (!native->owner_ || !window.IsOpen()) return true;
        return Guard([&] { return window.Event_KeyDown(text); }, false);
    }

  private:
    const QEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    int lastKey_ = 0;
    QPointer<QWidget> lastReceiver_;
};

// A key typed while a pop-up list is open belongs to the list. Typed ahead, before the list took
// the keyboard, it comes to the window beneath; Qt passes it on to the list, but a list that
// closes on the key's shortcut check (Return, Esc) lets the press itself go on to the window,
// where it would also press the default or the cancel button. Such a press is the list's.
class PopupKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) ||
            !receiver->isWindowType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            const QWidget* popup = QApplication::activePopupWidget();
            const bool forTheList = popup && popup->windowHandle() != receiver;
            checked_ = forTheList ? receiver : nullptr;
            checkedKey_ = {key->key(), key->modifiers(), key->timestamp()};
            return false;
        }
        // A press follows its own check at once, with the same key and time.
        const bool listsPress =
            checked_ == receiver &&
            checkedKey_ == Typed{key->key(), key->modifiers(), key->timestamp()} &&
            !QApplication::activePopupWidget();
        checked_ = nullptr;
        if (!listsPress) return false;
        event->accept();
        return true;
    }

  private:
    struct Typed {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool operator==(const Typed& o) const {
            return key == o.key && modifiers == o.modifiers && timestamp == o.timestamp;
        }
    };
    QPointer<QObject> checked_;
    Typed checkedKey_;
};

void InstallWindowSupport() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new KeyRouter(qApp));
    qApp->installEventFilter(new PopupKeys(qApp));
    // Closing a window never ends the program by itself; quitting is the toolkit's Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void RequireMainThread() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        throw ThreadAccessingUIException("a window can only be built on the main thread");
}

}  // namespace

// Checked before any widget exists: a widget made on another thread is already undefined
// behaviour, and the key router would be installed from there.
Window::Window() {
    RequireMainThread();
    InstallWindowSupport();
    widget_ = new WindowWidget(this);
    widget_->setCentralWidget(new ContentWidget(*this));
    widget_->setWindowTitle(QStringLiteral("Untitled"));
}

Window::~Window() {
    auto& open = Registry();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (widget_) {
        WindowWidget* w = widget_;
        widget_ = nullptr;
        w->owner_ = nullptr;
        delete w;
    }
}

QMainWindow* NativeWindowOf(const Window& window) {
    return WindowWidget::Of(window);
}
QWidget* ContentOf(const Window& window) {
    QMainWindow* native = WindowWidget::Of(window);
    return native ? native->centralWidget() : nullptr;
}

void Window::Constructor() {
    RequireMainThread();
    state_ = State::Open;
    Registry().push_back(this);
    try {
        Layout();
        CreateControls();
        ApplyTabOrder();
        InstallMenuBar();
        Event_Open();
    } catch (...) {
        Discard();
        throw;
    }
    if (visible_) {
        // Shown once the current event is done, so code that places the window right after
        // building it does so before it appears.
        QMetaObject::invokeMethod(
            widget_,
            [this] {
                if (state_ == State::Open && visible_ && widget_ && !widget_->isVisible()) {
                    ApplyPlacement();
                    widget_->show();
                }
            },
            Qt::QueuedConnection);
    }
}

void Window::Show() {
    if (state_ != State::Open || !widget_) return;
    visible_ = true;
    if (!widget_->isVisible()) ApplyPlacement();
    widget_->show();
    widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    widget_->raise();
    widget_->activateWindow();
}

void Window::Close() {
    CloseWithEvents(false);
}

bool Window::CloseWithEvents(bool askCancel) {
    if (state_ != State::Open) return state_ != State::New;
    if (askCancel && Guard([&] { return Event_CancelClose(false); }, false)) return false;
    RaiseClose();
    Discard();
    return true;
}

void Window::RaiseClose() {
    if (state_ != State::Open) return;
    state_ = State::Closing;
    GuardVoid([&] { Event_Close(); });
}

void Window::Discard() {
    if (state_ == State::Gone) return;
    state_ = State::Gone;
    auto& open = Registry();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (widget_) {
        widget_->hide();
        // Deleted once the handler that closed it has returned; the widget owns this object.
        widget_->deleteLater();
    }
}

// ---- geometry of the content area ----

int64_t Window::MenuBarHeight() const {
    if (!widget_ || !menuBar_ || !menuBarVisible_) return 0;
    QMenuBar* bar = widget_->menuBar();
    return bar->isVisibleTo(widget_) ? bar->sizeHint().height() : 0;
}

int64_t Window::Left() const {
    return widget_ ? widget_->geometry().x() : 0;
}
int64_t Window::Top() const {
    return widget_ ? widget_->geometry().y() + MenuBarHeight() : 0;
}
int64_t Window::Width() const {
    return widget_ ? widget_->geometry().width() : 0;
}
int64_t Window::Height() const {
    return widget_ ? widget_->geometry().height() - MenuBarHeight() : 0;
}

void Window::SetContentGeometry(int64_t left, int64_t top, int64_t width, int64_t height) {
    if (!widget_) return;
    width = std::clamp(width, minW_, std::max(minW_, maxW_));
    height = std::clamp(height, minH_, std::max(minH_, maxH_));
    // Qt keeps geometry in int and adds sizes to positions: far beyond any screen, a position
    // is as good as this one.
    constexpr int64_t kFar = 1 << 24;
    left = std::clamp(left, -kFar, kFar);
    top = std::clamp(top, -kFar, kFar);
    const int mb = int(MenuBarHeight());
    widget_->settingGeometry_ = true;
    widget_->codeSize_ = QSize(int(width), int(height) + mb);
    // Qt holds a fixed-size window to its fixed size: a window the user may not resize takes
    // the new size as its fixed one, so code still sizes it (also when a menu bar appears).
    if (!resizeable_) widget_->setFixedSize(widget_->codeSize_);
    // The same rectangle is placed and read (not move()/pos(), which mix frame and content).
    widget_->setGeometry(int(left), int(top) - mb, int(width), int(height) + mb);
    widget_->settingGeometry_ = false;
}

void Window::SetLeft(int64_t v) {
    positioned_ = true;
    SetContentGeometry(v, Top(), Width(), Height());
}
void Window::SetTop(int64_t v) {
    positioned_ = true;
    SetContentGeometry(Left(), v, Width(), Height());
}
void Window::SetWidth(int64_t v) {
    SetContentGeometry(Left(), Top(), v, Height());
}
void Window::SetHeight(int64_t v) {
    SetContentGeometry(Left(), Top(), Width(), v);
}

void Window::ApplySizeLimits() {
    if (!widget_) return;
    const int mb = int(MenuBarHeight());
    if (!resizeable_) {
        widget_->setFixedSize(int(Width()), int(Height()) + mb);
        return;
    }
    widget_->setMinimumSize(int(minW_), int(minH_) + mb);
    widget_->setMaximumSize(int(std::max(minW_, maxW_)), int(std::max(minH_, maxH_)) + mb);
}

// Placement 2 centres the window on the main screen; the others over the window in front,
// or on the main screen when there is none. A position set by code always wins.
void Window::ApplyPlacement() {
    if (positioned_ || !widget_) return;
    QRect area;
    QWidget* active = QApplication::activeWindow();
    if (placement_ != 2 && active && active != widget_) {
        area = active->geometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isEmpty()) return;
    QRect g = widget_->geometry();
    g.moveCenter(area.center());
    g.moveTop(std::max(g.top(), area.top()));
    widget_->settingGeometry_ = true;
    widget_->setGeometry(g);
    widget_->settingGeometry_ = false;
}

std::string Window::Title() const {
    return widget_ ? FromQ(widget_->windowTitle()) : std::string();
}
void Window::SetTitle(const std::string& title) {
    if (widget_) widget_->setWindowTitle(ToQ(title));
}

// ---- menus ----

void Window::SetMenuBar(MenuBar* bar) {
    menuBar_ = bar;
    if (!widget_) return;
    const int64_t w = Width(), h = Height();
    QMenuBar* native = widget_->menuBar();
    native->clear();
    if (bar) {
        for (size_t i = 0; i < bar->Count(); ++i) {
            MenuItem* menu = bar->Item(i);
            QMenu* qmenu = native->addMenu(ToQ(menu->Text()));
            for (size_t j = 0; j < menu->Count(); ++j) {
                MenuItem* item = menu->Item(j);
                if (item->IsSeparator())
                    qmenu->addSeparator();
                else
                    qmenu->addAction(ActionOf(*item));
            }
        }
    }
    native->setVisible(bar != nullptr && menuBarVisible_);
    // The content keeps its size when the bar appears above it.
    ApplySizeLimits();
    SetContentGeometry(Left(), Top(), w, h);
}

// Windows without a bar of their own still answer the application's shortcuts.
void Window::InstallMenuBar() {
    if (menuBar_ || !widget_) return;
    AddApplicationShortcuts(widget_);
}

void AddApplicationShortcuts(QWidget* widget) {
    Application* app = GetAppObject();
    if (!widget || !app || !app->GetMenuBar()) return;
    std::vector<MenuItem*> stack{app->GetMenuBar()};
    while (!stack.empty()) {
        MenuItem* item = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < item->Count(); ++i) stack.push_back(item->Item(i));
        if (item != app->GetMenuBar() && item->Count() == 0 && !item->IsSeparator())
            widget->addAction(ActionOf(*item));
    }
}

// ---- controls ----

// The keyboard focus walks the controls by their design tab indexes, container by container
// from the outermost inward, not in the order they were created; the first of them has the
// focus when the window opens.
void Window::ApplyTabOrder() {
    auto path = [](const RectControl* c) {
        std::vector<int64_t> indexes;
        for (; c; c = c->Parent()) {
            const Value* tab = c->KeptProperty("TabIndex");
            indexes.insert(indexes.begin(), tab ? tab->AsInteger() : 0);
        }
        return indexes;
    };
    std::vector<RectControl*> order = controls_;
    std::stable_sort(order.begin(), order.end(),
                     [&](const RectControl* a, const RectControl* b) { return path(a) < path(b); });
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (RectControl* c : order) {
        QWidget* w = WidgetOf(*c);
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        if (!first && c->Visible() && c->Enabled()) first = w;
        previous = w;
    }
    // The chain is a ring through the window itself, so where it starts is set apart.
    if (first) first->setFocus();
}

void Window::AddControl(const std::string& name, RectControl* control) {
    control->SetName(name);
    controls_.push_back(control);
}

RectControl* Window::ControlByName(std::string_view name) const {
    for (RectControl* c : controls_)
        if (c->Name() == name) return c;
    return nullptr;
}

// ---- design ----

void Window::SetProperty(std::string_view key, const Value& v) {
    if (key == "Width") return SetWidth(v.AsInteger());
    if (key == "Height") return SetHeight(v.AsInteger());
    if (key == "MinWidth") {
        minW_ = v.AsInteger();
        return ApplySizeLimits();
    }
    if (key == "MinHeight") {
        minH_ = v.AsInteger();
        return ApplySizeLimits();
    }
    if (key == "MaxWidth") {
        maxW_ = v.AsInteger();
        return ApplySizeLimits();
    }
    if (key == "MaxHeight") {
        maxH_ = v.AsInteger();
        return ApplySizeLimits();
    }
    if (key == "Title") return SetTitle(v.AsText());
    if (key == "Resizeable") {
        resizeable_ = v.AsBoolean();
        return ApplySizeLimits();
    }
    if (key == "CloseButton" || key == "MinimizeButton" || key == "MaximizeButton") {
        const Qt::WindowType hint = key == "CloseButton"      ? Qt::WindowCloseButtonHint
                                    : key == "MinimizeButton" ? Qt::WindowMinimizeButtonHint
                                                              : Qt::WindowMaximizeButtonHint;
        widget_->setWindowFlag(Qt::CustomizeWindowHint, true);
        widget_->setWindowFlag(Qt::WindowTitleHint, true);
        widget_->setWindowFlag(Qt::WindowSystemMenuHint, true);
        widget_->setWindowFlag(hint, v.AsBoolean());
        return;
    }
    if (key == "Placement") {
        placement_ = v.AsInteger();
        return;
    }
    if (key == "Visible") {
        // Shown when construction ends, never before the controls exist.
        visible_ = v.AsBoolean();
        return;
    }
    if (key == "MenuBarVisible") {
        menuBarVisible_ = v.AsBoolean();
        if (menuBar_) widget_->menuBar()->setVisible(menuBarVisible_);
        return;
    }
    if (key == "BackColor" || key == "HasBackColor") {
        KeepIfListed(key, v, {"BackColor", "HasBackColor"});
        const Value* has = KeptProperty("HasBackColor");
        const Value* colour = KeptProperty("BackColor");
        if (has && has->AsBoolean() && colour) {
            QWidget* content = ContentOf(*this);
            QPalette p = content->palette();
            p.setColor(QPalette::Window, ToQ(colour->AsColor()));
            content->setPalette(p);
            content->setAutoFillBackground(true);
        }
        return;
    }
    // Frame kinds, drawing flags and full-screen settings that look the same here.
    if (KeepIfListed(key, v,
                     {"Frame", "Composite", "MacProcID", "LiveResize", "FullScreen",
                      "FullScreenButton", "ImplicitInstance"}))
        return;
    Designable::SetProperty(key, v);
}

// ---- lookup ----

Window* FindOpenWindow(const std::type_info& type) {
    for (Window* w : Registry())
        if (typeid(*w) == type && w->IsOpen()) return w;
    return nullptr;
}

std::vector<Window*> OpenWindows() {
    return Registry();
}

}  // namespace tk
