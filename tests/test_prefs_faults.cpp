// Hostile settings files and failing saves, through the real reader, writer and quit: the
// program never hangs on its settings file, never replaces what it could not read, never
// fails silently, and keeps the window on a screen whatever the file says.

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "disk_support.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/bevel_button.h"
#include "toolkit/files.h"
#include "toolkit/files_test_seam.h"
#include "toolkit/numtext.h"
#include "toolkit/qt_support.h"
#include "toolkit/system.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

using namespace testing_support;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

const std::string kGood =
    "# sumDesk's preferences version\n3.0\n#\n# d\n2\tyes\n#\n# p\nDesc\tVal\tTotal\t30\n#\n"
    "# w\n60\t100\t990\t690\n#\n# l\nright\n#\n#EOF\n";

// What stands at a path, links not followed, and where a link points.
std::string Describe(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096] = {};
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        return "link to " + std::string(target, n > 0 ? size_t(n) : 0);
    }
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 07777));
    if (S_ISFIFO(st.st_mode)) return std::string("pipe ") + mode;
    if (S_ISDIR(st.st_mode)) return std::string("folder ") + mode;
    if (S_ISREG(st.st_mode))
        return std::string("file ") + mode + " " + ReadBytes(path) + " (inode " +
               std::to_string(st.st_ino) + ")";
    return "other";
}

// Quits the way the running program does: from inside the event loop, which returns the exit
// code that the process would end with.
int QuitFromTheLoop() {
    QTimer::singleShot(0, [] { tk::Quit(0); });
    return QApplication::exec();
}

class PrefsFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        StartProgram();
        CloseAllWindows();
        ResetRecord();
        ReportedErrors().clear();
        ASSERT_TRUE(home_.isValid());
        // Reachable when the test acts as another user.
        ::chmod(home_.path().toLocal8Bit().constData(), 0777);
        // A reader that blocks must fail this test, not hang the suite.
        ::alarm(60);
    }
    void TearDown() override {
        ::alarm(0);
        CloseAllWindows();
        ResetRecord();
    }

  public:
    std::string Folder() const { return home_.path().toStdString(); }
    std::string Path() const { return Folder() + "/sumDesk3.prefs"; }

  protected:
    QTemporaryDir home_;
    ConfigHome config_{home_.path()};
};

// ---- reading what is not a readable settings file ----

struct HostileCase {
    const char* label;
    std::function<void(const std::string& path)> make;
    bool asOrdinaryUser;  // the case is about permissions
    const char* reason;   // part of the reason the user is given
};

std::vector<HostileCase> HostileCases() {
    return {
        {"named_pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         "named pipe"},
        {"link_to_a_device",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, false,
         "device"},
        {"link_to_a_pipe",
         [](const std::string& p) {
             ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0644), 0);
             ASSERT_EQ(::symlink((p + ".fifo").c_str(), p.c_str()), 0);
         },
         false, "named pipe"},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, false,
         "folder"},
        {"unreadable_file",
         [](const std::string& p) {
             ASSERT_TRUE(WriteBytes(p, kGood));
             ASSERT_EQ(::chmod(p.c_str(), 0200), 0);
         },
         true, "Permission denied"},
        // Read cut short, the lines after the cut would pass for settings.
        {"longer_than_64_KiB",
         [](const std::string& p) {
             ASSERT_TRUE(WriteBytes(p, kGood + std::string(8 << 20, 'x')));
         },
         false, "too long to be read"},
        {"a_description_past_64_KiB",
         [](const std::string& p) {
             std::string file = kGood;
             file.insert(file.find("Desc\t"), std::string(100000, 'd'));
             ASSERT_TRUE(WriteBytes(p, file));
         },
         false, "too long to be read"},
    };
}

class HostileSettings : public PrefsFaults, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSettings, OpensWithDefaultsSaysSoOnceAndLeavesTheFileAsItIs) {
    const HostileCase& c = GetParam();
    c.make(Path());
    const std::string before = Describe(Path());
    App& a = App::Instance();
    {
        std::optional<AsOrdinaryUser> user;
        if (c.asOrdinaryUser) user.emplace();
        if (c.asOrdinaryUser && ::geteuid() == 0) GTEST_SKIP() << "cannot act as another user";
        a.loadPrefs();
    }

