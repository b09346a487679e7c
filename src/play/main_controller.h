#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "board/board_controller.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/task.h"
#include "play/end_of_game.h"
#include "play/main_scene_refs.h"
#include "play/play_clock.h"
#include "play/tile_dresser.h"
#include "shell/base_controller.h"

namespace pf {

class PuzzleOpener;
class RectTransform;
class ScrollRect;
struct Sprite;

// The puzzle scene's controller: turns the current selection into a playable puzzle, counts the
// play time, answers the in-game buttons and runs the end of the game.
class MainController : public BaseController, public BoardController, public LiveInstance<MainController> {
public:
    using Material = EndOfGame::Material;

    Handle<ScrollRect> scrollRect;  // the tray
    MainSceneRefs refs;             // set by the layout
    std::shared_ptr<Sprite> completeSprite;
    bool isGameComplete = false;

    bool enableEdgeTile = false;

    // BoardController.
    void OnComplete() override;
    void ToggleEdgeTile() override;
    bool EnableEdgeTile() const override { return enableEdgeTile; }

    void EndView_Hide();
    void Exit();
    void PreviewClick();
    Task AnimateImage() { return _endOfGame.AnimateImage(); }
    // Every frame once the puzzle has opened: the play clock, which runs only while IsPlayed.
    void UpdateGameTime();

    // What keeps the player from the board: a full-window advert, the tutorial or a dialog. The
    // keys and the play time stop under it.
    bool IsBoardCovered() const;
    // The board can be played now: not finished, not covered, the window on screen.
    bool IsPlayed() const;

    // The material the finished picture shows (none until the animated finish applies).
    const Material* CurrentMaterial() const { return _endOfGame.CurrentMaterial(); }
    // The name the animated finish matches against: the photo full name's last path component
    // without its extension.
    static std::string PhotoNamePart(std::string_view fullName) { return EndOfGame::PhotoNamePart(fullName); }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

private:
    void FollowTrayContent();
    void RefitBoard();
    // Centres the board between the left menu and the right panel (before it is fitted, so the
    // zoom's frame is measured where the board stands).
    void PlaceBoard();
    RectTransform* RootRect() const;

    void Opened(std::shared_ptr<Sprite> picture);

    TileDresser _dresser;
    std::shared_ptr<PuzzleOpener> _opener;  // while the puzzle opens
    bool _opened = false;
    bool _holdingCover = false;
    EndOfGame _endOfGame;
    PlayClock _playClock;
    float _canvasWidth = 0;
    float _canvasHeight = 0;
};

}  // namespace pf
