/*
 * Reads a whole file into memory through one descriptor: it opens the path, checks type and size
 * on the open file, then reads to the end while holding to the limit. Failures come back as error
 * results that name the path. The text variant runs the same read and copies the bytes.
 */
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pf {

namespace {

class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    // Runs on each way out of Read, error returns included; a failed open leaves a negative number
    // and nothing to close.
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

}  // namespace

Result<std::vector<std::uint8_t>> FileReader::Read(const std::filesystem::path& path, std::size_t limit) {
    using R = Result<std::vector<std::uint8_t>>;
    const std::string name = path.string();
    // O_NONBLOCK: opening a pipe that nobody writes must not hang; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) return R::Error("cannot read " + name + ": " + std::strerror(errno));
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0) return R::Error("cannot read " + name + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return R::Error("cannot read " + name + ": it is a folder");
    if (!S_ISREG(info.st_mode)) return R::Error("cannot read " + name + ": not a regular file");
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit)
        return R::Error("cannot read " + name + ": larger than the limit of " + std::to_string(limit) +
                        " bytes");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    for (;;) {
        // A file that grows while it is read is still held to the limit.
        if (done == bytes.size()) {
            if (bytes.size() > limit)
                return R::Error("cannot read " + name + ": larger than the limit of " +
                                std::to_string(limit) + " bytes");
            // Room for one byte past the limit exposes growth: with limit 10 and 10 bytes read the
            // buffer becomes 11; end of file accepts the 10, while an eleventh byte fails the
            // check above.
            bytes.resize(std::min(limit + 1, bytes.size() + 4096));
        }
        ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return R::Error("cannot read " + name + ": " + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the unfilled tail, left by the last growth or by a file that shrank.
    bytes.resize(done);
    return R::Ok(std::move(bytes));
}

Result<std::string> FileReader::ReadText(const std::filesystem::path& path, std::size_t limit) {
    auto bytes = Read(path, limit);
    if (!bytes) return Result<std::string>::Error(bytes.error());
    return Result<std::string>::Ok(std::string(bytes.value().begin(), bytes.value().end()));
}

}  // namespace pf
