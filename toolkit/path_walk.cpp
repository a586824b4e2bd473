#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "toolkit/path_walk_p.h"

namespace tk {

namespace {

// Links deeper than this are a loop, as the system counts them.
constexpr int kMaxLinks = 40;
// A step raced by another program (made or removed as it is looked at) is tried this often.
constexpr int kAttempts = 100;
// Kernel file systems that this system's linux/magic.h leaves out, with the numbers the
// kernel gives them.
constexpr unsigned long kConfigFsMagic = 0x62656570;
constexpr unsigned long kFuseControlMagic = 0x65735543;
constexpr unsigned long kMqueueMagic = 0x19800202;
constexpr unsigned long kNfsdMagic = 0x6e667364;
constexpr unsigned long kRpcPipeFsMagic = 0x67596969;
constexpr unsigned long kFunctionFsMagic = 0xa647361;
constexpr unsigned long kGadgetFsMagic = 0xaee71ee7;
constexpr unsigned long kHypFsMagic = 0x687970;
constexpr unsigned long kSpuFsMagic = 0x23c9b64e;
constexpr unsigned long kIbmAsmFsMagic = 0x66726f67;
constexpr unsigned long kQibFsMagic = 0x726a77;
constexpr unsigned long kOprofileFsMagic = 0x6f70726f;
constexpr unsigned long kDlmFsMagic = 0x76a9f425;
constexpr unsigned long kPidFsMagic = 0x50494446;
constexpr unsigned long kNullFsMagic = 0x4e554c4c;
constexpr unsigned long kGuestMemFdMagic = 0x474d454d;
constexpr unsigned long kBalloonKvmMagic = 0x13661366;
constexpr unsigned long kZsmallocMagic = 0x58295829;

// The steps of a path; "." is kept, so that a path or a link of no steps names its folder.
std::deque<std::string> Steps(const std::string& path) {
    std::deque<std::string> steps;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) steps.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (steps.empty()) steps.push_back(".");
    return steps;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

Descriptor OpenStep(int folder, const std::string& name, int extra = 0) {
    return Descriptor(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC | extra));
}

// The folder a walk starts from: "/" or the current folder.
Descriptor OpenStart(const std::string& where, const std::string& shownPath) {
    Descriptor folder = OpenStep(AT_FDCWD, where, O_DIRECTORY);
    if (!folder.valid()) throw SystemFileError(shownPath, errno);
    return folder;
}

std::string ReadLink(int link, const std::string& shownPath) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", &target[0], target.size());
        if (n < 0) throw SystemFileError(shownPath, errno);
        if (size_t(n) < target.size()) {
            target.resize(size_t(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

std::string UserName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return "with id " + std::to_string(uid);
}

bool Trusted(uid_t owner) {
    return owner == 0 || owner == ::geteuid();
}

// A link of another user's that is being followed: what it leads to, reached once the walk has
// only `after` steps left, must belong to `owner`.
struct Untrusted {
    size_t after;
    uid_t owner;
    std::string link;
};

[[noreturn]] void Refuse(const std::string& shownPath, const Untrusted& u, const char* what) {
    throw IOException(shownPath, u.link + " is a link of the user " + UserName(u.owner) + " to " +
                                     what +
                                     " that is not theirs: sumDesk follows another user's "
                                     "link only to that user's own files and folders");
}

// Checks what the walk has reached against every link that leads there.
void CheckReached(std::vector<Untrusted>& untrusted, size_t stepsLeft, const struct stat& st,
                  const char* what, const std::string& shownPath) {
    while (!untrusted.empty() && untrusted.back().after == stepsLeft) {
        if (untrusted.back().owner != st.st_uid) Refuse(shownPath, untrusted.back(), what);
        untrusted.pop_back();
    }
}

const char* Kind(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISREG(st.st_mode)) return "a file";
    return "something";
}

// The file systems through which the kernel shows and takes its own state, where a read may
// wait and a write acts: none holds a user's files.
bool OfTheKernel(int fd) {
    switch (FileSystemOf(fd)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case AAFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case RDTGROUP_SUPER_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
        case OPENPROM_SUPER_MAGIC:
        case XENFS_SUPER_MAGIC:
        case USBDEVICE_SUPER_MAGIC:
        case BINFMTFS_MAGIC:
        case BINDERFS_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case NSFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case MTD_INODE_FS_MAGIC:
        case BDEVFS_MAGIC:
        case DAXFS_MAGIC:
        case FUTEXFS_SUPER_MAGIC:
        case PIPEFS_MAGIC:
        case SOCKFS_MAGIC:
        case ANON_INODE_FS_MAGIC:
        case DMA_BUF_MAGIC:
        case DEVMEM_MAGIC:
        case SECRETMEM_MAGIC:
        case BTRFS_TEST_MAGIC:
        case kConfigFsMagic:
        case kFuseControlMagic:
        case kMqueueMagic:
        case kNfsdMagic:
        case kRpcPipeFsMagic:
        case kFunctionFsMagic:
        case kGadgetFsMagic:
        case kHypFsMagic:
        case kSpuFsMagic:
        case kIbmAsmFsMagic:
        case kQibFsMagic:
        case kOprofileFsMagic:
        case kDlmFsMagic:
        case kPidFsMagic:
        case kNullFsMagic:
        case kGuestMemFdMagic:
        case kBalloonKvmMagic:
        case kZsmallocMagic:
            return true;
        default:
            return false;
    }
}

// A name in a folder is the work of whoever may write that folder. Several names for one file
// or link let such a user put at a name of theirs something that is not theirs: root's file, or
// a link of root's, which would then pass for root's own. Folders only ever have one name.
// Group write bits count whoever an ACL lets write: with an ACL they stand for its mask.
void CheckOtherNames(int folder, const struct stat& st, const std::string& stepText,
                     const std::string& shownPath) {
    if (S_ISDIR(st.st_mode) || st.st_nlink <= 1) return;
    struct stat in {};
    if (::fstat(folder, &in) != 0) throw SystemFileError(shownPath, errno);
    const std::string what = S_ISLNK(st.st_mode) ? "link" : "file";
    if (in.st_mode & (S_IWGRP | S_IWOTH))
        throw IOException(shownPath, stepText + " is a " + what +
                                         " with other names, in a folder that other users may "
                                         "write to: anyone there could have given it those "
                                         "names, so sumDesk does not use it");
    if (!Trusted(in.st_uid) && st.st_uid != in.st_uid)
        throw IOException(shownPath, stepText + " is a " + what +
                                         " with other names, in a folder of the user " +
                                         UserName(in.st_uid) +
                                         " but not theirs: in another user's folder, sumDesk "
                                         "uses a " +
                                         what + " with other names only when it is theirs");
}

}  // namespace

WalkedPath WalkPath(const std::string& path, const std::string& shownPath, MissingFolders missing) {
    if (path.empty()) throw SystemFileError(shownPath, ENOENT);
    std::string folderText = path[0] == '/' ? "/" : ".";  // for messages only
    Descriptor folder = OpenStart(folderText, shownPath);
    // A trailing "/" asks for a folder, as it does of the system.
    const bool folderAsked = path.back() == '/' || missing == MissingFolders::Create;

    std::deque<std::string> steps = Steps(path);
    std::vector<Untrusted> untrusted;
    int links = 0;
    int attempts = 0;
    while (!steps.empty()) {
        const std::string step = std::move(steps.front());
        steps.pop_front();
        const bool last = steps.empty();
        const std::string stepText = Joined(folderText, step);

        Descriptor item = OpenStep(folder.get(), step);
        if (!item.valid()) {
            const int error = errno;
            if (error == ENOENT && missing == MissingFolders::Create && untrusted.empty() &&
                ++attempts < kAttempts) {
                // Made by someone else meanwhile is as good; the step is then taken again.
                int made = 0;
                {
                    const AsOwnerOf owner(folder.get());
                    made = ::mkdirat(folder.get(), step.c_str(), 0700) == 0 ? 0 : errno;
                }
                if (made != 0 && made != EEXIST) throw SystemFileError(shownPath, made);
                steps.push_front(step);
                continue;
            }
            if (error != ENOENT || !last || missing == MissingFolders::Create)
                throw SystemFileError(shownPath, error);
            // A file still to be made: links that lead to it answer for its folder.
            struct stat in {};
            if (::fstat(folder.get(), &in) != 0) throw SystemFileError(shownPath, errno);
            CheckReached(untrusted, 0, in, "a new file in a folder", shownPath);
            return {std::move(folder), step, Descriptor(), {}};
        }
        struct stat st {};
        if (::fstat(item.get(), &st) != 0) throw SystemFileError(shownPath, errno);
        CheckOtherNames(folder.get(), st, stepText, shownPath);

        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) throw SystemFileError(shownPath, ELOOP);
            const std::string target = ReadLink(item.get(), shownPath);
            if (target.empty()) throw SystemFileError(shownPath, ENOENT);
            if (!Trusted(st.st_uid)) untrusted.push_back({steps.size(), st.st_uid, stepText});
            if (target[0] == '/') {
                folderText = "/";
                folder = OpenStart(folderText, shownPath);
            }
            const std::deque<std::string> more = Steps(target);
            steps.insert(steps.begin(), more.begin(), more.end());
            continue;
        }

