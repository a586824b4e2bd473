#include "toolkit/graphics.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <utility>

#include "toolkit/qt_support.h"

namespace tk {

Graphics::~Graphics() = default;

namespace {

class PrinterGraphics : public Graphics {
  public:
    explicit PrinterGraphics(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

    ~PrinterGraphics() override {
        if (painter_.isActive()) painter_.end();
    }

    // False when the printer cannot start a job (an unwritable PDF path, a vanished device).
    bool Begin() {
        if (!painter_.begin(printer_.get())) return false;
        // Points throughout, whatever the printer's resolution.
        pointScale_ = printer_->resolution() / 72.0;
        area_ = printer_->pageLayout().paintRect(QPageLayout::Point).size();
        return true;
    }

    double Width() const override { return area_.width(); }
    double Height() const override { return area_.height(); }
    double TextHeight() override { return QFontMetricsF(CurrentFont()).height(); }
    double TextAscent() override { return QFontMetricsF(CurrentFont()).ascent(); }
    double StringWidth(const std::string& text) override {
        return QFontMetricsF(CurrentFont()).horizontalAdvance(ToQ(text));
    }

    void DrawString(const std::string& text, double x, double y, double wrapWidth,
                    bool /*condense*/) override {
        Place();
        const QFont font = CurrentFont();
        painter_.setFont(font);
        painter_.setPen(ToQ(ForeColor()));
        const QString qtext = ToQ(text);
        if (wrapWidth <= 0) {
            painter_.drawText(QPointF(x, y), qtext);
            return;
        }
        // Word wrap: further lines go one line height further down.
        const QFontMetricsF metrics(font);
        const QStringList words = qtext.split(QLatin1Char(' '));
        QString line;
        double baseline = y;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > wrapWidth) {
                painter_.drawText(QPointF(x, baseline), line);
                baseline += metrics.height();
                line = word;
            } else {
                line = candidate;
            }
        }
        painter_.drawText(QPointF(x, baseline), line);
    }

    void DrawLine(double x1, double y1, double x2, double y2) override {
        Place();
        painter_.setPen(QPen(ToQ(ForeColor()), kLineWidth));
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    void NextPage() override { printer_->newPage(); }

  private:
    // Pixel-sized, so under the point scale one pixel is one point.
    QFont CurrentFont() const { return MakeFont(TextFont(), TextSize(), Bold()); }

    // Points, then the page transform, from the printable area's top left corner.
    void Place() {
        const PageTransform& t = Transform();
        painter_.resetTransform();
        painter_.scale(pointScale_, pointScale_);
        painter_.translate(t.dx, t.dy);
        painter_.scale(t.scale, t.scale);
    }

    // Declared first so that it outlives the painter.
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    double pointScale_ = 1;
    QSizeF area_;
};

std::function<std::unique_ptr<Graphics>()>& DialogHook() {
    static std::function<std::unique_ptr<Graphics>()> hook;
    return hook;
}

std::unique_ptr<Graphics> Start(std::unique_ptr<QPrinter> printer) {
    auto graphics = std::make_unique<PrinterGraphics>(std::move(printer));
    if (!graphics->Begin()) return nullptr;
    return graphics;
}

}  // namespace

std::unique_ptr<Graphics> OpenPrinterDialog() {
    if (DialogHook()) return DialogHook()();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Over the window in front; on the heap, since that window may go (a quit) while the
    // dialog runs, taking its children with it.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) return nullptr;
    delete dialog;
    if (!accepted) return nullptr;
    return Start(std::move(printer));
}

void SetPrinterDialogHook(std::function<std::unique_ptr<Graphics>()> hook) {
    DialogHook() = std::move(hook);
}

std::unique_ptr<Graphics> OpenPdfGraphics(const std::string& path, Paper paper) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQ(path));
    // In the order of PaperSize.
    const QPageSize::PageSizeId sizes[] = {QPageSize::A4, QPageSize::Letter, QPageSize::Legal,
                                           QPageSize::A5};
    printer->setPageSize(QPageSize(sizes[int(paper.size)]));
    printer->setPageOrientation(paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return Start(std::move(printer));
}

}  // namespace tk
