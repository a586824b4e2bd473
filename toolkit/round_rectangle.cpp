#include "toolkit/round_rectangle.h"

#include <QPainter>
#include <QWidget>

#include "toolkit/qt_support.h"

namespace tk {

class RoundRectangleWidget : public QWidget {
  public:
    explicit RoundRectangleWidget(RoundRectangle& control) : control_(control) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double pen = double(std::max<int64_t>(0, control_.borderWidth_));
        if (pen > 0) {
            p.setPen(QPen(ToQ(control_.border_), pen));
        } else {
            p.setPen(Qt::NoPen);
        }
        p.setBrush(ToQ(control_.fill_));
        // The border lies inside the bounds, as the shape's edge is drawn centred on its path.
        const QRectF r = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        p.drawRoundedRect(r, double(control_.ovalW_) / 2, double(control_.ovalH_) / 2);
    }

  private:
    RoundRectangle& control_;
};

RoundRectangle::RoundRectangle(Window& owner) : RectControl(owner) {
    AttachWidget(*this, new RoundRectangleWidget(*this));
}

void RoundRectangle::SetProperty(std::string_view key, const Value& v) {
    if (key == "FillColor") {
        fill_ = v.AsColor();
    } else if (key == "BorderColor") {
        border_ = v.AsColor();
    } else if (key == "BorderWidth") {
        borderWidth_ = v.AsInteger();
    } else if (key == "OvalWidth") {
        ovalW_ = v.AsInteger();
    } else if (key == "OvalHeight") {
        ovalH_ = v.AsInteger();
    } else {
        return RectControl::SetProperty(key, v);
    }
    WidgetOf(*this)->update();
}

}  // namespace tk
