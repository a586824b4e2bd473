// Text files by line and the folders they live in.
#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk_support.h"
#include "toolkit/files.h"
#include "toolkit/files_test_seam.h"

namespace {

using testing_support::AsOrdinaryUser;
using testing_support::BindMount;
using testing_support::SmallDisk;

std::string Q2S(const QString& s) {
    return s.toStdString();
}

std::string ReadBytesAt(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

class FilesTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const {
        return Q2S(dir_.filePath(QString::fromStdString(name)));
    }

    void WriteBytes(const std::string& name, const std::string& bytes) const {
        QFile f(QString::fromStdString(Path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }

    std::string ReadBytes(const std::string& name) const { return ReadBytesAt(Path(name)); }

    // Saves the text as the program does: line by line, put in place on Close.
    void Save(const std::string& name, const std::string& text) const {
        auto out = tk::GetFolderItem(Path(name)).CreateTextFile();
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            out->WriteLine(text.substr(start, end - start));
        out->Close();
    }

    // Everything in the test folder or a folder in it, links to nothing too.
    QStringList Entries(const std::string& folder = "") const {
        return QDir(QString::fromStdString(Path(folder)))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

struct LinesCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
};

class ReadLineTest : public FilesTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ReadLineTest, SplitsAtEveryKindOfLineEnd) {
    const LinesCase& c = GetParam();
    WriteBytes("in.txt", c.bytes);
    auto in = tk::GetFolderItem(Path("in.txt")).OpenAsTextFile();
    std::vector<std::string> got;
    while (!in->EndOfFile()) got.push_back(in->ReadLine());
    EXPECT_EQ(got, c.lines);
    // Past the end it keeps answering with nothing.
    EXPECT_EQ(in->ReadLine(), "");
    EXPECT_EQ(in->ReadLine(), "");
    EXPECT_TRUE(in->EndOfFile());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadLineTest,
    ::testing::Values(LinesCase{"lf", "a\nbb\n", {"a", "bb"}},
                      LinesCase{"crlf", "a\r\nbb\r\n", {"a", "bb"}},
                      LinesCase{"cr", "a\rbb\r", {"a", "bb"}},
                      LinesCase{"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                      LinesCase{"no_final_end", "1.50\n+2", {"1.50", "+2"}},
                      LinesCase{"blank_lines", "\n\r\n\rx\n\n", {"", "", "", "x", ""}},
                      LinesCase{"cr_then_lf_pair", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FilesTest, Utf8TextSurvivesAWriteAndRead) {
    const std::vector<std::string> lines = {"Total € 12,50", "Ünïcødé ✓ 数字", "", "end"};
    auto out = tk::GetFolderItem(Path("u.txt")).CreateTextFile();
    for (const auto& l : lines) out->WriteLine(l);
    out->Close();

    EXPECT_EQ(ReadBytes("u.txt"), "Total € 12,50\nÜnïcødé ✓ 数字\n\nend\n");
    auto in = tk::GetFolderItem(Path("u.txt")).OpenAsTextFile();
    std::vector<std::string> got;
    while (!in->EndOfFile()) got.push_back(in->ReadLine());
    EXPECT_EQ(got, lines);
}

TEST_F(FilesTest, CreateTextFileReplacesTheOldFileOnlyOnClose) {
    WriteBytes("tape.txt", "old\n");
    auto out = tk::GetFolderItem(Path("tape.txt")).CreateTextFile();
    out->WriteLine("new");
    EXPECT_EQ(ReadBytes("tape.txt"), "old\n");
    out->Close();
    EXPECT_EQ(ReadBytes("tape.txt"), "new\n");
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tape.txt"});
}

TEST_F(FilesTest, DroppingTheStreamWithoutCloseLeavesTheOldFileWhole) {
    const std::string old = "line one\r\nline two\nno end";
    WriteBytes("tape.txt", old);
    {
        auto out = tk::GetFolderItem(Path("tape.txt")).CreateTextFile();
        out->WriteLine("half written");
    }
    EXPECT_EQ(ReadBytes("tape.txt"), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tape.txt"});
}

TEST_F(FilesTest, CreatingInAMissingFolderThrows) {
    EXPECT_THROW(tk::GetFolderItem(Path("nowhere/tape.txt")).CreateTextFile(), tk::IOException);
}

TEST_F(FilesTest, OpeningWhatIsNotAReadableFileThrowsWithThePath) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    for (const std::string name : {"missing.txt", "folder"}) {
        SCOPED_TRACE(name);
        try {
            tk::GetFolderItem(Path(name)).OpenAsTextFile();
            ADD_FAILURE() << "no exception";
        } catch (const tk::IOException& e) {
            EXPECT_NE(std::string(e.what()).find(Path(name)), std::string::npos) << e.what();
        }
    }
}

// Whatever stands at the path, reading returns at once: a pipe with no writer or an endless
// device would otherwise stall the program before it shows a window.
TEST_F(FilesTest, OnlyRegularFilesAreReadAndNeverWaitedFor) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", Path("zero").c_str()), 0);
    ASSERT_EQ(::symlink(Path("pipe").c_str(), Path("to-pipe").c_str()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    ::alarm(30);  // a blocked read fails the test instead of hanging it
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"pipe", "named pipe"},
                 {"zero", "device"},
                 {"to-pipe", "named pipe"},
                 {"folder", "folder"},
                 {"missing", "No such file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            tk::GetFolderItem(Path(c.name)).OpenAsTextFile();
            ADD_FAILURE() << "read";
        } catch (const tk::IOException& e) {
            EXPECT_EQ(e.Path(), Path(c.name));
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
        }
    }
    ::alarm(0);
}

// A file is read whole or not at all: cut short, its later lines would read as missing.
TEST_F(FilesTest, AFileLongerThanTheBoundIsNotRead) {
    WriteBytes("bound.txt", std::string(tk::kMaxTextFileBytes - 5, 'a') + "\nlast");
    auto in = tk::GetFolderItem(Path("bound.txt")).OpenAsTextFile();
    EXPECT_EQ(in->ReadLine().size(), tk::kMaxTextFileBytes - 5);
    EXPECT_EQ(in->ReadLine(), "last");

    for (const size_t size : {tk::kMaxTextFileBytes + 1, size_t(8) << 20}) {
        SCOPED_TRACE(size);
        WriteBytes("big.txt", std::string(size, 'a'));
        try {
            tk::GetFolderItem(Path("big.txt")).OpenAsTextFile();
            ADD_FAILURE() << "read";
        } catch (const tk::IOException& e) {
            EXPECT_EQ(e.Path(), Path("big.txt"));
            EXPECT_NE(e.Reason().find("too long to be read"), std::string::npos) << e.Reason();
        }
    }
}

// Writing puts a regular file in place, and only ever replaces one.
TEST_F(FilesTest, WritingRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/null", Path("null").c_str()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    for (const char* name : {"pipe", "null", "folder"}) {
        SCOPED_TRACE(name);
        struct stat before {};
        ASSERT_EQ(::lstat(Path(name).c_str(), &before), 0);
        EXPECT_THROW(tk::GetFolderItem(Path(name)).CreateTextFile(), tk::IOException);
        struct stat after {};
        ASSERT_EQ(::lstat(Path(name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST_F(FilesTest, WritingThroughALinkReplacesItsFileAndKeepsTheLink) {
    WriteBytes("real.txt", "old\n");
    ASSERT_EQ(::chmod(Path("real.txt").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("real.txt", Path("link.txt").c_str()), 0);
    auto out = tk::GetFolderItem(Path("link.txt")).CreateTextFile();
    out->WriteLine("new");
    out->Close();
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes("real.txt"), "new\n");
    ASSERT_EQ(::stat(Path("real.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << "the file keeps its permissions";
}

// ---- saves that meet other saves, full disks, other owners and links ----

using tk::files_test_seam::SaveStep;

struct SaveDuringSaveCase {
    SaveStep step;
    bool unnamed;  // else the way of file systems without unnamed files
};

std::string StepName(SaveStep step) {
    switch (step) {
        case SaveStep::LeftoverOpened:
            return "LeftoverOpened";
        case SaveStep::LeftoverLocked:
            return "LeftoverLocked";
        case SaveStep::TemporaryCreated:
            return "TemporaryCreated";
        case SaveStep::TemporaryLocked:
            return "TemporaryLocked";
        case SaveStep::TemporaryNamed:
            return "TemporaryNamed";
        case SaveStep::TemporaryOwned:
            return "TemporaryOwned";
        case SaveStep::TemporaryWritten:
            return "TemporaryWritten";
        case SaveStep::Replaced:
            return "Replaced";
        case SaveStep::WrittenInPlace:
            return "WrittenInPlace";
    }
    return "?";
}

class SaveDuringSave : public FilesTest, public ::testing::WithParamInterface<SaveDuringSaveCase> {
  protected:
    void TearDown() override {
        tk::files_test_seam::SetSaveStepHook(nullptr);
        tk::files_test_seam::SetUnnamedTemporaryFiles(true);
    }
};

// Two copies of the program saving one file at the same moment: one save is held at a step
// while the other runs whole. Locks belong to open files, so two saves in one process meet as
// two processes would.
TEST_P(SaveDuringSave, NeitherFailsTheFileIsWholeAndNothingStays) {
    const SaveDuringSaveCase& c = GetParam();
    tk::files_test_seam::SetUnnamedTemporaryFiles(c.unnamed);
    WriteBytes("settings", "old\n");
    WriteBytes("settings.tmp-Left01", "a save killed half way\n");
    WriteBytes("settings.backup", "the user's own\n");
    const std::string held = "held\n" + std::string(3000, 'h') + "\n";
    const std::string whole = "whole\n" + std::string(2000, 'w') + "\n";

    bool ran = false;
    std::string otherFailure;
    tk::files_test_seam::SetSaveStepHook([&](SaveStep step) {
        if (step != c.step || ran) return;
        ran = true;
        try {
            Save("settings", whole);
        } catch (const tk::IOException& e) {
            otherFailure = e.what();
        }
    });
    EXPECT_NO_THROW(Save("settings", held));
    tk::files_test_seam::SetSaveStepHook(nullptr);

    ASSERT_TRUE(ran) << "the save came to that step";
    EXPECT_EQ(otherFailure, "");
    // The one that put its file in place last wins.
    EXPECT_EQ(ReadBytes("settings"), c.step == SaveStep::Replaced ? whole : held);
    EXPECT_EQ(Entries(), (QStringList{"settings", "settings.backup"}));
    EXPECT_EQ(ReadBytes("settings.backup"), "the user's own\n");
}

std::vector<SaveDuringSaveCase> SaveDuringSaveCases() {
    std::vector<SaveDuringSaveCase> cases;
    for (bool unnamed : {true, false})
        for (SaveStep step :
             {SaveStep::LeftoverOpened, SaveStep::LeftoverLocked, SaveStep::TemporaryCreated,
              SaveStep::TemporaryLocked, SaveStep::TemporaryNamed, SaveStep::TemporaryWritten,
              SaveStep::Replaced})
            cases.push_back({step, unnamed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveDuringSave, ::testing::ValuesIn(SaveDuringSaveCases()),
                         [](const auto& info) {
                             return StepName(info.param.step) +
                                    (info.param.unnamed ? "_unnamed" : "_named");
                         });

// Where a new file gets its name before its lock, another save's clean-up may lock it first
// and remove it a moment later: here that clean-up is held between the two. The save must
// leave the file to it and take another name.
TEST_F(FilesTest, ANewFileAnotherSavesCleanUpHoldsIsLeftToIt) {
    tk::files_test_seam::SetUnnamedTemporaryFiles(false);
    WriteBytes("settings", "old\n");
    std::vector<std::pair<int, std::string>> held;  // the clean-up's locked files
    tk::files_test_seam::SetSaveStepHook([&](SaveStep step) {
        if (step == SaveStep::TemporaryCreated && held.empty()) {
            for (const QString& name : Entries()) {
                if (!name.startsWith("settings.tmp-")) continue;
                const std::string path = Path(name.toStdString());
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) held.emplace_back(fd, path);
            }
            ASSERT_EQ(held.size(), 1u);
        }
        // The clean-up goes on once the save has written its text.
        if (step == SaveStep::TemporaryWritten) {
            for (const auto& [fd, path] : held) {
                struct stat locked {};
                struct stat named {};
                if (::fstat(fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                    locked.st_ino == named.st_ino)
                    ::unlink(path.c_str());
            }
        }
    });
    EXPECT_NO_THROW(Save("settings", "new\n"));
    tk::files_test_seam::SetSaveStepHook(nullptr);
    tk::files_test_seam::SetUnnamedTemporaryFiles(true);
    for (const auto& entry : held) ::close(entry.first);

    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
    EXPECT_EQ(Entries(), QStringList{"settings"});
}

// A file with a second name is written in place, and a full disk must not tear it there.
struct InPlaceOnAFullDiskCase {
    const char* label;
    size_t newSize;
    bool saved;  // else the save fails and the old bytes stay
};

class InPlaceOnAFullDisk : public FilesTest,
                           public ::testing::WithParamInterface<InPlaceOnAFullDiskCase> {};

TEST_P(InPlaceOnAFullDisk, TheFileIsNeverTorn) {
    const InPlaceOnAFullDiskCase& c = GetParam();
    ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
    SmallDisk disk(Path("disk"), "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "this machine cannot mount a small file system";
    // Only its owner may give a file another name there.
    ASSERT_EQ(::chmod(Path("disk").c_str(), 0755), 0);
    const std::string old = std::string(4095, 'o') + "\n";
    WriteBytes("disk/settings", old);
    ASSERT_EQ(::link(Path("disk/settings").c_str(), Path("disk/other name").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Path("disk/settings").c_str(), &before), 0);
    ASSERT_TRUE(disk.Fill("filler"));

    const std::string text = std::string(c.newSize - 3, 'n') + "\n#\n";
    try {
        Save("disk/settings", text);
        EXPECT_TRUE(c.saved) << "no failure told";
    } catch (const tk::IOException& e) {
        EXPECT_FALSE(c.saved) << e.what();
        EXPECT_EQ(e.Path(), Path("disk/settings"));
        EXPECT_EQ(e.Reason(), "No space left on device");
    }

    const std::string want = c.saved ? text : old;
    EXPECT_EQ(ReadBytes("disk/settings"), want);
    EXPECT_EQ(ReadBytes("disk/other name"), want);
    struct stat after {};
    ASSERT_EQ(::stat(Path("disk/settings").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Entries("disk"), (QStringList{"filler", "other name", "settings"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlaceOnAFullDisk,
                         ::testing::Values(InPlaceOnAFullDiskCase{"three_bytes_longer", 4099,
                                                                  false},
                                           InPlaceOnAFullDiskCase{"much_longer", 9000, false},
                                           InPlaceOnAFullDiskCase{"as_long", 4096, true},
                                           InPlaceOnAFullDiskCase{"shorter", 100, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// A save keeps what the file is besides its text: owner, group, mode and every name.
struct KeptFileCase {
    const char* label;
    uid_t owner;  // the file's owner and group
    mode_t mode;
    bool asOrdinaryUser;  // the save is made by nobody
    bool secondName;
    bool sameFile;  // written in place, not replaced
};

class KeptFile : public FilesTest, public ::testing::WithParamInterface<KeptFileCase> {};

TEST_P(KeptFile, OwnerGroupModeAndNamesStay) {
    const KeptFileCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
    // Open to nobody where nobody saves; else only root may give the file another name.
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), c.asOrdinaryUser ? 0777 : 0755), 0);
    WriteBytes("settings", "old\n");
    ASSERT_EQ(::chown(Path("settings").c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(Path("settings").c_str(), c.mode), 0);
    if (c.secondName) ASSERT_EQ(::link(Path("settings").c_str(), Path("second").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Path("settings").c_str(), &before), 0);

    {
        std::optional<AsOrdinaryUser> user;
        if (c.asOrdinaryUser) user.emplace();
        EXPECT_NO_THROW(Save("settings", "new\n"));
    }

    struct stat after {};
    ASSERT_EQ(::stat(Path("settings").c_str(), &after), 0);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.owner);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
    if (c.secondName) {
        EXPECT_EQ(ReadBytes("second"), "new\n");
        EXPECT_EQ(after.st_nlink, 2u);
    }
    EXPECT_EQ(Entries().size(), c.secondName ? 2 : 1) << Entries().join(" ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFile,
    ::testing::Values(
        // A sudo that keeps HOME: root saves a user's file, which must stay the user's.
        KeptFileCase{"another_users_file_saved_by_root", AsOrdinaryUser::kNobody, 0600, false,
                     false, false},
        KeptFileCase{"group_readable", AsOrdinaryUser::kNobody, 0640, false, false, false},
        KeptFileCase{"own_file_saved_by_its_owner", AsOrdinaryUser::kNobody, 0640, true, false,
                     false},
        // A new file cannot be given root as its owner: the file is written in place.
        KeptFileCase{"owner_a_new_file_cannot_have", 0, 0666, true, false, true},
        KeptFileCase{"second_hard_link", 0, 0644, false, true, true},
        KeptFileCase{"second_hard_link_of_another_user", AsOrdinaryUser::kNobody, 0600, false, true,
                     true}),
    [](const auto& info) { return std::string(info.param.label); });

// A link to nothing stays: the save makes the file it names, where that file's folder is.
struct LinkToNothingCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string made;    // where the text lands, under the test folder; "" when it cannot
    const char* reason;  // why it cannot
};

class LinkToNothing : public FilesTest, public ::testing::WithParamInterface<LinkToNothingCase> {};

TEST_P(LinkToNothing, IsKeptAndItsFileMadeWhereItsFolderIs) {
    const LinkToNothingCase& c = GetParam();
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    for (const auto& [name, target] : c.links) {
        const std::string to = target[0] == '@' ? Path(target.substr(1)) : target;
        ASSERT_EQ(::symlink(to.c_str(), Path(name).c_str()), 0) << name;
    }
    auto pointsTo = [&] {
        std::vector<std::string> got;
        for (const auto& link : c.links) {
            char buffer[4096] = {};
            got.emplace_back(buffer, size_t(std::max<ssize_t>(
                                         0, ::readlink(Path(link.first).c_str(), buffer, 4095))));
        }
        return got;
    };
    const std::vector<std::string> before = pointsTo();
    const QStringList entries = Entries();
    const QStringList inSub = Entries("sub");

    const std::string settings = Path(c.links.front().first);
    try {
        Save(c.links.front().first, "new\n");
        EXPECT_NE(c.made, "") << "no failure told";
    } catch (const tk::IOException& e) {
        EXPECT_EQ(c.made, "") << e.what();
        EXPECT_EQ(e.Path(), settings);
        EXPECT_EQ(e.Reason(), c.reason);
    }

    EXPECT_EQ(pointsTo(), before) << "every link stays as it was";
    if (c.made.empty()) {
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(Entries("sub"), inSub);
    } else {
        struct stat st {};
        ASSERT_EQ(::lstat(Path(c.made).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadBytes(c.made), "new\n");
        EXPECT_EQ(ReadBytes(c.links.front().first), "new\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkToNothing,
    ::testing::Values(
        LinkToNothingCase{"absolute", {{"settings", "@sub/real"}}, "sub/real", ""},
        // Resolved against the link's folder, not the current one.
        LinkToNothingCase{"relative", {{"settings", "sub/real"}}, "sub/real", ""},
        LinkToNothingCase{
            "relative_from_a_folder_below", {{"sub/settings", "../real"}}, "real", ""},
        LinkToNothingCase{
            "chain",
            {{"settings", "sub/hop"}, {"sub/hop", "@sub/last"}, {"sub/last", "../real"}},
            "real",
            ""},
        LinkToNothingCase{"into_a_missing_folder",
                          {{"settings", "missing/real"}},
                          "",
                          "No such file or directory"},
        LinkToNothingCase{"loop",
                          {{"settings", "sub/a"}, {"sub/a", "../settings"}},
                          "",
                          "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- links of other users, ACLs, attributes, mounts and files of the kernel ----

// A user with no name, neither root nor the one the test acts as.
constexpr uid_t kOtherUser = 4321;

enum class Runner { Root, Nobody };
enum class LinkOwner { Runner, Root, Other };
enum class LinkTarget { OwnersFile, RootsFile, NewInOwnersFolder, NewInRootsFolder };

struct LinkTrustCase {
    Runner runner;
    LinkOwner owner;
    LinkTarget target;
};

std::string LinkTrustLabel(const LinkTrustCase& c) {
    static const char* const runners[] = {"root", "nobody"};
    static const char* const owners[] = {"own_link", "roots_link", "other_users_link"};
    static const char* const targets[] = {"to_its_owners_file", "to_roots_file",
                                          "dangling_into_its_owners_folder",
                                          "dangling_into_roots_folder"};
    return std::string(runners[int(c.runner)]) + "_" + owners[int(c.owner)] + "_" +
           targets[int(c.target)];
}

class LinkTrust : public FilesTest, public ::testing::WithParamInterface<LinkTrustCase> {};

// One use of a file at path (a read, a save): it must work where the file is to be used, and
// else fail naming the path, for a reason that starts with refusal.
void ExpectUsedOrRefused(const std::function<void()>& use, bool used, const std::string& path,
                         const std::string& refusal) {
    try {
        use();
        EXPECT_TRUE(used) << "used what is not to be used";
    } catch (const tk::IOException& e) {
        EXPECT_FALSE(used) << e.what();
        EXPECT_EQ(e.Path(), path);
        EXPECT_EQ(e.Reason().rfind(refusal, 0), 0u) << e.Reason();
    }
}

// The rule of trust for links, read and saved: the running user's and root's links are
// followed; another user's only to that user's own file, or for a new file, their own folder.
// What a refused link leads to stays as it was, and so does the link.
TEST_P(LinkTrust, AnotherUsersLinkLeadsOnlyToThatUsersOwnFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "links and files of other users need root to make";
    const LinkTrustCase& c = GetParam();
    const uid_t runner = c.runner == Runner::Root ? 0 : AsOrdinaryUser::kNobody;
    const uid_t owner = c.owner == LinkOwner::Runner ? runner
                        : c.owner == LinkOwner::Root ? 0
                                                     : kOtherUser;
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0777), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("roots"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("owners"));
    ASSERT_EQ(::chmod(Path("roots").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(Path("owners").c_str(), 0777), 0);
    ASSERT_EQ(::chown(Path("owners").c_str(), owner, owner), 0);
    WriteBytes("roots/file", "root's\n");
    WriteBytes("owners/file", "owner's\n");
    ASSERT_EQ(::chown(Path("owners/file").c_str(), owner, owner), 0);
    // Writable by anyone: only the rule can keep a followed link from writing.
    ASSERT_EQ(::chmod(Path("roots/file").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Path("owners/file").c_str(), 0666), 0);
    const char* const targets[] = {"owners/file", "roots/file", "owners/new", "roots/new"};
    const std::string target = Path(targets[int(c.target)]);
    ASSERT_EQ(::symlink(target.c_str(), Path("settings").c_str()), 0);
    ASSERT_EQ(::lchown(Path("settings").c_str(), owner, owner), 0);
    const bool toAFile = c.target == LinkTarget::OwnersFile || c.target == LinkTarget::RootsFile;
    const bool ownersOwn =
        c.target == LinkTarget::OwnersFile || c.target == LinkTarget::NewInOwnersFolder;
    const bool followed = owner == runner || owner == 0 || ownersOwn;
    const std::string oldBytes = toAFile ? ReadBytes(targets[int(c.target)]) : "";
    const QStringList inRoots = Entries("roots");
    const QStringList inOwners = Entries("owners");
    const std::string refusal = Path("settings") + " is a link of the user ";

    {
        std::optional<AsOrdinaryUser> user;
        if (c.runner == Runner::Nobody) user.emplace();
        const tk::FolderItem settings = tk::GetFolderItem(Path("settings"));
        EXPECT_EQ(settings.Exists(), toAFile || !followed);
        if (toAFile)
            ExpectUsedOrRefused(
                [&] { EXPECT_EQ(settings.OpenAsTextFile()->ReadLine() + "\n", oldBytes); },
                followed, Path("settings"), refusal);
        ExpectUsedOrRefused([&] { Save("settings", "new\n"); }, followed, Path("settings"),
                            refusal);
    }

    struct stat link {};
    ASSERT_EQ(::lstat(Path("settings").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(link.st_uid, owner);
    char pointsTo[4096] = {};
    EXPECT_EQ(std::string(pointsTo, size_t(std::max<ssize_t>(
                                        0, ::readlink(Path("settings").c_str(), pointsTo, 4095)))),
              target);
    if (followed) {
        EXPECT_EQ(ReadBytes(targets[int(c.target)]), "new\n");
    } else {
        if (toAFile) EXPECT_EQ(ReadBytes(targets[int(c.target)]), oldBytes);
        EXPECT_EQ(Entries("roots"), inRoots);
        EXPECT_EQ(Entries("owners"), inOwners);
    }
}

std::vector<LinkTrustCase> LinkTrustCases() {
    std::vector<LinkTrustCase> cases;
    for (Runner runner : {Runner::Root, Runner::Nobody})
        for (LinkOwner owner : {LinkOwner::Runner, LinkOwner::Root, LinkOwner::Other})
            for (LinkTarget target : {LinkTarget::OwnersFile, LinkTarget::RootsFile,
                                      LinkTarget::NewInOwnersFolder, LinkTarget::NewInRootsFolder})
                // root's own links are the same case twice
                if (!(runner == Runner::Root && owner == LinkOwner::Runner))
                    cases.push_back({runner, owner, target});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkTrust, ::testing::ValuesIn(LinkTrustCases()),
                         [](const auto& info) { return LinkTrustLabel(info.param); });

// The rule holds for the folders above the file too: another user's link as a folder on the
// way leads only into that user's own folder.
TEST_F(FilesTest, AFolderOnTheWayThatIsAnotherUsersLinkLeadsOnlyIntoTheirFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "links and files of other users need root to make";
    for (const bool toTheirFolder : {true, false}) {
        SCOPED_TRACE(toTheirFolder ? "to their folder" : "to root's folder");
        QTemporaryDir dir;
        const std::string folder = Q2S(dir.path()) + "/real";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        if (toTheirFolder) ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
        const std::string link = Q2S(dir.path()) + "/cfg";
        ASSERT_EQ(::symlink("real", link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        const std::string file = link + "/settings";
        try {
            auto out = tk::GetFolderItem(file).CreateTextFile();
            out->WriteLine("new");
            out->Close();
            EXPECT_TRUE(toTheirFolder) << "saved into root's folder";
            EXPECT_EQ(ReadBytesAt(folder + "/settings"), "new\n");
        } catch (const tk::IOException& e) {
            EXPECT_FALSE(toTheirFolder) << e.what();
            EXPECT_EQ(e.Path(), file);
            EXPECT_EQ(e.Reason().rfind(link + " is a link of the user with id 4321 to a folder", 0),
                      0u)
                << e.Reason();
            EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/settings")));
        }
    }
}

// ---- second names ----

// A third user, neither root, nor nobody, nor the other user.
constexpr uid_t kThirdUser = 4322;
constexpr gid_t kStaff = 50;

enum class NameFolder { Theirs, Own, Sticky, GroupWritable };
enum class NameOwner { Folders, Root, Runner, Third };

struct SecondNameCase {
    const char* label;
    Runner runner;
    NameFolder folder;
    bool link;  // the settings path is a link of the owner's to a file of theirs
    NameOwner owner;
    bool secondName;  // the file, or the link itself, has another name in another folder
    bool used;
};

class SecondNames : public FilesTest, public ::testing::WithParamInterface<SecondNameCase> {};

// A name in a folder is the work of whoever may write the folder. Another name for root's file,
// or for a link of root's, made by another user in their folder (which any user may make where
// the system does not forbid it) must not lead root to use what is root's; nor may a name in a
// folder that others may write to lead anyone to a file they did not put there.
TEST_P(SecondNames, LeadOnlyToWhatTheFoldersOwnerCouldUse) {
    if (::geteuid() != 0) GTEST_SKIP() << "files and links of other users need root to make";
    const SecondNameCase& c = GetParam();
    const uid_t runner = c.runner == Runner::Root ? 0 : AsOrdinaryUser::kNobody;
    const uid_t folderOwner = c.folder == NameFolder::Theirs ? kOtherUser
                              : c.folder == NameFolder::Own  ? runner
                                                             : 0;
    const uid_t owner = c.owner == NameOwner::Folders  ? folderOwner
                        : c.owner == NameOwner::Root   ? 0
                        : c.owner == NameOwner::Runner ? runner
                                                       : kThirdUser;
    const mode_t folderMode = c.folder == NameFolder::Sticky          ? 01777
                              : c.folder == NameFolder::GroupWritable ? 0775
                                                                      : 0755;
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("elsewhere"));
    ASSERT_EQ(::chown(Path("folder").c_str(), folderOwner,
                      c.folder == NameFolder::GroupWritable ? kStaff : folderOwner),
              0);
    ASSERT_EQ(::chmod(Path("folder").c_str(), folderMode), 0);
    // Writable by anyone: only the rule can keep it from being written.
    const std::string file = c.link ? "elsewhere/target" : "folder/settings";
    WriteBytes(file, "old\n");
    ASSERT_EQ(::chown(Path(file).c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(Path(file).c_str(), 0666), 0);
    if (c.link) {
        ASSERT_EQ(::symlink(Path(file).c_str(), Path("folder/settings").c_str()), 0);
        ASSERT_EQ(::lchown(Path("folder/settings").c_str(), owner, owner), 0);
    }
    if (c.secondName)
        ASSERT_EQ(::linkat(AT_FDCWD, Path("folder/settings").c_str(), AT_FDCWD,
                           Path("elsewhere/other name").c_str(), 0),
                  0);
    const QStringList inFolder = Entries("folder");
    const std::string refusal =
        Path("folder/settings") + (c.link ? " is a link" : " is a file") + " with other names";

    {
        std::optional<AsOrdinaryUser> user;
        if (c.runner == Runner::Nobody) user.emplace();
        const tk::FolderItem settings = tk::GetFolderItem(Path("folder/settings"));
        EXPECT_TRUE(settings.Exists());
        ExpectUsedOrRefused([&] { EXPECT_EQ(settings.OpenAsTextFile()->ReadLine(), "old"); },
                            c.used, Path("folder/settings"), refusal);
        ExpectUsedOrRefused([&] { Save("folder/settings", "new\n"); }, c.used,
                            Path("folder/settings"), refusal);
    }

    EXPECT_EQ(ReadBytes(file), c.used ? "new\n" : "old\n");
    if (c.secondName) EXPECT_EQ(ReadBytes("elsewhere/other name"), c.used ? "new\n" : "old\n");
    EXPECT_EQ(Entries("folder"), inFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondNames,
    ::testing::Values(
        // root runs on the settings folder of another user, as sudo -E does.
        SecondNameCase{"root_their_folder_roots_file_second_name", Runner::Root, NameFolder::Theirs,
                       false, NameOwner::Root, true, false},
        SecondNameCase{"root_their_folder_roots_file_one_name", Runner::Root, NameFolder::Theirs,
                       false, NameOwner::Root, false, true},
        SecondNameCase{"root_their_folder_their_file_second_name", Runner::Root, NameFolder::Theirs,
                       false, NameOwner::Folders, true, true},
        SecondNameCase{"root_their_folder_third_users_file_second_name", Runner::Root,
                       NameFolder::Theirs, false, NameOwner::Third, true, false},
        // As a second name for a link in /etc/alternatives would be.
        SecondNameCase{"root_their_folder_roots_link_second_name", Runner::Root, NameFolder::Theirs,
                       true, NameOwner::Root, true, false},
        SecondNameCase{"root_their_folder_roots_link_one_name", Runner::Root, NameFolder::Theirs,
                       true, NameOwner::Root, false, true},
        SecondNameCase{"root_their_folder_their_link_second_name", Runner::Root, NameFolder::Theirs,
                       true, NameOwner::Folders, true, true},
        SecondNameCase{"root_sticky_folder_roots_file_second_name", Runner::Root,
                       NameFolder::Sticky, false, NameOwner::Root, true, false},
        SecondNameCase{"root_sticky_folder_third_users_file_second_name", Runner::Root,
                       NameFolder::Sticky, false, NameOwner::Third, true, false},
        SecondNameCase{"root_sticky_folder_roots_file_one_name", Runner::Root, NameFolder::Sticky,
                       false, NameOwner::Root, false, true},
        SecondNameCase{"root_group_writable_folder_roots_file_second_name", Runner::Root,
                       NameFolder::GroupWritable, false, NameOwner::Root, true, false},
        SecondNameCase{"root_own_folder_roots_file_second_name", Runner::Root, NameFolder::Own,
                       false, NameOwner::Root, true, true},
        // An ordinary user on another user's folder.
        SecondNameCase{"nobody_their_folder_own_file_second_name", Runner::Nobody,
                       NameFolder::Theirs, false, NameOwner::Runner, true, false},
        SecondNameCase{"nobody_their_folder_roots_file_second_name", Runner::Nobody,
                       NameFolder::Theirs, false, NameOwner::Root, true, false},
        SecondNameCase{"nobody_their_folder_their_file_second_name", Runner::Nobody,
                       NameFolder::Theirs, false, NameOwner::Folders, true, true},
        SecondNameCase{"nobody_own_folder_own_file_second_name", Runner::Nobody, NameFolder::Own,
                       false, NameOwner::Runner, true, true},
        SecondNameCase{"nobody_own_folder_roots_file_second_name", Runner::Nobody, NameFolder::Own,
                       false, NameOwner::Root, true, true},
        SecondNameCase{"nobody_sticky_folder_own_file_second_name", Runner::Nobody,
                       NameFolder::Sticky, false, NameOwner::Runner, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

std::string AclText(const std::string& path) {
    acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return "<no ACL>";
    char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
    std::string s = text ? text : "<no text>";
    ::acl_free(text);
    ::acl_free(acl);
    return s;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256] = {};
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<none>" : std::string(value, size_t(n));
}

// A file of root:staff, mode 600, which the ACL also opens to nobody, and that holds a note of
// its own: replaced, it must stay all of that, and the group must not gain the ACL's mask.
TEST_F(FilesTest, AReplacedFileKeepsItsAclAndAttributes) {
    WriteBytes("settings", "old\n");
    const std::string path = Path("settings");
    if (::geteuid() == 0) ASSERT_EQ(::chown(path.c_str(), 0, kStaff), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    acl_t acl = ::acl_from_text("u::rw-,u:65534:rw-,g::---,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const int set = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    if (set != 0) GTEST_SKIP() << "no ACLs on this file system";
    if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(before.st_mode & 07777, 0660u) << "the mode shows the mask as the group's";
    const std::string aclBefore = AclText(path);
    ASSERT_NE(aclBefore.find("group::---"), std::string::npos) << aclBefore;

    Save("settings", "new\n");

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(AclText(path), aclBefore);
    EXPECT_EQ(Attribute(path, "user.note"), "kept");
    EXPECT_EQ(Entries(), QStringList{"settings"});
}

// An attribute the running user may not give a new file (security.* needs root to set) cannot
// go to a replacement: the file is written in place and keeps it.
TEST_F(FilesTest, AFileWhoseAttributesCannotBeCopiedIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "an attribute only root may set needs root to make";
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0777), 0);
    WriteBytes("settings", "old\n");
    const std::string path = Path("settings");
    ASSERT_EQ(::chown(path.c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    if (::setxattr(path.c_str(), "security.sumdesk-test", "root's", 6, 0) != 0)
        GTEST_SKIP() << "no security attributes on this file system";
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        AsOrdinaryUser user;
        EXPECT_NO_THROW(Save("settings", "new\n"));
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Attribute(path, "security.sumdesk-test"), "root's");
    EXPECT_EQ(Entries(), QStringList{"settings"});
}

// A settings file that is a mount point, as a container's volume often is, cannot be renamed
// over: it is written in place.
TEST_F(FilesTest, AFileThatIsAMountPointIsWrittenInPlace) {
    WriteBytes("settings", "old\n");
    WriteBytes("volume", "old\n");
    BindMount bind(Path("volume"), Path("settings"));
    if (!bind.Mounted()) GTEST_SKIP() << "this machine cannot mount a file";
    struct stat before {};
    ASSERT_EQ(::stat(Path("volume").c_str(), &before), 0);

    EXPECT_NO_THROW(Save("settings", "new\n"));

    struct stat after {};
    ASSERT_EQ(::stat(Path("volume").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
    EXPECT_EQ(ReadBytes("volume"), "new\n");
    EXPECT_EQ(Entries(), (QStringList{"settings", "volume"}));
}

// Room is taken for every block the new text goes to, holes inside the old text too: an 8 KiB
// file whose second page was never written, with a second name, on a full disk.
TEST_F(FilesTest, AHoleInAFileWrittenInPlaceGetsRoomBeforeAnyByteIsWritten) {
    const struct {
        size_t newSize;
        bool saved;  // else refused for want of room, the old bytes kept
    } cases[] = {{8000, false}, {4000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newSize);
        QTemporaryDir dir;
        const std::string folder = Q2S(dir.path());
        SmallDisk disk(folder, "64k");
        if (!disk.Mounted()) GTEST_SKIP() << "this machine cannot mount a small file system";
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        const std::string settings = folder + "/settings";
        const std::string text(4096, 'o');
        {
            const int fd = ::open(settings.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
            ASSERT_EQ(::ftruncate(fd, 8192), 0);
            ::close(fd);
        }
        ASSERT_EQ(::link(settings.c_str(), (folder + "/other name").c_str()), 0);
        const std::string old = ReadBytesAt(settings);
        ASSERT_EQ(old, text + std::string(4096, '\0'));
        ASSERT_TRUE(disk.Fill("filler"));

        const std::string newText = std::string(c.newSize - 1, 'n') + "\n";
        try {
            auto out = tk::GetFolderItem(settings).CreateTextFile();
            out->WriteLine(newText.substr(0, newText.size() - 1));
            out->Close();
            EXPECT_TRUE(c.saved) << "no failure told";
        } catch (const tk::IOException& e) {
            EXPECT_FALSE(c.saved) << e.what();
            EXPECT_EQ(e.Reason(), "No space left on device");
        }
        EXPECT_EQ(ReadBytesAt(settings), c.saved ? newText : old);
        EXPECT_EQ(ReadBytesAt(folder + "/other name"), c.saved ? newText : old);
    }
}

// Where every write goes to new room (btrfs), room for rewriting a file in place cannot be
// taken ahead: the file is rewritten only where the disk has room to spare, and left whole
// where it has not. The file is 13,000 bytes, with a second name; the new text 12,000.
struct CopyOnWriteCase {
    const char* label;
    size_t left;  // bytes freed on a full disk; 0: the disk is not filled
    bool saved;
};

class CopyOnWrite : public FilesTest, public ::testing::WithParamInterface<CopyOnWriteCase> {};

TEST_P(CopyOnWrite, AFileWrittenInPlaceIsNeverTorn) {
    const CopyOnWriteCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
    ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
    testing_support::BtrfsDisk disk(Path("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "this machine cannot make and mount a btrfs";
    const std::string old = std::string(12999, 'o') + "\n";
    WriteBytes("disk/settings", old);
    ASSERT_EQ(::link(Path("disk/settings").c_str(), Path("disk/other name").c_str()), 0);
    if (c.left > 0) {
        WriteBytes("disk/spare", std::string(c.left, 's'));
        ::sync();
        ASSERT_TRUE(testing_support::FillUp(Path("disk/filler")));
        ASSERT_EQ(::unlink(Path("disk/spare").c_str()), 0);
        ::sync();
    }

    const std::string text = std::string(11999, 'n') + "\n";
    try {
        Save("disk/settings", text);
        EXPECT_TRUE(c.saved) << "no failure told";
    } catch (const tk::IOException& e) {
        EXPECT_FALSE(c.saved) << e.what();
        EXPECT_EQ(e.Reason(), "No space left on device");
    }
    EXPECT_EQ(ReadBytes("disk/settings"), c.saved ? text : old);
    EXPECT_EQ(ReadBytes("disk/other name"), c.saved ? text : old);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyOnWrite,
                         ::testing::Values(CopyOnWriteCase{"8_KiB_left", 8192, false},
                                           CopyOnWriteCase{"16_KiB_left", 16384, false},
                                           CopyOnWriteCase{"room_to_spare", 0, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Where no unnamed file can be made, the new file stands in the folder under a name while it is
// written: it must let no one else in until it has the old file's owner, group and ACL, and then
// only whom the old file lets in. The old file is root's, its group staff, 600 with an ACL that
// also lets one other user in; with umask 0, nobody, even in the group staff, must never open it.
TEST_F(FilesTest, AReplacementLetsNoOneElseInAtAnyStep) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user to try it needs root";
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    WriteBytes("settings", "root's secret\n");
    const std::string path = Path("settings");
    ASSERT_EQ(::chown(path.c_str(), 0, kStaff), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    acl_t acl = ::acl_from_text("u::rw-,u:4321:rw-,g::---,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const bool withAcl = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    ::acl_free(acl);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const mode_t mask = ::umask(0);
    tk::files_test_seam::SetUnnamedTemporaryFiles(false);
    std::vector<std::string> opened;
    int probes = 0;
    tk::files_test_seam::SetSaveStepHook([&](SaveStep step) {
        if (step == SaveStep::Replaced) return;
        for (const QString& name : Entries()) {
            if (!name.startsWith("settings.tmp-")) continue;
            ++probes;
            const std::string temporary = Path(name.toStdString());
            const AsOrdinaryUser inStaff(kStaff);
            for (const int how : {O_RDONLY, O_WRONLY}) {
                const int fd = ::open(temporary.c_str(), how | O_CLOEXEC);
                if (fd >= 0) {
                    opened.push_back(StepName(step) + (how == O_RDONLY ? " read" : " write"));
                    ::close(fd);
                }
            }
        }
    });
    EXPECT_NO_THROW(Save("settings", "new\n"));
    tk::files_test_seam::SetSaveStepHook(nullptr);
    tk::files_test_seam::SetUnnamedTemporaryFiles(true);
    ::umask(mask);

    EXPECT_GE(probes, 4) << "created, locked, named, owned, written";
    EXPECT_EQ(opened, std::vector<std::string>{});
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, kStaff);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    if (withAcl) EXPECT_NE(AclText(path).find("user:4321:rw-"), std::string::npos);
    EXPECT_EQ(ReadBytes("settings"), "new\n");
}

// A folder that takes no new file, whatever the reason, still lets the file be rewritten
// where it stands: here its disk has no file left to make.
TEST_F(FilesTest, AFolderWhoseDiskMakesNoMoreFilesStillGetsTheFileWrittenInPlace) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
    SmallDisk disk(Path("disk"), "1m", "nr_inodes=8");
    if (!disk.Mounted()) GTEST_SKIP() << "this machine cannot mount a small file system";
    WriteBytes("disk/settings", "old\n");
    struct stat before {};
    ASSERT_EQ(::stat(Path("disk/settings").c_str(), &before), 0);
    int made = 0;
    for (;; ++made) {
        const int fd = ::open(Path("disk/f" + std::to_string(made)).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) break;
        ::close(fd);
    }
    ASSERT_EQ(errno, ENOSPC);

    EXPECT_NO_THROW(Save("disk/settings", "new\n"));

    struct stat after {};
    ASSERT_EQ(::stat(Path("disk/settings").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes("disk/settings"), "new\n");
    EXPECT_EQ(Entries("disk").size(), made + 1);
}

// A folder that takes new names but gives none up (chattr +a): the file is written in place,
// and a new file gets no name but its own; no name is left that could never be removed.
TEST_F(FilesTest, AnAppendOnlyFolderKeepsNoNameButTheFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "marking a folder append-only needs root";
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    WriteBytes("folder/settings", "old\n");
    struct stat before {};
    ASSERT_EQ(::stat(Path("folder/settings").c_str(), &before), 0);
    testing_support::FileMark appendOnly(Path("folder"), FS_APPEND_FL);
    if (!appendOnly.Set()) GTEST_SKIP() << "this file system has no append-only folders";

    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        tk::files_test_seam::SetUnnamedTemporaryFiles(unnamed);
        EXPECT_NO_THROW(Save("folder/settings", unnamed ? "new\n" : "newer\n"));
    }
    tk::files_test_seam::SetUnnamedTemporaryFiles(true);
    EXPECT_NO_THROW(Save("folder/made", "made\n"));

    struct stat after {};
    ASSERT_EQ(::stat(Path("folder/settings").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes("folder/settings"), "newer\n");
    EXPECT_EQ(ReadBytes("folder/made"), "made\n");
    EXPECT_EQ(Entries("folder"), (QStringList{"made", "settings"}));
}

// Root sometimes runs on another user's settings folder (sudo -E, or an old sudo that keeps
// HOME): the folders and the file it makes there are that user's, who can then use them; in
// root's own folder they stay root's.
TEST_F(FilesTest, WhatRootMakesInAnotherUsersFolderIsTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    for (const uid_t owner : {AsOrdinaryUser::kNobody, uid_t(0)}) {
        SCOPED_TRACE(owner);
        const std::string home = owner == 0 ? "roots" : "theirs";
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::fromStdString(home)));
        ASSERT_EQ(::chown(Path(home).c_str(), owner, owner), 0);
        tk::GetFolderItem(Path(home + "/.config/sub")).CreateAsFolder();
        Save(home + "/.config/sub/settings", "made by root\n");
        for (const std::string made : {".config", ".config/sub", ".config/sub/settings"}) {
            SCOPED_TRACE(made);
            struct stat st {};
            ASSERT_EQ(::stat(Path(home + "/" + made).c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_EQ(st.st_gid, owner);
            if (S_ISDIR(st.st_mode)) EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
    // The user can use what root made for them.
    AsOrdinaryUser nobody;
    EXPECT_NO_THROW(Save("theirs/.config/sub/settings", "by its owner\n"));
    EXPECT_NO_THROW(Save("theirs/.config/more", "by its owner\n"));
    EXPECT_EQ(ReadBytes("theirs/.config/sub/settings"), "by its owner\n");
}

// The kernel's own file systems show and take its state: none of their files is read as
// settings, nor written. Each is mounted here in the test's own namespace where it can be.
TEST_F(FilesTest, FilesOfEveryKernelFileSystemAreNeitherReadNorWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting the kernel's file systems needs root";
    const struct {
        const char* type;
        const char* file;
        bool make;  // a file that the test makes there, else one that is there
    } cases[] = {{"mqueue", "queue", true},     {"tracefs", "saved_tgids", false},
                 {"securityfs", "lsm", false},  {"debugfs", "devices_deferred", false},
                 {"bpf", "progs.debug", false}, {"pstore", nullptr, false}};
    int tried = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(QDir(dir_.path()).mkdir(c.type));
        testing_support::Mount mount(c.type, Path(c.type));
        if (!mount.Mounted() || !c.file) continue;
        const std::string file = Path(c.type) + "/" + c.file;
        if (c.make) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        ++tried;
        const std::string before = c.make ? ReadBytesAt(file) : "";
        const std::string settings = Path(std::string(c.type) + "-settings");
        ASSERT_EQ(::symlink(file.c_str(), settings.c_str()), 0);
        EXPECT_TRUE(tk::GetFolderItem(settings).Exists());
        try {
            tk::GetFolderItem(settings).OpenAsTextFile();
            ADD_FAILURE() << "read";
        } catch (const tk::IOException& e) {
            EXPECT_NE(e.Reason().find("kernel's own"), std::string::npos) << e.Reason();
        }
        try {
            auto out = tk::GetFolderItem(settings).CreateTextFile();
            out->WriteLine("# sumDesk's preferences version");
            out->Close();
            ADD_FAILURE() << "saved";
        } catch (const tk::IOException& e) {
            EXPECT_NE(e.Reason().find("kernel's own"), std::string::npos) << e.Reason();
        }
        if (c.make) EXPECT_EQ(ReadBytesAt(file), before);
    }
    if (tried == 0) GTEST_SKIP() << "no kernel file system could be mounted here";
}

// A link into /proc names a regular file whose writes act at once: nothing is written there,
// and the save says why; nor are such files read, where a read may wait for ever.
TEST_F(FilesTest, FilesOfTheKernelAreNeitherWrittenNorRead) {
    const std::string name = ReadBytesAt("/proc/self/comm");
    ASSERT_EQ(::symlink("/proc/self/comm", Path("settings").c_str()), 0);
    try {
        Save("settings", "# sumDesk's preferences version\n3.0\n");
        ADD_FAILURE() << "saved";
    } catch (const tk::IOException& e) {
        EXPECT_EQ(e.Path(), Path("settings"));
        EXPECT_NE(e.Reason().find("kernel's own"), std::string::npos) << e.Reason();
    }
    EXPECT_EQ(ReadBytesAt("/proc/self/comm"), name);

    ASSERT_EQ(::symlink("/proc/self/status", Path("status").c_str()), 0);
    try {
        tk::GetFolderItem(Path("status")).OpenAsTextFile();
        ADD_FAILURE() << "read";
    } catch (const tk::IOException& e) {
        EXPECT_NE(e.Reason().find("kernel's own"), std::string::npos) << e.Reason();
    }
}

// The user's own read-only file is not replaced, even where its folder would let it be; root
// may write any file, as ever.
TEST_F(FilesTest, AReadOnlyFileIsNotReplacedButByRoot) {
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0777), 0);
    WriteBytes("settings", "old\n");
    if (::geteuid() == 0)
        ASSERT_EQ(
            ::chown(Path("settings").c_str(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    ASSERT_EQ(::chmod(Path("settings").c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Path("settings").c_str(), &before), 0);
    {
        AsOrdinaryUser user;
        try {
            Save("settings", "new\n");
            ADD_FAILURE() << "replaced";
        } catch (const tk::IOException& e) {
            EXPECT_EQ(e.Path(), Path("settings"));
            EXPECT_EQ(e.Reason(), "Permission denied");
        }
    }
    struct stat after {};
    ASSERT_EQ(::stat(Path("settings").c_str(), &after), 0);
    EXPECT_EQ(ReadBytes("settings"), "old\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(), QStringList{"settings"});

    if (::geteuid() != 0) return;
    EXPECT_NO_THROW(Save("settings", "by root\n"));
    EXPECT_EQ(ReadBytes("settings"), "by root\n");
    ASSERT_EQ(::stat(Path("settings").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
}

// The clean-up takes only names the writer makes, and only the running user's files.
TEST_F(FilesTest, TheCleanUpTakesOnlyTheWritersOwnLeftovers) {
    const std::vector<std::string> kept = {"settings.tmp-v1.bak",  "settings.tmp-ab.c-d",
                                           "settings.tmp-abc_de",  "settings.tmp-Ab12C",
                                           "settings.tmp-Ab12Cde", "settings.tmp-Ab12C\xc3\xa9"};
    WriteBytes("settings", "old\n");
    for (const std::string& name : kept) WriteBytes(name, "the user's\n");
    WriteBytes("settings.tmp-Ab12Cd", "left over\n");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        WriteBytes("settings.tmp-Other1", "another user's\n");
        ASSERT_EQ(::chown(Path("settings.tmp-Other1").c_str(), kOtherUser, kOtherUser), 0);
    }

    Save("settings", "new\n");

    QStringList want = {"settings"};
    for (const std::string& name : kept) want << QString::fromStdString(name);
    if (asRoot) want << "settings.tmp-Other1";
    want.sort();
    QStringList got = Entries();
    got.sort();
    EXPECT_EQ(got, want);
    for (const std::string& name : kept) EXPECT_EQ(ReadBytes(name), "the user's\n") << name;
}

TEST_F(FilesTest, PreferencesFollowTheConfigurationHome) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(home, nullptr);
    const tk::FolderItem prefs = tk::SpecialFolder::Preferences();
    EXPECT_EQ(prefs.AbsolutePath(), Q2S(QDir::cleanPath(home)) + "/");
    EXPECT_TRUE(prefs.IsFolder());
    EXPECT_EQ(prefs.Child("sumDesk.txt").AbsolutePath(),
              Q2S(QDir::cleanPath(home)) + "/sumDesk.txt");
}

// The XDG rules: a relative XDG_CONFIG_HOME is invalid and ignored, like an empty or unset one.
TEST_F(FilesTest, PreferencesIgnoreAnEmptyOrRelativeConfigurationHome) {
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir_.path().toLocal8Bit());
    const std::string home = Q2S(dir_.path());
    const struct {
        const char* value;  // nullptr: unset
        std::string folder;
    } cases[] = {
        {nullptr, home + "/.config/"},     {"", home + "/.config/"},
        {"relcfg", home + "/.config/"},    {"./cfg", home + "/.config/"},
        {"../cfg", home + "/.config/"},    {"~/cfg", home + "/.config/"},
        {"/etc/xdg-cfg", "/etc/xdg-cfg/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            qputenv("XDG_CONFIG_HOME", c.value);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(tk::SpecialFolder::Preferences().AbsolutePath(), c.folder);
    }
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(FilesTest, ChildAndAbsolutePathCompose) {
    const std::string root = Q2S(dir_.path());
    struct {
        tk::FolderItem item;
        std::string absolute;
    } cases[] = {
        {tk::GetFolderItem(root).Child("a.txt"), root + "/a.txt"},
        {tk::GetFolderItem(root + "/").Child("a.txt"), root + "/a.txt"},
        {tk::GetFolderItem(root).Child("/a.txt"), root + "/a.txt"},
        {tk::GetFolderItem(root).Child("sub").Child("b"), root + "/sub/b"},
        {tk::GetFolderItem(root), root + "/"},
        {tk::GetFolderItem(root + "/missing/"), root + "/missing/"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.item.AbsolutePath(), c.absolute);
}

TEST_F(FilesTest, CreateAsFolderMakesEveryMissingLevel) {
    const tk::FolderItem deep = tk::GetFolderItem(Path("a")).Child("b").Child("c");
    EXPECT_FALSE(deep.Exists());
    deep.CreateAsFolder();
    EXPECT_TRUE(deep.IsFolder());
    EXPECT_EQ(deep.AbsolutePath(), Path("a/b/c") + "/");
    // A file in the way cannot become a folder.
    WriteBytes("plain", "x");
    EXPECT_THROW(tk::GetFolderItem(Path("plain")).Child("sub").CreateAsFolder(), tk::IOException);
}

}  // namespace
