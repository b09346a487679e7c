#pragma once

#include "shell/accessibility_target.h"

namespace pf {

class GameObject;
class SceneTree;

// The puzzle screen's part of the comfort settings, applied at once when the player changes
// them: every tile's outline plain or high-contrast, the tray's and the board's drop marks, and
// the tray tiles at their design size or larger (fewer shown at a time).
class PuzzleAccessibility : public AccessibilityTarget {
public:
    static constexpr float LargeTrayFactor = 1.5f;
    static constexpr const char* DropMarkName = "Drop Mark";

    void OnAccessibilityChanged(const AccessibilitySettings& settings) override;

    // Gives the tray's placeholder (where a dragged tile would land) a ringed mark, shown with
    // high-contrast outlines on.
    static void MarkDropTarget(SceneTree& tree, GameObject& placeholder);

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
