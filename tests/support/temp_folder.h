#pragma once

#include <filesystem>
#include <string>

namespace pf::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it
// at the end of its scope.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "pieceful_test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // A path inside the folder, as text.
    std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace pf::test
