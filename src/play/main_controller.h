#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/board_controller.h"
#include "platform/color.h"
#include "platform/handle.h"
#include "platform/rect.h"
#include "platform/task.h"
#include "shell/base_controller.h"

namespace pf {

class Board;
class Button;
class GameObject;
class GameViewScaler;
class Image;
class RectTransform;
class ScrollRect;
class Texture;
class TextureAtlas;
class Tile;
class ZoomManager;
struct Sprite;

// The puzzle scene's controller: turns the current selection into a playable puzzle, counts the
// play time, answers the in-game buttons and runs the end of the game.
class MainController : public BaseController, public BoardController {
public:
    // A named finish the finished picture can take: a tint that shimmers over time.
    struct Material {
        std::string name;
        Color tint = Color::White();
        Color shimmer = Color::White();
        float period = 2;  // seconds per shimmer cycle
    };

    static inline Handle<MainController> instance;
    static inline Handle<GameObject> emptyTile;  // the tray's placeholder

    Handle<ScrollRect> scrollRect;  // the tray
    std::vector<std::shared_ptr<Sprite>> masks;
    std::shared_ptr<Sprite> completeSprite;
    bool isGameComplete = false;

    bool enableEdgeTile = false;

    // The in-game buttons by name ("zoom", "preview", "edge", "exit", "menu", "theme",
    // "tutorial-close", "theme-N" for the N-th theme button from 0); none when absent.
    Button* FindButton(std::string_view name) const;
    void RegisterButton(const std::string& name, Button* button);

    // BoardController.
    void OnComplete() override;
    void ToggleEdgeTile() override;
    bool EnableEdgeTile() const override { return enableEdgeTile; }

    void EndView_Hide();
    void Exit();
    void PreviewClick();
    Task AnimateImage();
    Task UpdateGameTime();

    // The material the finished picture shows (none until the animated finish applies).
    const Material* CurrentMaterial() const { return _material; }
    // The name the animated finish matches against: the photo full name's last path component
    // without its extension.
    static std::string PhotoNamePart(std::string_view fullName);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

private:
    friend class MainScene;  // the layout sets the scene references

    // Scene references.
    Handle<Board> _board;
    Handle<ZoomManager> _zoomManager;
    Handle<Image> _largePreview;
    Handle<GameObject> _gameEndView;
    Handle<GameObject> _boardOverlay;
    Handle<GameObject> _edgeButton;
    Handle<GameObject> _edgeButtonActive;
    Handle<GameObject> _previewButton;
    Handle<GameObject> _previewButtonActive;
    std::array<Material, 8> _animatedMaterials;  // _animated_0_icon_1_0_20 … _animated_7_icon_1_0_20
    Handle<Image> _endGameView;
    Handle<GameObject> _tileRegion;
    Handle<GameObject> _endPanelPicture;  // the finished picture on the end-of-game panel
    Handle<GameObject> _themeStrip;       // the theme panel's buttons, in order
    Handle<GameObject> _banner;           // where the side banner goes
    Handle<GameViewScaler> _viewScaler;   // its band may shift the board off the centre

    static constexpr std::array<float, 5> _tileScaleInScrollViewList{0.24f, 0.33f, 0.45f, 0.65f, 0.13f};
    static constexpr std::array<float, 5> _shadowOffsets{12, 9, 6, 4, 18};
    static constexpr std::array<float, 5> _shadowOffsetsInBoard{6, 5, 5, 4, 7};

    void AddEmptyTile();
    Tile* AddTrayTile(GameObject* content, int index);
    // Puts the running puzzle's cut picture and shadow on a tile (tray or board).
    void DressArt(Tile& tile);
    bool PrepareMasks(int difficultyIndex);
    void FollowTrayContent();
    void RefitBoard();
    // Centres the board between the left menu and the right panel (before it is fitted, so the
    // zoom's frame is measured where the board stands).
    void PlaceBoard();
    RectTransform* RootRect() const;

    std::unordered_map<std::string, Handle<Button>> _buttons;
    std::shared_ptr<TextureAtlas> _tileAtlas;
    std::vector<std::shared_ptr<Sprite>> _tileSprites;     // the cut tiles, by tile index
    std::vector<std::shared_ptr<Sprite>> _shadowSprites;   // their shadows, by tile index
    std::vector<std::shared_ptr<Sprite>> _overlaySprites;  // their shapes as drawn, by tile index
    std::vector<Rect> _tileRects;
    const Material* _material = nullptr;
    float _materialTime = 0;
    float _canvasWidth = 0;
    float _canvasHeight = 0;
};

}  // namespace pf
