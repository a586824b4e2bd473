#pragma once
// The list's rows behind the view, private to toolkit/. Cells sit in one flat vector, row after
// row, with one byte of style per cell: a tape of a hundred thousand rows stays a few megabytes
// and appending is amortised constant time.

#include <QAbstractTableModel>
#include <QFont>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

class ListboxModel : public QAbstractTableModel {
  public:
    enum : uint8_t { kAlignMask = 0x3, kItalic = 0x4 };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(columns_);
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int, Qt::Orientation, int role) const override;

    bool Contains(int64_t row, int64_t column) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }
    size_t At(int64_t row, int64_t column) const { return size_t(row * columns_ + column); }

    void Append(const std::string& text);
    void Clear();
    void SetColumns(int64_t n);

    const std::string& Text(int64_t row, int64_t column) const { return cells_[At(row, column)]; }
    void SetText(int64_t row, int64_t column, const std::string& text);
    uint8_t Flags(int64_t row, int64_t column) const { return flags_[At(row, column)]; }
    void SetFlags(int64_t row, int64_t column, uint8_t f);

    void SetItalicFont(const QFont& font);

    int64_t Rows() const { return rows_; }
    int64_t Columns() const { return columns_; }

  private:
    static Qt::Alignment QtAlignment(int a);
    void Changed(int64_t row, int64_t column);

    int64_t rows_ = 0, columns_ = 1;
    std::vector<std::string> cells_;
    std::vector<uint8_t> flags_;
    QFont italicFont_;
};

}  // namespace tk
