/*
 * Implements the Listbox control by joining a ListboxModel that holds the rows to a ListboxView
 * that shows them. The constructor builds both, makes the view the model's Qt parent and attaches
 * the view as the control's widget. Cell reads and writes check bounds in the model and then go
 * straight to it, while selection, scrolling and editing go through the view. Column widths are
 * stored as the text last given and recomputed from the viewport width whenever the column count,
 * the widths or the geometry change. SetProperty maps named properties onto these calls, keeps a
 * listed set of others without acting on them, and passes the rest to RectControl.
 */
#include "toolkit/listbox.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/listbox_model_p.h"
#include "toolkit/listbox_view_p.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {
ListboxView* ViewOf(const Listbox& list) {
    // The cast assumes the attached widget is the ListboxView made in the constructor.
    return static_cast<ListboxView*>(WidgetOf(list));
}
}  // namespace

Listbox::Listbox(Window& owner) : RectControl(owner) {
    model_ = new ListboxModel;
    auto* view = new ListboxView(*this);
    // As the model's Qt parent, the view deletes the model with itself, which is why model_ is a
    // raw pointer and the destructor is defaulted.
    model_->setParent(view);
    view->setModel(model_);
    // Clear and SetColumns reset the model, so an open editor would point at a cell that may no
    // longer exist; RevertModelCache closes it without writing its text back.
    QObject::connect(model_, &QAbstractItemModel::modelAboutToBeReset, view,
                     &ListboxView::DropEditor);
    view->setItemDelegate(new CellDelegate(view));
    // With no edit triggers, editors open only through EditCell.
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
    // A minimum of 1 keeps a small DefaultRowHeight from being raised to the header's usual
    // minimum.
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

// Splits on every comma and keeps empty pieces: "50%,,20" gives three entries and "a," gives "a"
// and "". Because the loop runs while start <= size, a trailing comma still yields a last empty
// entry, and that column shares the leftover width.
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
    // Entries past the column count are ignored. A text that does not parse, such as "abc", leaves
    // its column sharing. A negative number is fixed at 0.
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
        // With avail 400, widths "50%,100" and three columns, the fixed widths take 200 + 100 and
        // the third column gets 100. If the fixed widths exceed avail, every sharing column gets
        // 0.
        const double each = std::max(0.0, avail - fixed) / double(sharing);
        for (int64_t c = 0; c < n; ++c)
            if (share[size_t(c)]) width[size_t(c)] = each;
    }
    double total = 0;
    int placed = 0;
    // Three shared columns of 33.33 each round to edges 33, 67 and 100, which gives widths 33, 34
    // and 33 summing to exactly 100.
    for (int64_t c = 0; c < n; ++c) {
        total += width[size_t(c)];
        const int edge = int(std::lround(total));
        view->setColumnWidth(int(c), edge - placed);
        placed = edge;
    }
}

void Listbox::AddRow(const std::string& text) {
    model_->Append(text);
    // InitialValue relies on this to fill the other cells of the row it just added.
    lastIndex_ = model_->Rows() - 1;
}

void Listbox::DeleteAllRows() {
    model_->Clear();
    lastIndex_ = -1;
}

int64_t Listbox::ListCount() const {
    return model_->Rows();
}

// Extended selection can hold several ranges; the smallest top row among them is returned.
int64_t Listbox::ListIndex() const {
    const QItemSelection selection = ViewOf(*this)->selectionModel()->selection();
    int64_t row = -1;
    for (const QItemSelectionRange& range : selection)
        if (row < 0 || range.top() < row) row = range.top();
    return row;
}

void Listbox::SetListIndex(int64_t row) {
    ListboxView* view = ViewOf(*this);
    // Only the selection is cleared; the current index stays where it was.
    if (row < 0 || row >= model_->Rows()) {
        view->selectionModel()->clearSelection();
        return;
    }
    // ClearAndSelect with Rows makes this row current and the only selected row, across all its
    // columns.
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
    // Only 0 to 3 fit the two bits of kAlignMask, so any other value becomes AlignDefault.
    if (alignment < AlignDefault || alignment > AlignRight) alignment = AlignDefault;
    const uint8_t f = model_->Flags(row, column);
    // Replaces only the alignment bits, so the italic bit survives.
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
    // A scroll queued by SetScrollPosition is applied first, so a read right after a set returns
    // the new position.
    view->ApplyPendingScroll();
    return view->verticalScrollBar()->value();
}

void Listbox::SetScrollPosition(int64_t row) {
    // The view applies the scroll on a later event-loop turn, or earlier if ScrollPosition or
    // EditCell runs first. Rows appended meanwhile therefore count toward the range.
    ViewOf(*this)->ScrollSoon(row);
}

void Listbox::SetTextSizeOfRows(double points) {
    // With -1, FontChanged derives the row height from the font metrics again.
    defaultRowHeight_ = -1;
    SetTextSize(points);
}

void Listbox::EditCell(int64_t row, int64_t column) {
    if (!model_->Contains(row, column)) return;
    ListboxView* view = ViewOf(*this);
    // Any open editor's text is committed first. The queued scroll is applied before scrollTo so
    // it cannot later undo the scroll to the edited cell.
    view->FinishEditing();
    view->ApplyPendingScroll();
    const QModelIndex index = model_->index(int(row), int(column));
    // NoUpdate moves the current index without changing the selection.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->scrollTo(index);
    view->edit(index);
}

bool Listbox::IsEditing() const {
    return ViewOf(*this)->Editing();
}

bool Listbox::OwnsTextEditor(const FocusedWidget& focus) const {
    QWidget* viewport = ViewOf(*this)->viewport();
    // The line editor is a descendant of the viewport. Focus on the viewport itself is not the
    // editor's.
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
    // "a\tb\nc\n" gives row "a","b" and row "c". Only one trailing empty line is dropped; empty
    // lines in the middle become empty rows, and empty text gives no rows at all. SetCell ignores
    // tab fields beyond the column count.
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
        // Both grid keys are kept, so the pair can be rebuilt whichever was set last; an unset key
        // counts as off.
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
    // 0 gives single selection and any other value gives extended selection.
    if (key == "SelectionType")
        return view->setSelectionMode(v.AsInteger() == 0 ? QAbstractItemView::SingleSelection
                                                         : QAbstractItemView::ExtendedSelection);
    if (key == "Border")
        return view->setFrameShape(v.AsBoolean() ? QFrame::StyledPanel : QFrame::NoFrame);
    // These properties are only stored and change nothing here.
    if (KeepIfListed(
            key, v,
            {"HeadingIndex", "AutoHideScrollbars", "RequiresSelection", "EnableDrag",
             "EnableDragReorder", "Hierarchical", "ShowDropIndicator", "UseFocusRing",
             "ColumnsResizable", "_ScrollOffset", "_ScrollWidth", "DataField", "DataSource"}))
        return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
