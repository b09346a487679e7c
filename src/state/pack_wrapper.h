#pragma once

#include <string>
#include <vector>

#include "state/pack.h"

namespace pf {

// The root of the catalogue document: the picture server's base address and the packs.
class PackWrapper {
public:
    std::string BaseUrl;
    std::vector<Pack> Packs;
};

}  // namespace pf
