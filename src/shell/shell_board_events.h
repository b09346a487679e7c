#pragma once

#include "board/board_events.h"

namespace pf {

// Serves the board's outward events: its sounds through Sound, its analytics through AnalyticsHelper.
class ShellBoardEvents : public BoardEvents {
public:
    void PlaySound(BoardEvents::Sound sound, float volume) override;
    void PlayButtonSound() override;
    void LogFirstTilesLinked() override;
    void FirstTileHold() override;
    void LogPuzzleCompleted() override;
    void LogTimeSpentForPuzzle() override;
};

}  // namespace pf
