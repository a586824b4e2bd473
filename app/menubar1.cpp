#include "app/menubar1.h"

#include <memory>

namespace {

enum class Kind { Item, Quit, Prefs, About };

struct MenuRow {
    const char* name;
    Kind kind;
    const char* text;
    const char* shortcut;  // nullptr: never set (separators)
    const char* menu;      // nullptr: appended to the bar
};

// In the order the items are created and appended.
const MenuRow kFileMenu[] = {
    {"FileMenu", Kind::Item, "&File", "", nullptr},
    {"FileQuit", Kind::Quit, "Quit", "Cmd+Q", "FileMenu"},
    {"FileAboutsumDesk", Kind::About, "About sumDesk", "", "FileMenu"},
    {"FilePreferences", Kind::Prefs, "Preferences...", "Cmd+K", "FileMenu"},
};
const MenuRow kEditMenu[] = {
    {"EditMenu", Kind::Item, "&Edit", "", nullptr},
    {"EditUndo", Kind::Item, "&Undo", "Cmd+Z", "EditMenu"},
    {"UntitledMenu1", Kind::Item, "-", nullptr, "EditMenu"},
    {"EditCut", Kind::Item, "Cu&t", "Cmd+X", "EditMenu"},
    {"EditCopy", Kind::Item, "&Copy", "Cmd+C", "EditMenu"},
    {"EditPaste", Kind::Item, "&Paste", "Cmd+V", "EditMenu"},
    {"EditClear", Kind::Item, "Clear", "", "EditMenu"},
    {"UntitledMenu0", Kind::Item, "-", nullptr, "EditMenu"},
    {"EditSelectAll", Kind::Item, "Select &All", "Cmd+A", "EditMenu"},
};
const MenuRow kLayoutMenu[] = {
    {"Layout", Kind::Item, "Layout", "", nullptr},
    {"LayoutSwitch", Kind::Item, "Switch layout", "Cmd+L", "Layout"},
};

tk::MenuItem* NewItem(Kind kind) {
    switch (kind) {
        case Kind::Quit:
            return new tk::QuitMenuItem;
        case Kind::Prefs:
            return new tk::PrefsMenuItem;
        case Kind::About:
            return new tk::AppleMenuItem;
        case Kind::Item:
            break;
    }
    return new tk::MenuItem;
}

template <size_t N>
void Build(tk::MenuBar& bar, const MenuRow (&rows)[N]) {
    for (const MenuRow& row : rows) {
        tk::MenuItem* item = NewItem(row.kind);
        item->SetName(row.name);
        item->SetAutoEnable(true);
        item->SetText(row.text);
        item->SetVisible(true);
        if (row.shortcut) item->SetKeyboardShortcut(row.shortcut);
        if (row.menu)
            bar.Child(row.menu)->Append(item);
        else
            bar.Append(item);
    }
}

}  // namespace

MenuBar1* MenuBar1::Instance() {
    static std::unique_ptr<MenuBar1> implicitInstance;
    if (!implicitInstance) {
        implicitInstance = std::make_unique<MenuBar1>();
        implicitInstance->Constructor();
    }
    return implicitInstance.get();
}

void MenuBar1::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0() {
    Build(*this, kFileMenu);
}
void MenuBar1::Untitled1() {
    Build(*this, kEditMenu);
}
void MenuBar1::Untitled2() {
    Build(*this, kLayoutMenu);
}
