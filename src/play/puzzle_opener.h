#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/diff_mask.h"
#include "platform/handle.h"
#include "platform/rect.h"
#include "platform/result.h"
#include "play/main_scene_refs.h"
#include "play/tile_art.h"

namespace pf {

class Component;
class GameObject;
class ScrollRect;
class Texture;
class Tile;
class TileDresser;
struct Sprite;

// The puzzle screen's start sequence: the current picture laid out at the board's size, the
// difficulty's masks, grid and look, the cut tiles, the stored progress restored onto the board,
// and the rest of the tiles shuffled into the tray with the placeholder at its end.
class PuzzleOpener {
public:
    PuzzleOpener(Component& host, const MainSceneRefs& refs, Handle<ScrollRect> tray, TileDresser& dresser)
        : _host(host), _refs(refs), _tray(std::move(tray)), _dresser(dresser) {}

    // placeBoard puts the board where it is fitted, once its grid is set. Gives the finished
    // picture's sprite.
    std::shared_ptr<Sprite> Open(const std::function<void()>& placeBoard);

    // Open's steps in their order, for an opening spread over frames (see OpeningSteps). The
    // heavy parts of the first, second and fourth can be made apart, off the frame: the fitted
    // picture, the shapes and the cut tiles are then handed in.
    //
    // The current picture when it must be fitted to the board's size first; null when it has
    // that size already (or there is none).
    static std::shared_ptr<Texture> PictureToFit();
    static std::shared_ptr<Texture> FitToBoard(const Texture& picture);
    // fitted: PictureToFit's fitted copy; null fits it here when needed.
    std::shared_ptr<Sprite> ShowPicture(std::shared_ptr<Texture> fitted = nullptr);
    // The difficulty index of the current puzzle, and whether its shapes are still to be read.
    static int ShapesIndex();
    static bool ShapesLoaded(int difficultyIndex);
    // loaded: TileArt::LoadMasks of ShapesIndex when they were not loaded; none reads them here.
    void LoadShapes(std::optional<Result<DiffMask>> loaded = std::nullopt);
    void LayOut(const std::function<void()>& placeBoard);
    // What CutTiles cuts, for cutting elsewhere: the picture, the rectangles and the shapes.
    struct CutInput {
        std::shared_ptr<Texture> picture;
        std::vector<Rect> rects;
        std::vector<std::shared_ptr<Sprite>> masks;
        int pageSize = 0;
    };
    CutInput TilesToCut(int pageSize) const;
    void CutTiles(int pageSize);
    // The tiles TileArt::CutAll made of TilesToCut.
    void TakeTiles(TileArt::Tiles tiles);
    // Lays the tiles out and leaves each page to be cut when first drawn (a run that may draw
    // none); false, and nothing done, for square tiles, whose presses read the cut pictures.
    bool CutWhenDrawn(int pageSize);
    // The stored progress onto the board, and the tray's order for the rest.
    void Restore();
    // Up to count more tiles into the tray; true once all are there.
    bool AddTrayTiles(int count);
    // The placeholder at the tray's end: from here on the puzzle counts as open.
    void Finish();

private:
    static constexpr std::array<float, 5> _tileScaleInScrollViewList{0.24f, 0.33f, 0.45f, 0.65f, 0.13f};
    static constexpr std::array<float, 5> _shadowOffsets{12, 9, 6, 4, 18};
    static constexpr std::array<float, 5> _shadowOffsetsInBoard{6, 5, 5, 4, 7};

    bool PrepareMasks(int difficultyIndex, std::optional<Result<DiffMask>> loaded);
    const DiffMask* Shapes() const;
    void ReleasePicture();
    Tile* AddTrayTile(GameObject* content, int index);
    void AddEmptyTile();

    Component& _host;
    const MainSceneRefs& _refs;
    Handle<ScrollRect> _tray;
    TileDresser& _dresser;
    std::shared_ptr<Texture> _picture;  // the picture at the board's size, while opening
    int _difficultyIndex = 0;
    std::vector<int> _trayOrder;
    std::size_t _trayAdded = 0;
};

}  // namespace pf
