#pragma once

namespace pf {

// The per-difficulty look of the running puzzle, published by the puzzle controller.
struct GameState {
    static inline float tileScaleInScrollView = 1;  // tile scale in the tray
    static inline float shadowOffset = 0;           // shadow displacement in the tray
    static inline float shadowOffsetInBoard = 0;    // shadow displacement on the board
};

}  // namespace pf
