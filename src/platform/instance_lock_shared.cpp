#include "platform/instance_lock.h"

#include <unistd.h>

#include <utility>

// Handing the lock on and letting go of it, alike in both builds; taking it differs
// (instance_lock.cpp, instance_lock_web.cpp).

namespace pf {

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
