/*
 * Shows a Canvas's backdrop picture: CanvasWidget reads the control's backdrop_ at every paint and
 * draws it unscaled at the top left, painting nothing when there is none. SetBackdrop stores the
 * picture and asks for a repaint; SetProperty turns AcceptFocus into the widget's focus policy.
 */
#include "toolkit/canvas.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "toolkit/qt_support.h"
#include "toolkit/system.h"

namespace tk {

class CanvasWidget : public QWidget {
  public:
    explicit CanvasWidget(Canvas& control) : control_(control) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!control_.backdrop_) return;
        QPainter p(this);
        p.drawPixmap(QPointF(0, 0), PixmapOf(*control_.backdrop_));
    }

  private:
    Canvas& control_;
};

Canvas::Canvas(Window& owner) : RectControl(owner) {
    AttachWidget(*this, new CanvasWidget(*this));
}

void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
    backdrop_ = std::move(picture);
    WidgetOf(*this)->update();
}

void Canvas::SetProperty(std::string_view key, const Value& v) {
    if (key == "AcceptFocus") {
        // AcceptFocus is both kept through KeepIfListed and applied to the widget.
        KeepIfListed(key, v, {key});
        return WidgetOf(*this)->setFocusPolicy(v.AsBoolean() ? Qt::StrongFocus : Qt::NoFocus);
    }
    if (KeepIfListed(key, v,
                     {"EraseBackground", "DoubleBuffer", "AcceptTabs", "UseFocusRing", "Backdrop"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
