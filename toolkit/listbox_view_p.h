#pragma once
// The list's view and its cell delegate, private to toolkit/. The view lays each row's texts out
// (row_layout.h) and repaints whole rows; the delegate draws each cell where that layout puts its
// text and opens the in-place editor.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tk {

class Listbox;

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

    void SetGridLines(bool horizontal, bool vertical);
    int TextMargin() const;

    // The texts of one row as drawn, one per column, where the row layout (row_layout.h)
    // puts them.
    std::vector<ShownText> ShownRow(int row) const;

    // The part of a cell's box that is the cell's own: the grid lines take its last pixel row
    // and column.
    QRect CellBox(const QModelIndex& index, QRect box, const std::vector<ShownText>& shown) const;

    // After rows are appended, the first scroll makes the view walk every row to find where
    // each starts. Scrolling after every append of a long load would make it quadratic, so
    // the scroll waits for the next event loop round, or for someone to read the position.
    void ScrollSoon(int64_t row);
    void ApplyPendingScroll();
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    // Commits and closes the editor open on some cell, if any.
    void FinishEditing();

    // Closes the open editor without keeping its text, before the rows go. A model reset would
    // only hide it, and Qt would hand the focus it had to the next control in the window;
    // closed here, the focus goes back to the list as after any edit.
    void DropEditor();

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A cell's text decides how much of its neighbours' texts shows: a change repaints rows.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;
    // An open editor keeps its cell to itself: the row lays out again when it opens and closes.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Typed digits and operators are the calculator's: they never jump to a row.
    void keyboardSearch(const QString&) override {}
    // Every press is a click for the program, the second of a double click too.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    // Tab in a cell editor ends the edit there rather than walking on through the cells.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;

  private:
    std::vector<ShownText> ComputeShownRow(int row) const;
    QFont FontOf(const QModelIndex& index) const;
    QFont Shrunk(QFont font, const QString& text, qreal room) const;
    void PaintGrid(const QRect& area);
    QWidget* OpenEditor() const;

    Listbox& control_;
    std::optional<int64_t> pendingScroll_;
    bool gridHorizontal_ = false, gridVertical_ = false;
    // Row layouts hold still while a paint runs; they are kept for its length only.
    bool painting_ = false;
    mutable std::unordered_map<int, std::vector<ShownText>> paintLayouts_;
};

// Draws each cell's background in the cell's own box and its text where its row's layout puts
// it; the in-place editor is a plain line editor over the cell, aligned and styled like its text.
class CellDelegate : public QStyledItemDelegate {
  public:
    explicit CellDelegate(ListboxView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    // Return and Enter end the edit at once, the focus back on the list before the next key.
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    static QColor TextColor(const QStyleOptionViewItem& opt);

    ListboxView* view_;
};

}  // namespace tk
