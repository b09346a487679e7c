#pragma once

namespace pf {

class Engine;

// What the board sends outward: sound effects and analytics. The shell's sound player and the
// analytics helper implement it; tests record the calls. The run's GameContext holds it.
class BoardEvents {
public:
    // The board's effects, in the order of the sound player's effect clips.
    enum class Sound {
        PieceConnect = 0,
        PieceConnect2 = 1,
        PieceConnect3 = 2,
        PieceOut = 3,
        PieceIn = 4,
        PieceConnectLast = 5,
        PieceConnectPreLast = 6,
    };

    virtual ~BoardEvents() = default;

    virtual void PlaySound(Sound sound, float volume) = 0;
    virtual void PlayButtonSound() = 0;  // the default button click
    virtual void LogFirstTilesLinked() = 0;
    virtual void FirstTileHold() = 0;
    virtual void LogPuzzleCompleted() = 0;
    virtual void LogTimeSpentForPuzzle() = 0;

    // The run's bridge, from the engine's context; none (said once in the log) without one.
    static BoardEvents* Of(Engine& engine);
};

}  // namespace pf
