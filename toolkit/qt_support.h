#pragma once
// The toolkit's Qt side: helpers between its plain types and Qt. Never included by the program
// above toolkit/; tests and tools may, where they need Qt.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "toolkit/value.h"

class QWidget;

namespace tk {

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

}  // namespace tk
