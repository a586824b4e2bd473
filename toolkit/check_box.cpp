/*
 * Wraps a QCheckBox as the CheckBox control. Value, caption and state live only in the Qt widget
 * and are read back through BoxOf, and every stateChanged signal, whether from a click or from
 * code, runs Action.
 */
#include "toolkit/check_box.h"

#include <QCheckBox>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {

// The whole design rectangle answers a click, not just the box and its caption.
class CheckBoxWidget : public QCheckBox {
  protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QCheckBox* BoxOf(const CheckBox& c) {
    // The static_cast relies on the constructor attaching a CheckBoxWidget, which is a QCheckBox.
    return static_cast<QCheckBox*>(WidgetOf(c));
}
}  // namespace

CheckBox::CheckBox(Window& owner) : RectControl(owner) {
    auto* w = new CheckBoxWidget;
    QObject::connect(w, &QCheckBox::stateChanged, [this](int) {
        if (Action) GuardVoid([&] { Action(*this); });
    });
    AttachWidget(*this, w);
}

// A mixed box counts as ticked.
bool CheckBox::Value() const {
    return BoxOf(*this)->checkState() != Qt::Unchecked;
}

void CheckBox::SetValue(bool ticked) {
    QCheckBox* w = BoxOf(*this);
    w->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // Tristate is cleared after the state is set, so a box made mixed by State 2 goes back to two
    // states and later clicks only tick or untick it.
    w->setTristate(false);
}

std::string CheckBox::Caption() const {
    return FromQ(BoxOf(*this)->text());
}

void CheckBox::SetCaption(const std::string& caption) {
    BoxOf(*this)->setText(ToQ(caption));
}

void CheckBox::SetProperty(std::string_view key, const tk::Value& v) {
    if (key == "Value") return SetValue(v.AsBoolean());
    if (key == "Caption") return SetCaption(v.AsText());
    if (key == "State") {
        const int64_t state = v.AsInteger();
        // State 2 shows the mixed mark; 0 clears the box, and any other value ticks it, so State 5
        // ticks.
        if (state == 2) return BoxOf(*this)->setCheckState(Qt::PartiallyChecked);
        return SetValue(state != 0);
    }
    if (KeepIfListed(key, v, {"DataField", "DataSource", "UseFocusRing", "VisualState"})) return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
