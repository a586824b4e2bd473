#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/application.h"
#include "toolkit/listbox.h"
#include "toolkit/listbox_view_p.h"
#include "toolkit/row_layout.h"

namespace tk {

namespace {

QString Ellipsis(const QFontMetricsF& metrics) {
    const QChar ellipsis(0x2026);
    return metrics.inFont(ellipsis) ? QString(ellipsis) : QStringLiteral("...");
}

// What keeps a text apart from a spilled text beside it, where no grid line does: a space.
int Gap(const QFontMetricsF& metrics) {
    return int(std::ceil(metrics.horizontalAdvance(QLatin1Char(' '))));
}

}  // namespace

void ListboxView::SetGridLines(bool horizontal, bool vertical) {
    gridHorizontal_ = horizontal;
    gridVertical_ = vertical;
    viewport()->update();
}

int ListboxView::TextMargin() const {
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

std::vector<ListboxView::ShownText> ListboxView::ShownRow(int row) const {
    if (!painting_) return ComputeShownRow(row);
    // A paint asks for each row once per cell and once more for the grid.
    auto found = paintLayouts_.find(row);
    if (found == paintLayouts_.end())
        found = paintLayouts_.emplace(row, ComputeShownRow(row)).first;
    return found->second;
}

QRect ListboxView::CellBox(const QModelIndex& index, QRect box,
                           const std::vector<ShownText>& shown) const {
    if (gridHorizontal_) box.setBottom(box.bottom() - 1);
    if (gridVertical_ && shown[size_t(index.column())].lineAfter) box.setRight(box.right() - 1);
    return box;
}

void ListboxView::ScrollSoon(int64_t row) {
    const bool posted = pendingScroll_.has_value();
    pendingScroll_ = row;
    if (!posted)
        QMetaObject::invokeMethod(
            this, [this] { ApplyPendingScroll(); }, Qt::QueuedConnection);
}

void ListboxView::ApplyPendingScroll() {
    if (!pendingScroll_) return;
    const int64_t row = *pendingScroll_;
    pendingScroll_.reset();
    // The scroll range is normally laid out later; it must cover the rows appended so far.
    executeDelayedItemsLayout();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(std::clamp<int64_t>(row, bar->minimum(), bar->maximum())));
}

void ListboxView::FinishEditing() {
    QWidget* editor = OpenEditor();
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ListboxView::DropEditor() {
    if (QWidget* editor = OpenEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void ListboxView::paintEvent(QPaintEvent* event) {
    // A spilled text crosses into the cells on its left, so cells repaint as whole rows,
    // left to right, each text over the backgrounds before it; the painting itself stays
    // clipped to the region asked for.
    QRegion rows;
    for (const QRect& r : event->region())
        rows += QRect(0, r.top(), viewport()->width(), r.height());
    QPaintEvent whole(rows);
    painting_ = true;
    QTableView::paintEvent(&whole);
    PaintGrid(event->region().boundingRect());
    painting_ = false;
    paintLayouts_.clear();
}

// Every row has the same height, so the rows in view follow from the scroll offset alone.
// Asking where a row starts instead would make the header walk every row after an append,
// and an operator key on a long tape would cost in proportion to its length.
void ListboxView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    const int height = verticalHeader()->defaultSectionSize();
    if (height <= 0) return viewport()->update();
    const int64_t offset = verticalHeader()->offset();
    const int64_t first = offset / height;
    const int64_t last = (offset + viewport()->height() - 1) / height;
    const int64_t top = std::max<int64_t>(topLeft.row(), first);
    const int64_t bottom = std::min<int64_t>(bottomRight.row(), last);
    if (top > bottom) return;  // out of view: the scroll that shows it paints it
    const QRect rows(0, int(top * height - offset), viewport()->width(),
                     int((bottom - top + 1) * height));
    viewport()->update(rows & viewport()->rect());
}

bool ListboxView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened) viewport()->update();
    return opened;
}

void ListboxView::mousePressEvent(QMouseEvent* event) {
    QPointer<ListboxView> alive(this);
    QTableView::mousePressEvent(event);
    if (!alive) return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !control_.CellClick) return;
    const QRect cell = visualRect(index);
    Guard([&] {
        return control_.CellClick(control_, index.row(), index.column(), pos.x() - cell.x(),
                                  pos.y() - cell.y());
    });
}

void ListboxView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, hint);
    viewport()->update();
}

bool ListboxView::viewportEvent(QEvent* event) {
    // The viewport narrows when the vertical scroll bar appears: widths follow it.
    if (event->type() == QEvent::Resize) control_.UpdateColumnWidths();
    return QTableView::viewportEvent(event);
}

