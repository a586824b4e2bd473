#pragma once
// Shared by the tests of saves that meet permissions and full disks: acting as an ordinary
// user, and a tiny file system to fill up.

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace testing_support {

// Permissions only bite for a user other than root: as root, act as nobody meanwhile, in
// nobody's group or another.
class AsOrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;

    explicit AsOrdinaryUser(gid_t group = kNobody) {
        if (::geteuid() != 0) return;
        switched_ = ::setegid(group) == 0 && ::seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser() {
        if (!switched_) return;
        [[maybe_unused]] int a = ::seteuid(0);
        [[maybe_unused]] int b = ::setegid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    bool switched_ = false;
};

// Once per test process; the test's own mounts then stay out of the machine's view, and nothing
// stays mounted should the test die.
inline bool PrivateMounts() {
    static const bool done = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

// What is left of a disk goes to a new file at that path. True when the disk is then full.
inline bool FillUp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    for (const size_t size : {size_t(64 * 1024), size_t(512), size_t(1)}) {
        const std::string block(size, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
    }
    const bool full = errno == ENOSPC;
    ::fsync(fd);
    ::close(fd);
    return full;
}

// Something mounted on an existing path in the test's own mount namespace, taken away again at
// the end. Mounted() is false where this machine does not allow it.
class MountPoint {
  public:
    ~MountPoint() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    MountPoint(const MountPoint&) = delete;
    MountPoint& operator=(const MountPoint&) = delete;

    bool Mounted() const { return mounted_; }

  protected:
    explicit MountPoint(std::string path) : path_(std::move(path)) {}

    std::string path_;
    bool mounted_ = false;
};

// A file system of the given type on an existing folder.
class Mount : public MountPoint {
  public:
    Mount(const std::string& type, std::string path, const std::string& options = "")
        : MountPoint(std::move(path)) {
        mounted_ = PrivateMounts() && ::mount(type.c_str(), path_.c_str(), type.c_str(), 0,
                                              options.empty() ? nullptr : options.c_str()) == 0;
    }
};

// A tmpfs of the given size (as mount takes it: "64k") on an existing folder, open to every
// user; more options after a comma.
class SmallDisk : public MountPoint {
  public:
    SmallDisk(std::string path, const std::string& size, const std::string& more = "")
        : MountPoint(std::move(path)) {
        const std::string options = "size=" + size + (more.empty() ? "" : "," + more);
        mounted_ = PrivateMounts() &&
                   ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0 &&
                   ::chmod(path_.c_str(), 0777) == 0;
    }

    bool Fill(const std::string& name) const { return FillUp(path_ + "/" + name); }
};

// A file or folder bind-mounted over another, as a container's volume is; read-only, as a
// container's root may be.
class BindMount : public MountPoint {
  public:
    BindMount(const std::string& from, std::string onto, bool readOnly = false)
        : MountPoint(std::move(onto)) {
        mounted_ =
            PrivateMounts() && ::mount(from.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && readOnly &&
            ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            ::umount2(path_.c_str(), MNT_DETACH);
            mounted_ = false;
        }
    }
};

// A btrfs of 128 MiB holding data and metadata together, as small ones are made, in an image
// file beside the folder it is mounted on; false where this machine has no mkfs.btrfs.
class BtrfsDisk : public MountPoint {
  public:
    explicit BtrfsDisk(std::string path) : MountPoint(std::move(path)), image_(path_ + ".img") {
        const std::string quiet = " >/dev/null 2>&1";
        mounted_ =
            PrivateMounts() &&
            std::system(("truncate -s 128M '" + image_ + "'" + quiet).c_str()) == 0 &&
            std::system(("mkfs.btrfs -q --mixed '" + image_ + "'" + quiet).c_str()) == 0 &&
            std::system(("mount -o loop '" + image_ + "' '" + path_ + "'" + quiet).c_str()) == 0 &&
            ::chmod(path_.c_str(), 0755) == 0;
    }
    // The loop device lets the image go once the disk is unmounted.
    ~BtrfsDisk() { ::unlink(image_.c_str()); }

  private:
    std::string image_;
};

// The file system's append-only or immutable mark on a file or folder (chattr +a, +i), taken
// off again at the end. Set() is false where the file system or the user cannot set it.
class FileMark {
  public:
    FileMark(std::string path, int mark) : path_(std::move(path)), mark_(mark) {}
    ~FileMark() {
        if (set_) Change(false);
    }
    FileMark(const FileMark&) = delete;
    FileMark& operator=(const FileMark&) = delete;

    bool Set() { return set_ = Change(true); }

  private:
    bool Change(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | mark_ : flags & ~mark_;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string path_;
    int mark_;
    bool set_ = false;
};

}  // namespace testing_support
