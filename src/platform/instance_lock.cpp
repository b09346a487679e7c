#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/data_dir.h"

namespace pf {

Result<InstanceLock> InstanceLock::Take(const std::filesystem::path& dir) {
    using R = Result<InstanceLock>;
    if (auto made = DataDir::CreatePrivateFolders(dir); !made)
        return R::Error("cannot use the data folder " + dir.string() + ": " + made.error());
    const std::filesystem::path file = dir / FileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A read-only folder may still hold the file of an earlier run, which locks as well.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Without the lock a second game could overwrite this one's moves: no start then.
    if (fd < 0)
        return R::Error("cannot lock the data folder " + dir.string() + ": " + FileName + ": " +
                        std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return R::Error("already running with " + dir.string());
        return R::Error("cannot lock the data folder " + dir.string() + ": " + FileName + ": " +
                        std::strerror(why));
    }
    return R::Ok(InstanceLock(fd));
}

}  // namespace pf
