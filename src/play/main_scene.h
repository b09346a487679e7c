#pragma once

#include "platform/scene_tree.h"

namespace pf {

// Lays out the puzzle scene (Scenes::Main) on a 1920 × 1080 reference canvas that keeps its
// height: the left menu, the board between it and the right panel (tray and banner space), the
// preview, the completion view and end-of-game panel, the next-puzzle panel, the in-game menu
// with the theme panel, and the tutorial overlay; then wires the board's, the zoom's and the
// controller's references, and adds the dialog layer (yes/no, pause, settings). The controller's
// start step opens the current selection.
class MainScene {
public:
    static void Build(SceneTree& tree, const Template& gameMaster);
    // The tile template: the board's tile with its drag handler and the look of the screen.
    static GameObject* BuildTile(SceneTree& tree, GameObject* parent);
};

}  // namespace pf
