#include "toolkit/system.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <array>

#include "toolkit/qt_support.h"

namespace tk {

void ShowURL(const std::string& url) {
    QDesktopServices::openUrl(QUrl(ToQ(url)));
}

namespace {

// The main screen first, then the rest in the system's order.
QList<QScreen*> OrderedScreens() {
    QList<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.append(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) screens.append(s);
    return screens;
}

// libpng reports a damaged file on stderr before Qt hears of it, so a PNG is walked chunk by
// chunk first: every chunk whole with a matching CRC, up to IEND.
bool PngLooksWhole(const QByteArray& data) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature)) return false;
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    auto be32 = [&](qsizetype at) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.constData() + at);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    qsizetype pos = signature.size();
    while (pos + 12 <= data.size()) {
        const uint32_t length = be32(pos);
        if (length > uint32_t(data.size() - pos - 12)) return false;
        uint32_t crc = 0xFFFFFFFFu;
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + pos + 4);
        for (uint32_t i = 0; i < length + 4; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
        if ((crc ^ 0xFFFFFFFFu) != be32(pos + 8 + length)) return false;
        if (data.mid(pos + 4, 4) == "IEND") return true;
        pos += 12 + qsizetype(length);
    }
    return false;
}

QString& ResourcesFolder() {
    static QString folder;
    return folder;
}

}  // namespace

int64_t ScreenCount() {
    return OrderedScreens().size();
}

ScreenInfo Screen(int64_t index) {
    const QList<QScreen*> screens = OrderedScreens();
    if (index < 0 || index >= screens.size()) return ScreenInfo();
    const QRect r = screens[int(index)]->geometry();
    ScreenInfo info;
    info.left = r.left();
    info.top = r.top();
    info.width = r.width();
    info.height = r.height();
    return info;
}

Date::Date() {
    const QDate today = QDate::currentDate();
    year_ = today.year();
    month_ = today.month();
    day_ = today.day();
    dayOfWeek_ = today.dayOfWeek();
}

std::string Date::LongDate() const {
    // Spelled out here so the user's locale cannot change the words.
    static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    if (dayOfWeek_ < 1 || dayOfWeek_ > 7 || month_ < 1 || month_ > 12) return std::string();
    return std::string(days[dayOfWeek_ - 1]) + ", " + months[month_ - 1] + " " +
           std::to_string(day_) + ", " + std::to_string(year_);
}

// A member, so it reaches the picture's pixmap.
struct Picture::Native {
    QPixmap pixmap;
    static const QPixmap& Of(const Picture& picture) { return picture.native_->pixmap; }
};

Picture::Picture(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Picture::~Picture() = default;

std::shared_ptr<Picture> PictureFromPixmap(const QPixmap& pixmap) {
    return std::make_shared<Picture>(std::make_unique<Picture::Native>(Picture::Native{pixmap}));
}

const QPixmap& PixmapOf(const Picture& picture) {
    return Picture::Native::Of(picture);
}

int64_t Picture::Width() const {
    return native_->pixmap.width();
}

int64_t Picture::Height() const {
    return native_->pixmap.height();
}

std::shared_ptr<Picture> Picture::OpenFromApp(const std::string& fileName) {
    // Only the program's own pictures: a bare file name, never a path.
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find("..") != std::string::npos)
        return nullptr;

    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList folders;
    if (!ResourcesFolder().isEmpty()) folders << ResourcesFolder();
    folders << appDir + "/resources" << appDir + "/../share/sumdesk";

    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + ToQ(fileName);
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = file.readAll();
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer);
        if (reader.format() == "png" && !PngLooksWhole(data)) continue;
        const QImage image = reader.read();
        if (image.isNull()) continue;
        return PictureFromPixmap(QPixmap::fromImage(image));
    }
    return nullptr;
}

void Picture::SetResourcesFolder(const std::string& path) {
    ResourcesFolder() = ToQ(path);
}

}  // namespace tk
