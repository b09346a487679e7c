#pragma once

namespace pf {

class GameObject;

// The tray's edge-only view: the edge button hides the tiles off the picture's outer ring, and
// the board turns the view off once no edge tile is left to show. The placeholder is left alone.
class TrayFilter {
public:
    // Shows every tray tile, or only the edge tiles.
    static void Apply(GameObject& content, bool edgeOnly);
    // Whether an edge tile still shows in the tray.
    static bool AnyEdgeTileShown(const GameObject& content);
};

}  // namespace pf
