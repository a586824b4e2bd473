#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include "toolkit/file_save_p.h"
#include "toolkit/files_test_seam.h"

namespace tk {

namespace {

// From the file's first byte, whatever its offset: looking for holes moves it.
bool WriteFromStart(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Temporary files are "<name>.tmp-XXXXXX" beside the file, the X's from kSuffixChars.
const char kTemporaryMark[] = ".tmp-";
const char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporarySuffix = 6;
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kSuffixChars - 2);
    std::string s;
    for (size_t i = 0; i < kTemporarySuffix; ++i) s += kSuffixChars[pick(random)];
    return s;
}

// Only a name the writer itself could have made: a user's "<name>.tmp-v1.bak" is not one.
bool IsTemporaryName(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + kTemporaryMark;
    if (candidate.size() != prefix.size() + kTemporarySuffix ||
        candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string suffix = candidate.substr(prefix.size());
    return suffix.find_first_not_of(kSuffixChars) == std::string::npos;
}

using files_test_seam::SaveStep;

std::function<void(SaveStep)>& StepHook() {
    static std::function<void(SaveStep)> hook;
    return hook;
}
bool g_unnamedAllowed = true;

void Step(SaveStep step) {
    if (StepHook()) StepHook()(step);
}

// Takes the lock that keeps other saves' clean-up away from a temporary file. Where locks are
// not supported no clean-up can take one either, so the file is as safe without. False when
// someone else holds it.
bool Lock(int fd, const std::string& shownPath) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return true;
    throw SystemFileError(shownPath, errno);
}

// The folder a file is replaced in. One that may be searched and written but not read still
// takes the file; it cannot be listed for leftovers nor synced.
struct Folder {
    Descriptor fd;
    bool readable;
};

// The walked folder itself, opened again for reading where it may be read.
Folder OpenFolder(const Descriptor& walked, const std::string& shownPath) {
    Descriptor fd(::openat(walked.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) return {std::move(fd), true};
    if (errno != EACCES) throw SystemFileError(shownPath, errno);
    Descriptor bare(::fcntl(walked.get(), F_DUPFD_CLOEXEC, 0));
    if (!bare.valid()) throw SystemFileError(shownPath, errno);
    return {std::move(bare), false};
}

// The new file stands at its name by now: a failure here must not pass for a lost save.
void SyncFolder(const Folder& folder, const std::string& shownPath) {
    if (!folder.readable) return;
    // EINVAL: the file system has no way to sync a folder.
    if (::fsync(folder.fd.get()) != 0 && errno != EINVAL)
        throw WrittenIOException(shownPath, SystemMessage(errno));
}

// A folder that takes new names but never gives one up (append-only), or takes none
// (immutable): a temporary name made there could never be removed.
bool KeepsEveryName(const Folder& folder) {
    struct statx sx {};
    if (::statx(folder.fd.get(), "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_APPEND))
        return sx.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE);
    int flags = 0;
    return folder.readable && ::ioctl(folder.fd.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL));
}

// Leftovers of saves that were killed before they finished. A save holds the lock on its
// temporary file from before the file has a name until it stands in place, so one that can be
// locked here belongs to no save. The name is then checked to still be the file that was
// locked: it may have been removed and taken again meanwhile. Only the running user's own
// files go; what cannot be removed stays for the next save.
void RemoveLeftovers(const Folder& folder, const std::string& name) {
    if (!folder.readable) return;
    Descriptor listing(::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return;
    DIR* dir = ::fdopendir(listing.get());
    if (!dir) return;
    listing.Release();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (!IsTemporaryName(candidate, name)) continue;
        const Descriptor fd(::openat(folder.fd.get(), candidate.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid()) continue;  // gone already, or not this user's to open
        Step(SaveStep::LeftoverOpened);
        struct stat locked {};
        if (::fstat(fd.get(), &locked) != 0 || !S_ISREG(locked.st_mode) ||
            locked.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save holds it
        Step(SaveStep::LeftoverLocked);
        struct stat named {};
        if (::fstatat(folder.fd.get(), candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(named, locked))
            continue;
        if (::unlinkat(folder.fd.get(), candidate.c_str(), 0) != 0) continue;  // next time
    }
    ::closedir(dir);
}

// File systems that write every change to new room, so that room for a rewrite cannot be
// taken ahead.
constexpr unsigned long kZfsMagic = 0x2fc12fc1;
constexpr unsigned long kBcachefsMagic = 0xca451a4e;
bool CopiesOnWrite(int fd) {
    switch (FileSystemOf(fd)) {
        case BTRFS_SUPER_MAGIC:
        case NILFS_SUPER_MAGIC:
        case kZfsMagic:
        case kBcachefsMagic:
            return true;
        default:
            return false;
    }
}

// What such a file system must have free, beyond twice the new text, before a file is
// rewritten in place. Its free space counts room it keeps for its own use: a small btrfs that
// writes no more shows 1.6 MiB free at 128 MiB, 3.7 MiB at 4 GiB.
constexpr unsigned long long kCopyOnWriteMargin = 8ull << 20;

// Zeros over the holes before end, which then have room of their own; where zeros already
// were, the text reads as before, whatever fails.
int FillHoles(int fd, off_t end) {
    const std::string zeros(64 * 1024, '\0');
    off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    while (hole >= 0 && hole < end) {
        off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0) data = end;  // ENXIO: a hole up to the end of the file
        for (off_t at = hole; at < std::min(data, end);) {
            const ssize_t n = ::pwrite(
                fd, zeros.data(),
                size_t(std::min<off_t>(off_t(zeros.size()), std::min(data, end) - at)), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n == 0 ? EIO : errno;
            at += n;
        }
        if (data >= end) break;
        hole = ::lseek(fd, data, SEEK_HOLE);
    }
    // EINVAL, ENXIO: the file system cannot tell holes, or there is nothing to look at.
    return hole < 0 && errno != EINVAL && errno != ENXIO ? errno : 0;
}

// 0, or why room for the whole new text cannot be had. Every block the text will go to needs
// room before the first old byte is overwritten: past the old end, in holes inside the old
// text, and in blocks the file shares with a copy of it.
int TakeRoom(int fd, off_t oldSize, off_t newSize) {
    if (CopiesOnWrite(fd)) {
        struct statvfs vfs {};
        if (::fstatvfs(fd, &vfs) != 0) return errno;
        const unsigned __int128 free = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
        return free < 2 * static_cast<unsigned __int128>(newSize) + kCopyOnWriteMargin ? ENOSPC : 0;
    }
    const off_t kept = std::min(oldSize, newSize);
    if (kept > 0 && ::fallocate(fd, FALLOC_FL_UNSHARE_RANGE, 0, kept) != 0 && errno != EOPNOTSUPP &&
        errno != EINVAL && errno != ENOSYS)
        return errno;
    if (newSize == 0) return 0;
    int error = 0;
    do error = ::fallocate(fd, 0, 0, newSize) == 0 ? 0 : errno;
    while (error == EINTR);
    if (error != EOPNOTSUPP && error != ENOSYS) return error;
    // No fallocate here: holes get zeros written, and room past the end comes as the C library
    // makes it without one.
    if ((error = FillHoles(fd, kept)) != 0 || newSize <= oldSize) return error;
    do error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
    while (error == EINTR);
    return error;
}

// Rewrites the file where it stands, for what replacing it would lose or cannot do. Room for
// the new text is taken before the first old byte is overwritten, so a full disk fails the
// save and leaves the file as it was. Not atomic all the same: a kill or a crash before the
// write has ended leaves part old and part new text, and two saves writing in place at once
// may mix theirs.
void WriteInPlace(Descriptor& file, const std::string& bytes, const std::string& shownPath) {
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) throw SystemFileError(shownPath, errno);
    const off_t size = off_t(bytes.size());
    if (const int error = TakeRoom(file.get(), st.st_size, size)) {
        // Room taken past the end in part is given back: the file is as it was.
        struct stat now {};
        if (::fstat(file.get(), &now) == 0 && now.st_size != st.st_size) {
            [[maybe_unused]] const int cut = ::ftruncate(file.get(), st.st_size);
        }
        throw SystemFileError(shownPath, error);
    }
    if (!WriteFromStart(file.get(), bytes) || ::fsync(file.get()) != 0)
        throw SystemFileError(shownPath, errno);
    Step(SaveStep::WrittenInPlace);
    if (::ftruncate(file.get(), size) != 0)
        throw WrittenIOException(shownPath,
                                 "the end of the old text stays in the file after the new text: " +
                                     SystemMessage(errno));
    if (::fsync(file.get()) != 0) throw WrittenIOException(shownPath, SystemMessage(errno));
    if (const int error = file.Close()) throw WrittenIOException(shownPath, SystemMessage(error));
}

// The new text's file beside the old one, locked before it has a name, so no other save's
// clean-up can take it. Dropped before it is in place, it goes.
class Temporary {
  public:
    Temporary(const Folder& folder, std::string name, std::string shownPath)
        : folder_(folder), base_(std::move(name)), shownPath_(std::move(shownPath)) {}
    ~Temporary() {
        // One that cannot go now is a leftover the next save removes.
        if (!name_.empty()) ::unlinkat(folder_.fd.get(), name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // 0, or the reason no file could be made. Made with the given mode, less the umask;
    // unnamedOnly: a file made under a name is no use.
    int Create(mode_t mode, bool unnamedOnly = false) {
        if (g_unnamedAllowed) {
            Descriptor fd(::openat(folder_.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            // An unnamed file gets its name through /proc, which must be there for it.
            if (fd.valid() && ::access(ProcPath(fd.get()).c_str(), F_OK) == 0) {
                Step(SaveStep::TemporaryCreated);
                if (!Lock(fd.get(), shownPath_)) throw SystemFileError(shownPath_, EWOULDBLOCK);
                Step(SaveStep::TemporaryLocked);
                fd_ = std::move(fd);
                return 0;
            }
            // EOPNOTSUPP, EISDIR: the file system or the system cannot make unnamed files.
            if (!fd.valid() && errno != EOPNOTSUPP && errno != EISDIR) return errno;
        }
        if (unnamedOnly) return EPERM;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            Descriptor fd(::openat(folder_.fd.get(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            if (!fd.valid()) {
                if (errno == EEXIST) continue;
                return errno;
            }
            Step(SaveStep::TemporaryCreated);
            // Until it is locked another save's clean-up may take it: then that one removes it,
            // and this save takes another name.
            if (!Lock(fd.get(), shownPath_)) continue;
            Step(SaveStep::TemporaryLocked);
            struct stat mine {};
            struct stat named {};
            if (::fstat(fd.get(), &mine) != 0) throw SystemFileError(shownPath_, errno);
            if (::fstatat(folder_.fd.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                throw SystemFileError(shownPath_, errno);
            }
            if (!SameFile(mine, named)) continue;
            fd_ = std::move(fd);
            name_ = name;
            Step(SaveStep::TemporaryNamed);
            return 0;
        }
        return EEXIST;
    }

    // The new file takes what the old one is besides its text: owner and group, extended
    // attributes, then ACL and mode, whose group bits stand for the ACL's mask. Until then it
    // keeps the mode it was made with, which lets no one else in. False when the new file
    // cannot be given one of them.
    bool TakeWhatTheFileIs(const Descriptor& old) {
        struct stat was {};
        struct stat st {};
        if (::fstat(old.get(), &was) != 0 || ::fstat(fd_.get(), &st) != 0)
            throw SystemFileError(shownPath_, errno);
        if (st.st_uid != was.st_uid || st.st_gid != was.st_gid) {
            if (::fchown(fd_.get(), was.st_uid, was.st_gid) != 0) {
                // EINVAL: an owner this file system cannot hold.
                if (errno == EPERM || errno == EINVAL) return false;
                throw SystemFileError(shownPath_, errno);
            }
        }
        Step(SaveStep::TemporaryOwned);
        if (::attr_copy_fd(shownPath_.c_str(), old.get(), shownPath_.c_str(), fd_.get(), nullptr,
                           nullptr) != 0 ||
            ::perm_copy_fd(shownPath_.c_str(), old.get(), shownPath_.c_str(), fd_.get(), nullptr) !=
                0)
            return false;
        // Last, for the set-ID bits, which fchown clears and an ACL does not hold.
        if (::fchmod(fd_.get(), was.st_mode & 07777) != 0) throw SystemFileError(shownPath_, errno);
        return true;
    }

    // 0, or why the text could not be written. A file made unnamed then gets a temporary name,
    // unless it is to keep none until it is placed.
    int Write(const std::string& bytes, bool name = true) {
        if (!WriteFromStart(fd_.get(), bytes) || ::fsync(fd_.get()) != 0) return errno;
        Step(SaveStep::TemporaryWritten);
        return name && name_.empty() ? Name() : 0;
    }

    // Puts it at the file's name, in one step: 0, or the reason it could not be put there.
    int Place() {
        if (::renameat(folder_.fd.get(), name_.c_str(), folder_.fd.get(), base_.c_str()) != 0)
            return errno;
        name_.clear();
        return Placed();
    }

    // An unnamed file takes the file's name, which nothing may hold yet: 0, or why not.
    int PlaceUnnamed() {
        if (::linkat(AT_FDCWD, ProcPath(fd_.get()).c_str(), folder_.fd.get(), base_.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return errno;
        return Placed();
    }

  private:
    static std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
    std::string TemporaryName() const { return base_ + kTemporaryMark + RandomSuffix(); }

    int Placed() {
        Step(SaveStep::Replaced);
        if (const int error = fd_.Close())
            throw WrittenIOException(shownPath_, SystemMessage(error));
        return 0;
    }

    // Links the unnamed file in at a temporary name; it holds the lock already.
    int Name() {
        const std::string proc = ProcPath(fd_.get());
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            if (::linkat(AT_FDCWD, proc.c_str(), folder_.fd.get(), name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                Step(SaveStep::TemporaryNamed);
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    const Folder& folder_;
    const std::string base_;
    const std::string shownPath_;
    Descriptor fd_;
    std::string name_;  // empty while it has none, and once it stands in place
};

// Puts the new text in place through a temporary file: 0, or why the folder would not take
// the new file, or not at the file's name. A replacement is made with no rights for anyone
// else, and takes the old file's only once it is the old file's owner's; a new file is made as
// a new file is, as the folder's owner where root makes it in another user's folder.
int Replace(const Folder& folder, const std::string& name, const Descriptor& old,
            const std::string& bytes, const std::string& shownPath) {
    Temporary temporary(folder, name, shownPath);
    int error = 0;
    if (old.valid()) {
        error = temporary.Create(0600);
    } else {
        const AsOwnerOf owner(folder.fd.get());
        error = temporary.Create(0666);
    }
    if (error != 0) return error;
    // EPERM: the owner, the ACL or an attribute cannot be given to a new file.
    if (old.valid() && !temporary.TakeWhatTheFileIs(old)) return EPERM;
    if ((error = temporary.Write(bytes)) != 0) return error;
    return temporary.Place();
}

// A new file in a folder that keeps every name: it gets no name but its own, once it is whole.
void CreateWhole(const Folder& folder, const std::string& name, const std::string& bytes,
                 const std::string& shownPath) {
    Temporary temporary(folder, name, shownPath);
    int error = 0;
    {
        const AsOwnerOf owner(folder.fd.get());
        error = temporary.Create(0666, true);
    }
    if (error == 0) error = temporary.Write(bytes, false);
    if (error == 0) error = temporary.PlaceUnnamed();
    if (error != 0) throw SystemFileError(shownPath, error);
    SyncFolder(folder, shownPath);
}

}  // namespace

namespace files_test_seam {
void SetSaveStepHook(std::function<void(SaveStep)> hook) {
    StepHook() = std::move(hook);
}
void SetUnnamedTemporaryFiles(bool allowed) {
    g_unnamedAllowed = allowed;
}
}  // namespace files_test_seam

// A file the running user may not write is never replaced, even where its folder would allow
// it: opening it for writing is the test, made by the system with every right it knows of.
FileSave::FileSave(std::string path)
    : path_(std::move(path)), target_(OpenWalkedFile(path_, path_, O_WRONLY)) {}

void FileSave::Write(const std::string& bytes) {
    Descriptor& old = target_.file;
    const WalkedPath& walked = target_.walked;
    struct stat st {};
    if (old.valid() && ::fstat(old.get(), &st) != 0) throw SystemFileError(path_, errno);
    // Only writing in place keeps the file's other names on the new text.
    if (old.valid() && st.st_nlink > 1) return WriteInPlace(old, bytes, path_);
    const Folder folder = OpenFolder(walked.folder, path_);
    if (KeepsEveryName(folder)) {
        if (old.valid()) return WriteInPlace(old, bytes, path_);
        return CreateWhole(folder, walked.name, bytes, path_);
    }
    RemoveLeftovers(folder, walked.name);

    const int error = Replace(folder, walked.name, old, bytes, path_);
    if (error == 0) return SyncFolder(folder, path_);
    // The folder would not take the new file, for whatever reason (read-only, full, a mount
    // point at the name, a file on another file system than its name): the file itself may
    // still be rewritten. The temporary file is gone by now, and its room with it.
    if (!old.valid()) throw SystemFileError(path_, error);
    WriteInPlace(old, bytes, path_);
}

}  // namespace tk
