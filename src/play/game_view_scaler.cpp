/*
 * Adjusts the puzzle screen's menus, panel, next button and board to one of four bands of screen
 * height divided by width. Start computes the ratio and calls Apply, unless applyAtStart is off
 * and someone else calls Apply. An unset or destroyed rectangle is skipped.
 */
#include "play/game_view_scaler.h"

#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/axis.h"
#include "platform/ui/rect_transform.h"

namespace pf {

namespace {
// Moves relative to the present position, so applying a band twice moves the object twice;
// positions must be reset in between. Widths and heights are absolute and can be repeated.
void ShiftX(const Handle<RectTransform>& rect, float dx) {
    if (auto* rt = rect.Get()) {
        Vec3 p = rt->Owner()->LocalPosition();
        rt->Owner()->SetLocalPosition({p.x + dx, p.y, p.z});
    }
}
void SetWidth(const Handle<RectTransform>& rect, float width) {
    if (auto* rt = rect.Get()) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}
void SetHeight(const Handle<RectTransform>& rect, float height) {
    if (auto* rt = rect.Get()) rt->SetSizeWithCurrentAnchors(Axis::Vertical, height);
}
}  // namespace

void GameViewScaler::SetRects(Handle<RectTransform> leftMenu, Handle<RectTransform> rightMenu,
                              Handle<RectTransform> gamePanel, Handle<RectTransform> nextButton,
                              Handle<RectTransform> board) {
    _leftMenu = std::move(leftMenu);
    _rightMenu = std::move(rightMenu);
    _gamePanel = std::move(gamePanel);
    _nextButton = std::move(nextButton);
    _board = std::move(board);
}

void GameViewScaler::Start() {
    if (!applyAtStart) return;
    Engine& engine = GetEngine();
    Apply(static_cast<double>(engine.ScreenHeight()) / static_cast<double>(engine.ScreenWidth()));
}

// The limits are exclusive: 1080 by 2400 gives 0.45 and the first band, 0.49 falls in the second,
// 1080 by 1920 gives 0.5625 and the third, and 3 by 4 gives 0.75 and the last.
void GameViewScaler::Apply(double r) {
    _boardShiftX = 0;
    if (r < 0.49) {
        ShiftX(_leftMenu, 40);
        ShiftX(_rightMenu, -80);
        SetWidth(_rightMenu, 200);
        ShiftX(_nextButton, -125);
    } else if (r < 0.53) {
        ShiftX(_leftMenu, 40);
        ShiftX(_rightMenu, -70);
        SetWidth(_rightMenu, 200);
        ShiftX(_nextButton, -110);
    } else if (r < 0.58) {
        ShiftX(_leftMenu, -2);
        ShiftX(_rightMenu, -60);
        SetWidth(_rightMenu, 240);
        ShiftX(_nextButton, -85);
        ShiftX(_board, -30);
        // Recorded because whoever centres the board afterwards overwrites its position and has to
        // add the shift again.
        _boardShiftX = -30;
    } else {
        ShiftX(_rightMenu, -40);
        SetWidth(_rightMenu, 180);
        SetHeight(_gamePanel, 605);
        ShiftX(_nextButton, -70);
    }
}

}  // namespace pf
