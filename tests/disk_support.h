#pragma once
// Shared by the tests of saves that meet permissions and full disks: acting as an ordinary
// user, and a tiny file system to fill up.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace testing_support {

// Permissions only bite for a user other than root: as root, act as nobody meanwhile.
class AsOrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;

    AsOrdinaryUser() {
        if (::geteuid() != 0) return;
        switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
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

// A tmpfs of the given size (as mount takes it: "64k") on an existing folder, in the test's own
// mount namespace. Mounted() is false where this machine allows neither.
class SmallDisk {
  public:
    SmallDisk(std::string path, const std::string& size) : path_(std::move(path)) {
        mounted_ = PrivateMounts() &&
                   ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0 &&
                   ::chmod(path_.c_str(), 0777) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // What is left of the disk goes to a file of that name. True when the disk is then full.
    bool Fill(const std::string& name) const {
        const int fd = ::open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

  private:
    std::string path_;
    bool mounted_ = false;
};

// A file bind-mounted over another, as a container's volume is. Mounted() is false where this
// machine does not allow it.
class BindMount {
  public:
    BindMount(const std::string& from, std::string onto) : onto_(std::move(onto)) {
        mounted_ =
            PrivateMounts() && ::mount(from.c_str(), onto_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount() {
        if (mounted_) ::umount2(onto_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool Mounted() const { return mounted_; }

  private:
    std::string onto_;
    bool mounted_ = false;
};

}  // namespace testing_support
