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
#include <random>
#include <system_error>
#include <utility>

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
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }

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

std::string RandomSuffix() {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof chars - 2);
    std::string s;
    for (size_t i = 0; i < kTemporarySuffix; ++i) s += chars[pick(random)];
    return s;
}

// Leftovers of writes that were killed before they finished. A write under way holds a lock on
// its temporary file, so another process's write is never disturbed.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = name + kTemporaryMark;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate.size() != prefix.size() + kTemporarySuffix ||
            candidate.compare(0, prefix.size(), prefix) != 0)
            continue;
        Descriptor fd(::openat(::dirfd(dir), candidate.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), candidate.c_str(), 0);
    }
    ::closedir(dir);
}

void SyncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Where a write to a path lands: the path itself, or the regular file a link points to.
struct Target {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
};

Target ResolveTarget(const std::string& path) {
    Target t;
    t.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw IOException(path, NotRegular(st.st_mode));
        t.exists = true;
        t.mode = st.st_mode & 07777;
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            t.path = real;
            ::free(real);
        }
        return t;
    }
    if (errno != ENOENT) throw IOException(path, Reason(errno));
    // A new file: its folder must be there.
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0) throw IOException(path, Reason(errno));
    if (!S_ISDIR(folder.st_mode)) throw IOException(path, Reason(ENOTDIR));
    return t;
}

void WriteInPlace(const std::string& shownPath, const Target& target, const std::string& bytes) {
    const Descriptor fd = OpenRegular(target.path, shownPath, O_WRONLY);
    if (!WriteAll(fd.get(), bytes) || ::ftruncate(fd.get(), off_t(bytes.size())) != 0 ||
        ::fsync(fd.get()) != 0)
        throw IOException(shownPath, Reason(errno));
}

void WriteFile(const std::string& shownPath, const std::string& bytes) {
    const Target target = ResolveTarget(shownPath);
    const std::string folder = FolderOf(target.path);
    const std::string name = NameOf(target.path);
    RemoveLeftovers(folder, name);

    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = folder + "/" + name + kTemporaryMark + RandomSuffix();
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) {
        const int error = errno;
        // A folder that takes no new file may still let the file itself be rewritten.
        if ((error == EACCES || error == EPERM) && target.exists)
            return WriteInPlace(shownPath, target, bytes);
        throw IOException(shownPath, Reason(error));
    }
    Descriptor fd(raw);
    ::flock(fd.get(), LOCK_EX);
    if (target.exists) ::fchmod(fd.get(), target.mode);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 ||
        ::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw IOException(shownPath, Reason(error));
    }
    SyncFolder(folder);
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
