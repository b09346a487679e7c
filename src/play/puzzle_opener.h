#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "play/main_scene_refs.h"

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

    // Open's steps in their order, for an opening spread over frames (see OpeningSteps).
    std::shared_ptr<Sprite> ShowPicture();
    void LoadShapes();
    void LayOut(const std::function<void()>& placeBoard);
    // tilesPerCall 0: all at once; else up to that many a call, true once all are cut.
    bool CutTiles(int pageSize, std::size_t tilesPerCall = 0);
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

    bool PrepareMasks(int difficultyIndex);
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
