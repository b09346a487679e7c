#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/handle.h"
#include "play/main_scene_refs.h"

namespace pf {

class Component;
class GameObject;
class ScrollRect;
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
};

}  // namespace pf
