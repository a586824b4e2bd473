#pragma once
// System services: web addresses, screens, the date, pictures shipped with the program.

#include <cstdint>
#include <memory>
#include <string>

namespace tk {

// Opens the address in the default browser.
void ShowURL(const std::string& url);

struct ScreenInfo {
    int64_t left = 0, top = 0, width = 0, height = 0;
    int64_t Left() const { return left; }
    int64_t Top() const { return top; }
    int64_t Width() const { return width; }
    int64_t Height() const { return height; }
};
int64_t ScreenCount();
// Screen 0 is the main screen; an index past the last gives an empty rectangle.
ScreenInfo Screen(int64_t index);

class Date {
  public:
    Date();  // now
    // For example "Saturday, December 12, 2026", in English whatever the locale.
    std::string LongDate() const;
    int64_t Year() const { return year_; }
    int64_t Month() const { return month_; }
    int64_t Day() const { return day_; }

  private:
    int64_t year_ = 0, month_ = 0, day_ = 0, dayOfWeek_ = 0;
};

class Picture {
  public:
    // The pixmap, complete only in the toolkit's sources (PictureFromPixmap and PixmapOf in
    // qt_support.h).
    struct Native;
    explicit Picture(std::unique_ptr<Native> native);
    ~Picture();
    int64_t Width() const;
    int64_t Height() const;

    // Loads a picture shipped with the program (the resources folder beside the executable,
    // or the installed share/sumdesk folder); nullptr when it cannot be loaded.
    static std::shared_ptr<Picture> OpenFromApp(const std::string& fileName);
    // Where OpenFromApp looks first; tests point it elsewhere ("" restores the default).
    static void SetResourcesFolder(const std::string& path);

  private:
    std::unique_ptr<Native> native_;
};

}  // namespace tk
