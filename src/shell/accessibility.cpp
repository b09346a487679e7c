/*
 * Spreads one settings value over the tweens, the UI system and the scene's accessibility targets.
 * ApplyStored and Change both end in Apply, so loading and changing settings have the same effect.
 */
#include "shell/accessibility.h"

#include "platform/engine.h"
#include "platform/scene_tree.h"
#include "platform/tweens.h"
#include "platform/ui/ui_system.h"
#include "platform/window.h"
#include "shell/accessibility_target.h"
#include "shell/touch_target.h"
#include "state/accessibility_settings.h"

namespace pf {

namespace {

// A fingertip's target, in the window's points (CSS pixels in a page).
constexpr float TouchTargetPoints = 44;

}  // namespace

// At a pixel ratio of 2 a fingertip covers 2 × 44 = 88 pixels; dividing by the smallest control's
// size gives the least scale that makes it that large.
float Accessibility::TouchFloor(const Window* window) {
    if (!window || !window->IsTouchScreen()) return 0;
    return window->PixelRatio() * TouchTargetPoints / TouchTarget::SmallestControl;
}

AccessibilitySettings Accessibility::ApplyStored(Engine& engine) {
    AccessibilitySettings settings = AccessibilitySettings::Read(&engine.GetLog());
    Apply(engine, settings);
    return settings;
}

void Accessibility::Apply(Engine& engine, const AccessibilitySettings& settings) {
    engine.GetTweens().SetReducedMotion(settings.reduceMotion);
    UiSystem& ui = UiSystem::Ensure(engine.Tree());
    ui.SetTouchFloor(TouchFloor(engine.GetWindow()));
    ui.SetInterfaceScale(settings.UiScaleFactor());
    ui.SetStrongFocusRing(settings.highContrast);
    for (AccessibilityTarget* target : engine.Tree().FindObjectsOfType<AccessibilityTarget>(true))
        target->OnAccessibilityChanged(settings);
}

// Stored first, so a target that reads the stored settings while being notified finds the new
// ones.
void Accessibility::Change(Engine& engine, const AccessibilitySettings& settings) {
    settings.Store();
    Apply(engine, settings);
}

}  // namespace pf
