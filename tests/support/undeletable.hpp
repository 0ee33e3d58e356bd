#pragma once
// A file that cannot be deleted while the object lives, for tests of what a removal does when a
// deletion fails.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace orvanta::testing {

// Makes a file impossible to delete for the life of the object: write protection of its folder
// for an ordinary user (unless `folder_protection` is false: then only root's way works), the
// immutable flag of the file for root (who ignores write protection).
class Undeletable {
public:
    explicit Undeletable(std::filesystem::path file, bool folder_protection = true) : file_(std::move(file)) {
        if (::geteuid() != 0) {
            if (!folder_protection) return;
            std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            works_ = true;
            return;
        }
        works_ = set_immutable(true);
    }
    ~Undeletable() {
        if (!works_) return;
        if (::geteuid() != 0) {
            std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        } else {
            set_immutable(false);
        }
    }
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;
    bool works() const { return works_; }

private:
    bool set_immutable(bool on) const {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path file_;
    bool works_ = false;
};

}  // namespace orvanta::testing
