#include "toolkit/push_button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {

// Return and Enter belong to the window, which presses its default button; a focused button
// pressing itself as well would act twice.
class PushButtonWidget : public QPushButton {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton* ButtonOf(const PushButton& b) {
    return static_cast<QPushButton*>(WidgetOf(b));
}

}  // namespace

PushButton::PushButton(Window& owner) : RectControl(owner) {
    auto* w = new PushButtonWidget;
    w->setAutoDefault(false);
    QObject::connect(w, &QPushButton::clicked, [this] { Push(); });
    AttachWidget(*this, w);
}

std::string PushButton::Caption() const {
    return FromQ(ButtonOf(*this)->text());
}

void PushButton::SetCaption(const std::string& caption) {
    ButtonOf(*this)->setText(ToQ(caption));
}

void PushButton::SetDefault(bool v) {
    default_ = v;
    ButtonOf(*this)->setDefault(v);
}

void PushButton::Push() {
    if (Action) GuardVoid([&] { Action(*this); });
}

void PushButton::SetProperty(std::string_view key, const Value& v) {
    if (key == "Caption") return SetCaption(v.AsText());
    if (key == "Default") return SetDefault(v.AsBoolean());
    if (key == "Cancel") return SetCancel(v.AsBoolean());
    if (KeepIfListed(key, v, {"ButtonStyle", "UseFocusRing", "MacButtonStyle"})) return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
