#pragma once

#include <filesystem>

#include "platform/result.h"

namespace pf {

// Keeps a second game off a data directory that one is using: both would write the same store
// and each would overwrite the other's moves. The lock is an flock on a file in the directory,
// so the system lets go of it when the process ends, however it ends.
class InstanceLock {
public:
    static constexpr const char* FileName = "pieceful.lock";

    // Creates the directory (0700) when missing. Fails with "already running with DIR" when
    // another process holds it, and with a message naming the directory when the lock file can
    // be neither made nor opened: a game that cannot lock does not start.
    static Result<InstanceLock> Take(const std::filesystem::path& dir);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace pf
