#pragma once
// What a widget really draws: a paint device that keeps every text run (its text, font and
// advance box) and every line that painting the widget sends to it.

#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <vector>

namespace testing_support {

struct PaintedText {
    QString text;
    QFont font;
    QRectF box;  // from the pen position to its advance, ascent to descent, in widget pixels
};

struct Painting {
    std::vector<PaintedText> texts;
    std::vector<QLineF> lines;
};

class RecordingEngine : public QPaintEngine {
  public:
    explicit RecordingEngine(Painting& drawing) : QPaintEngine(AllFeatures), drawing_(drawing) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        drawing_.texts.push_back({item.text(), item.font(), transform_.mapRect(box)});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) drawing_.lines.push_back(transform_.map(lines[i]));
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }

  private:
    Painting& drawing_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(QSize size) : size_(size), engine_(drawing) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

    Painting drawing;

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    QSize size_;
    mutable RecordingEngine engine_;
};

// Everything that painting the widget, as it stands, draws. Clipping is not applied: a run
// is kept whole however little of it shows.
inline Painting RecordPainting(QWidget* widget,
                               QWidget::RenderFlags flags = QWidget::DrawChildren) {
    RecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), flags);
    return device.drawing;
}

}  // namespace testing_support
