// The About window: its texts, the link, the donation button, the ways it closes and its two
// pictures, with a URL handler standing in for the browser.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QMainWindow>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/maker.h"
#include "dialogs/about_win.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/menu.h"
#include "toolkit/qt_support.h"

// Takes the addresses the program hands to the browser, noting whether the About window was
// still open at that moment.
class UrlReceiver : public QObject {
    Q_OBJECT
  public:
    struct Call {
        std::string url;
        bool aboutOpen;
    };
    std::vector<Call> calls;

  public slots:
    void open(const QUrl& url) {
        calls.push_back(
            {url.toString().toStdString(), tk::FindOpenWindow(typeid(aboutWin)) != nullptr});
    }
};

namespace {

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

aboutWin* OpenWindow() {
    return static_cast<aboutWin*>(tk::FindOpenWindow(typeid(aboutWin)));
}

// File > About sumDesk, as chosen from the menu.
aboutWin* ChooseAbout() {
    tk::ActionOf(*tk::GetAppObject()->GetMenuBar()->Lookup("FileAboutsumDesk"))->trigger();
    Settle();
    return OpenWindow();
}

int OpenAboutWindows() {
    int n = 0;
    for (tk::Window* w : tk::OpenWindows()) n += typeid(*w) == typeid(aboutWin);
    return n;
}

QString SourcePictures() {
    const char* dir = std::getenv("SUMDESK_SOURCE_DIR");
    return QString::fromLocal8Bit(dir ? dir : "..") + "/resources";
}

// No test may find the pictures until the one that looks for them on purpose: once loaded they
// stay for the run.
class NoPicturesYet : public ::testing::Environment {
  public:
    void SetUp() override {
        empty_ = std::make_unique<QTemporaryDir>();
        tk::Picture::SetResourcesFolder(empty_->path().toStdString());
    }
    void TearDown() override { empty_.reset(); }

  private:
    std::unique_ptr<QTemporaryDir> empty_;
};
[[maybe_unused]] const auto* const kNoPictures =
    ::testing::AddGlobalTestEnvironment(new NoPicturesYet);

class AboutWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        ReportedErrors().clear();
        QDesktopServices::setUrlHandler("https", &browser_, "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("https");
        if (aboutWin* w = OpenWindow()) w->Close();
        Settle();
        EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors().front();
    }

    UrlReceiver browser_;
};

TEST_F(AboutWindowTest, ShowsNameVersionNoticeAndLink) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(tk::NativeWindowOf(*w)->isVisible());
    EXPECT_EQ(w->Title(), "sumDesk");
    EXPECT_EQ(w->Width(), 738);
    EXPECT_EQ(w->Height(), 454);
    EXPECT_EQ(tk::NativeWindowOf(*w)->minimumSize(), tk::NativeWindowOf(*w)->maximumSize())
        << "the About window is not resizable";

    EXPECT_EQ(w->StaticText1()->Text(), "sumDesk");
    EXPECT_EQ(w->StaticText2()->Text(), "version 3.0");
    EXPECT_EQ(w->StaticText3()->Text(),
              "This app is a (yet another) simple calculator but with a very big display and "
              "buttons!");
    EXPECT_EQ(w->StaticText4()->Text(), kMakerNotice);
    EXPECT_EQ(w->StaticText5()->Text(), kMakerWebAddress);
    EXPECT_EQ(w->StaticText5()->TextColor(), tk::RGB(255, 255, 255));
    EXPECT_FALSE(w->StaticText5()->Underline());
    EXPECT_EQ(w->StaticText6()->Text(),
              "This application is free, but donate via PayPal if you'd like. ;-)");
}

TEST_F(AboutWindowTest, AboutWhileOpenShowsTheSameWindow) {
    aboutWin* first = ChooseAbout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ChooseAbout(), first);
    EXPECT_EQ(aboutWin::Instance(), first);
    EXPECT_EQ(OpenAboutWindows(), 1);
}

TEST_F(AboutWindowTest, LinkTurnsRedWhileThePointerIsOverIt) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    tk::Label* link = w->StaticText5();

    QTest::mouseMove(tk::WidgetOf(*link), tk::WidgetOf(*link)->rect().center());
    EXPECT_EQ(link->TextColor(), tk::RGB(255, 0, 0));
    EXPECT_TRUE(link->Underline());

    QTest::mouseMove(tk::ContentOf(*w), QPoint(10, 440));
    EXPECT_EQ(link->TextColor(), tk::RGB(255, 255, 255));
    EXPECT_FALSE(link->Underline());
}

