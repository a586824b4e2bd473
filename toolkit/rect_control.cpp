#include "toolkit/rect_control.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"
#include "toolkit/window.h"

namespace tk {

// Holds the widget out of the public header; a member, so it reaches the control's internals.
struct RectControl::Native {
    QWidget* widget = nullptr;

    static QWidget* WidgetOf(const RectControl& control) { return control.native_->widget; }
    static void Attach(RectControl& control, QWidget* widget);
};

namespace {

// Turns the widget's pointer events into the control's events.
class PointerEvents : public QObject {
  public:
    PointerEvents(RectControl& control, QObject* parent) : QObject(parent), control_(control) {}

  protected:
    // Watches the control's widget and, for a scroll area, its viewport.
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* widget = WidgetOf(control_);
        switch (event->type()) {
            case QEvent::Enter:
                if (watched == widget && control_.MouseEnter)
                    GuardVoid([&] { control_.MouseEnter(control_); });
                break;
            case QEvent::Leave:
                if (watched == widget && control_.MouseExit)
                    GuardVoid([&] { control_.MouseExit(control_); });
                break;
            case QEvent::MouseButtonPress: {
                auto* receiver = static_cast<QWidget*>(watched);
                // A control that answers presses itself keeps them from the window background
                // (and a viewport's press from reaching its scroll area as a second press).
                receiver->setAttribute(Qt::WA_NoMousePropagation, bool(control_.MouseDown));
                if (control_.MouseDown) {
                    const QPoint p = receiver->mapTo(
                        widget, static_cast<QMouseEvent*>(event)->position().toPoint());
                    return Guard([&] { return control_.MouseDown(control_, p.x(), p.y()); }, false);
                }
                break;
            }
            default:
                break;
        }
        return false;
    }

  private:
    RectControl& control_;
};

}  // namespace

RectControl::RectControl(Window& owner) : owner_(owner), native_(std::make_unique<Native>()) {}

RectControl::~RectControl() = default;

QWidget* WidgetOf(const RectControl& control) {
    return RectControl::Native::WidgetOf(control);
}

void AttachWidget(RectControl& control, QWidget* widget) {
    RectControl::Native::Attach(control, widget);
}

void RectControl::Native::Attach(RectControl& control, QWidget* widget) {
    control.native_->widget = widget;
    widget->setParent(ContentOf(control.owner_));
    auto* pointer = new PointerEvents(control, widget);
    widget->installEventFilter(pointer);
    // A scroll area (a list, a text area) gets no presses itself: they go to its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->installEventFilter(pointer);
    control.UpdateGeometry();
    control.FontChanged();
    widget->setVisible(true);
}

bool OwnsTextEditor(const RectControl& control, QWidget* focus) {
    return control.OwnsTextEditor(FocusedWidget{focus});
}

void RectControl::SetLeft(int64_t v) {
    const int64_t dx = v - left_;
    left_ = v;
    UpdateGeometry();
    MoveChildren(dx, 0);
}

void RectControl::SetTop(int64_t v) {
    const int64_t dy = v - top_;
    top_ = v;
    UpdateGeometry();
    MoveChildren(0, dy);
}

void RectControl::SetWidth(int64_t v) {
    width_ = v;
    UpdateGeometry();
}

void RectControl::SetHeight(int64_t v) {
    height_ = v;
    UpdateGeometry();
}

void RectControl::UpdateGeometry() {
    if (QWidget* widget = native_->widget)
        widget->setGeometry(int(left_), int(top_), int(std::max<int64_t>(0, width_)),
                            int(std::max<int64_t>(0, height_)));
    GeometryChanged();
}

// Nested controls keep their offset from their container; every control sits flat in the
// window's content, so positions need no conversion.
void RectControl::MoveChildren(int64_t dx, int64_t dy) {
    if (dx == 0 && dy == 0) return;
    for (RectControl* c : owner_.Controls()) {
        if (c->parent_ != this) continue;
        c->left_ += dx;
        c->top_ += dy;
        c->UpdateGeometry();
        c->MoveChildren(dx, dy);
    }
}

void RectControl::SetVisible(bool v) {
    visible_ = v;
    UpdateVisibility();
}

void RectControl::UpdateVisibility() {
    bool shown = visible_;
    for (RectControl* p = parent_; p && shown; p = p->parent_) shown = p->visible_;
    if (QWidget* widget = native_->widget) {
        widget->setVisible(shown);
        if (shown) widget->raise();
    }
    for (RectControl* c : owner_.Controls())
        if (c->parent_ == this) c->UpdateVisibility();
}

void RectControl::SetEnabled(bool v) {
    enabled_ = v;
    if (QWidget* widget = native_->widget) widget->setEnabled(v);
}

void RectControl::SetParent(RectControl* parent) {
    parent_ = parent;
    UpdateVisibility();
}

void RectControl::SetTextFont(const std::string& name) {
    textFont_ = name;
    FontChanged();
}
void RectControl::SetTextSize(double points) {
    textSize_ = points;
    FontChanged();
}
void RectControl::SetBold(bool v) {
    bold_ = v;
    FontChanged();
}
void RectControl::SetItalic(bool v) {
    italic_ = v;
    FontChanged();
}
void RectControl::SetUnderline(bool v) {
    underline_ = v;
    FontChanged();
}

void RectControl::FontChanged() {
    if (QWidget* widget = native_->widget)
        widget->setFont(MakeFont(textFont_, textSize_, bold_, italic_, underline_));
}

bool RectControl::OwnsTextEditor(const FocusedWidget&) const {
    return false;
}

void RectControl::SetProperty(std::string_view key, const Value& v) {
    if (key == "Left") return SetLeft(v.AsInteger());
    if (key == "Top") return SetTop(v.AsInteger());
    if (key == "Width") return SetWidth(v.AsInteger());
    if (key == "Height") return SetHeight(v.AsInteger());
    if (key == "Visible") return SetVisible(v.AsBoolean());
    if (key == "Enabled") return SetEnabled(v.AsBoolean());
    if (key == "Name") return SetName(v.AsText());
    if (key == "InitialParent") {
        const std::string name = v.AsText();
        if (name.empty()) return SetParent(nullptr);
        RectControl* parent = owner_.ControlByName(name);
        if (!parent) throw std::logic_error("design parent not created yet: " + name);
        return SetParent(parent);
    }
    if (key == "TextFont") return SetTextFont(v.AsText());
    if (key == "TextSize") return SetTextSize(v.AsDouble());
    if (key == "Bold") return SetBold(v.AsBoolean());
    if (key == "Italic") return SetItalic(v.AsBoolean());
    if (key == "Underline") return SetUnderline(v.AsBoolean());
    // Window layout bookkeeping that a fixed-size window never uses, and data-binding keys.
    if (KeepIfListed(key, v,
                     {"TabIndex", "TabStop", "TabPanelIndex", "AutoDeactivate", "HelpTag", "Index",
                      "LockLeft", "LockTop", "LockRight", "LockBottom", "DataField", "DataSource",
                      "TextUnit", "Transparent", "Scope"}))
        return;
    Designable::SetProperty(key, v);
}

}  // namespace tk
