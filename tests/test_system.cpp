// Screens, the date, the program's pictures and opening web addresses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "toolkit/system.h"

// Receives the addresses QDesktopServices hands to it in place of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QString> seen;
  public slots:
    void open(const QUrl& url) { seen.push_back(url.toString(QUrl::FullyEncoded)); }
};

namespace {

TEST(System, MainScreenHasASizeAndPastTheLastIsEmpty) {
    ASSERT_GE(tk::ScreenCount(), 1);
    const tk::ScreenInfo main = tk::Screen(0);
    EXPECT_GT(main.Width(), 0);
    EXPECT_GT(main.Height(), 0);
    for (int64_t index : {tk::ScreenCount(), int64_t(99), int64_t(-1)}) {
        const tk::ScreenInfo none = tk::Screen(index);
        EXPECT_EQ(none.Left(), 0);
        EXPECT_EQ(none.Top(), 0);
        EXPECT_EQ(none.Width(), 0);
        EXPECT_EQ(none.Height(), 0);
    }
}

TEST(System, LongDateIsEnglishWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const tk::Date today;
    QLocale::setDefault(saved);

    const std::string text = today.LongDate();
    static const std::regex shape(
        "^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), "
        "(January|February|March|April|May|June|July|August|September|October|November|"
        "December) [0-9]{1,2}, [0-9]{4}$");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    const std::string tail =
        " " + std::to_string(today.Day()) + ", " + std::to_string(today.Year());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override { tk::Picture::SetResourcesFolder(dir_.path().toStdString()); }
    void TearDown() override { tk::Picture::SetResourcesFolder(""); }

    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(PictureTest, LoadsPngAndGifFromTheResourcesFolder) {
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
    QImage png(7, 5, QImage::Format_RGB32);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(dir_.filePath("calc.png")));
    // A 1x1 GIF89a; Qt reads GIF but cannot write it.
    Write("paypal.gif",
          QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"));

    const auto p = tk::Picture::OpenFromApp("calc.png");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Width(), 7);
    EXPECT_EQ(p->Height(), 5);
    const auto g = tk::Picture::OpenFromApp("paypal.gif");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 1);
    EXPECT_EQ(g->Height(), 1);
}

// Everything written to stderr (by Qt or by an image library) while f runs.
template <typename F>
std::string CaptureStderr(const QString& into, F f) {
    std::fflush(stderr);
    const int saved = dup(2);
    const int sink = open(QFile::encodeName(into).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(sink, 2);
    close(sink);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile captured(into);
    return captured.open(QIODevice::ReadOnly) ? captured.readAll().toStdString() : "<lost>";
}

TEST_F(PictureTest, WhatCannotBeLoadedIsNullAndQuiet) {
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(dir_.filePath("good.png")));
    QByteArray pngBytes;
    {
        QFile f(dir_.filePath("good.png"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        pngBytes = f.readAll();
    }
    Write("truncated.png", pngBytes.left(pngBytes.size() - 20));
    Write("garbage.gif", "not a picture at all");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    ASSERT_TRUE(png.save(dir_.filePath("sub/inner.png")));

    QByteArray badCrc = pngBytes;
    badCrc[20] = char(badCrc[20] ^ 0x01);  // inside IHDR
    Write("bad_crc.png", badCrc);

    std::vector<std::string> loaded;
    const std::string printed = CaptureStderr(dir_.filePath("stderr.txt"), [&] {
        for (const char* name : {"missing.png", "truncated.png", "bad_crc.png", "garbage.gif",
                                 "sub", "sub/inner.png", "../good.png", "..", ""})
            if (tk::Picture::OpenFromApp(name)) loaded.push_back(name);
    });
    EXPECT_TRUE(loaded.empty()) << loaded.front();
    EXPECT_EQ(printed, "");
    EXPECT_NE(tk::Picture::OpenFromApp("good.png"), nullptr);
}

TEST(System, ShowUrlHandsOverTheExactAddress) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    const std::string url = "https://example.org/donate?item=sumDesk&amount=5#thanks";
    tk::ShowURL(url);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.seen.size(), 1u);
    EXPECT_EQ(catcher.seen[0].toStdString(), url);
}

}  // namespace

#include "test_system.moc"
