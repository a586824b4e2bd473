#pragma once
// The toolkit's Qt side: helpers between its plain types and Qt, and the one way to the Qt
// objects behind its classes (the other toolkit headers name no Qt type). Never included by the
// program above toolkit/; toolkit sources, tests, tools and benchmarks may, where they need Qt.

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <string>

#include "toolkit/value.h"

class QAction;
class QMainWindow;
class QPixmap;
class QWidget;

namespace tk {

class MenuItem;
class Picture;
class RectControl;
class Window;

inline QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), int(s.size()));
}
inline std::string FromQ(const QString& s) {
    return s.toUtf8().toStdString();
}
inline QColor ToQ(Color c) {
    return QColor(c.Red(), c.Green(), c.Blue(), 255 - c.alpha);
}

// The font for a design font name and size in points (one point is one device-independent
// pixel on screen); size 0 is the default size. Names that are not installed map to the font
// whose metrics are nearest, so designed texts fit their frames: "System" to Liberation Sans,
// "Monaco" to a fixed-pitch font, "Geneva" to a wide sans, "Arial Black" to a heavy sans,
// "Times" to a serif of Times' widths. The application font stands in where none is installed.
QFont MakeFont(const std::string& name, double size, bool bold = false, bool italic = false,
               bool underline = false);

// The default text size in points, used where a design says size 0.
double DefaultTextSize();

// Gives the widget the application's menu shortcuts, so that they work while it is in front.
void AddApplicationShortcuts(QWidget* widget);

// The widget behind a control.
QWidget* WidgetOf(const RectControl& control);
// Each control kind makes its widget in its constructor and hands it over here: the widget joins
// the window's content area and takes the control's geometry and font, and its pointer events
// become the control's.
void AttachWidget(RectControl& control, QWidget* widget);

// The widget that a typed key goes to, as RectControl::OwnsTextEditor sees it.
struct FocusedWidget {
    QWidget* widget = nullptr;
};
// True when the focused widget is the control's own text editor (typing must stay there).
bool OwnsTextEditor(const RectControl& control, QWidget* focus);

// The window's top-level widget, and its content area below the menu bar; nullptr once the
// window is gone.
QMainWindow* NativeWindowOf(const Window& window);
QWidget* ContentOf(const Window& window);

// The one action shared by every native menu bar that shows the item; made on first use.
QAction* ActionOf(MenuItem& item);

// A picture holding a copy of the pixmap, and the pixmap behind a picture.
std::shared_ptr<Picture> PictureFromPixmap(const QPixmap& pixmap);
const QPixmap& PixmapOf(const Picture& picture);

}  // namespace tk
