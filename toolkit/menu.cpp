#include "toolkit/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "toolkit/application.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {

// "Cmd+L" → Ctrl+L: the primary shortcut modifier on this platform.
QKeySequence ToKeySequence(const std::string& shortcut) {
    if (shortcut.empty()) return {};
    QString text = ToQ(shortcut);
    text.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return QKeySequence(text, QKeySequence::PortableText);
}

// Clear removes the selection only; with nothing selected it does nothing (del() alone would
// delete the character after the cursor).
void Clear(QLineEdit* line) {
    if (line->hasSelectedText()) line->del();
}
template <class TextEdit>
void Clear(TextEdit* edit) {
    edit->textCursor().removeSelectedText();
}

}  // namespace

// The item's action under a name the public header may use; a member, so it reaches the item.
struct MenuItem::Native : QAction {
    using QAction::QAction;
    static Native* Of(MenuItem& item);
};

MenuItem::MenuItem() = default;

MenuItem::~MenuItem() {
    // The action is parented to the application, which may already be gone at exit.
    if (QCoreApplication::instance() && action_) delete action_;
}

void MenuItem::SetText(const std::string& text) {
    text_ = text;
    SyncAction();
}

void MenuItem::SetKeyboardShortcut(const std::string& shortcut) {
    shortcut_ = shortcut;
    SyncAction();
}

void MenuItem::SetVisible(bool v) {
    visible_ = v;
    SyncAction();
}

void MenuItem::Append(MenuItem* child) {
    children_.emplace_back(child);
}

MenuItem* MenuItem::Child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

MenuItem* MenuItem::Lookup(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (MenuItem* found = c->Lookup(name)) return found;
    }
    return nullptr;
}

void MenuItem::Action() {
    Application* app = GetAppObject();
    if (app && app->HandleMenuItem(name_)) return;
    RunStandardEditCommand(name_);
}

void QuitMenuItem::Action() {
    Quit(0);
}

QAction* ActionOf(MenuItem& item) {
    return MenuItem::Native::Of(item);
}

MenuItem::Native* MenuItem::Native::Of(MenuItem& item) {
    Native*& action = item.action_;
    if (!action) {
        action = new Native(qApp);
        if (dynamic_cast<QuitMenuItem*>(&item)) action->setMenuRole(QAction::QuitRole);
        if (dynamic_cast<PrefsMenuItem*>(&item)) action->setMenuRole(QAction::PreferencesRole);
        if (dynamic_cast<AppleMenuItem*>(&item)) action->setMenuRole(QAction::AboutRole);
        // Whichever of the application's windows is active.
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered,
                         [&item] { GuardVoid([&item] { item.Action(); }); });
        item.SyncAction();
    }
    return action;
}

void MenuItem::SyncAction() {
    if (!action_) return;
    action_->setText(ToQ(text_));
    action_->setShortcut(ToKeySequence(shortcut_));
    action_->setVisible(visible_);
    action_->setSeparator(IsSeparator());
}

// A read-only field (the calculator's display) lets the user copy and select, nothing else.
bool RunStandardEditCommand(const std::string& itemName) {
    QWidget* focus = QApplication::focusWidget();
    auto run = [&](auto* edit, bool readOnly) {
        if (itemName == "EditCopy")
            edit->copy();
        else if (itemName == "EditSelectAll")
            edit->selectAll();
        else if (readOnly)
            return itemName == "EditUndo" || itemName == "EditCut" || itemName == "EditPaste" ||
                   itemName == "EditClear";
        else if (itemName == "EditUndo")
            edit->undo();
        else if (itemName == "EditCut")
            edit->cut();
        else if (itemName == "EditPaste")
            edit->paste();
        else if (itemName == "EditClear")
            Clear(edit);
        else
            return false;
        return true;
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return run(line, line->isReadOnly());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return run(plain, plain->isReadOnly());
    if (auto* rich = qobject_cast<QTextEdit*>(focus)) return run(rich, rich->isReadOnly());
    return false;
}

}  // namespace tk