    ASSERT_NE(OpenCalculator(), nullptr) << "the user still gets a calculator";
    EXPECT_EQ(a.decimalFormat, "-#.##");
    EXPECT_EQ(a.totale, "Tot.");
    EXPECT_EQ(a.layout, "left");
    EXPECT_EQ(a.winTop, 50);
    ASSERT_EQ(ReportedErrors().size(), 1u);
    const std::string& report = ReportedErrors()[0];
    EXPECT_NE(report.find(Path()), std::string::npos) << report;
    EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    EXPECT_NE(report.find("default settings"), std::string::npos) << report;
    EXPECT_NE(report.find("leave that file as it is"), std::string::npos) << report;

    a.totale = "changed";
    {
        std::optional<AsOrdinaryUser> user;
        if (c.asOrdinaryUser) user.emplace();
        EXPECT_EQ(QuitFromTheLoop(), 0);
    }
    EXPECT_EQ(ReportedErrors().size(), 1u) << "said once, at start";
    EXPECT_EQ(Describe(Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileSettings, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PrefsFaults, AFileOfExactly64KiBIsStillRead) {
    std::string file = kGood;
    file.resize(tk::kMaxTextFileBytes, 'x');
    ASSERT_TRUE(WriteBytes(Path(), file));
    App& a = App::Instance();
    a.loadPrefs();
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_EQ(a.totale, "Total");
    EXPECT_EQ(a.decimali, 2);
    EXPECT_EQ(a.layout, "right");
}

// Started from another folder with XDG_CONFIG_HOME=relcfg, the settings still go to
// $HOME/.config, not to a "relcfg" under wherever the program was started.
TEST_F(PrefsFaults, ARelativeConfigurationHomeCountsAsUnset) {
    QTemporaryDir started;
    const QString home = home_.path() + "/home";
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    ConfigHome relative("relcfg");
    const QString savedFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));

    App::Instance().loadPrefs();
    App::Instance().totale = "Sum";
    const int code = QuitFromTheLoop();

    QDir::setCurrent(savedFolder);
    qputenv("HOME", savedHome);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_NE(ReadBytes(home + "/.config/sumDesk3.prefs").find("\tSum\t"), std::string::npos);
    EXPECT_FALSE(QDir(started.path() + "/relcfg").exists());
}

// ---- saves that fail ----

struct SaveFailureCase {
    const char* label;
    // Breaks the save after the settings were read; false when this machine cannot.
    std::function<bool(PrefsFaults& t)> breakIt;
    const char* reason;
};

class SaveFailures : public PrefsFaults, public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(SaveFailures, TheUserIsToldTheExitCodeIsNotZeroAndTheOldFileStaysWhole) {
    const SaveFailureCase& c = GetParam();
    ASSERT_TRUE(WriteBytes(Path(), kGood));
    App& a = App::Instance();
    a.loadPrefs();
    ASSERT_TRUE(ReportedErrors().empty());
    a.totale = "changed";
    if (!c.breakIt(*this)) GTEST_SKIP() << "this machine cannot make this fault";
    const std::string before = Describe(Path());

    int code = 0;
    {
        AsOrdinaryUser user;
        code = QuitFromTheLoop();
    }

    EXPECT_EQ(code, 1);
    ASSERT_EQ(ReportedErrors().size(), 1u);
    const std::string& report = ReportedErrors()[0];
    EXPECT_NE(report.find(Path()), std::string::npos) << report;
    EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    EXPECT_EQ(Describe(Path()), before) << "what stood there stays whole";
    const QStringList left =
        QDir(home_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{"sumDesk3.prefs"}) << "no temporary file stays behind";
}

