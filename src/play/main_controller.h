#pragma once

#include <functional>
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

class HintGuide;
class PuzzleOpener;
class RectTransform;
class ScrollRect;
class Text;
class Texture;
struct Sprite;

// The puzzle scene's controller: turns the current selection into a playable puzzle, counts the
// play time, answers the in-game buttons and runs the end of the game.
class MainController : public BaseController, public BoardController, public LiveInstance<MainController> {
public:
    using Material = EndOfGame::Material;

    // Fetches a full-size picture by address (the cache, then the network) and delivers it once,
    // null when it does not decode; installed by whoever builds the scene.
    using PictureLoader = std::function<Task(std::string url, std::string folder, std::string fileName,
                                             std::function<void(std::shared_ptr<Texture>)> callback)>;
    static constexpr const char* PictureFailedMessage = "Failure to download the image";
    static constexpr float ToastSeconds = 2;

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
    // The end card's "Next": the next photo of the same pack at the same difficulty (NextPhoto)
    // once its picture is here; Home when there is none (a picture of one's own).
    void NextPuzzle();
    // Presses of "Next" whose picture would not decode: a toast, and the puzzle stays.
    int RefusedNexts() const { return _refusedNexts; }
    bool IsLoadingNext() const { return _nextTask.Running(); }

    PictureLoader loadPicture;
    Handle<Text> endSummary;  // "12 pieces in 3:05" on the end card
    Handle<Text> endBest;     // under it: "New best! 3:05", or "Best 2:41"
    Handle<Text> nextLabel;   // the end card's "Next" label, "Loading…" while the picture comes
    void PreviewClick();
    // The hint button and key H: a hint (HintGuide), counted for this puzzle.
    void HintClick();
    // The in-game menu's "Ghost" entry: the faint picture under the empty cells, on or off (kept).
    static constexpr float GhostAlpha = 0.22f;
    void ToggleGhost();
    Handle<Text> ghostLabel;
    Handle<HintGuide> hintGuide;
    // "12 pieces in 3:05", "12 pieces in 3:05, 1 hint".
    static std::string SummaryText(int pieces, int seconds, int hints);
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
    // Centres the board in the room the screen's layout leaves it (before it is fitted, so the
    // zoom's frame is measured where the board stands).
    void PlaceBoard();
    RectTransform* RootRect() const;

    void Opened(std::shared_ptr<Sprite> picture);
    void ShowGhost();

    TileDresser _dresser;
    TaskHandle _nextTask;
    int _refusedNexts = 0;
    std::shared_ptr<PuzzleOpener> _opener;  // while the puzzle opens
    bool _opened = false;
    bool _holdingCover = false;
    EndOfGame _endOfGame;
    PlayClock _playClock;
    float _canvasWidth = 0;
    float _canvasHeight = 0;
};

}  // namespace pf
