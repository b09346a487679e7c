#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace pf::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it
// at the end of its scope.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "pieceful_test")
        : _path(std::filesystem::temp_directory_path() /
                (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++_count))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    static inline std::atomic<int> _count{0};
};

}  // namespace pf::test
