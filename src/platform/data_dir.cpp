/*
 * Maps relative names with '/' between parts onto files below one root folder, and reads, writes
 * and creates them there. The member functions that take a name turn it into a full path through
 * FullPath, which checks it before the disk is touched. Text calls are thin layers over the byte
 * calls, and a write goes to a temporary file that then takes the target's name. The static
 * functions pick, check and create folders without an object; an object holds only its root.
 */
#include "platform/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/file_reader.h"
#include "platform/plain_name.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// Used up only by temporary names that already exist; another error ends the tries at once.
constexpr int TempAttempts = 64;

// Every '/'-separated part must be a plain name.
std::optional<std::string> BadRelativePath(std::string_view path) {
    // The result is the reason for a refusal; no value means the path is accepted.
    if (path.empty()) return "an empty path";
    if (path.front() == '/') return "an absolute path";
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        // For "packs/a.png" the parts are "packs" (start 0, slash 5) and "a.png" (start 6). After
        // a trailing slash, start equals the length, which substr allows, and the empty part is
        // checked too.
        auto part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (auto bad = PlainName::Fault(part)) return bad;
        if (slash == std::string_view::npos) return std::nullopt;
        start = slash + 1;
    }
}

// Spells a NUL as \0 so that a message is not cut short where it is handled as a C string.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

}  // namespace

DataDir::DataDir(fs::path root) : _root(std::move(root)) {}

Result<fs::path> DataDir::DefaultRoot(std::string_view explicitDir, const char* xdgDataHome,
                                      const char* home) {
    using R = Result<fs::path>;
    // Wins over the environment; a relative folder is taken from the current working directory.
    if (!explicitDir.empty()) return R::Ok(fs::absolute(fs::path(explicitDir)));
    // XDG asks for relative values to be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return R::Ok(fs::path(xdgDataHome) / "pieceful");
    // Null, empty and relative values all fall through to the error.
    if (home && home[0] == '/') return R::Ok(fs::path(home) / ".local" / "share" / "pieceful");
    return R::Error(
        "no data directory: neither XDG_DATA_HOME nor HOME is an absolute path; pass --data-dir DIR");
}

Result<void> DataDir::CheckGiven(std::string_view dir) {
    if (dir.empty()) return Result<void>::Error("the data directory is an empty name");
    // Must come before stat, which stops at the first NUL and would check a shorter name than the
    // one given.
    if (dir.find('\0') != std::string_view::npos)
        return Result<void>::Error("the data directory holds a NUL character");
    struct stat info {};
    const std::string path(dir);
    if (::stat(path.c_str(), &info) == 0) {
        // stat follows links, so a link to a folder passes.
        if (!S_ISDIR(info.st_mode)) return Result<void>::Error(path + " is not a folder");
        return Result<void>::Ok();
    }
    // Only a missing name is fine. A plain file in the middle of the path gives ENOTDIR and ends
    // in the error below.
    if (errno == ENOENT) return Result<void>::Ok();
    return Result<void>::Error("cannot use " + path + ": " + std::strerror(errno));
}

Result<void> DataDir::CreatePrivateFolders(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return Result<void>::Ok();
    std::vector<fs::path> missing;
    // Climbs to the nearest name that exists, noting the missing ones. symlink_status does not
    // follow links, so a dangling link counts as existing. A relative "a/b" ends when its parent
    // becomes empty.
    for (fs::path p = dir; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so without this the climb would not end.
        if (p == p.parent_path()) break;
    }
    // The list runs from the innermost folder outwards, so it is walked backwards: a parent must
    // exist before its child. EEXIST is accepted because another process may make the same folder
    // in between.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return Result<void>::Error("cannot create " + it->string() + ": " + std::strerror(errno));
    // Catches a name that exists but is no folder, which the climb and EEXIST both let through.
    if (!fs::is_directory(dir, ec)) return Result<void>::Error(dir.string() + " is not a folder");
    return Result<void>::Ok();
}

Result<fs::path> DataDir::DefaultRoot(std::string_view explicitDir) {
    return DefaultRoot(explicitDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Result<fs::path> DataDir::FullPath(std::string_view path) const {
    if (auto bad = BadRelativePath(path))
        return Result<fs::path>::Error("refused the data path \"" + Printable(path) + "\": " + *bad);
    // The check above matters here: joining an absolute path with / would drop the root
    // altogether.
    return Result<fs::path>::Ok(_root / fs::path(std::string(path)));
}

bool DataDir::Exists(std::string_view path) const {
    auto full = FullPath(path);
    std::error_code ec;
    // False also for a refused path and when the lookup itself fails.
    return full.ok() && fs::exists(full.value(), ec);
}

Result<std::vector<std::uint8_t>> DataDir::ReadBytes(std::string_view path) const {
    using R = Result<std::vector<std::uint8_t>>;
    auto full = FullPath(path);
    if (!full.ok()) return R::Error(full.error());
    return FileReader::Read(full.value());
}

Result<std::string> DataDir::ReadText(std::string_view path) const {
    auto bytes = ReadBytes(path);
    if (!bytes.ok()) return Result<std::string>::Error(bytes.error());
    return Result<std::string>::Ok(std::string(bytes.value().begin(), bytes.value().end()));
}

Result<void> DataDir::WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
    auto full = FullPath(path);
    if (!full.ok()) return Result<void>::Error(full.error());
    const fs::path& target = full.value();
    std::error_code ec;
    // The temporary file is opened in the target's folder, so that folder has to exist first.
    if (auto made = CreatePrivateFolders(target.parent_path()); !made) return made;

    // Written beside the target and renamed over it: rename is atomic within a folder.
    // O_EXCL | O_NOFOLLOW: a file or link planted under the temporary name is never written
    // through; another name is tried instead.
    static std::atomic<unsigned> counter{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < TempAttempts && fd < 0; ++attempt) {
        // For "a.txt" in process 12 the first name is ".a.txt.tmp-12-0". The process id keeps
        // programs apart, the atomic counter keeps threads and repeated calls apart.
        temp = target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(getpid()) +
                                       "-" + std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Result<void>::Error("cannot write " + temp.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
        // byte 4 and asks for 6.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Copied before close and remove, which may change errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            fs::remove(temp, ec);
            return Result<void>::Error("cannot write " + target.string() + ": " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    // close can still report a failed write, so its result is checked before the old file is
    // replaced.
    if (::close(fd) != 0) {
        std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return Result<void>::Error("cannot write " + target.string() + ": " + why);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Result<void>::Error("cannot replace " + target.string() + ": " + ec.message());
    }
    return Result<void>::Ok();
}

Result<void> DataDir::WriteText(std::string_view path, std::string_view text) {
    return WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<void> DataDir::CreateFolder(std::string_view path) {
    auto full = FullPath(path);
    if (!full.ok()) return Result<void>::Error(full.error());
    if (auto made = CreatePrivateFolders(full.value()); !made)
        return Result<void>::Error("cannot create the folder " + full.value().string() + ": " + made.error());
    return Result<void>::Ok();
}

// Works on text alone and touches no disk: "packs/a" and "b.png" give "packs/a/b.png". The result
// is still relative to the root.
Result<std::string> DataDir::ResolveInside(std::string_view folder, std::string_view file) {
    using R = Result<std::string>;
    if (auto bad = BadRelativePath(folder))
        return R::Error("refused the folder \"" + Printable(folder) + "\": " + *bad);
    if (auto bad = PlainName::Fault(file))
        return R::Error("refused the file name \"" + Printable(file) + "\": " + *bad);
    return R::Ok(std::string(folder) + "/" + std::string(file));
}

}  // namespace pf
