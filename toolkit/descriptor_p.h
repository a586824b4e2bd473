#pragma once
// Open files and the failures met on them, shared by the reader and the writer of text files.
// Private to toolkit/.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "toolkit/files.h"

namespace tk {

// The kind of file system an open file is on (a magic number of linux/magic.h); 0 when the
// system does not say.
inline unsigned long FileSystemOf(int fd) {
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 ? static_cast<unsigned long>(fs.f_type) : 0;
}

inline std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

// A failure that the system gave as an error number, kept so that callers can tell a missing
// item from one that is there but cannot be used.
class SystemFileError : public IOException {
  public:
    SystemFileError(const std::string& path, int error)
        : IOException(path, SystemMessage(error)), error_(error) {}
    int Error() const { return error_; }

  private:
    int error_;
};

// Why something other than a regular file is refused, in the user's words.
inline std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class Descriptor {
  public:
    Descriptor() = default;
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
    bool valid() const { return fd_ >= 0; }
    // Closing a file that was written may be the first to tell of a failed write: 0 or the
    // reason. Other files are closed by the destructor, where nothing is left to learn.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }
    // The descriptor is someone else's to close.
    void Release() { fd_ = -1; }

  private:
    int fd_ = -1;
};

// Root makes what goes into another user's folder as that user, so that it is theirs from the
// moment it exists, as if they had made it: a folder or file of root's there would keep them
// out of their own settings. Only this thread's file-system identity changes, and only while
// this lives; meanwhile the system lets root do there just what that user may.
class AsOwnerOf {
  public:
    explicit AsOwnerOf(int folder) {
        struct stat in {};
        if (::geteuid() != 0 || ::fstat(folder, &in) != 0 || in.st_uid == 0) return;
        gid_ = ::setfsgid(in.st_gid);
        uid_ = ::setfsuid(in.st_uid);
        switched_ = true;
    }
    ~AsOwnerOf() {
        if (!switched_) return;
        ::setfsuid(uid_);
        ::setfsgid(gid_);
    }
    AsOwnerOf(const AsOwnerOf&) = delete;
    AsOwnerOf& operator=(const AsOwnerOf&) = delete;

  private:
    bool switched_ = false;
    int uid_ = 0;
    int gid_ = 0;
};

}  // namespace tk
