#include "toolkit/slider.h"

#include <QSlider>
#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {
QSlider* SliderOf(const Slider& s) {
    return static_cast<QSlider*>(WidgetOf(s));
}
}  // namespace

Slider::Slider(Window& owner) : RectControl(owner) {
    auto* w = new QSlider(Qt::Horizontal);
    w->setFocusPolicy(Qt::StrongFocus);
    // QSlider reports only real changes, from code and from the user alike.
    QObject::connect(w, &QSlider::valueChanged, [this](int) {
        if (ValueChanged) GuardVoid([&] { ValueChanged(*this); });
    });
    AttachWidget(*this, w);
}

int64_t Slider::Value() const {
    return SliderOf(*this)->value();
}
void Slider::SetValue(int64_t v) {
    SliderOf(*this)->setValue(int(std::clamp<int64_t>(v, Minimum(), Maximum())));
}
int64_t Slider::Minimum() const {
    return SliderOf(*this)->minimum();
}
int64_t Slider::Maximum() const {
    return SliderOf(*this)->maximum();
}
void Slider::SetMinimum(int64_t v) {
    SliderOf(*this)->setMinimum(int(v));
}
void Slider::SetMaximum(int64_t v) {
    SliderOf(*this)->setMaximum(int(v));
}

void Slider::SetProperty(std::string_view key, const tk::Value& v) {
    QSlider* w = SliderOf(*this);
    // A design may give the value before the range that holds it.
    if (key == "Value") {
        KeepIfListed(key, v, {key});
        return SetValue(v.AsInteger());
    }
    if (key == "Minimum" || key == "Maximum") {
        if (key == "Minimum") SetMinimum(v.AsInteger());
        if (key == "Maximum") SetMaximum(v.AsInteger());
        if (const tk::Value* value = KeptProperty("Value")) SetValue(value->AsInteger());
        return;
    }
    if (key == "LineStep") return w->setSingleStep(int(v.AsInteger()));
    if (key == "PageStep") return w->setPageStep(int(v.AsInteger()));
    if (key == "LiveScroll") return w->setTracking(v.AsBoolean());
    if (key == "TickStyle") {
        switch (v.AsInteger()) {
            case 1:
                return w->setTickPosition(QSlider::TicksAbove);
            case 2:
                return w->setTickPosition(QSlider::TicksBelow);
            case 3:
                return w->setTickPosition(QSlider::TicksBothSides);
            default:
                return w->setTickPosition(QSlider::NoTicks);
        }
    }
    if (KeepIfListed(key, v, {"AllowFocus", "AllowTabStop", "UseFocusRing", "AllowLiveScrolling"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