        CheckReached(untrusted, steps.size(), st, Kind(st), shownPath);
        if (last) {
            if (folderAsked && !S_ISDIR(st.st_mode)) throw SystemFileError(shownPath, ENOTDIR);
            return {std::move(folder), step, std::move(item), st};
        }
        if (!S_ISDIR(st.st_mode)) throw SystemFileError(shownPath, ENOTDIR);
        folder = std::move(item);
        folderText = stepText;
    }
    // Not reached: the last step returns.
    throw SystemFileError(shownPath, ENOENT);
}

OpenedPath OpenWalkedFile(const std::string& path, const std::string& shownPath, int flags) {
    for (int attempt = 0;; ++attempt) {
        OpenedPath opened{WalkPath(path, shownPath), Descriptor()};
        const WalkedPath& w = opened.walked;
        if (OfTheKernel(w.item.valid() ? w.item.get() : w.folder.get()))
            throw IOException(shownPath,
                              "it is a file of the kernel's own (as in /proc or /sys), not a "
                              "file to keep settings in");
        if (!w.item.valid()) return opened;
        if (!S_ISREG(w.st.st_mode)) throw IOException(shownPath, NotRegular(w.st.st_mode));
        // Opened by its name again, which must still be that file: a link or anything else
        // put there meanwhile is not opened, and the walk is made again.
        Descriptor file(::openat(w.folder.get(), w.name.c_str(),
                                 flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (file.valid()) {
            if (::fstat(file.get(), &st) != 0) throw SystemFileError(shownPath, errno);
            if (SameFile(st, w.st)) {
                opened.file = std::move(file);
                return opened;
            }
        } else if (errno != ELOOP && errno != ENOENT) {
            throw SystemFileError(shownPath, errno);
        }
        if (attempt + 1 == kAttempts) throw SystemFileError(shownPath, EAGAIN);
    }
}

}  // namespace tk
