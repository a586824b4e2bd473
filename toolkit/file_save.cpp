#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <utility>

#include "toolkit/file_save_p.h"
#include "toolkit/files_test_seam.h"

namespace tk {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

void SyncFolder(const Folder& folder, const std::string& shownPath) {
    if (!folder.readable) return;
    // EINVAL: the file system has no way to sync a folder.
    if (::fsync(folder.fd.get()) != 0 && errno != EINVAL) throw SystemFileError(shownPath, errno);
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

// Rewrites the file where it stands, for what replacing it would lose or cannot do. The room
// for the new text is taken before the first old byte is overwritten, so a full disk fails the
// save and leaves the file as it was. Not atomic all the same: a kill or a crash before the
// write has ended leaves part old and part new text, and two saves writing in place at once
// may mix theirs.
void WriteInPlace(Descriptor& file, const std::string& bytes, const std::string& shownPath) {
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) throw SystemFileError(shownPath, errno);
    const off_t size = off_t(bytes.size());
    if (size > st.st_size) {
        int error = 0;
        do error = ::posix_fallocate(file.get(), st.st_size, size - st.st_size);
        while (error == EINTR);
        if (error != 0) {
            // Room taken in part is given back: the file is as it was.
            if (::ftruncate(file.get(), st.st_size) != 0) error = errno;
            throw SystemFileError(shownPath, error);
        }
    }
    if (!WriteAll(file.get(), bytes) || ::ftruncate(file.get(), size) != 0 ||
        ::fsync(file.get()) != 0)
        throw SystemFileError(shownPath, errno);
    if (const int error = file.Close()) throw SystemFileError(shownPath, error);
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

    // 0, or the reason no file could be made.
    int Create() {
        if (g_unnamedAllowed) {
            Descriptor fd(::openat(folder_.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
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
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            Descriptor fd(::openat(folder_.fd.get(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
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

    // The new file takes what the old one is besides its text: owner and group, then mode, ACL
    // (whose mask the mode's group bits only stand for) and extended attributes. False when
    // the new file cannot be given one of them.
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
        // After fchown, which may clear the set-ID bits; the ACL keeps them.
        if (::fchmod(fd_.get(), was.st_mode & 07777) != 0) throw SystemFileError(shownPath_, errno);
        return ::perm_copy_fd(shownPath_.c_str(), old.get(), shownPath_.c_str(), fd_.get(),
                              nullptr) == 0 &&
               ::attr_copy_fd(shownPath_.c_str(), old.get(), shownPath_.c_str(), fd_.get(), nullptr,
                              nullptr) == 0;
    }

    void Write(const std::string& bytes) {
        if (!WriteAll(fd_.get(), bytes) || ::fsync(fd_.get()) != 0)
            throw SystemFileError(shownPath_, errno);
        Step(SaveStep::TemporaryWritten);
        if (name_.empty()) Name();
    }

    // Puts it at the file's name, in one step: 0, or the reason it could not be put there.
    int Place() {
        if (::renameat(folder_.fd.get(), name_.c_str(), folder_.fd.get(), base_.c_str()) != 0)
            return errno;
        name_.clear();
        Step(SaveStep::Replaced);
        if (const int error = fd_.Close()) throw SystemFileError(shownPath_, error);
        return 0;
    }

  private:
    static std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
    std::string TemporaryName() const { return base_ + kTemporaryMark + RandomSuffix(); }

    // Links the unnamed file in at a temporary name; it holds the lock already.
    void Name() {
        const std::string proc = ProcPath(fd_.get());
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            if (::linkat(AT_FDCWD, proc.c_str(), folder_.fd.get(), name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                Step(SaveStep::TemporaryNamed);
                return;
            }
            if (errno != EEXIST) throw SystemFileError(shownPath_, errno);
        }
        throw SystemFileError(shownPath_, EEXIST);
    }

    const Folder& folder_;
    const std::string base_;
    const std::string shownPath_;
    Descriptor fd_;
    std::string name_;  // empty while it has none, and once it stands in place
};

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
    RemoveLeftovers(folder, walked.name);

    Temporary temporary(folder, walked.name, path_);
    if (const int error = temporary.Create()) {
        // A folder that takes no new file may still let the file itself be rewritten.
        if ((error == EACCES || error == EPERM) && old.valid())
            return WriteInPlace(old, bytes, path_);
        throw SystemFileError(path_, error);
    }
    if (old.valid() && !temporary.TakeWhatTheFileIs(old)) return WriteInPlace(old, bytes, path_);
    temporary.Write(bytes);
    if (const int error = temporary.Place()) {
        // EBUSY: the file is a mount point, as a container's volume often is; EXDEV: it is on
        // another file system than its name.
        if ((error == EBUSY || error == EXDEV) && old.valid())
            return WriteInPlace(old, bytes, path_);
        throw SystemFileError(path_, error);
    }
    SyncFolder(folder, path_);
}

}  // namespace tk
