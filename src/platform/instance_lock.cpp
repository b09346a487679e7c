/*
 * Holds an flock on a file in the data directory for as long as an InstanceLock owns its
 * descriptor. Take opens the file and locks it, moves pass the descriptor on, and the destructor
 * closes it, which releases the lock.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pf {

Result<InstanceLock> InstanceLock::Take(const std::filesystem::path& dir) {
    using R = Result<InstanceLock>;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / FileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only directory may still hold the file of an earlier run.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Nothing can write there either, so nobody can overwrite anything: no lock is needed.
        if (errno == EROFS || errno == EACCES) return R::Ok(InstanceLock(-1));
        return R::Error("cannot lock " + file.string() + ": " + std::strerror(errno));
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this open of
    // the file, so a second Take in the same process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return R::Error("already running with " + dir.string());
        return R::Error("cannot lock " + file.string() + ": " + std::strerror(why));
    }
    return R::Ok(InstanceLock(fd));
}

// The source is left with -1, so only one object closes the descriptor.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace pf
