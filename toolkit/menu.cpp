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

}  // namespace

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
    child->parent_ = this;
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

QAction* MenuItem::NativeAction() {
    if (!action_) {
        action_ = new QAction(qApp);
        if (dynamic_cast<QuitMenuItem*>(this)) action_->setMenuRole(QAction::QuitRole);
        if (dynamic_cast<PrefsMenuItem*>(this)) action_->setMenuRole(QAction::PreferencesRole);
        if (dynamic_cast<AppleMenuItem*>(this)) action_->setMenuRole(QAction::AboutRole);
        // Whichever of the application's windows is active.
        action_->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action_, &QAction::triggered, [this] { GuardVoid([this] { Action(); }); });
        SyncAction();
    }
    return action_;
}

void MenuItem::SyncAction() {
    if (!action_) return;
    action_->setText(ToQ(text_));
    action_->setShortcut(ToKeySequence(shortcut_));
    action_->setVisible(visible_);
    action_->setSeparator(IsSeparator());
}

bool RunStandardEditCommand(const std::string& itemName) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (itemName == "EditUndo")
            line->undo();
        else if (itemName == "EditCut")
            line->cut();
        else if (itemName == "EditCopy")
            line->copy();
        else if (itemName == "EditPaste")
            line->paste();
        else if (itemName == "EditClear")
            line->del();
        else if (itemName == "EditSelectAll")
            line->selectAll();
        else
            return false;
        return true;
    }
    auto run = [&](auto* edit) {
        if (itemName == "EditUndo")
            edit->undo();
        else if (itemName == "EditCut")
            edit->cut();
        else if (itemName == "EditCopy")
            edit->copy();
        else if (itemName == "EditPaste")
            edit->paste();
        else if (itemName == "EditClear")
            edit->textCursor().removeSelectedText();
        else if (itemName == "EditSelectAll")
            edit->selectAll();
        else
            return false;
        return true;
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return run(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(focus)) return run(rich);
    return false;
}

}  // namespace tk
