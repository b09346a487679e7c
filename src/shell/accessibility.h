#pragma once

namespace pf {

class Engine;
class Window;
struct AccessibilitySettings;

// Puts the comfort settings into effect at once: the interface size on the UI's canvases (on a
// touch screen never below a fingertip's size),
// reduced motion on the tweens and animators, and the rest through every AccessibilityTarget of
// the running scene.
class Accessibility {
public:
    // The stored settings (a malformed value is logged and read as its default), applied.
    static AccessibilitySettings ApplyStored(Engine& engine);
    static void Apply(Engine& engine, const AccessibilitySettings& settings);
    // The player's change: stored, then applied.
    static void Change(Engine& engine, const AccessibilitySettings& settings);
    // Pixels per canvas unit below which a touch screen's smallest control would be smaller than a
    // fingertip; 0 for a mouse (the desktop's look) or no window.
    static float TouchFloor(const Window* window);
};

}  // namespace pf
