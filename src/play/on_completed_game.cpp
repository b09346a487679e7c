/*
 * Runs the end-of-game sequence in two stages. The first hides the banner and slides the controls
 * to their markers. The second, a task started alongside, waits, then turns on the effect, centres
 * the board and brings in the next button.
 */
#include "play/on_completed_game.h"

#include <utility>

#include "board/board.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_controller.h"
#include "state/const.h"

namespace pf {

void OnCompletedGame::SetBoard(Handle<Board> board, Handle<ZoomManager> zoomManager) {
    _board = std::move(board);
    _zoomManager = std::move(zoomManager);
}

void OnCompletedGame::Start() {
    // Fills only empty handles, so references given through SetBoard before this point are kept.
    if (!_board) _board = Board::instance;
    if (!_zoomManager) _zoomManager = ZoomManager::instance;
}

void OnCompletedGame::Update() {
    if (auto* board = _board.Get()) board->LoadSize(Const::ImageSize);
    if (auto* zoom = _zoomManager.Get()) zoom->UpdateContentSize();
}

void OnCompletedGame::OnCompleteEffect() {
    AdsController::HideBanner();
    Tweens& tweens = GetEngine().GetTweens();
    auto moveTo = [&](const Handle<GameObject>& object, const Handle<GameObject>& marker) {
        // A missing object or marker skips just this move; the others still run.
        if (object && marker) tweens.Move(object.Get(), marker->Position(), MoveTime);
    };
    moveTo(buttons, moveOut);
    moveTo(buttons2, moveOut2);
    moveTo(rightPanel, moveOutPanel);
    StartTask(Hide());
}

Task OnCompletedGame::Hide() {
    // The delay counts from the start of the slides, not from their end.
    co_await WaitForSeconds(EffectDelay);
    if (auto* e = effect.Get()) e->SetActive(true);
    Tweens& tweens = GetEngine().GetTweens();
    if (auto* board = _board.Get()) {
        Handle<GameObject> object(board->Owner());
        // Both ends are sampled once, after the delay, so the tween does not follow later layout
        // changes.
        const float fromX = object->Position().x;
        const float toX = BoardCentreX();
        // The board's own tween library eases out quad when no easing is named.
        tweens.Custom(
            object.Get(), MoveTime,
            [object, fromX, toX](float t) {
                // The handle is checked on each step because the board may be destroyed while the
                // tween runs.
                if (auto* o = object.Get()) {
                    Vec3 p = o->Position();
                    // Only x is interpolated: from 200 to 0, t = 0.25 gives 150. Current y and z
                    // are written back unchanged.
                    o->SetPosition({fromX + (toX - fromX) * t, p.y, p.z});
                }
            },
            Ease::OutQuad);
    }
    if (nextButton && nextButtonPos) tweens.Move(nextButton.Get(), nextButtonPos->Position(), MoveTime);
}

// World x of the middle of the board's root canvas, or 0 when there is no board, canvas or rect.
float OnCompletedGame::BoardCentreX() const {
    const Canvas* canvas = _board ? Canvas::RootOf(_board->Owner()) : nullptr;
    const RectTransform* rect = canvas ? canvas->Rect() : nullptr;
    return rect ? rect->WorldBounds().Center().x : 0.0f;
}

}  // namespace pf
