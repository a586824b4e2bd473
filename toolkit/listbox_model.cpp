/*
 * Implements the Qt table model over flat storage, where cell (r, c) sits at r * columns + c in
 * both cells_ and flags_. data turns each cell's flag byte into a Qt alignment and, for italic
 * cells, the italic font. SetText and SetFlags emit dataChanged for that one cell, and Append
 * emits row-insert signals. Clear and SetColumns reset the whole model, and the listbox closes any
 * open editor on that reset.
 */
#include <algorithm>

#include "toolkit/listbox.h"
#include "toolkit/listbox_model_p.h"
#include "toolkit/qt_support.h"

namespace tk {

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
    if (!Contains(index.row(), index.column())) return QVariant();
    const size_t at = At(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return ToQ(cells_[at]);
        case Qt::TextAlignmentRole:
            return int(QtAlignment(flags_[at] & kAlignMask));
        case Qt::FontRole:
            // Only italic cells report a font; the others fall back to the view's own font.
            if (flags_[at] & kItalic) return italicFont_;
            return QVariant();
        default:
            return QVariant();
    }
}

bool ListboxModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The delegate commits with EditRole, and other roles are refused.
    if (role != Qt::EditRole || !Contains(index.row(), index.column())) return false;
    SetText(index.row(), index.column(), FromQ(value.toString()));
    return true;
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QVariant ListboxModel::headerData(int, Qt::Orientation, int role) const {
    if (role == Qt::DisplayRole) return QString();
    return QVariant();
}

void ListboxModel::Append(const std::string& text) {
    beginInsertRows(QModelIndex(), int(rows_), int(rows_));
    cells_.emplace_back(text);
    // columns_ is at least 1, so the other columns - 1 cells are added empty. Their zero flags
    // mean default alignment, not italic.
    cells_.resize(cells_.size() + size_t(columns_ - 1));
    flags_.resize(flags_.size() + size_t(columns_), 0);
    ++rows_;
    endInsertRows();
}

void ListboxModel::Clear() {
    beginResetModel();
    cells_.clear();
    flags_.clear();
    rows_ = 0;
    endResetModel();
}

void ListboxModel::SetColumns(int64_t n) {
    // Reducing two rows of three columns to two keeps c0 and c1, and row 1 moves from slots 3 and
    // 4 to slots 2 and 3. Widening leaves the new cells empty with zero flags.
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

void ListboxModel::SetText(int64_t row, int64_t column, const std::string& text) {
    cells_[At(row, column)] = text;
    Changed(row, column);
}

void ListboxModel::SetFlags(int64_t row, int64_t column, uint8_t f) {
    uint8_t& slot = flags_[At(row, column)];
    // An unchanged value emits nothing, so repeated sets cause no repaint.
    if (slot == f) return;
    slot = f;
    Changed(row, column);
}

void ListboxModel::SetItalicFont(const QFont& font) {
    italicFont_ = font;
    // Any italic cell may use this font, so every cell is reported changed.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(int(rows_ - 1), int(columns_ - 1)));
}

Qt::Alignment ListboxModel::QtAlignment(int a) {
    if (a == Listbox::AlignCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
    if (a == Listbox::AlignRight) return Qt::AlignRight | Qt::AlignVCenter;
    // AlignDefault, AlignLeft and any other value all map to left.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void ListboxModel::Changed(int64_t row, int64_t column) {
    const QModelIndex i = index(int(row), int(column));
    emit dataChanged(i, i);
}

}  // namespace tk
