#include "toolkit/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "toolkit/descriptor_p.h"
#include "toolkit/file_save_p.h"
#include "toolkit/path_walk_p.h"

namespace tk {

namespace {

class FileOutputStream : public TextOutputStream {
  public:
    explicit FileOutputStream(std::string path) : save_(std::move(path)) {}

    void WriteLine(const std::string& text) override {
        if (closed_) return;
        bytes_ += text;
        bytes_ += '\n';
    }

    void Close() override {
        if (closed_) return;
        closed_ = true;
        save_.Write(bytes_);
    }

  private:
    FileSave save_;
    std::string bytes_;
    bool closed_ = false;
};

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) throw SystemFileError(".", errno);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// $HOME as it is; where it is unset or empty, the home the system keeps for the user.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return "/";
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

bool FolderItem::Exists() const {
    if (path_.empty()) return false;
    try {
        return WalkPath(path_, path_).item.valid();
    } catch (const SystemFileError& e) {
        // Only a clear "no such item" counts as missing; what cannot be looked at is there.
        return e.Error() != ENOENT && e.Error() != ENOTDIR;
    } catch (const IOException&) {
        return true;  // a link not followed: the reader says why
    }
}

bool FolderItem::IsFolder() const {
    if (path_.empty()) return false;
    try {
        const WalkedPath walked = WalkPath(path_, path_);
        return walked.item.valid() && S_ISDIR(walked.st.st_mode);
    } catch (const IOException&) {
        return false;
    }
}

// The path as given, bytes and all: cleaned as text, "link/.." would name another folder than
// the one the system finds.
std::string FolderItem::AbsolutePath() const {
    if (path_.empty()) return std::string();
    std::string absolute = path_[0] == '/' ? path_ : CurrentFolder() + "/" + path_;
    if (absolute.back() != '/' && IsFolder()) absolute += '/';
    return absolute;
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
    const OpenedPath opened = OpenWalkedFile(path_, path_, O_RDONLY);
    if (!opened.file.valid()) throw SystemFileError(path_, ENOENT);
    const int fd = opened.file.get();

    // One byte past the bound tells a longer file, whatever its size claims (it may be growing).
    std::string bytes(kMaxTextFileBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SystemFileError(path_, errno);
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
    return std::make_unique<FileOutputStream>(path_);
}

void FolderItem::CreateAsFolder() const {
    WalkPath(path_, path_, MissingFolders::Create);
}

namespace SpecialFolder {
FolderItem Preferences() {
    // The environment's bytes as they are: a name that is not UTF-8 still names its own folder.
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules, to be ignored.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string path;
    if (configHome && configHome[0] == '/') {
        path = configHome;
    } else {
        path = HomeFolder();
        if (path.back() != '/') path += '/';
        path += ".config";
    }
    if (path.back() != '/') path += '/';
    return FolderItem(path);
}
}  // namespace SpecialFolder

FolderItem GetFolderItem(const std::string& path, int /*mode*/) {
    return FolderItem(path);
}

}  // namespace tk
