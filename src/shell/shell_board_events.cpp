/*
 * Passes the board's events on to the shell and keeps no state. The two sound calls go to the live
 * Sound instance and are dropped when there is none; the four analytics calls go straight to
 * static functions.
 */
#include "shell/shell_board_events.h"

#include "services/analytics_helper.h"
#include "shell/sound.h"

namespace pf {

void ShellBoardEvents::PlaySound(BoardEvents::Sound sound, float volume) {
    if (auto* s = pf::Sound::instance.Get()) s->Play(sound, volume);
}

void ShellBoardEvents::PlayButtonSound() {
    if (auto* s = pf::Sound::instance.Get()) s->PlayButton(pf::Sound::Button::Default);
}

void ShellBoardEvents::LogFirstTilesLinked() {
    AnalyticsHelper::LogFirstTilesLinked();
}
void ShellBoardEvents::FirstTileHold() {
    AnalyticsHelper::FirstTileHold();
}
void ShellBoardEvents::LogPuzzleCompleted() {
    AnalyticsHelper::LogPuzzleCompleted();
}
void ShellBoardEvents::LogTimeSpentForPuzzle() {
    AnalyticsHelper::LogTimeSpentForPuzzle();
}

}  // namespace pf
