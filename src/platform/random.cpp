#include "platform/random.h"

#include <chrono>

namespace pf {

Random Random::FromClock() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    static std::uint64_t salt = 0;  // two generators made within one clock tick still differ
    return Random(static_cast<std::uint64_t>(now) ^ (0x9E3779B97F4A7C15ull * ++salt));
}

}  // namespace pf
