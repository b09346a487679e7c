#pragma once

namespace pf {

// The per-difficulty look of a puzzle, held by its board and published by the puzzle controller.
struct GameState {
    float tileScaleInScrollView = 1;  // tile scale in the tray
    float shadowOffset = 0;           // shadow displacement in the tray
    float shadowOffsetInBoard = 0;    // shadow displacement on the board
    float trayFactor = 1;             // the player's larger tray tiles: tray scale and slot over the design's

    // The running board's; without a board, a blank look that forgets what is written to it.
    static GameState& Current();
};

}  // namespace pf
