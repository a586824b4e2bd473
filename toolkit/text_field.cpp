#include "toolkit/text_field.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <limits>

#include "toolkit/qt_support.h"

namespace tk {

namespace {

int LineBreaksAndTabs(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) ++n;
    return n;
}

}  // namespace

// Judges every edit the user makes against the text before it: typing, pasting, dropping and
// undoing all pass here, and a refused edit is rolled back by the line edit itself.
class TextFieldWidget : public QLineEdit {
  public:
    explicit TextFieldWidget(TextField& control) : control_(control) {
        // Qt's own limit of 32767 would cut text set by code and drop typed characters without
        // a word; LimitText is the field's only limit.
        setMaxLength(std::numeric_limits<int>::max());
        setValidator(new Validator(this));
        connect(this, &QLineEdit::textChanged, [this](const QString& text) { before_ = text; });
    }

    // Code may set any text, longer than the limit or with line breaks; it is shown whole.
    void SetTextFromCode(const QString& text) {
        fromCode_ = true;
        setText(text);
        fromCode_ = false;
        before_ = text;
    }

  private:
    class Validator : public QValidator {
      public:
        explicit Validator(TextFieldWidget* field) : QValidator(field), field_(field) {}
        State validate(QString& input, int&) const override { return field_->Judge(input); }

      private:
        TextFieldWidget* field_;
    };

    QValidator::State Judge(const QString& text) const {
        if (fromCode_) return QValidator::Acceptable;
        if (LineBreaksAndTabs(text) > LineBreaksAndTabs(before_)) return QValidator::Invalid;
        const int64_t limit = control_.limitText_;
        if (limit > 0 && text.size() > std::max<int64_t>(limit, before_.size()))
            return QValidator::Invalid;
        return QValidator::Acceptable;
    }

    TextField& control_;
    QString before_;
    bool fromCode_ = false;
};

TextField::TextField(Window& owner) : RectControl(owner) {
    auto* w = new TextFieldWidget(*this);
    AttachWidget(*this, w);
    ApplyColors();
}

std::string TextField::Text() const {
    return FromQ(static_cast<QLineEdit*>(WidgetOf(*this))->text());
}

void TextField::SetText(const std::string& text) {
    static_cast<TextFieldWidget*>(WidgetOf(*this))->SetTextFromCode(ToQ(text));
}

void TextField::SetReadOnly(bool v) {
    readOnly_ = v;
    static_cast<QLineEdit*>(WidgetOf(*this))->setReadOnly(v);
}

void TextField::SetTextColor(Color c) {
    textColor_ = c;
    ApplyColors();
}

void TextField::SetBackColor(Color c) {
    backColor_ = c;
    ApplyColors();
}

void TextField::ApplyColors() {
    QPalette pal = WidgetOf(*this)->palette();
    pal.setColor(QPalette::Text, ToQ(textColor_));
    pal.setColor(QPalette::Base, ToQ(backColor_));
    WidgetOf(*this)->setPalette(pal);
}

void TextField::SetAlignment(int64_t a) {
    alignment_ = a;
    Qt::Alignment h = Qt::AlignLeft;
    if (a == 2) h = Qt::AlignHCenter;
    if (a == 3) h = Qt::AlignRight;
    static_cast<QLineEdit*>(WidgetOf(*this))->setAlignment(h | Qt::AlignVCenter);
}

bool TextField::OwnsTextEditor(const FocusedWidget& focus) const {
    return focus.widget && focus.widget == WidgetOf(*this) && !readOnly_;
}

void TextField::SetProperty(std::string_view key, const Value& v) {
    auto* w = static_cast<QLineEdit*>(WidgetOf(*this));
    if (key == "Text") return SetText(v.AsText());
    if (key == "ReadOnly") return SetReadOnly(v.AsBoolean());
    if (key == "LimitText") return SetLimitText(v.AsInteger());
    if (key == "Alignment") return SetAlignment(v.AsInteger());
    if (key == "TextColor") return SetTextColor(v.AsColor());
    if (key == "BackColor") return SetBackColor(v.AsColor());
    if (key == "Border") {
        border_ = v.AsBoolean();
        return w->setFrame(border_);
    }
    if (key == "Password")
        return w->setEchoMode(v.AsBoolean() ? QLineEdit::Password : QLineEdit::Normal);
    if (key == "CueText") return w->setPlaceholderText(ToQ(v.AsText()));
    if (KeepIfListed(key, v,
                     {"UseFocusRing", "Mask", "Format", "AcceptTabs", "AutomaticallyCheckSpelling",
                      "Transparent"}))
        return;
    RectControl::SetProperty(key, v);
}

TextArea::TextArea(Window& owner) : RectControl(owner) {
    auto* w = new QPlainTextEdit;
    AttachWidget(*this, w);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, ToQ(textColor_));
    pal.setColor(QPalette::Base, ToQ(backColor_));
    w->setPalette(pal);
}

std::string TextArea::Text() const {
    return FromQ(static_cast<QPlainTextEdit*>(WidgetOf(*this))->toPlainText());
}

void TextArea::SetText(const std::string& text) {
    static_cast<QPlainTextEdit*>(WidgetOf(*this))->setPlainText(ToQ(text));
}

void TextArea::SetReadOnly(bool v) {
    readOnly_ = v;
    static_cast<QPlainTextEdit*>(WidgetOf(*this))->setReadOnly(v);
}

bool TextArea::OwnsTextEditor(const FocusedWidget& focus) const {
    QWidget* w = WidgetOf(*this);
    return focus.widget && (focus.widget == w || w->isAncestorOf(focus.widget)) && !readOnly_;
}

void TextArea::SetProperty(std::string_view key, const Value& v) {
    auto* w = static_cast<QPlainTextEdit*>(WidgetOf(*this));
    if (key == "Text") return SetText(v.AsText());
    if (key == "ReadOnly") return SetReadOnly(v.AsBoolean());
    if (key == "TextColor" || key == "BackColor") {
        (key == "TextColor" ? textColor_ : backColor_) = v.AsColor();
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, ToQ(textColor_));
        pal.setColor(QPalette::Base, ToQ(backColor_));
        return w->setPalette(pal);
    }
    if (key == "ScrollbarVertical")
        return w->setVerticalScrollBarPolicy(v.AsBoolean() ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    if (key == "ScrollbarHorizontal") {
        const bool on = v.AsBoolean();
        w->setLineWrapMode(on ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        return w->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    if (key == "Border")
        return w->setFrameShape(v.AsBoolean() ? QFrame::StyledPanel : QFrame::NoFrame);
    if (KeepIfListed(key, v,
                     {"Multiline", "Styled", "LineSpacing", "LineHeight", "HideSelection",
                      "AutomaticallyCheckSpelling", "UseFocusRing", "AcceptTabs", "Alignment",
                      "Format", "Mask", "LimitText"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
