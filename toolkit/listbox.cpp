#include "toolkit/listbox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"
#include "toolkit/row_layout.h"

namespace tk {

// Cells as one flat vector, row after row, with one byte of style per cell: a tape of a hundred
// thousand rows stays a few megabytes and appending is amortised constant time.
class ListboxModel : public QAbstractTableModel {
  public:
    enum : uint8_t { kAlignMask = 0x3, kItalic = 0x4 };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(columns_);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!Contains(index.row(), index.column())) return QVariant();
        const size_t at = At(index.row(), index.column());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return ToQ(cells_[at]);
            case Qt::TextAlignmentRole:
                return int(QtAlignment(flags_[at] & kAlignMask));
            case Qt::FontRole:
                if (flags_[at] & kItalic) return italicFont_;
                return QVariant();
            default:
                return QVariant();
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !Contains(index.row(), index.column())) return false;
        SetText(index.row(), index.column(), FromQ(value.toString()));
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
               Qt::ItemNeverHasChildren;
    }

    QVariant headerData(int, Qt::Orientation, int role) const override {
        if (role == Qt::DisplayRole) return QString();
        return QVariant();
    }

    bool Contains(int64_t row, int64_t column) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }
    size_t At(int64_t row, int64_t column) const { return size_t(row * columns_ + column); }

    void Append(const std::string& text) {
        beginInsertRows(QModelIndex(), int(rows_), int(rows_));
        cells_.emplace_back(text);
        cells_.resize(cells_.size() + size_t(columns_ - 1));
        flags_.resize(flags_.size() + size_t(columns_), 0);
        ++rows_;
        endInsertRows();
    }

    void Clear() {
        beginResetModel();
        cells_.clear();
        flags_.clear();
        rows_ = 0;
        endResetModel();
    }

    void SetColumns(int64_t n) {
        n = std::max<int64_t>(1, n);
        if (n == columns_) return;
        beginResetModel();
        std::vector<std::string> cells(size_t(rows_ * n));
        std::vector<uint8_t> flags(size_t(rows_ * n), 0);
        const int64_t keep = std::min(n, columns_);
        for (int64_t r = 0; r < rows_; ++r)
            for (int64_t c = 0; c < keep; ++c) {
                cells[size_t(r * n + c)] = std::move(cells_[At(r, c)]);
                flags[size_t(r * n + c)] = flags_[At(r, c)];
            }
        cells_.swap(cells);
        flags_.swap(flags);
        columns_ = n;
        endResetModel();
    }

    const std::string& Text(int64_t row, int64_t column) const { return cells_[At(row, column)]; }
    void SetText(int64_t row, int64_t column, const std::string& text) {
        cells_[At(row, column)] = text;
        Changed(row, column);
    }
    uint8_t Flags(int64_t row, int64_t column) const { return flags_[At(row, column)]; }
    void SetFlags(int64_t row, int64_t column, uint8_t f) {
        uint8_t& slot = flags_[At(row, column)];
        if (slot == f) return;
        slot = f;
        Changed(row, column);
    }

    void SetItalicFont(const QFont& font) {
        italicFont_ = font;
        if (rows_ > 0) emit dataChanged(index(0, 0), index(int(rows_ - 1), int(columns_ - 1)));
    }

    int64_t Rows() const { return rows_; }
    int64_t Columns() const { return columns_; }

  private:
    static Qt::Alignment QtAlignment(int a) {
        if (a == Listbox::AlignCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
        if (a == Listbox::AlignRight) return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    void Changed(int64_t row, int64_t column) {
        const QModelIndex i = index(int(row), int(column));
        emit dataChanged(i, i);
    }

    int64_t rows_ = 0, columns_ = 1;
    std::vector<std::string> cells_;
    std::vector<uint8_t> flags_;
    QFont italicFont_;
};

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

class ListboxView : public QTableView {
  public:
    using QTableView::edit;

    // One cell's text as its row shows it: the room it is drawn in (viewport x, text margins
    // included), the text as drawn and the font it is drawn in, and whether a spilled text
    // crosses the cell or the grid line at its right.
    struct ShownText {
        int left = 0, right = 0;
        QString text;
        QFont font;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool lineAfter = true, crossed = false;
    };

    explicit ListboxView(Listbox& control) : control_(control) {}

    void SetGridLines(bool horizontal, bool vertical) {
        gridHorizontal_ = horizontal;
        gridVertical_ = vertical;
        viewport()->update();
    }

    int TextMargin() const {
        return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    }

    // The texts of one row as drawn, one per column, where the row layout (row_layout.h)
    // puts them.
    std::vector<ShownText> ShownRow(int row) const {
        if (!painting_) return ComputeShownRow(row);
        // A paint asks for each row once per cell and once more for the grid.
        auto found = paintLayouts_.find(row);
        if (found == paintLayouts_.end())
            found = paintLayouts_.emplace(row, ComputeShownRow(row)).first;
        return found->second;
    }

    // The part of a cell's box that is the cell's own: the grid lines take its last pixel row
    // and column.
    QRect CellBox(const QModelIndex& index, QRect box, const std::vector<ShownText>& shown) const {
        if (gridHorizontal_) box.setBottom(box.bottom() - 1);
        if (gridVertical_ && shown[size_t(index.column())].lineAfter) box.setRight(box.right() - 1);
        return box;
    }

    // After rows are appended, the first scroll makes the view walk every row to find where
    // each starts. Scrolling after every append of a long load would make it quadratic, so
    // the scroll waits for the next event loop round, or for someone to read the position.
    void ScrollSoon(int64_t row) {
        const bool posted = pendingScroll_.has_value();
        pendingScroll_ = row;
        if (!posted)
            QMetaObject::invokeMethod(
                this, [this] { ApplyPendingScroll(); }, Qt::QueuedConnection);
    }
    void ApplyPendingScroll() {
        if (!pendingScroll_) return;
        const int64_t row = *pendingScroll_;
        pendingScroll_.reset();
        // The scroll range is normally laid out later; it must cover the rows appended so far.
        executeDelayedItemsLayout();
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(int(std::clamp<int64_t>(row, bar->minimum(), bar->maximum())));
    }
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    // Commits and closes the editor open on some cell, if any.
    void FinishEditing() {
        QWidget* editor = OpenEditor();
        if (!editor) return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    // Closes the open editor without keeping its text, before the rows go. A model reset would
    // only hide it, and Qt would hand the focus it had to the next control in the window;
    // closed here, the focus goes back to the list as after any edit.
    void DropEditor() {
        if (QWidget* editor = OpenEditor())
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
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

    // A cell's text decides how much of its neighbours' texts shows: a change repaints rows.
    // Every row has the same height, so the rows in view follow from the scroll offset alone.
    // Asking where a row starts instead would make the header walk every row after an append,
    // and an operator key on a long tape would cost in proportion to its length.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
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

    // An open editor keeps its cell to itself: the row lays out again when it opens and closes.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        const bool opened = QTableView::edit(index, trigger, event);
        if (opened) viewport()->update();
        return opened;
    }

    void mousePressEvent(QMouseEvent* event) override {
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
    // Typed digits and operators are the calculator's: they never jump to a row.
    void keyboardSearch(const QString&) override {}

    // Every press is a click for the program, the second of a double click too.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

    // Tab in a cell editor ends the edit there rather than walking on through the cells.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        if (hint == QAbstractItemDelegate::EditNextItem ||
            hint == QAbstractItemDelegate::EditPreviousItem)
            hint = QAbstractItemDelegate::SubmitModelCache;
        QTableView::closeEditor(editor, hint);
        viewport()->update();
    }

    bool viewportEvent(QEvent* event) override {
        // The viewport narrows when the vertical scroll bar appears: widths follow it.
        if (event->type() == QEvent::Resize) control_.UpdateColumnWidths();
        return QTableView::viewportEvent(event);
    }

  private:
    // Measures the row's texts in their fonts, lays the row out and draws each text as the
    // layout says: whole, elided or smaller.
    std::vector<ShownText> ComputeShownRow(int row) const {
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

    QFont FontOf(const QModelIndex& index) const {
        const QVariant font = index.data(Qt::FontRole);
        return font.isValid() ? font.value<QFont>().resolve(this->font()) : this->font();
    }

    // The font at the largest size that draws text within room.
    QFont Shrunk(QFont font, const QString& text, qreal room) const {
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

    void PaintGrid(const QRect& area) {
        const int rows = model()->rowCount(), columns = model()->columnCount();
        if ((!gridHorizontal_ && !gridVertical_) || rows == 0 || columns == 0) return;
        const int first = rowAt(area.top());
        if (first < 0) return;
        int last = rowAt(area.bottom());
        if (last < 0) last = rows - 1;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QColor color = QColor::fromRgba(
            QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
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

    QWidget* OpenEditor() const {
        if (!Editing()) return nullptr;
        const QModelIndex current = currentIndex();
        return current.isValid() ? indexWidget(current) : nullptr;
    }

    Listbox& control_;
    std::optional<int64_t> pendingScroll_;
    bool gridHorizontal_ = false, gridVertical_ = false;
    // Row layouts hold still while a paint runs; they are kept for its length only.
    bool painting_ = false;
    mutable std::unordered_map<int, std::vector<ShownText>> paintLayouts_;
};

namespace {

// Draws each cell's background in the cell's own box and its text where its row's layout puts
// it; the in-place editor is a plain line editor over the cell, aligned and styled like its text.
class CellDelegate : public QStyledItemDelegate {
  public:
    explicit CellDelegate(ListboxView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        // A cell's text has no length limit; Qt's default of 32767 would cut a long one.
        editor->setMaxLength(std::numeric_limits<int>::max());
        editor->setFrame(false);
        editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid()) editor->setFont(font.value<QFont>());
        return editor;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        editor->setGeometry(view_->CellBox(index, option.rect, view_->ShownRow(index.row())));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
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

  private:
    static QColor TextColor(const QStyleOptionViewItem& opt) {
        QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        return opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                            ? QPalette::HighlightedText
                                            : QPalette::Text);
    }

    ListboxView* view_;
};

}  // namespace

namespace {
ListboxView* ViewOf(const Listbox& list) {
    return static_cast<ListboxView*>(WidgetOf(list));
}
}  // namespace

Listbox::Listbox(Window& owner) : RectControl(owner) {
    model_ = new ListboxModel;
    auto* view = new ListboxView(*this);
    model_->setParent(view);
    view->setModel(model_);
    QObject::connect(model_, &QAbstractItemModel::modelAboutToBeReset, view,
                     &ListboxView::DropEditor);
    view->setItemDelegate(new CellDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setWordWrap(false);
    view->setShowGrid(false);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setHighlightSections(false);
    AttachWidget(*this, view);
}

Listbox::~Listbox() = default;

int64_t Listbox::ColumnCount() const {
    return model_->Columns();
}

void Listbox::SetColumnCount(int64_t n) {
    model_->SetColumns(n);
    UpdateColumnWidths();
}

void Listbox::SetColumnWidths(const std::string& widths) {
    columnWidths_.clear();
    size_t start = 0;
    while (start <= widths.size()) {
        size_t comma = widths.find(',', start);
        if (comma == std::string::npos) comma = widths.size();
        columnWidths_.push_back(widths.substr(start, comma - start));
        start = comma + 1;
    }
    UpdateColumnWidths();
}

// Percentages are of the visible width; plain numbers are points; columns with no width or
// "*" share what is left. Rounding runs on the running total so the columns fill the width
// exactly.
void Listbox::UpdateColumnWidths() {
    ListboxView* view = ViewOf(*this);
    if (!view) return;
    const int64_t n = model_->Columns();
    const double avail = view->viewport()->width();
    std::vector<double> width(size_t(n), 0);
    std::vector<bool> share(size_t(n), true);
    double fixed = 0;
    for (int64_t c = 0; c < n && c < int64_t(columnWidths_.size()); ++c) {
        QString given = ToQ(columnWidths_[size_t(c)]).trimmed();
        if (given.isEmpty() || given == QLatin1String("*")) continue;
        bool ok = false;
        double w = 0;
        if (given.endsWith(QLatin1Char('%'))) {
            w = given.chopped(1).trimmed().toDouble(&ok) * avail / 100.0;
        } else {
            w = given.toDouble(&ok);
        }
        if (!ok) continue;
        width[size_t(c)] = std::max(0.0, w);
        share[size_t(c)] = false;
        fixed += width[size_t(c)];
    }
    const auto sharing = std::count(share.begin(), share.end(), true);
    if (sharing > 0) {
        const double each = std::max(0.0, avail - fixed) / double(sharing);
        for (int64_t c = 0; c < n; ++c)
            if (share[size_t(c)]) width[size_t(c)] = each;
    }
    double total = 0;
    int placed = 0;
    for (int64_t c = 0; c < n; ++c) {
        total += width[size_t(c)];
        const int edge = int(std::lround(total));
        view->setColumnWidth(int(c), edge - placed);
        placed = edge;
    }
}

void Listbox::AddRow(const std::string& text) {
    model_->Append(text);
    lastIndex_ = model_->Rows() - 1;
}

void Listbox::DeleteAllRows() {
    model_->Clear();
    lastIndex_ = -1;
}

int64_t Listbox::ListCount() const {
    return model_->Rows();
}

int64_t Listbox::ListIndex() const {
    const QItemSelection selection = ViewOf(*this)->selectionModel()->selection();
    int64_t row = -1;
    for (const QItemSelectionRange& range : selection)
        if (row < 0 || range.top() < row) row = range.top();
    return row;
}

void Listbox::SetListIndex(int64_t row) {
    ListboxView* view = ViewOf(*this);
    if (row < 0 || row >= model_->Rows()) {
        view->selectionModel()->clearSelection();
        return;
    }
    view->selectionModel()->setCurrentIndex(
        model_->index(int(row), 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::string Listbox::Cell(int64_t row, int64_t column) const {
    if (!model_->Contains(row, column)) return std::string();
    return model_->Text(row, column);
}

void Listbox::SetCell(int64_t row, int64_t column, const std::string& text) {
    if (model_->Contains(row, column)) model_->SetText(row, column, text);
}

int64_t Listbox::CellAlignment(int64_t row, int64_t column) const {
    if (!model_->Contains(row, column)) return AlignDefault;
    return model_->Flags(row, column) & ListboxModel::kAlignMask;
}

void Listbox::SetCellAlignment(int64_t row, int64_t column, int64_t alignment) {
    if (!model_->Contains(row, column)) return;
    if (alignment < AlignDefault || alignment > AlignRight) alignment = AlignDefault;
    const uint8_t f = model_->Flags(row, column);
    model_->SetFlags(row, column, uint8_t((f & ~ListboxModel::kAlignMask) | alignment));
}

bool Listbox::CellItalic(int64_t row, int64_t column) const {
    return model_->Contains(row, column) && (model_->Flags(row, column) & ListboxModel::kItalic);
}

void Listbox::SetCellItalic(int64_t row, int64_t column, bool italic) {
    if (!model_->Contains(row, column)) return;
    const uint8_t f = model_->Flags(row, column);
    model_->SetFlags(
        row, column,
        italic ? uint8_t(f | ListboxModel::kItalic) : uint8_t(f & ~ListboxModel::kItalic));
}

int64_t Listbox::ScrollPosition() const {
    ListboxView* view = ViewOf(*this);
    view->ApplyPendingScroll();
    return view->verticalScrollBar()->value();
}

void Listbox::SetScrollPosition(int64_t row) {
    ViewOf(*this)->ScrollSoon(row);
}

void Listbox::SetTextSizeOfRows(double points) {
    defaultRowHeight_ = -1;
    SetTextSize(points);
}

void Listbox::EditCell(int64_t row, int64_t column) {
    if (!model_->Contains(row, column)) return;
    ListboxView* view = ViewOf(*this);
    view->FinishEditing();
    view->ApplyPendingScroll();
    const QModelIndex index = model_->index(int(row), int(column));
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->scrollTo(index);
    view->edit(index);
}

bool Listbox::IsEditing() const {
    return ViewOf(*this)->Editing();
}

bool Listbox::OwnsTextEditor(const FocusedWidget& focus) const {
    QWidget* viewport = ViewOf(*this)->viewport();
    return focus.widget && focus.widget != viewport && viewport->isAncestorOf(focus.widget);
}

void Listbox::FontChanged() {
    RectControl::FontChanged();
    ListboxView* view = ViewOf(*this);
    if (!view) return;
    QFont italic = view->font();
    italic.setItalic(true);
    model_->SetItalicFont(italic);
    // One fixed height for every row keeps long tapes fast to lay out and scroll.
    const int height =
        defaultRowHeight_ > 0 ? int(defaultRowHeight_) : QFontMetrics(view->font()).height() + 4;
    view->verticalHeader()->setDefaultSectionSize(height);
}

void Listbox::GeometryChanged() {
    UpdateColumnWidths();
}

void Listbox::SetProperty(std::string_view key, const Value& v) {
    ListboxView* view = ViewOf(*this);
    if (key == "ColumnCount") return SetColumnCount(v.AsInteger());
    if (key == "ColumnWidths") return SetColumnWidths(v.AsText());
    if (key == "HasHeading") return view->horizontalHeader()->setVisible(v.AsBoolean());
    if (key == "InitialValue") {
        DeleteAllRows();
        const QString rows = ToQ(v.AsText());
        if (rows.isEmpty()) return;
        QStringList lines = rows.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        for (const QString& line : lines) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            AddRow(FromQ(cells.value(0)));
            for (int c = 1; c < cells.size(); ++c) SetCell(lastIndex_, c, FromQ(cells[c]));
        }
        return;
    }
    if (key == "GridLinesHorizontal" || key == "GridLinesVertical") {
        KeepIfListed(key, v, {key});
        const Value* h = KeptProperty("GridLinesHorizontal");
        const Value* g = KeptProperty("GridLinesVertical");
        return view->SetGridLines(h && h->AsInteger() != 0, g && g->AsInteger() != 0);
    }
    if (key == "DefaultRowHeight") {
        defaultRowHeight_ = v.AsInteger();
        return FontChanged();
    }
    if (key == "ScrollBarVertical" || key == "ScrollbarVertical")
        return view->setVerticalScrollBarPolicy(v.AsBoolean() ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    if (key == "ScrollbarHorizontal" || key == "ScrollBarHorizontal")
        return view->setHorizontalScrollBarPolicy(v.AsBoolean() ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    if (key == "SelectionType")
        return view->setSelectionMode(v.AsInteger() == 0 ? QAbstractItemView::SingleSelection
                                                         : QAbstractItemView::ExtendedSelection);
    if (key == "Border")
        return view->setFrameShape(v.AsBoolean() ? QFrame::StyledPanel : QFrame::NoFrame);
    if (KeepIfListed(
            key, v,
            {"HeadingIndex", "AutoHideScrollbars", "RequiresSelection", "EnableDrag",
             "EnableDragReorder", "Hierarchical", "ShowDropIndicator", "UseFocusRing",
             "ColumnsResizable", "_ScrollOffset", "_ScrollWidth", "DataField", "DataSource"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
