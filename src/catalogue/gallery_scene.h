#pragma once

#include "platform/scene_tree.h"

namespace pf {

class DifficultyDialog;
class GalleryManager;

// Builds the gallery page and the difficulty dialog into a scene: the pack strip along the
// page's top, the photo grid below it (as many columns as the page's width holds), and the
// dialog on the scene's dialog layer.
class GallerySceneBuilder {
public:
    struct GalleryParts {
        GalleryManager* manager;
        GameObject* page;
    };
    // The page fills parent below topInset canvas units.
    static GalleryParts BuildGalleryPage(SceneTree& tree, GameObject* parent, float topInset);
    static DifficultyDialog* BuildDifficultyDialog(SceneTree& tree, GameObject* dialogLayer);

    // Cells per row for a page of this width, and the grid's spacing and side padding.
    static int ColumnsFor(float pageWidth);
    // The same, with at least as many as a whole cell needs to fit in a grid this high.
    static int ColumnsFor(float pageWidth, float gridHeight);
    static float CellWidthFor(float pageWidth, int columns);
    static constexpr int MaxColumns = 8;
    static constexpr float CellSpacing = 34;
    static constexpr float SidePadding = 48;
    static constexpr float StripHeight = 120;
};

}  // namespace pf
