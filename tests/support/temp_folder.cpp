#include "support/temp_folder.h"

#include <unistd.h>

#include <atomic>

namespace pf::test {

namespace {
// Folders made so far by this process: two of one name never share a path.
int NextNumber() {
    static std::atomic<int> count{0};
    return ++count;
}
}  // namespace

TempFolder::TempFolder(const std::string& name)
    : _path(std::filesystem::temp_directory_path() /
            (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(NextNumber()))) {
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

}  // namespace pf::test
