#pragma once

#include <string>

namespace pf {

// A play time as the screens show it: "0:07", "12:30", "1:02:03".
struct ClockText {
    static std::string Format(int seconds);
};

}  // namespace pf
