#include "toolkit/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <functional>
#include <random>
#include <system_error>
#include <utility>

#include "toolkit/files_test_seam.h"
#include "toolkit/qt_support.h"

namespace tk {

namespace {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Why something other than a regular file is refused, in the user's words.
std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    // Closing a file that was written may be the first to tell of a failed write: 0 or the
    // reason. Other files are closed by the destructor, where nothing is left to learn.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }
    // The descriptor is someone else's to close.
    void Release() { fd_ = -1; }

  private:
    int fd_;
};

// Opens a regular file without waiting, and makes sure that is what was opened: the path may
// have changed since it was looked at. Failures name shownPath.
Descriptor OpenRegular(const std::string& path, const std::string& shownPath, int flags) {
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw IOException(shownPath, Reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw IOException(shownPath, Reason(errno));
    if (!S_ISREG(st.st_mode)) throw IOException(shownPath, NotRegular(st.st_mode));
    return fd;
}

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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files are "<name>.tmp-XXXXXX" beside the file.
const char kTemporaryMark[] = ".tmp-";
constexpr size_t kTemporarySuffix = 6;
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof chars - 2);
    std::string s;
    for (size_t i = 0; i < kTemporarySuffix; ++i) s += chars[pick(random)];
    return s;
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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock that keeps other saves' clean-up away from a temporary file. Where locks are
// not supported no clean-up can take one either, so the file is as safe without. False when
// someone else holds it.
bool Lock(int fd, const std::string& shownPath) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return true;
    throw IOException(shownPath, Reason(errno));
}

// The folder a file is replaced in, open for the *at calls. One that may be searched and
// written but not read still takes the file; it cannot be listed for leftovers nor synced.
struct Folder {
    Descriptor fd;
    bool readable;
};

Folder OpenFolder(const std::string& path, const std::string& shownPath) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) return {std::move(fd), true};
    if (errno != EACCES) throw IOException(shownPath, Reason(errno));
    Descriptor bare(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (bare.get() < 0) throw IOException(shownPath, Reason(errno));
    return {std::move(bare), false};
}

void SyncFolder(const Folder& folder, const std::string& shownPath) {
    if (!folder.readable) return;
    // EINVAL: the file system has no way to sync a folder.
    if (::fsync(folder.fd.get()) != 0 && errno != EINVAL)
        throw IOException(shownPath, Reason(errno));
}