TEST_F(AboutWindowTest, PressingTheLinkOpensItAndKeepsTheWindow) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    Click(w->StaticText5());
    Settle();
    ASSERT_EQ(browser_.calls.size(), 1u);
    EXPECT_EQ(browser_.calls[0].url, kMakerWebAddress);
    EXPECT_EQ(OpenWindow(), w);
}

TEST_F(AboutWindowTest, DonationClosesTheWindowBeforeTheBrowserOpens) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    Click(w->BevelButton1());
    ASSERT_EQ(browser_.calls.size(), 1u);
    EXPECT_EQ(browser_.calls[0].url, kDonationAddress);
    EXPECT_FALSE(browser_.calls[0].aboutOpen);
    const QUrl donation(QString::fromUtf8(kDonationAddress));
    EXPECT_EQ(donation.path(), "/paypal.php");
    EXPECT_EQ(donation.query(), "app=sumDesk");
    EXPECT_EQ(donation.host(), QUrl(QString::fromUtf8(kMakerWebAddress)).host());
}

TEST_F(AboutWindowTest, PressOnTheBackgroundClosesIt) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(tk::ContentOf(*w), Qt::LeftButton, Qt::NoModifier, QPoint(10, 440));
    Settle();
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_TRUE(browser_.calls.empty());
}

// However it was closed, the next About window is a new one from the design.
enum class WayOut { CloseBox, Background, Donation };
void PrintTo(WayOut w, std::ostream* os) {
    *os << (w == WayOut::CloseBox     ? "close box"
            : w == WayOut::Background ? "background"
                                      : "donation");
}

class AfterClosing : public AboutWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(AfterClosing, AboutBuildsAFreshWindow) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    QTest::mouseMove(tk::WidgetOf(*w->StaticText5()),
                     tk::WidgetOf(*w->StaticText5())->rect().center());
    ASSERT_TRUE(w->StaticText5()->Underline());
    switch (GetParam()) {
        case WayOut::CloseBox:
            tk::NativeWindowOf(*w)->close();
            break;
        case WayOut::Background:
            QTest::mouseClick(tk::ContentOf(*w), Qt::LeftButton, Qt::NoModifier, QPoint(10, 440));
            break;
        case WayOut::Donation:
            Click(w->BevelButton1());
            break;
    }
    Settle();
    ASSERT_EQ(OpenWindow(), nullptr);

    // Looked at before it shows: the pointer may still rest where the new link appears.
    aboutWin* again = aboutWin::Instance();
    EXPECT_EQ(again->StaticText5()->TextColor(), tk::RGB(255, 255, 255));
    EXPECT_FALSE(again->StaticText5()->Underline());
    Settle();
    EXPECT_EQ(OpenWindow(), again);
    EXPECT_EQ(OpenAboutWindows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, AfterClosing,
                         ::testing::Values(WayOut::CloseBox, WayOut::Background, WayOut::Donation));

// Runs before any other test finds the pictures (see NoPicturesYet).
TEST_F(AboutWindowTest, MissingPicturesAreLookedForAgainAndKeptOnceFound) {
    aboutWin* w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BevelButton1()->Icon(), nullptr);
    EXPECT_EQ(w->Canvas1()->Backdrop(), nullptr);
    w->Close();
    Settle();

    QTemporaryDir found;
    for (const char* name : {"paypal.gif", "calc.png"})
        ASSERT_TRUE(QFile::copy(SourcePictures() + "/" + name, found.filePath(name))) << name;
    tk::Picture::SetResourcesFolder(found.path().toStdString());
    w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    const auto icon = w->BevelButton1()->Icon();
    const auto backdrop = w->Canvas1()->Backdrop();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(backdrop, nullptr);
    w->Close();
    Settle();

    // Gone from disk: the run keeps what it loaded.
    QTemporaryDir empty;
    tk::Picture::SetResourcesFolder(empty.path().toStdString());
    w = ChooseAbout();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BevelButton1()->Icon(), icon);
    EXPECT_EQ(w->Canvas1()->Backdrop(), backdrop);
}

}  // namespace

#include "test_about_win.moc"
