#pragma once

namespace pf {

// The per-difficulty look of a puzzle, held by its board and published by the puzzle controller.
struct GameState {
    float tileScaleInScrollView = 1;  // tile scale in the tray
    float shadowOffset = 0;           // shadow displacement in the tray
    float shadowOffsetInBoard = 0;    // shadow displacement on the board
    // The tray tiles' scale and slot over the design's: the player's larger tiles, or a wide
    // window's when larger.
    float trayFactor = 1;
    float chosenTrayFactor = 1;  // the player's larger tray tiles

    // The running board's; without a board, a blank look that forgets what is written to it.
    static GameState& Current();
};

}  // namespace pf
