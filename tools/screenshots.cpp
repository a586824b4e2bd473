// Saves pictures of the program's windows for a person to look at:
//   window1.png   the calculator with a short tape: big keys, captions inside them, the tape
//                 beside the keypad
//   tape64.png    the calculator's tape at its largest text size, holding long figures
//   prefswin.png  the preferences window
//   aboutwin.png  the About window with its two pictures
// The windows are built by the program's own start-up and driven with real clicks and keys, on
// Qt's offscreen platform, with a settings folder of their own (the user's settings are neither
// read nor written).
//
//     screenshots [FOLDER]    FOLDER defaults to the build folder the program was built in

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/app.h"
#include "app/settings_record.h"
#include "calculator/window1.h"
#include "dialogs/about_win.h"
#include "dialogs/prefs_win.h"
#include "toolkit/application.h"
#include "toolkit/menu.h"
#include "toolkit/qt_support.h"
#include "toolkit/system.h"
#include "toolkit/window.h"

// The tests' own start-up and helpers, so the pictures show the windows as the tests drive them.
#include "tests/app_support.h"

using namespace testing_support;

namespace {

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// Every picture starts from a fresh record and no open window.
void Reset() {
    CloseAllWindows();
    static_cast<SettingsRecord&>(App::Instance()) = SettingsRecord{};
}

// A command of the application's menu bar, as chosen from the menu.
template <class W>
W* Choose(const char* item) {
    tk::ActionOf(*tk::GetAppObject()->GetMenuBar()->Lookup(item))->trigger();
    Settle();
    auto* w = static_cast<W*>(tk::FindOpenWindow(typeid(W)));
    Require(w != nullptr, std::string(item) + " opened no window");
    return w;
}

// Presses one keypad key per character: "12+3=".
void PressKeys(Window1* w, const std::string& keys) {
    for (char k : keys) {
        tk::BevelButton* key = nullptr;
        for (tk::RectControl* c : w->Controls()) {
            auto* b = dynamic_cast<tk::BevelButton*>(c);
            if (b && b->Caption() == std::string(1, k)) key = b;
        }
        Require(key != nullptr, std::string("no key ") + k);
        Click(key);
    }
}

// Types a row's description in place, as the user does.
void Describe(Window1* w, int row, const std::string& text) {
    auto* view = qobject_cast<QTableView*>(tk::WidgetOf(*w->ListBox1()));
    const QModelIndex cell = view->model()->index(row, 0);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(cell).center());
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    Require(editor != nullptr, "no editor opened on the tape");
    QTest::keyClicks(editor, QString::fromStdString(text));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    Require(w->ListBox1()->Cell(row, 0) == text, "the description did not stick");
}

tk::Window* Calculator() {
    App::Instance().layout = "left";
    Window1* w = Window1::Instance();
    Settle();
    w->Show();
    w->LCD()->SetText("1280.75");
    tk::Listbox* tape = w->ListBox1();
    tape->AddRow("");
    tape->SetCell(0, 1, "1200");
    tape->SetCellAlignment(0, 1, 3);
    tape->SetCell(0, 2, "+");
    tape->AddRow("Tot.");
    tape->SetCell(1, 1, "1280.75");
    tape->SetCellAlignment(1, 1, 3);
    tape->SetCellItalic(1, 1, true);
    w->tRect()->SetVisible(false);
    Settle();
    return w;
}

// Two 18-digit entries, the first with a long description, and their total, with the tape's
// text at its largest size and the size read-out put away again.
tk::Window* LongFiguresTape() {
    App& app = App::Instance();
    Window1* w = ShowEmptyCalculator();
    app.mem = 0;
    app.decimalFormat = "-#.##";
    app.totale = "Tot.";
    PressKeys(w, "123456789012345678-");
    Describe(w, 0, "Harbour lunch with the whole sales team");
    PressKeys(w, "123456789009095678=");
    Require(w->ListBox1()->ListCount() == 3 && w->ListBox1()->Cell(2, 1) == "3250000",
            "the tape does not hold the two entries and their total");

    w->Slider1()->SetValue(64);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tk::WidgetOf(*w->Slider1()), &leave);
    Settle();
    Require(w->ListBox1()->TextSize() == 64 && !w->tSIze()->Visible(),
            "the tape's text size did not take");
    return w;
}

tk::Window* Preferences() {
    App& app = App::Instance();
    app.decimali = 2;
    app.decimalFormat = "-#.00";
    app.descrizione = "Description";
    app.valore = "Value";
    app.totale = "Tot.";
    app.italicTot = "yes";
    return Choose<prefsWin>("FilePreferences");
}

tk::Window* About() {
    return Choose<aboutWin>("FileAboutsumDesk");
}

struct Shot {
    const char* file;
    std::function<tk::Window*()> show;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FOLDER]\n", argv[0]);
        return 2;
    }
    const QString folder = argc == 2 ? QString::fromLocal8Bit(argv[1]) : SUMDESK_BUILD_DIR;

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir settings;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    QApplication qapp(argc, argv);

    StartProgram();
    tk::Picture::SetResourcesFolder(SUMDESK_RESOURCES_DIR);

    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", folder.toLocal8Bit().constData());
        return 1;
    }
    const Shot shots[] = {{"window1.png", Calculator},
                          {"tape64.png", LongFiguresTape},
                          {"prefswin.png", Preferences},
                          {"aboutwin.png", About}};
    int failed = 0;
    for (const Shot& shot : shots) {
        const QString path = QDir(folder).absoluteFilePath(shot.file);
        try {
            Reset();
            ReportedErrors().clear();
            tk::Window* w = shot.show();
            Require(ReportedErrors().empty(),
                    ReportedErrors().empty() ? "" : ReportedErrors().front());
            Require(tk::NativeWindowOf(*w)->grab().save(path), "cannot save it");
            std::printf("%s\n", path.toLocal8Bit().constData());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screenshots: %s: %s\n", shot.file, e.what());
            ++failed;
        }
    }
    Reset();
    return failed == 0 ? 0 : 1;
}
