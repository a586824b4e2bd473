#include "toolkit/popup_menu.h"

#include <QComboBox>
#include <QRegularExpression>
#include <algorithm>

#include "toolkit/qt_support.h"

namespace tk {

namespace {
QComboBox* ComboOf(const PopupMenu& p) {
    return static_cast<QComboBox*>(WidgetOf(p));
}
}  // namespace

PopupMenu::PopupMenu(Window& owner) : RectControl(owner) {
    auto* w = new QComboBox;
    w->setEditable(false);
    w->setFocusPolicy(Qt::StrongFocus);
    AttachWidget(*this, w);
}

void PopupMenu::AddRow(const std::string& text) {
    QComboBox* w = ComboOf(*this);
    // A combo selects its first row by itself; a pop-up menu leaves the choice to the program.
    const int before = w->currentIndex();
    w->addItem(ToQ(text));
    if (before < 0) w->setCurrentIndex(-1);
}

void PopupMenu::DeleteAllRows() {
    ComboOf(*this)->clear();
}

int64_t PopupMenu::ListCount() const {
    return ComboOf(*this)->count();
}

std::string PopupMenu::List(int64_t row) const {
    const QComboBox* w = ComboOf(*this);
    if (row < 0 || row >= w->count()) return std::string();
    return FromQ(w->itemText(int(row)));
}

int64_t PopupMenu::ListIndex() const {
    return ComboOf(*this)->currentIndex();
}

void PopupMenu::SetListIndex(int64_t index) {
    QComboBox* w = ComboOf(*this);
    w->setCurrentIndex(index >= 0 && index < w->count() ? int(index) : -1);
}

void PopupMenu::SetInitialValue(const std::string& rows) {
    DeleteAllRows();
    if (rows.empty()) return;
    QStringList lines = ToQ(rows).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) AddRow(FromQ(line));
}

void PopupMenu::GeometryChanged() {
    QWidget* w = WidgetOf(*this);
    if (!w) return;
    // A pop-up has its natural height and stands on the bottom edge of a taller design frame:
    // there its text is level with the first line of the label beside it.
    const int64_t natural = w->sizeHint().height();
    const int64_t height = std::max<int64_t>(0, std::min(Height(), natural));
    const int64_t top = Top() + std::max<int64_t>(0, Height() - height);
    w->setGeometry(int(Left()), int(top), int(std::max<int64_t>(0, Width())), int(height));
}

void PopupMenu::FontChanged() {
    RectControl::FontChanged();
    GeometryChanged();
}

void PopupMenu::SetProperty(std::string_view key, const Value& v) {
    if (key == "InitialValue") return SetInitialValue(v.AsText());
    if (key == "ListIndex") return SetListIndex(v.AsInteger());
    if (KeepIfListed(key, v, {"DataField", "DataSource", "UseFocusRing"})) return;
    RectControl::SetProperty(key, v);
}

}  // namespace tk
