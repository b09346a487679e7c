#pragma once

#include <string_view>

#include "state/difficulty.h"

namespace pf {

class Pack;
class Photo;

// Which photo the end card's "Next" opens: the first one after the finished photo, in the
// pack's grid order and wrapping round, that is not completed at the same difficulty; the one
// right after it when every other photo is. Null when the pack holds no other photo.
class NextPhoto {
public:
    static const Photo* After(const Pack& pack, std::string_view iconName, Difficulty difficulty);
};

}  // namespace pf
