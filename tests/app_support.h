#pragma once
// Shared by the tests that need the program's settings record, preferences file or calculator
// window in a known state.

#include <QByteArray>
#include <QString>
#include <typeinfo>

#include "app/app.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/window.h"

namespace testing_support {

inline QString PrefsPath() {
    return QString::fromStdString(tk::SpecialFolder::Preferences().AbsolutePath()) +
           "sumDesk3.prefs";
}

inline void ResetRecord() {
    App& a = App::Instance();
    a.decimali = 0;
    a.descrizione.clear();
    a.valore.clear();
    a.winTop = 0;
    a.winLeft = 0;
    a.winWidth = 0;
    a.winHeight = 0;
    a.tapeSize = 0;
    a.decimalFormat.clear();
    a.totale.clear();
    a.mem = 0.0;
    a.layout.clear();
    a.italicTot.clear();
}

// Also ends any quit that ran, so the next test can quit again.
inline void CloseAllWindows() {
    for (tk::Window* w : tk::OpenWindows()) w->Discard();
    Settle();
    tk::ResetQuitState();
}

inline Window1* OpenCalculator() {
    return static_cast<Window1*>(tk::FindOpenWindow(typeid(Window1)));
}

// The calculator window shown with the saved settings, its tape and display emptied.
inline Window1* ShowEmptyCalculator() {
    StartProgram();
    App::Instance().loadPrefs();
    Window1* w = Window1::Instance();
    w->Show();
    Settle();
    w->ListBox1()->DeleteAllRows();
    w->LCD()->SetText("");
    return w;
}

// Points the preferences folder somewhere else for one test.
class ConfigHome {
  public:
    explicit ConfigHome(const QString& path) : saved_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", saved_); }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

  private:
    QByteArray saved_;
};

}  // namespace testing_support
