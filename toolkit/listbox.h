#pragma once
// A list of rows of text cells, with per-cell alignment and italics and an in-place editor.
// Rows live in the toolkit's own compact storage behind the view, so appending and reading
// stay cheap on tapes of any length.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/rect_control.h"

namespace tk {

class ListboxModel;

class Listbox : public RectControl {
  public:
    enum Alignment : int64_t { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    explicit Listbox(Window& owner);
    ~Listbox() override;

    int64_t ColumnCount() const;
    void SetColumnCount(int64_t n);
    // Widths as a comma-separated list of percentages or points ("50%,35%,15%").
    void SetColumnWidths(const std::string& widths);

    // Appends a row with text in cell 0 and every other cell empty.
    void AddRow(const std::string& text);
    void DeleteAllRows();
    int64_t ListCount() const;
    // The row appended last; -1 when none has been appended since the list was emptied.
    int64_t LastIndex() const { return lastIndex_; }
    // The selected row; -1 for none. Setting a row outside the list selects nothing.
    int64_t ListIndex() const;
    void SetListIndex(int64_t row);

    // Cells outside the list read as "" and ignore writes. A right-aligned text wider than its
    // cell is shown whole: it takes room from the cells on its left, which are elided instead,
    // and is drawn smaller only where the row up to its cell's right edge cannot hold it.
    std::string Cell(int64_t row, int64_t column) const;
    void SetCell(int64_t row, int64_t column, const std::string& text);
    int64_t CellAlignment(int64_t row, int64_t column) const;
    void SetCellAlignment(int64_t row, int64_t column, int64_t alignment);
    bool CellItalic(int64_t row, int64_t column) const;
    void SetCellItalic(int64_t row, int64_t column, bool italic);

    // The first row in view. A position past the end shows the last rows.
    int64_t ScrollPosition() const;
    void SetScrollPosition(int64_t row);
    // Rows follow the text size (DefaultRowHeight -1).
    void SetTextSizeOfRows(double points);

    // Opens the in-place editor on an existing cell; the edited text becomes the cell's text.
    // A cell outside the list opens nothing.
    void EditCell(int64_t row, int64_t column);
    bool IsEditing() const;

    void SetProperty(std::string_view key, const Value& value) override;
    bool OwnsTextEditor(const FocusedWidget& focus) const override;

    // A click in a cell of an existing row; false lets the list's own handling go on.
    std::function<bool(Listbox&, int64_t row, int64_t column, int64_t x, int64_t y)> CellClick;

  protected:
    void FontChanged() override;
    void GeometryChanged() override;

  private:
    void UpdateColumnWidths();
    ListboxModel* model_ = nullptr;
    int64_t lastIndex_ = -1;
    std::vector<std::string> columnWidths_;
    int64_t defaultRowHeight_ = -1;
    friend class ListboxView;
};

}  // namespace tk
