#pragma once

#include <cstdint>
#include <vector>

#include "platform/rect.h"

namespace pf {

class Canvas;
class CanvasGroup;
class DrawList;
class GameObject;
class Graphic;
class RectTransform;
class SceneTree;
class ScrollRect;

// The UI's graphics in drawing order, kept between frames: the walk of every root canvas's
// hierarchy is done again only when its structure changes (objects or components coming, going,
// switching on or off or moving in the order), not on every frame. A frame then asks each graphic
// in the kept order for its quads, with the alpha of the canvas groups and the clip of the masks
// above it read as they stand. A masked scroll view's content is drawn on whole screen pixels
// (moved by less than half a pixel), and its viewport is named in the list as a scroll area, so
// that a scroll can move its pixels rather than draw them again.
class UiDrawOrder {
public:
    // Adds this frame's quads of the canvases (back to front) to the list.
    void Draw(const std::vector<Canvas*>& canvases, SceneTree& tree, DrawList& list);
    // Walks made so far: a frame that changed no structure makes none.
    long long Walks() const { return _walks; }

private:
    // Where a canvas group or a mask starts below a parent scope: what its graphics share.
    struct Scope {
        int parent = -1;
        std::vector<CanvasGroup*> groups;
        RectTransform* mask = nullptr;
        ScrollRect* scroll = nullptr;  // the mask's scroll view
        // This frame's values.
        float alpha = 1;
        bool clipped = false;
        Rect clip;
        Vec2 offset;
    };
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;  // its object's, or null when it has none yet
        int scope;
    };
    struct Root {
        Canvas* canvas;
        std::size_t begin, end;  // its entries
    };
    void Walk(const std::vector<Canvas*>& canvases);
    void Visit(GameObject* o, int scope);

    std::vector<Scope> _scopes;
    std::vector<Entry> _entries;
    std::vector<Root> _roots;
    std::vector<Canvas*> _walkedCanvases;
    std::uint64_t _walkedVersion = 0;
    const SceneTree* _walkedTree = nullptr;
    long long _walks = 0;
};

}  // namespace pf
