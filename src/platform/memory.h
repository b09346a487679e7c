#pragma once

namespace pf {

// Hands memory freed after a burst of big allocations (opening a puzzle) back to the system, so
// the resident size reflects what the game holds rather than what it once held.
class Memory {
public:
    static void ReturnFreed();
};

}  // namespace pf
