#include "play/puzzle_accessibility.h"

#include "board/game_state.h"
#include "board/mono_utils.h"
#include "board/tile.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/board_drop_mark.h"
#include "play/tile_dresser.h"
#include "shell/shell_look.h"
#include "state/accessibility_settings.h"

namespace pf {

namespace {

void ShowDropMark(GameObject& placeholder, bool on) {
    if (GameObject* mark = placeholder.FindChild(PuzzleAccessibility::DropMarkName)) mark->SetActive(on);
}

}  // namespace

void PuzzleAccessibility::MarkDropTarget(SceneTree& tree, GameObject& placeholder) {
    if (placeholder.FindChild(DropMarkName)) return;
    // Dark, light, then a dim middle: a ringed slot that shows on any tray colour. Each ring
    // lies inside the one before it.
    const struct {
        float inset;  // from the ring before
        Color color;
    } rings[] = {{6, Color{0.04f, 0.03f, 0.02f, 0.95f}},
                 {8, Color{1, 1, 1, 0.95f}},
                 {8, Color{0.04f, 0.03f, 0.02f, 0.3f}}};
    GameObject* parent = &placeholder;
    for (const auto& ring : rings) {
        auto* rt = ShellLook::Stretched(tree, parent == &placeholder ? DropMarkName : "Ring", parent);
        rt->SetSizeDelta({-2 * ring.inset, -2 * ring.inset});
        ShellLook::RoundedImage(rt->Owner(), ring.color, 14)->raycastTarget = false;
        parent = rt->Owner();
    }
    ShowDropMark(placeholder, AccessibilitySettings::Read().highContrast);
}

void PuzzleAccessibility::OnAccessibilityChanged(const AccessibilitySettings& settings) {
    for (Tile* tile : Tree().FindObjectsOfType<Tile>(true))
        TileDresser::SetHighContrast(*tile, settings.highContrast);
    if (MonoUtils* mono = MonoUtils::instance.Get())
        if (GameObject* placeholder = mono->emptyTile.Get())
            ShowDropMark(*placeholder, settings.highContrast);
    for (BoardDropMark* mark : Tree().FindObjectsOfType<BoardDropMark>(true))
        mark->strong = settings.highContrast;
    // The player's size at once; the screen's layout makes it larger after, in a wide window.
    const float factor = settings.largeTray ? LargeTrayFactor : 1.0f;
    GameState::Current().chosenTrayFactor = factor;
    TileDresser::ResizeTray(Tree(), factor);
}

}  // namespace pf
