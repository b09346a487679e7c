#include "platform/instance_lock.h"

#include <unistd.h>

#include <utility>

#include "platform/browser.h"

namespace pf {

// Tabs of one site share one store: the page takes a Web Lock before the game starts, and a
// tab without it must not open the store.
Result<InstanceLock> InstanceLock::Take(const std::filesystem::path& dir) {
    using R = Result<InstanceLock>;
    if (!Browser::HoldsInstanceLock()) return R::Error("already running with " + dir.string());
    return R::Ok(InstanceLock(-1));
}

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
