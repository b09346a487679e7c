#pragma once

#include <string>
#include <vector>

#include "state/photo.h"

namespace pf {

// A themed pack of photos; higher Order comes first wherever packs are shown.
class Pack {
public:
    std::string Name;
    int Order = 0;
    std::vector<Photo> Photos;

    // The pack's folder on the picture server: Name, "_" and Order.
    std::string ServerFolder() const { return Name + "_" + std::to_string(Order); }
};

}  // namespace pf
