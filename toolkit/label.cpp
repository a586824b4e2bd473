#include "toolkit/label.h"

#include <QLabel>

#include "toolkit/qt_support.h"

namespace tk {

Label::Label(Window& owner) : RectControl(owner) {
    auto* w = new QLabel;
    w->setTextFormat(Qt::PlainText);
    // Presses the label does not use go on to the window's background.
    w->setTextInteractionFlags(Qt::NoTextInteraction);
    AttachWidget(*this, w);
    Refresh();
}

void Label::SetText(const std::string& text) {
    text_ = text;
    // Designs end lines with carriage returns.
    QString shown = ToQ(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static_cast<QLabel*>(WidgetOf(*this))->setText(shown);
}

void Label::SetTextColor(Color c) {
    textColor_ = c;
    Refresh();
}

void Label::SetTextAlign(int64_t align) {
    textAlign_ = align;
    Refresh();
}

void Label::SetMultiline(bool v) {
    multiline_ = v;
    Refresh();
}

void Label::Refresh() {
    auto* w = static_cast<QLabel*>(WidgetOf(*this));
    Qt::Alignment h = Qt::AlignLeft;
    if (textAlign_ == 1) h = Qt::AlignHCenter;
    if (textAlign_ == 2) h = Qt::AlignRight;
    // Text starts at the top of the frame, one line or many, as on the desktops the designs
    // come from: a label lines up with the first line of the controls beside it, whatever
    // height its frame was given.
    w->setAlignment(h | Qt::AlignTop);
    w->setWordWrap(multiline_);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQ(textColor_));
    w->setPalette(pal);
}

void Label::SetProperty(std::string_view key, const Value& v) {
    if (key == "Text") return SetText(v.AsText());
    if (key == "TextColor") return SetTextColor(v.AsColor());
    if (key == "TextAlign") return SetTextAlign(v.AsInteger());
    if (key == "Multiline") return SetMultiline(v.AsBoolean());
    // A label always draws its text over what lies behind it, as on the desktops the designs
    // come from: the size read-out's text must show on its grey box, not on a band of window.
    if (KeepIfListed(key, v, {"Selectable", "DataField", "DataSource", "Transparent"})) return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
