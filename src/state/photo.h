#pragma once

#include <string>

namespace pf {

class Pack;
class PackWrapper;

// One photo of the catalogue: an icon for the grid and a full-size picture for the puzzle.
class Photo {
public:
    std::string IconName;
    std::string ImageName;
    bool IsHidden = false;
    int Order = 0;

    // Derived after reading; whatever the document carried under these names is replaced.
    std::string IconUrl;
    std::string ImageUrl;
    std::string PackName;

    // Keys every stored status and progress entry of the photo.
    std::string PhotoFullName() const { return PackName + "_" + IconName; }

    void InitializeMissingFields(const PackWrapper& packWrapper, const Pack& pack);

    // The address join: "/" between parts unless the left one ends with it, empty parts
    // skipped, a part starting with "/" drops what came before.
    static std::string JoinUrl(const std::string& base, const std::string& folder, const std::string& file);
};

}  // namespace pf
