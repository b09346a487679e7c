#pragma once

#include <optional>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/vec2.h"

namespace pf {

class Board;
class GameObject;
class ScrollRect;
class Tile;

// A hint: one loose tile, scrolled into view in the tray, pulses for ShowSeconds while its home
// cell is outlined on the board; in rotation mode a tab on both outlines marks the tile's top.
class HintGuide : public Component, public LiveInstance<HintGuide> {
public:
    static constexpr float ShowSeconds = 2;
    static constexpr float PulsePeriod = 0.5f;
    static constexpr Color Gold = Color::Hex(0xF7C948);

    // A tile not yet in its home cell, upright: its index and home cell.
    struct Loose {
        int tile = 0;
        Vec2 home;
    };
    // The tile to hint among loose (in the order given): one whose home cell touches a placed
    // tile, else a corner, else an edge, else any. With current (the one showing), the next
    // after it in that order, so a second press picks another. None when nothing is loose.
    static std::optional<int> Pick(int col, int row, const std::vector<Loose>& loose,
                                   const std::vector<Vec2>& placed, std::optional<int> current);

    Handle<Board> board;
    bool rotation = false;

    // Shows a hint; the tile hinted, none when every tile is home.
    std::optional<int> Show();
    // The tile whose hint is showing, none after ShowSeconds.
    std::optional<int> Showing() const;
    // The hinted tile's home cell.
    std::optional<Vec2> ShowingCell() const;

protected:
    void Awake() override { Claim(this); }
    void OnDestroy() override;
    void Update() override;

private:
    void Clear();
    static void CentreInTray(ScrollRect& tray, GameObject& child);
    static void KeepOnBoard(const Board& b, GameObject& cell);
    GameObject* Outline(GameObject* parent, Vec2 centre, float size);

    Handle<Tile> _tile;
    Handle<GameObject> _cellOutline;
    Handle<GameObject> _tileOutline;
    std::optional<int> _showing;
    Vec2 _cell;
    float _left = 0;
};

}  // namespace pf