std::vector<SaveFailureCase> SaveFailureCases() {
    return {
        {"read_only_folder_and_file",
         [](PrefsFaults& t) {
             return ::chmod(t.Path().c_str(), 0444) == 0 && ::chmod(t.Folder().c_str(), 0555) == 0;
         },
         "Permission denied"},
        // The user's own file: its folder would let it be replaced; the file itself says no.
        {"read_only_file_in_a_writable_folder",
         [](PrefsFaults& t) {
             const uid_t user = ::geteuid() == 0 ? AsOrdinaryUser::kNobody : ::geteuid();
             return ::chown(t.Path().c_str(), user, user) == 0 &&
                    ::chmod(t.Path().c_str(), 0444) == 0;
         },
         "Permission denied"},
        {"folder_in_the_files_place",
         [](PrefsFaults& t) {
             ::unlink(t.Path().c_str());
             return ::mkdir(t.Path().c_str(), 0755) == 0;
         },
         "folder"},
        // Texts typed into the preferences window that the next start could not read back.
        {"printer_texts_past_64_KiB",
         [](PrefsFaults&) {
             App::Instance().descrizione = std::string(tk::kMaxTextFileBytes, 'd');
             return true;
         },
         "the printer texts are too long: sumDesk reads back at most 64 KiB"},
        // The link stays: the file it names cannot be made.
        {"link_to_nothing_in_a_missing_folder",
         [](PrefsFaults& t) {
             ::unlink(t.Path().c_str());
             return ::symlink("missing/sumDesk3.prefs", t.Path().c_str()) == 0;
         },
         "No such file or directory"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFailures, ::testing::ValuesIn(SaveFailureCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// A full disk, whether the file is replaced or, in a folder that takes no new file, written
// in place: the save fails, says why, and the old file keeps every byte. The file is 4,096
// bytes, and the new text 3 bytes longer.
struct FullDiskCase {
    const char* label;
    bool folderRefusesNewFiles;
};

class FullDisk : public PrefsFaults, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, IsReportedAndTheOldFileStaysWhole) {
    const FullDiskCase& c = GetParam();
    App& a = App::Instance();
    const std::string folder = Folder() + "/disk";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    SmallDisk disk(folder, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "this machine cannot mount a small file system";
    const std::string settings = folder + "/sumDesk3.prefs";
    ASSERT_TRUE(WriteBytes(settings, kGood));
    ASSERT_EQ(::chmod(settings.c_str(), 0666), 0);
    ConfigHome home(QString::fromStdString(folder));
    a.loadPrefs();
    ASSERT_TRUE(ReportedErrors().empty());
    // The program's own file, grown to 4,096 bytes by its description.
    a.descrizione.clear();
    a.savePrefs();
    a.descrizione = std::string(4096 - ReadBytes(settings).size(), 'd');
    a.savePrefs();
    const std::string old = ReadBytes(settings);
    ASSERT_EQ(old.size(), 4096u);
    a.loadPrefs();
    a.descrizione += "xyz";
    ASSERT_TRUE(disk.Fill("filler"));
    if (c.folderRefusesNewFiles) ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    int code = 0;
    {
        std::optional<AsOrdinaryUser> user;
        if (c.folderRefusesNewFiles) user.emplace();
        if (c.folderRefusesNewFiles && ::geteuid() == 0)
            GTEST_SKIP() << "cannot act as another user";
        code = QuitFromTheLoop();
    }

    EXPECT_EQ(code, 1);
    ASSERT_EQ(ReportedErrors().size(), 1u);
    EXPECT_NE(ReportedErrors()[0].find("No space left on device"), std::string::npos)
        << ReportedErrors()[0];
    EXPECT_EQ(ReadBytes(settings), old);
    const QStringList left =
        QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{"filler", "sumDesk3.prefs"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         ::testing::Values(FullDiskCase{"replaced", false},
                                           FullDiskCase{"written_in_place", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The atomic replace needs a new file in the folder; a folder that refuses one still lets the
// writable file itself be rewritten.
TEST_F(PrefsFaults, AFolderThatRefusesNewFilesStillGetsTheFileWrittenInPlace) {
    ASSERT_TRUE(WriteBytes(Path(), kGood));
    ASSERT_EQ(::chmod(Path().c_str(), 0666), 0);
    App& a = App::Instance();
    a.loadPrefs();
    a.totale = "written in place";
    ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
    int code = -1;
    {
        AsOrdinaryUser user;
        if (::geteuid() == 0) GTEST_SKIP() << "cannot act as another user";
        code = QuitFromTheLoop();
    }
    ::chmod(Folder().c_str(), 0777);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReportedErrors().empty());
    const std::string bytes = ReadBytes(Path());
    EXPECT_NE(bytes.find("Desc\tVal\twritten in place\t"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "#EOF\n");
    EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"sumDesk3.prefs"});
}

// A save killed half way leaves its temporary file; the next save clears it away, but never a
// file of the user's nor one that another save is still writing.
TEST_F(PrefsFaults, TemporaryFilesOfInterruptedSavesGoAtTheNextSave) {
    ASSERT_TRUE(WriteBytes(Path(), kGood));
    ASSERT_TRUE(WriteBytes(Path() + ".tmp-Ab12Cd", kGood));
    ASSERT_TRUE(WriteBytes(Path() + ".backup", "mine\n"));
    ASSERT_TRUE(WriteBytes(Path() + ".tmp-v1.bak", "mine too\n"));
    ASSERT_TRUE(WriteBytes(Path() + ".tmp-Busy00", "being written\n"));
    const int busy = ::open((Path() + ".tmp-Busy00").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    App::Instance().loadPrefs();
    EXPECT_EQ(QuitFromTheLoop(), 0);
    ::close(busy);

    EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"sumDesk3.prefs", "sumDesk3.prefs.backup", "sumDesk3.prefs.tmp-Busy00",
                           "sumDesk3.prefs.tmp-v1.bak"}));
    EXPECT_EQ(ReadBytes(Path() + ".backup"), "mine\n");
    EXPECT_EQ(ReadBytes(Path() + ".tmp-v1.bak"), "mine too\n");
}

// The settings path may be a link the user made: it stays, and the file it names gets the
// settings, keeping its permissions; a link to nothing gets its file made.
struct SaveThroughLinkCase {
    const char* label;
    bool fileThere;
    const char* target;  // relative to the settings folder
};

class SaveThroughLink : public PrefsFaults,
                        public ::testing::WithParamInterface<SaveThroughLinkCase> {};

TEST_P(SaveThroughLink, KeepsTheLinkAndWritesItsFile) {
    const SaveThroughLinkCase& c = GetParam();
    ASSERT_EQ(::mkdir((Folder() + "/elsewhere").c_str(), 0755), 0);
    const std::string real = Folder() + "/" + c.target;
    if (c.fileThere) {
        ASSERT_TRUE(WriteBytes(real, kGood));
        ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    }
    ASSERT_EQ(::symlink(c.target, Path().c_str()), 0);
    App& a = App::Instance();
    a.loadPrefs();
    EXPECT_EQ(a.totale, c.fileThere ? "Total" : "Tot.");
    a.totale = "through the link";

    EXPECT_EQ(QuitFromTheLoop(), 0);
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_EQ(Describe(Path()), std::string("link to ") + c.target);
    const std::string bytes = ReadBytes(real);
    EXPECT_NE(bytes.find("through the link"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "#EOF\n");
    if (c.fileThere)
        EXPECT_EQ(Describe(real).substr(0, 9), "file 640 ") << "the file keeps its permissions";
    // And the next start reads it back through the link.
    ResetRecord();
    a.loadPrefs();
    EXPECT_EQ(a.totale, "through the link");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveThroughLink,
                         ::testing::Values(SaveThroughLinkCase{"to_a_file", true, "real.prefs"},
                                           SaveThroughLinkCase{"to_nothing", false,
                                                               "elsewhere/real.prefs"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A sudo that keeps HOME: root saves the user's settings. The file stays the user's, so the
// user's next start reads it.
TEST_F(PrefsFaults, ASaveByRootLeavesTheUsersFileTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    ASSERT_TRUE(WriteBytes(Path(), kGood));
    ASSERT_EQ(::chown(Path().c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    ASSERT_EQ(::chmod(Path().c_str(), 0600), 0);
    App& a = App::Instance();
    a.loadPrefs();
    a.totale = "saved by root";
    EXPECT_EQ(QuitFromTheLoop(), 0);

    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, AsOrdinaryUser::kNobody);
    EXPECT_EQ(st.st_gid, AsOrdinaryUser::kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    CloseAllWindows();
    ResetRecord();
    {
        AsOrdinaryUser user;
        a.loadPrefs();
    }
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    EXPECT_EQ(a.totale, "saved by root");
}

// ---- another user's links, with root running on that user's settings folder ----

// A sudo that keeps HOME: root runs on the settings folder of nobody, who may have made links in
// it, and may turn them at any time.
struct LinksOfAnotherUserCase {
    const char* label;
    // Makes the settings path or its folder another user's link; returns the link.
    std::function<std::string(PrefsFaults& t, const std::string& roots)> make;
    bool refusedAtStart;
    // Turns the link after start-up; may be empty.
    std::function<void(const std::string& link, const std::string& roots)> turn;
    int exitCode;
    // What the reason says of the link or name, after its path.
    const char* refusal = " is a link of the user nobody";
};

// A link made by nobody, as nobody would make it.
void UsersLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
}

class LinksOfAnotherUser : public PrefsFaults,
                           public ::testing::WithParamInterface<LinksOfAnotherUserCase> {};

TEST_P(LinksOfAnotherUser, NeverLeadRootOutOfThatUsersFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const LinksOfAnotherUserCase& c = GetParam();
    ASSERT_EQ(::chown(Folder().c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    // root's own folder, with a secret and root's own settings.
    QTemporaryDir rootsDir;
    const std::string roots = rootsDir.path().toStdString();
    ASSERT_TRUE(WriteBytes(roots + "/secret", "root's secret\n"));
    ASSERT_EQ(::chmod((roots + "/secret").c_str(), 0600), 0);
    ASSERT_TRUE(WriteBytes(roots + "/sumDesk3.prefs", kGood));
    const std::string link = c.make(*this, roots);
    const std::string rootsBefore =
        Describe(roots + "/secret") + Describe(roots + "/sumDesk3.prefs");

    App& a = App::Instance();
    a.loadPrefs();
    if (c.refusedAtStart) {
        ASSERT_EQ(ReportedErrors().size(), 1u);
        const std::string& report = ReportedErrors()[0];
        EXPECT_NE(report.find("could not be read"), std::string::npos) << report;
        EXPECT_NE(report.find(link + c.refusal), std::string::npos) << report;
        EXPECT_EQ(a.totale, "Tot.");
    } else {
        EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
        EXPECT_EQ(a.totale, "Total");
    }
    if (c.turn) c.turn(link, roots);
    const std::string linkBefore = Describe(link);
    a.totale = "root's changes";
    EXPECT_EQ(QuitFromTheLoop(), c.exitCode);

    EXPECT_EQ(Describe(link), linkBefore);
    EXPECT_EQ(Describe(roots + "/secret") + Describe(roots + "/sumDesk3.prefs"), rootsBefore);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(roots + "/ld.so.preload")));
    if (c.exitCode != 0) {
        ASSERT_EQ(ReportedErrors().size(), 1u);
        const std::string& report = ReportedErrors()[0];
        EXPECT_NE(report.find("could not be saved"), std::string::npos) << report;
        EXPECT_NE(report.find(link + c.refusal), std::string::npos) << report;
    }
}

std::vector<LinksOfAnotherUserCase> LinksOfAnotherUserCases() {
    return {
        {"to_roots_file",
         [](PrefsFaults& t, const std::string& roots) {
             UsersLink(roots + "/secret", t.Path());
             return t.Path();
         },
         true, nullptr, 0},
        // The name is the user's to choose: /etc/ld.so.preload would load their library as root.
        {"dangling_into_roots_folder",
         [](PrefsFaults& t, const std::string& roots) {
             UsersLink(roots + "/ld.so.preload", t.Path());
             return t.Path();
         },
         true, nullptr, 0},
        {"folder_above_is_their_link_to_roots_folder",
         [](PrefsFaults& t, const std::string& roots) {
             const std::string link = t.Folder() + "/cfg";
             UsersLink(roots, link);
             qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(link));
             return link;
         },
         true, nullptr, 0},
        // Read through while it led to their own file, turned to root's before the save.
        {"turned_to_roots_file_after_start_up",
         [](PrefsFaults& t, const std::string&) {
             const std::string own = t.Folder() + "/own.prefs";
             EXPECT_TRUE(WriteBytes(own, kGood));
             EXPECT_EQ(::chown(own.c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
             UsersLink(own, t.Path());
             return t.Path();
         },
         false,
         [](const std::string& link, const std::string& roots) {
             ASSERT_EQ(::unlink(link.c_str()), 0);
             UsersLink(roots + "/secret", link);
         },
         1},
        // A second name for root's file, which any user may give it where the system does not
        // forbid it: read at start, its text would be saved into whatever the user then put
        // at that name.
        {"second_name_for_roots_file",
         [](PrefsFaults& t, const std::string& roots) {
             EXPECT_EQ(::link((roots + "/sumDesk3.prefs").c_str(), t.Path().c_str()), 0);
             return t.Path();
         },
         true, nullptr, 0, " is a file with other names, in a folder of the user nobody"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, LinksOfAnotherUser, ::testing::ValuesIn(LinksOfAnotherUserCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// The user's link to their own file is read and saved as ever, and the file stays theirs.
TEST_F(PrefsFaults, RootSavesThroughAUsersLinkToTheirOwnFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const std::string own = Folder() + "/own.prefs";
    ASSERT_TRUE(WriteBytes(own, kGood));
    ASSERT_EQ(::chown(own.c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    UsersLink("own.prefs", Path());
    App& a = App::Instance();
    a.loadPrefs();
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_EQ(a.totale, "Total");
    a.totale = "saved by root";
    EXPECT_EQ(QuitFromTheLoop(), 0);
    EXPECT_NE(ReadBytes(own).find("\tsaved by root\t"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, AsOrdinaryUser::kNobody);
    EXPECT_EQ(Describe(Path()), "link to own.prefs");
}

// ---- the file read is the file written ----

// Sets a variable to exact bytes, or unsets it, for one test, and puts it back.
class EnvironmentBytes {
  public:
    EnvironmentBytes(const char* name, const std::optional<std::string>& bytes) : name_(name) {
        if (const char* was = std::getenv(name)) saved_ = std::string(was);
        Set(bytes);
    }
    ~EnvironmentBytes() { Set(saved_); }
    EnvironmentBytes(const EnvironmentBytes&) = delete;
    EnvironmentBytes& operator=(const EnvironmentBytes&) = delete;

  private:
    void Set(const std::optional<std::string>& bytes) {
        if (bytes)
            ::setenv(name_, bytes->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> saved_;
};

// Names in a folder as bytes, which QDir would decode.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// Empties a folder whose names QTemporaryDir could not decode to remove.
class EmptiedAtEnd {
  public:
    explicit EmptiedAtEnd(std::string folder) : folder_(std::move(folder)) {}
    ~EmptiedAtEnd() {
        ::nftw(
            folder_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW* at) {
                if (at->level > 0) ::remove(path);
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    EmptiedAtEnd(const EmptiedAtEnd&) = delete;
    EmptiedAtEnd& operator=(const EmptiedAtEnd&) = delete;

  private:
    std::string folder_;
};

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct ReadIsWrittenCase {
    const char* label;
    const char* xdgConfigHome;  // under the test folder; nullptr: unset
    const char* home;           // under the test folder
    const char* settings;       // where the file is read and written, under the test folder
    bool fileThere;
    std::vector<const char*> madeFolders;  // made by the save, mode 0700
};

class ReadIsWritten : public PrefsFaults,
                      public ::testing::WithParamInterface<ReadIsWrittenCase> {};

TEST_P(ReadIsWritten, TheFileReadAtStartIsTheFileWrittenAtQuit) {
    const ReadIsWrittenCase& c = GetParam();
    const std::string root = Folder();
    const EmptiedAtEnd emptied(root);
    // x/link/.. is real/, not x/: the system takes ".." after the link.
    ASSERT_EQ(::mkdir((root + "/x").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/real/inner").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((root + "/real/inner").c_str(), (root + "/x/link").c_str()), 0);
    ASSERT_EQ(::mkdir((root + "/cfg\xff").c_str(), 0755), 0);
    if (c.fileThere) {
        ASSERT_TRUE(WriteBytes(root + "/real/sumDesk3.prefs", kGood));
        ASSERT_TRUE(WriteBytes(root + "/cfg\xff/sumDesk3.prefs", kGood));
    }
    const std::set<std::string> before = Names(root);
    const EnvironmentBytes home("HOME", root + "/" + c.home);
    const EnvironmentBytes config(
        "XDG_CONFIG_HOME",
        c.xdgConfigHome ? std::optional<std::string>(root + "/" + c.xdgConfigHome) : std::nullopt);

    App& a = App::Instance();
    a.loadPrefs();
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    EXPECT_EQ(a.totale, c.fileThere ? "Total" : "Tot.");
    a.totale = "written back";
    const int code = QuitFromTheLoop();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    const std::string written = ReadBytes(root + "/" + c.settings);
    EXPECT_NE(written.find("\twritten back\t"), std::string::npos) << written;
    for (const char* folder : c.madeFolders)
        EXPECT_EQ(ModeOf(root + "/" + folder), 0700u) << folder;
    // Nothing else was made: no folder of a cleaned or decoded name.
    std::set<std::string> after = Names(root);
    for (const char* folder : c.madeFolders) {
        const std::string top = std::string(folder).substr(0, std::string(folder).find('/'));
        after.erase(top);
    }
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/x/sumDesk3.prefs")));

    // And the next start reads what was written.
    ResetRecord();
    CloseAllWindows();
    a.loadPrefs();
    EXPECT_EQ(a.totale, "written back");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIsWritten,
    ::testing::Values(
        ReadIsWrittenCase{
            "dot_dot_after_a_link", "x/link/..", "home", "real/sumDesk3.prefs", true, {}},
        ReadIsWrittenCase{
            "a_byte_that_is_not_utf8", "cfg\xff", "home", "cfg\xff/sumDesk3.prefs", true, {}},
        ReadIsWrittenCase{"missing_folders_made_0700",
                          "new\xff/cfg",
                          "home",
                          "new\xff/cfg/sumDesk3.prefs",
                          false,
                          {"new\xff", "new\xff/cfg"}},
        ReadIsWrittenCase{"home_not_utf8_and_no_xdg_config_home",
                          nullptr,
                          "h\xff",
                          "h\xff/.config/sumDesk3.prefs",
                          false,
                          {"h\xff", "h\xff/.config"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A container with a read-only root and the settings file mounted as a writable volume: the
// folder takes no new file, and the file itself is written where it stands.
TEST_F(PrefsFaults, AReadOnlyFolderWithAWritableFileStillGetsItSaved) {
    const std::string cfg = Folder() + "/cfg";
    const std::string volume = Folder() + "/volume";
    ASSERT_EQ(::mkdir(cfg.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(volume.c_str(), 0755), 0);
    ASSERT_TRUE(WriteBytes(cfg + "/sumDesk3.prefs", "the image's own\n"));
    ASSERT_TRUE(WriteBytes(volume + "/sumDesk3.prefs", kGood));
    BindMount readOnly(cfg, cfg, true);
    if (!readOnly.Mounted()) GTEST_SKIP() << "this machine cannot mount a folder";
    BindMount file(volume + "/sumDesk3.prefs", cfg + "/sumDesk3.prefs");
    if (!file.Mounted()) GTEST_SKIP() << "this machine cannot mount a file";
    ConfigHome home(QString::fromStdString(cfg));

    App& a = App::Instance();
    a.loadPrefs();
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    EXPECT_EQ(a.totale, "Total");
    a.totale = "kept";
    EXPECT_EQ(QuitFromTheLoop(), 0);
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];

    const std::string bytes = ReadBytes(volume + "/sumDesk3.prefs");
    EXPECT_NE(bytes.find("\tkept\t"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "#EOF\n");
    EXPECT_EQ(Names(cfg), std::set<std::string>{"sumDesk3.prefs"});
}

// A file written in place whose save fails once the new text is whole in it (here the end of
// the longer old text cannot be cut off): the user is told that the settings are saved, not
// that they are lost, and the next start reads them.
TEST_F(PrefsFaults, ASaveThatFailsAfterTheNewTextIsWholeSaysTheChangesAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "marking a file append-only needs root";
    {
        const std::string probe = Folder() + "/probe";
        ASSERT_TRUE(WriteBytes(probe, "x"));
        FileMark mark(probe, FS_APPEND_FL);
        if (!mark.Set()) GTEST_SKIP() << "this file system has no append-only files";
    }
    ASSERT_EQ(::unlink((Folder() + "/probe").c_str()), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    std::string longer = kGood;
    longer.insert(longer.find("Desc\t"), std::string(200, 'd'));
    ASSERT_TRUE(WriteBytes(Path(), longer));
    ASSERT_EQ(::link(Path().c_str(), (Folder() + "/second name").c_str()), 0);
    App& a = App::Instance();
    a.loadPrefs();
    ASSERT_TRUE(ReportedErrors().empty());
    a.descrizione = "short";
    FileMark appendOnly(Path(), FS_APPEND_FL);
    bool marked = false;
    tk::files_test_seam::SetSaveStepHook([&](tk::files_test_seam::SaveStep step) {
        if (step == tk::files_test_seam::SaveStep::WrittenInPlace) marked = appendOnly.Set();
    });
    const int code = QuitFromTheLoop();
    tk::files_test_seam::SetSaveStepHook(nullptr);

    EXPECT_TRUE(marked) << "the file was written in place, the new text whole";
    EXPECT_EQ(code, 1);
    ASSERT_EQ(ReportedErrors().size(), 1u);
    const std::string& report = ReportedErrors()[0];
    EXPECT_NE(report.find("were saved to the file"), std::string::npos) << report;
    EXPECT_NE(report.find(Path()), std::string::npos) << report;
    EXPECT_NE(report.find("are in that file"), std::string::npos) << report;
    EXPECT_EQ(report.find("lost"), std::string::npos) << report;
    const std::string bytes = ReadBytes(Path());
    EXPECT_EQ(bytes.rfind("# sumDesk's preferences version\n", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("short\tVal\t"), std::string::npos) << bytes;

    CloseAllWindows();
    ResetRecord();
    ReportedErrors().clear();
    a.loadPrefs();
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    EXPECT_EQ(a.descrizione, "short");
}

// Root runs with a user's HOME (sudo -E, or an old sudo that keeps HOME) where ~/.config is
// missing: what it makes is the user's, whose own runs then read and save their settings.
TEST_F(PrefsFaults, RootsRunOnAUsersHomeLeavesTheirSettingsTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "a run as root on another user's home needs root";
    const std::string home = Folder() + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    const EnvironmentBytes homeVariable("HOME", home);
    const EnvironmentBytes config("XDG_CONFIG_HOME", std::nullopt);

    App& a = App::Instance();
    a.loadPrefs();
    a.totale = "root's run";
    EXPECT_EQ(QuitFromTheLoop(), 0);
    for (const std::string made : {"/.config", "/.config/sumDesk3.prefs"}) {
        struct stat st {};
        ASSERT_EQ(::stat((home + made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, AsOrdinaryUser::kNobody) << made;
        EXPECT_EQ(st.st_gid, AsOrdinaryUser::kNobody) << made;
    }
    EXPECT_EQ(ModeOf(home + "/.config"), 0700u);

    CloseAllWindows();
    ResetRecord();
    int code = -1;
    {
        AsOrdinaryUser user;
        a.loadPrefs();
        EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
        EXPECT_EQ(a.totale, "root's run");
        a.totale = "the user's run";
        code = QuitFromTheLoop();
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReportedErrors().empty()) << ReportedErrors()[0];
    EXPECT_NE(ReadBytes(home + "/.config/sumDesk3.prefs").find("\tthe user's run\t"),
              std::string::npos);
}

// ---- the window record ----

struct WindowRecordCase {
    const char* label;
    int64_t top, left, width, height;
    bool kept;  // else the default position
};

std::vector<WindowRecordCase> WindowRecordCases(int64_t menuBar) {
    const int64_t p31 = int64_t(1) << 31, p32 = int64_t(1) << 32;
    return {
        {"int64_limits", kMax, kMin, kMax, kMin, false},
        {"int64_limits_swapped", kMin, kMax, kMin, kMax, false},
        {"top_minus_2_31", -p31, 100, 990, 690, false},
        {"left_2_31_less_1", 60, p31 - 1, 990, 690, false},
        {"left_minus_2_31", 60, -p31, 990, 690, false},
        {"top_2_32", p32, 100, 990, 690, false},
        {"left_2_32_and_50", 60, p32 + 50, 990, 690, false},
        {"size_2_32", 60, 100, p32, p32, true},
        {"top_0", 0, 100, 990, 690, false},
        {"top_under_the_menu_bar", menuBar - 1, 100, 990, 690, false},
        {"menu_bar_at_the_screen_top", menuBar, 100, 990, 690, true},
        {"partly_off_to_the_left", 60, -800, 990, 690, true},
    };
}

TEST_F(PrefsFaults, AnyWindowRecordOpensTheWindowOnAScreen) {
    // The menu bar's height, as the calculator shows it here.
    App::Instance().loadPrefs();
    const int64_t menuBar = OpenCalculator()->MenuBarHeight();
    ASSERT_GT(menuBar, 0);
    CloseAllWindows();

    for (const WindowRecordCase& c : WindowRecordCases(menuBar)) {
        SCOPED_TRACE(c.label);
        ResetRecord();
        const std::string window = tk::Str(c.top) + "\t" + tk::Str(c.left) + "\t" +
                                   tk::Str(c.width) + "\t" + tk::Str(c.height);
        ASSERT_TRUE(WriteBytes(Path(), "#\n3.0\n#\n#\n1\tno\n#\n#\nD\tV\tT\t24\n#\n#\n" + window +
                                           "\n#\n#\nleft\n#\n#EOF\n"));
        App& a = App::Instance();
        a.loadPrefs();
        Window1* w = OpenCalculator();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Width(), 990);
        EXPECT_EQ(w->Height(), 690);
        if (c.kept) {
            EXPECT_EQ(w->Left(), c.left);
            EXPECT_EQ(w->Top(), c.top);
        } else {
            EXPECT_EQ(w->Left(), DefaultLeft());
            EXPECT_EQ(w->Top(), 50);
            EXPECT_EQ(a.winLeft, DefaultLeft());
            EXPECT_EQ(a.winTop, 50);
        }
        EXPECT_TRUE(ReportedErrors().empty());
        CloseAllWindows();
    }
}

// ---- the start-up report ----

TEST_F(PrefsFaults, TheStartUpReportDoesNotBlockTheCalculator) {
    ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
    tk::SetMessageReporter(nullptr);  // the real box
    App::Instance().loadPrefs();
    Settle();
    tk::SetMessageReporter([](const std::string& m) { ReportedErrors().push_back(m); });

    QMessageBox* box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
    Window1* w = OpenCalculator();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(box, nullptr) << "the report is up";
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(box->text().toStdString().find(Path()), std::string::npos);

    // Clicks and keys reach the calculator while the report is up.
    w->LCD()->SetText("");
    for (tk::RectControl* c : w->Controls())
        if (auto* key = dynamic_cast<tk::BevelButton*>(c); key && key->Caption() == "7") Click(key);
    QApplication::setActiveWindow(tk::NativeWindowOf(*w));
    Click(w->ListBox1());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->window(), tk::NativeWindowOf(*w));
    QTest::keyClick(QApplication::focusWidget(), '4');
    EXPECT_EQ(w->LCD()->Text(), "74");

    // Ctrl+Q quits from the report as from the calculator.
    QTimer::singleShot(0, [box] { QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(OpenCalculator(), nullptr);
    EXPECT_EQ(Describe(Path()), "pipe 644");
}

}  // namespace
