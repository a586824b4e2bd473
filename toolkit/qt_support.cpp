#include "toolkit/qt_support.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <cmath>

namespace tk {

namespace {

// Resolved once per name: font look-ups are slow and the same few names recur.
QString FamilyFor(const std::string& name) {
    static QHash<QString, QString> cache;
    const QString key = ToQ(name);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;

    static const QStringList installed = QFontDatabase::families();
    auto pick = [&](std::initializer_list<const char*> candidates) -> QString {
        for (const char* c : candidates)
            if (installed.contains(QLatin1String(c), Qt::CaseInsensitive)) return QLatin1String(c);
        return QString();
    };
    // Designs are measured against their fonts' metrics, so each stand-in is the installed font
    // closest to them in widths and line height, not whatever the desktop uses.
    QString family;
    if (name.empty() || name == "System") {
        // Near Lucida Grande's line height and a little narrower, with the plain figures a
        // keypad wants (Go, nearer still in width, slashes its zero).
        family = pick({"Liberation Sans"});
    } else if (installed.contains(key, Qt::CaseInsensitive)) {
        family = key;
    } else if (name == "Monaco") {
        family = pick({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"});
        if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    } else if (name == "Times") {
        // Same advance widths as Times.
        family = pick({"Liberation Serif", "Nimbus Roman", "DejaVu Serif", "FreeSerif"});
    } else if (name == "Arial Black") {
        // Open Sans' heaviest weight has Arial Black's tall ascent and near its widths.
        family = pick({"Open Sans", "DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
    } else {
        // Geneva is a wide sans, as wide as DejaVu Sans.
        family = pick({"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
    }
    if (family.isEmpty()) family = QApplication::font().family();
    cache.insert(key, family);
    return family;
}

}  // namespace

double DefaultTextSize() {
    const QFont f = QApplication::font();
    if (f.pixelSize() > 0) return f.pixelSize();
    // Point sizes of the platform font are at 96 dpi logical pixels here.
    return std::round(f.pointSizeF() * 96.0 / 72.0);
}

QFont MakeFont(const std::string& name, double size, bool bold, bool italic, bool underline) {
    QFont font(FamilyFor(name));
    if (name == "Monaco") font.setStyleHint(QFont::TypeWriter);
    if (name == "Times") font.setStyleHint(QFont::Serif);
    const double points = size > 0 ? size : DefaultTextSize();
    font.setPixelSize(std::max(1, int(std::lround(points))));
    if (bold) font.setBold(true);
    // "Arial Black" is a heavy face: where it is substituted, the weight carries the look.
    if (name == "Arial Black" && font.family() != QLatin1String("Arial Black"))
        font.setWeight(QFont::Black);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace tk
