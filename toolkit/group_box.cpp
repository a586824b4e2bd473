#include "toolkit/group_box.h"

#include <QGroupBox>

#include "toolkit/qt_support.h"

namespace tk {

// The controls shown in the group are siblings over it, not children: the group is only a frame.
GroupBox::GroupBox(Window& owner) : RectControl(owner) {
    auto* w = new QGroupBox;
    w->setFocusPolicy(Qt::NoFocus);
    AttachWidget(*this, w);
}

void GroupBox::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QGroupBox*>(WidgetOf(*this))->setTitle(ToQ(caption));
}

void GroupBox::SetProperty(std::string_view key, const Value& v) {
    if (key == "Caption") return SetCaption(v.AsText());
    if (KeepIfListed(key, v, {"Checked", "UseFocusRing"})) return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
