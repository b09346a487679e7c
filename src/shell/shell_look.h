#pragma once

#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/scene_tree.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_anchor.h"

namespace pf {

class Button;
class Image;
class Text;
class Dialog;
class Toggle;

// The shell's look and its element builders: warm cream panels, coral buttons, dark-brown text.
// Procedural rounded rectangles stand in for the art until the picture loader arrives.
class ShellLook {
public:
    static constexpr Color Cream = Color::Hex(0xFFF6E9);
    static constexpr Color Coral = Color::Hex(0xFF8A5B);
    static constexpr Color Teal = Color::Hex(0x3FB8AF);
    static constexpr Color Ink = Color::Hex(0x4A3B35);
    static constexpr Color Dim = Color{0.08f, 0.05f, 0.03f, 0.55f};

    // The narrowest the screens that are not the board are laid out for: a portrait phone's
    // canvas is at least this wide, so nothing is cut off at its sides.
    static constexpr float NarrowestWidth = 880;

    // A root canvas of the game's reference size.
    static GameObject* MakeCanvas(SceneTree& tree, const std::string& name, int sortOrder,
                                  GameObject* parent = nullptr);
    // The same, at least NarrowestWidth units across on a narrow screen: the back canvas of a
    // screen that is not the board (Home, the splash), whose scale every canvas above it takes.
    static GameObject* MakeNarrowCanvas(SceneTree& tree, const std::string& name, int sortOrder,
                                        GameObject* parent = nullptr);
    // An element filling its parent.
    static RectTransform* Stretched(SceneTree& tree, const std::string& name, GameObject* parent);
    // An element of a size, anchored at a point of its parent (0..1) with an offset.
    static RectTransform* Placed(SceneTree& tree, const std::string& name, GameObject* parent, Vec2 anchor,
                                 Vec2 offset, Vec2 size);
    // A full-screen colour behind everything else on the canvas; it takes no clicks.
    static void Background(SceneTree& tree, GameObject* canvas, Color color);
    static Image* RoundedImage(GameObject* object, Color color, float radius);
    static Text* Label(SceneTree& tree, GameObject* parent, const std::string& text, int fontSize,
                       Color color, TextAnchor alignment = TextAnchor::MiddleCenter);
    // On a touch screen it is never smaller than a fingertip (TouchTarget).
    static Button* TextButton(SceneTree& tree, GameObject* parent, const std::string& label, Vec2 anchor,
                              Vec2 offset, Vec2 size, Color color);
    static Toggle* Switch(SceneTree& tree, GameObject* parent, const std::string& label, Vec2 anchor,
                          Vec2 offset);

    // A dialog's frame: the object filling the parent with the "show"/"hide" animator, its
    // animated child (animation event, alpha group) and the panel of the given size in the
    // middle. The caller adds the Dialog component to the returned object and sets background.
    struct DialogFrame {
        GameObject* object;
        GameObject* panel;
    };
    static DialogFrame MakeDialogFrame(SceneTree& tree, GameObject* parent, const std::string& name,
                                       Vec2 panelSize);
    // Title and message labels on a dialog panel.
    static Text* DialogTitle(SceneTree& tree, GameObject* panel, const std::string& text);
    static Text* DialogMessage(SceneTree& tree, GameObject* panel, const std::string& text);
};

}  // namespace pf
