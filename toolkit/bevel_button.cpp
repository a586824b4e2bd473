/*
 * Draws and drives a bevel-style push button. BevelButtonWidget, a QAbstractButton, reads its
 * BevelButton's private fields at every paint and layers the style's panel, an optional gradient
 * face in the back colour, a centred icon, the caption and a focus frame, in that order.
 * BevelButton makes the widget in its constructor, which refuses to run before RegisterControl,
 * and sends each click to Push. Its setters and SetProperty store a value and, for what the paint
 * reads, ask the widget to repaint.
 */
#include "toolkit/bevel_button.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"
#include "toolkit/system.h"

namespace tk {

class BevelButtonWidget : public QAbstractButton {
  public:
    explicit BevelButtonWidget(BevelButton& control) : control_(control) {
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return QSize(80, 80); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A checked button paints as pressed too: sunken panel, darker face and a caption one
        // pixel lower.
        const bool down = isDown() || isChecked();

        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (control_.hasBackColor_)
            opt.palette.setColor(QPalette::Button, ToQ(control_.backColor_));
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);

        // Styles treat the button colour as a hint; the face colour must show whatever the style.
        if (control_.hasBackColor_) {
            const QColor face = ToQ(control_.backColor_);
            // Two pixels in on each side, so the style's frame stays visible: an 80 by 80 widget
            // gets a 76 by 76 face at (2, 2).
            const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
            QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
            // Pressed runs from darker at the top (brightness divided by 1.15) to less dark below
            // (divided by 1.10); raised runs from 4% lighter to 4% darker, so the face looks lit
            // from above.
            gradient.setColorAt(0, down ? face.darker(115) : face.lighter(104));
            gradient.setColorAt(1, down ? face.darker(110) : face.darker(104));
            QPainterPath path;
            path.addRoundedRect(inner, 2, 2);
            p.fillPath(path, gradient);
        }

        if (auto icon = control_.icon_) {
            const QPixmap& pm = PixmapOf(*icon);
            // Using the device-independent size keeps the icon centred on high-density screens: a
            // 64-pixel pixmap at scale 2 counts as 32, so in an 80-wide widget it starts at x =
            // 24.
            const QSizeF size = pm.deviceIndependentSize();
            const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
            p.drawPixmap(at, pm);
        }

        if (!control_.caption_.empty()) {
            QColor color = ToQ(control_.textColor_);
            // A disabled caption is drawn at 40% opacity of the text colour.
            if (!isEnabled()) color.setAlphaF(0.4f);
            p.setPen(color);
            p.setFont(font());
            // The whole rect: big captions must not lose their edges to the style's margins.
            QRect r = rect();
            int flags = Qt::AlignVCenter | Qt::TextDontClip;
            // 0 aligns left, inset by captionDelta_; 1 aligns right; any other value centres, as
            // the default of 3 does.
            switch (control_.captionAlign_) {
                case 0:
                    // With a delta of 10 in an 80-wide widget, the caption starts at x = 10.
                    r.adjust(int(control_.captionDelta_), 0, 0, 0);
                    flags |= Qt::AlignLeft;
                    break;
                case 1:
                    flags |= Qt::AlignRight;
                    break;
                default:
                    flags |= Qt::AlignHCenter;
                    break;
            }
            if (down) r.translate(0, 1);
            QString text = ToQ(control_.caption_);
            // drawText breaks lines only at line feeds, so carriage returns are turned into them
            // first.
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            p.drawText(r, flags, text);
        }

        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // Three pixels in, inside the two-pixel face, so the frame is drawn over the face
            // rather than under the panel edge.
            focus.rect = rect().adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }

  private:
    // Held by reference: every paint reads the control's current values, which the setters change
    // before calling update.
    BevelButton& control_;
};

BevelButton::BevelButton(Window& owner) : RectControl(owner) {
    // Thrown before any widget exists, so a failed construction leaves nothing attached.
    if (!Registered())
        throw std::logic_error(
            "the bevel button extension is resolved at start-up, before any "
            "window is built");
    auto* w = new BevelButtonWidget(*this);
    // The connection captures this control; a click reaches Action only through Push.
    QObject::connect(w, &QAbstractButton::clicked, [this] { Push(); });
    AttachWidget(*this, w);
}

void BevelButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    // The accessible name follows the raw caption, carriage returns included.
    WidgetOf(*this)->setAccessibleName(ToQ(caption));
    WidgetOf(*this)->update();
}

void BevelButton::SetTextColor(Color c) {
    textColor_ = c;
    WidgetOf(*this)->update();
}

void BevelButton::SetIcon(std::shared_ptr<Picture> icon) {
    icon_ = std::move(icon);
    WidgetOf(*this)->update();
}

void BevelButton::Push() {
    if (Action) GuardVoid([&] { Action(*this); });
}

void BevelButton::SetProperty(std::string_view key, const Value& v) {
    // Each recognised key returns once handled; only keys matched nowhere here reach
    // RectControl::SetProperty at the end.
    if (key == "Caption") return SetCaption(v.AsText());
    if (key == "TextColor") return SetTextColor(v.AsColor());
    if (key == "BackColor") {
        backColor_ = v.AsColor();
        return WidgetOf(*this)->update();
    }
    if (key == "HasBackColor") {
        hasBackColor_ = v.AsBoolean();
        return WidgetOf(*this)->update();
    }
    if (key == "Bevel") {
        bevel_ = v.AsInteger();
        return;
    }
    if (key == "CaptionAlign") {
        captionAlign_ = v.AsInteger();
        return WidgetOf(*this)->update();
    }
    if (key == "CaptionDelta") {
        captionDelta_ = v.AsInteger();
        return WidgetOf(*this)->update();
    }
    if (key == "AcceptFocus") {
        acceptFocus_ = v.AsBoolean();
        // A key that takes no focus leaves it where the typing goes.
        WidgetOf(*this)->setFocusPolicy(acceptFocus_ ? Qt::StrongFocus : Qt::NoFocus);
        return;
    }
    if (KeepIfListed(key, v,
                     {"ButtonType", "HasMenu", "MenuValue", "Value", "CaptionPlacement",
                      "IconAlign", "IconDX", "IconDY", "Icon"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