// Measures the row's texts in their fonts, lays the row out and draws each text as the
// layout says: whole, elided or smaller.
std::vector<ListboxView::ShownText> ListboxView::ComputeShownRow(int row) const {
    const int columns = model()->columnCount();
    std::vector<ShownText> shown(size_t(std::max(columns, 0)));
    std::vector<QString> texts(shown.size());
    std::vector<RowCell> cells(shown.size());
    int editorColumn = -1;
    for (int c = 0; c < columns; ++c) {
        const QModelIndex index = model()->index(row, c);
        QString& text = texts[size_t(c)];
        ShownText& cell = shown[size_t(c)];
        text = index.data(Qt::DisplayRole).toString();
        cell.font = FontOf(index);
        cell.alignment =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        const QFontMetricsF metrics(cell.font, viewport());
        RowCell& measured = cells[size_t(c)];
        measured.width = columnWidth(c);
        measured.hasText = !text.isEmpty();
        measured.text = measured.hasText ? metrics.horizontalAdvance(text) : 0;
        measured.ellipsis = metrics.horizontalAdvance(Ellipsis(metrics));
        measured.gap = Gap(metrics);
        measured.alignRight = bool(cell.alignment & Qt::AlignRight);
        if (indexWidget(index)) editorColumn = c;
    }
    const std::vector<CellPlace> places = LayOutRow(cells, TextMargin(), editorColumn);
    const int origin = columns > 0 ? columnViewportPosition(0) : 0;
    for (int c = 0; c < columns; ++c) {
        const CellPlace& place = places[size_t(c)];
        ShownText& cell = shown[size_t(c)];
        const QString& text = texts[size_t(c)];
        cell.left = origin + place.left;
        cell.right = origin + place.right;
        cell.lineAfter = place.lineAfter;
        cell.crossed = place.crossed;
        switch (place.drawn) {
            case Drawn::Nothing:
                break;
            case Drawn::Whole:
                cell.text = text;
                break;
            case Drawn::Elided:
                cell.text = QFontMetricsF(cell.font, viewport())
                                .elidedText(text, Qt::ElideRight, place.room);
                break;
            case Drawn::Shrunk:
                cell.text = text;
                cell.font = Shrunk(cell.font, text, place.room);
                break;
        }
    }
    return shown;
}

QFont ListboxView::FontOf(const QModelIndex& index) const {
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() ? font.value<QFont>().resolve(this->font()) : this->font();
}

// The font at the largest size that draws text within room.
QFont ListboxView::Shrunk(QFont font, const QString& text, qreal room) const {
    const qreal width = QFontMetricsF(font, viewport()).horizontalAdvance(text);
    if (width <= 0) return font;
    const bool pixels = font.pixelSize() > 0;
    qreal size = pixels ? font.pixelSize() : font.pointSizeF();
    size = std::max<qreal>(1, std::floor(size * std::max<qreal>(room, 0) / width));
    for (;; --size) {
        if (pixels)
            font.setPixelSize(int(size));
        else
            font.setPointSizeF(size);
        if (size <= 1 || QFontMetricsF(font, viewport()).horizontalAdvance(text) <= room) break;
    }
    return font;
}

void ListboxView::PaintGrid(const QRect& area) {
    const int rows = model()->rowCount(), columns = model()->columnCount();
    if ((!gridHorizontal_ && !gridVertical_) || rows == 0 || columns == 0) return;
    const int first = rowAt(area.top());
    if (first < 0) return;
    int last = rowAt(area.bottom());
    if (last < 0) last = rows - 1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    painter.setPen(QPen(color, 1, gridStyle()));
    const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1) - 1;
    for (int row = first; row <= last; ++row) {
        const int top = rowViewportPosition(row), bottom = top + rowHeight(row) - 1;
        if (gridHorizontal_)
            painter.drawLine(QLineF(0, bottom, right, bottom).translated(0.5, 0.5));
        if (!gridVertical_) continue;
        const std::vector<ShownText> shown = ShownRow(row);
        for (int c = 0; c < columns; ++c) {
            if (!shown[size_t(c)].lineAfter) continue;
            const int x = columnViewportPosition(c) + columnWidth(c) - 1;
            painter.drawLine(QLineF(x, top, x, bottom).translated(0.5, 0.5));
        }
    }
}

QWidget* ListboxView::OpenEditor() const {
    if (!Editing()) return nullptr;
    const QModelIndex current = currentIndex();
    return current.isValid() ? indexWidget(current) : nullptr;
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    // A cell's text has no length limit; Qt's default of 32767 would cut a long one.
    editor->setMaxLength(std::numeric_limits<int>::max());
    editor->setFrame(false);
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    const QVariant font = index.data(Qt::FontRole);
    if (font.isValid()) editor->setFont(font.value<QFont>());
    return editor;
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    editor->setGeometry(view_->CellBox(index, option.rect, view_->ShownRow(index.row())));
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const std::vector<ListboxView::ShownText> row = view_->ShownRow(index.row());
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.rect = view_->CellBox(index, option.rect, row);
    // A focus frame round one cell would cut through a text spilled across it.
    if (row[size_t(index.column())].crossed) opt.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const ListboxView::ShownText& shown = row[size_t(index.column())];
    if (shown.text.isEmpty()) return;
    const int margin = view_->TextMargin();
    const QRect room(shown.left, opt.rect.top(), shown.right - shown.left, opt.rect.height());
    painter->save();
    painter->setClipRect(room, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter->setFont(shown.font);
    painter->setPen(TextColor(opt));
    painter->drawText(room.adjusted(margin, 0, -margin, 0),
                      int(shown.alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown.text);
    painter->restore();
}

// Qt ends the edit on Return from the event loop, once the keys already queued behind it have
// reached the editor: keys typed ahead would land in an editor about to close, and the Return
// meant to open the next one would be lost. The editor has no validator, so nothing is left to
// fix up before its text is kept.
bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QColor CellDelegate::TextColor(const QStyleOptionViewItem& opt) {
    QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

}  // namespace tk
