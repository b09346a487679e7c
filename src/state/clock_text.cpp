/*
 * Formats seconds as a clock, adding hours once there are any: 3605 gives "1:00:05", and negative
 * input counts as 0.
 */
#include "state/clock_text.h"

namespace pf {

std::string ClockText::Format(int seconds) {
    if (seconds < 0) seconds = 0;
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

}  // namespace pf
