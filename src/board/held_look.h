#pragma once

namespace pf {

class Tile;

// How a tile looks while the player holds it: lifted off the board, a little larger with a
// darker, wider shadow. Only the tile's pictures change; its own scale and shadow offset stay
// what the tray or the zoom gives them.
class HeldLook {
public:
    static constexpr float Scale = 1.06f;
    static constexpr float ShadowScale = 1.12f;
    static constexpr float ShadowDarken = 1.5f;  // shadow alpha × this while held

    static void Set(Tile& tile, bool held);
    static bool IsRaised(const Tile& tile);
};

}  // namespace pf