// Leftovers of saves that were killed before they finished. A save holds the lock on its
// temporary file from before the file has a name until it stands in place, so one that can be
// locked here belongs to no save. The name is then checked to still be the file that was
// locked: it may have been removed and taken again meanwhile. What cannot be removed stays for
// the next save.
void RemoveLeftovers(const Folder& folder, const std::string& name) {
    if (!folder.readable) return;
    Descriptor listing(::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return;
    DIR* dir = ::fdopendir(listing.get());
    if (!dir) return;
    listing.Release();
    const std::string prefix = name + kTemporaryMark;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate.size() != prefix.size() + kTemporarySuffix ||
            candidate.compare(0, prefix.size(), prefix) != 0)
            continue;
        const Descriptor fd(::openat(folder.fd.get(), candidate.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0) continue;  // gone already, or not this user's to open
        Step(SaveStep::LeftoverOpened);
        struct stat locked {};
        if (::fstat(fd.get(), &locked) != 0 || !S_ISREG(locked.st_mode)) continue;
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

// Where a write to a path lands: the path itself, or the file at the end of a chain of links.
struct Target {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    nlink_t links = 0;
};

// Links deeper than this are a loop, as the system counts them.
constexpr int kMaxLinkHops = 40;

std::string ReadLink(const std::string& link, const std::string& shownPath) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), &target[0], target.size());
        if (n < 0) throw IOException(shownPath, Reason(errno));
        if (size_t(n) < target.size()) {
            target.resize(size_t(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Links are followed to their end and kept; a link to nothing names the file to create, which
// needs its folder. Failures name the path asked for.
Target ResolveTarget(const std::string& path) {
    Target t;
    t.path = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(t.path.c_str(), &st) != 0) break;
        if (S_ISLNK(st.st_mode)) {
            if (hops == kMaxLinkHops) throw IOException(path, Reason(ELOOP));
            const std::string next = ReadLink(t.path, path);
            t.path = !next.empty() && next[0] == '/' ? next : FolderOf(t.path) + "/" + next;
            continue;
        }
        if (!S_ISREG(st.st_mode)) throw IOException(path, NotRegular(st.st_mode));
        t.exists = true;
        t.mode = st.st_mode & 07777;
        t.uid = st.st_uid;
        t.gid = st.st_gid;
        t.links = st.st_nlink;
        return t;
    }
    if (errno != ENOENT) throw IOException(path, Reason(errno));
    // A new file: its folder must be there.
    struct stat folder {};
    if (::stat(FolderOf(t.path).c_str(), &folder) != 0) throw IOException(path, Reason(errno));
    if (!S_ISDIR(folder.st_mode)) throw IOException(path, Reason(ENOTDIR));
    return t;
}

// Rewrites the file where it stands, for what replacing it would lose or cannot do: a folder
// that takes no new file, a file with other names, an owner a new file cannot be given. The room
// for the new text is taken before the first old byte is overwritten, so a full disk fails the
// save and leaves the file as it was. Not atomic all the same: a kill or a crash before the
// write has ended leaves part old and part new text, and two saves writing in place at once
// may mix theirs.
void WriteInPlace(const std::string& shownPath, const Target& target, const std::string& bytes) {
    Descriptor fd = OpenRegular(target.path, shownPath, O_WRONLY);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw IOException(shownPath, Reason(errno));
    const off_t size = off_t(bytes.size());
    if (size > st.st_size) {
        int error = 0;
        do error = ::posix_fallocate(fd.get(), st.st_size, size - st.st_size);
        while (error == EINTR);
        if (error != 0) {
            // Room taken in part is given back: the file is as it was.
            if (::ftruncate(fd.get(), st.st_size) != 0) error = errno;
            throw IOException(shownPath, Reason(error));
        }
    }
    if (!WriteAll(fd.get(), bytes) || ::ftruncate(fd.get(), size) != 0 || ::fsync(fd.get()) != 0)
        throw IOException(shownPath, Reason(errno));
    if (const int error = fd.Close()) throw IOException(shownPath, Reason(error));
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
            if (fd.get() >= 0 && ::access(ProcPath(fd.get()).c_str(), F_OK) == 0) {
                Step(SaveStep::TemporaryCreated);
                if (!Lock(fd.get(), shownPath_)) throw IOException(shownPath_, Reason(EWOULDBLOCK));
                Step(SaveStep::TemporaryLocked);
                fd_ = std::move(fd);
                return 0;
            }
            // EOPNOTSUPP, EISDIR: the file system or the system cannot make unnamed files.
            if (fd.get() < 0 && errno != EOPNOTSUPP && errno != EISDIR) return errno;
        }
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            Descriptor fd(::openat(folder_.fd.get(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
            if (fd.get() < 0) {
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
            if (::fstat(fd.get(), &mine) != 0) throw IOException(shownPath_, Reason(errno));
            if (::fstatat(folder_.fd.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                throw IOException(shownPath_, Reason(errno));
            }
            if (!SameFile(mine, named)) continue;
            fd_ = std::move(fd);
            name_ = name;
            Step(SaveStep::TemporaryNamed);
            return 0;
        }
        return EEXIST;
    }

    // A replaced file keeps its owner, group and mode. False when the new file cannot be given
    // the owner and group.
    bool TakeOwnerAndMode(const Target& target) {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) throw IOException(shownPath_, Reason(errno));
        if (st.st_uid != target.uid || st.st_gid != target.gid) {
            if (::fchown(fd_.get(), target.uid, target.gid) != 0) {
                // EINVAL: an owner this file system cannot hold.
                if (errno == EPERM || errno == EINVAL) return false;
                throw IOException(shownPath_, Reason(errno));
            }
        }
        // After fchown, which may clear the set-ID bits.
        if (::fchmod(fd_.get(), target.mode) != 0) throw IOException(shownPath_, Reason(errno));
        return true;
    }

    void Write(const std::string& bytes) {
        if (!WriteAll(fd_.get(), bytes) || ::fsync(fd_.get()) != 0)
            throw IOException(shownPath_, Reason(errno));
        Step(SaveStep::TemporaryWritten);
        if (name_.empty()) Name();
    }

    // Puts it at the file's name, in one step.
    void Place() {
        if (::renameat(folder_.fd.get(), name_.c_str(), folder_.fd.get(), base_.c_str()) != 0)
            throw IOException(shownPath_, Reason(errno));
        name_.clear();
        Step(SaveStep::Replaced);
        if (const int error = fd_.Close()) throw IOException(shownPath_, Reason(error));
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
            if (errno != EEXIST) throw IOException(shownPath_, Reason(errno));
        }
        throw IOException(shownPath_, Reason(EEXIST));
    }

    const Folder& folder_;
    const std::string base_;
    const std::string shownPath_;
    Descriptor fd_{-1};
    std::string name_;  // empty while it has none, and once it stands in place
};

void WriteFile(const std::string& shownPath, const std::string& bytes) {
    const Target target = ResolveTarget(shownPath);
    // Only writing in place keeps the file's other names on the new text.
    if (target.exists && target.links > 1) return WriteInPlace(shownPath, target, bytes);
    const Folder folder = OpenFolder(FolderOf(target.path), shownPath);
    RemoveLeftovers(folder, NameOf(target.path));

    Temporary temporary(folder, NameOf(target.path), shownPath);
    if (const int error = temporary.Create()) {
        // A folder that takes no new file may still let the file itself be rewritten.
        if ((error == EACCES || error == EPERM) && target.exists)
            return WriteInPlace(shownPath, target, bytes);
        throw IOException(shownPath, Reason(error));
    }
    if (target.exists && !temporary.TakeOwnerAndMode(target))
        return WriteInPlace(shownPath, target, bytes);
    temporary.Write(bytes);
    temporary.Place();
    SyncFolder(folder, shownPath);
}

class FileOutputStream : public TextOutputStream {
  public:
    explicit FileOutputStream(std::string path) : path_(std::move(path)) {}

    void WriteLine(const std::string& text) override {
        if (closed_) return;
        bytes_ += text;
        bytes_ += '\n';
    }

    void Close() override {
        if (closed_) return;
        closed_ = true;
        WriteFile(path_, bytes_);
    }

  private:
    std::string path_;
    std::string bytes_;
    bool closed_ = false;
};

QString Cleaned(const std::string& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(ToQ(path)));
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

FolderItem FolderItem::Child(const std::string& name) const {
    size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    const std::string rest = name.substr(start);
    if (path_.empty()) return FolderItem(rest);
    if (path_.back() == '/') return FolderItem(path_ + rest);
    return FolderItem(path_ + "/" + rest);
}

FolderItem FolderItem::Parent() const {
    if (path_.empty()) return FolderItem();
    const QString parent = QFileInfo(Cleaned(path_)).absolutePath();
    return FolderItem(FromQ(parent.endsWith(QLatin1Char('/')) ? parent : parent + "/"));
}

bool FolderItem::Exists() const {
    if (path_.empty()) return false;
    struct stat st {};
    // Only a clear "no such item" counts as missing; what cannot be looked at is there.
    return ::stat(path_.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool FolderItem::IsFolder() const {
    struct stat st {};
    return !path_.empty() && ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderItem::AbsolutePath() const {
    if (path_.empty()) return std::string();
    QString absolute = Cleaned(path_);
    if ((path_.back() == '/' || IsFolder()) && !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return FromQ(absolute);
}

std::string FolderItem::Name() const {
    if (path_.empty()) return std::string();
    return FromQ(QFileInfo(Cleaned(path_)).fileName());
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
    // Looked at before it is opened: opening a pipe or a device may wait or have effects.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) throw IOException(path_, Reason(errno));
    if (!S_ISREG(st.st_mode)) throw IOException(path_, NotRegular(st.st_mode));
    const Descriptor fd = OpenRegular(path_, path_, O_RDONLY);

    // One byte past the bound tells a longer file, whatever its size claims (it may be growing).
    std::string bytes(kMaxTextFileBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IOException(path_, Reason(errno));
        if (n == 0) break;
        got += size_t(n);
    }
    // Cut short, the later lines would read as missing and pass for settings.
    if (got > kMaxTextFileBytes)
        throw IOException(path_, "it is too long to be read: sumDesk reads at most " +
                                     std::to_string(kMaxTextFileBytes / 1024) + " KiB");
    bytes.resize(got);
    return TextInputStream::FromBytes(std::move(bytes));
}

std::unique_ptr<TextOutputStream> FolderItem::CreateTextFile() const {
    ResolveTarget(path_);  // fails early on what Close would refuse anyway
    return std::make_unique<FileOutputStream>(path_);
}

void FolderItem::CreateAsFolder() const {
    if (path_.empty()) throw IOException(path_, Reason(ENOENT));
    // Level by level, so the reason given is the one of the level that failed.
    const std::string full = FromQ(Cleaned(path_));
    for (size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
        const std::string level = full.substr(0, slash);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
            throw IOException(path_, Reason(errno));
        struct stat st {};
        if (::stat(level.c_str(), &st) != 0) throw IOException(path_, Reason(errno));
        if (!S_ISDIR(st.st_mode)) throw IOException(path_, Reason(ENOTDIR));
        if (slash == std::string::npos) break;
    }
}

namespace SpecialFolder {
FolderItem Preferences() {
    // The XDG rules make a relative XDG_CONFIG_HOME invalid, to be ignored; Qt would take it
    // from wherever the program was started.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    QString path = configHome.startsWith('/')
                       ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       : QDir::homePath() + QStringLiteral("/.config");
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return FolderItem(FromQ(path));
}
}  // namespace SpecialFolder

FolderItem GetFolderItem(const std::string& path, int /*mode*/) {
    return FolderItem(path);
}

}  // namespace tk
