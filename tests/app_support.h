#pragma once
// Shared by the tests that need the program's settings record, preferences file or calculator
// window in a known state.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "app/app.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/system.h"
#include "toolkit/window.h"

namespace testing_support {

inline QString PrefsPath() {
    return QString::fromStdString(tk::SpecialFolder::Preferences().AbsolutePath()) +
           "sumDesk3.prefs";
}

// Where the calculator opens without a usable saved place: it depends on the screen.
inline int64_t DefaultLeft() {
    return int64_t(std::trunc(double(tk::Screen(0).Width()) / 2.0 - 445.0));
}

// Paths are taken as bytes, as the program takes them: a name that is not UTF-8 stays itself.
// False when the file cannot be written whole.
inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && whole;
}
inline bool WriteBytes(const QString& path, const std::string& bytes) {
    return WriteBytes(QFile::encodeName(path).toStdString(), bytes);
}

inline std::string ReadBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<unreadable>";
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    ::close(fd);
    return bytes;
}
inline std::string ReadBytes(const QString& path) {
    return ReadBytes(QFile::encodeName(path).toStdString());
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
