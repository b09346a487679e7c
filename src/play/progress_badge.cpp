/*
 * Shows the tiles done and the play time as two texts. The builder makes the texts and links them
 * to the component, which then polls the board and the prefs in each late update.
 */
#include "play/progress_badge.h"

#include "board/board.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/shell_look.h"
#include "state/clock_text.h"
#include "state/prefs.h"

namespace pf {

std::string ProgressBadge::FormatTime(int seconds) {
    return ClockText::Format(seconds);
}

std::string ProgressBadge::FormatTiles(int done, int total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

void ProgressBadge::LateUpdate() {
    const Board* b = board.Get();
    // Without a board both counts are 0 and the text reads 0/0.
    const int total = b ? static_cast<int>(b->tileRects.size()) : 0;
    const int done = b ? b->GetNumDone() : 0;
    const int seconds = Prefs::GameTime();
    // Set only on a change: a new text lays itself out again.
    if ((done != _shownDone || total != _shownTotal) && tiles) {
        tiles->SetText(FormatTiles(done, total));
        // Recorded only once the text is set, so while the text object is missing the change stays
        // pending and is tried again.
        _shownDone = done;
        _shownTotal = total;
    }
    // Compared apart from the counts, so a passing second doesn't lay the tile text out again.
    if (seconds != _shownSeconds && time) {
        time->SetText(FormatTime(seconds));
        _shownSeconds = seconds;
    }
}

ProgressBadgeParts BuildProgressBadge(SceneTree& tree, GameObject* parent, Board* board) {
    auto* rect = RectTransform::Create(tree, "Progress", parent);
    rect->SetSizeDelta({96, 84});
    auto* tilesRect = ShellLook::Placed(tree, "Tiles", rect->Owner(), {0.5f, 1}, {0, -20}, {96, 40});
    Text* tiles = ShellLook::Label(tree, tilesRect->Owner(), "", 26, ShellLook::Ink);
    tiles->SetStyle(FontStyle::Bold);
    // Keeps a long count on one line, even where it is wider than the 96 units of its rect.
    tiles->SetWrap(false);
    auto* timeRect = ShellLook::Placed(tree, "Time", rect->Owner(), {0.5f, 0}, {0, 20}, {96, 40});
    Text* time = ShellLook::Label(tree, timeRect->Owner(), "", 24, Color::Hex(0x8A766A));
    time->SetWrap(false);
    auto* badge = rect->Owner()->AddComponent<ProgressBadge>();
    badge->board = board;
    badge->tiles = tiles;
    badge->time = time;
    return {badge, rect};
}

}  // namespace pf
