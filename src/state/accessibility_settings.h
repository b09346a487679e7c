#pragma once

#include <array>
#include <string>

namespace pf {

class Log;

// The player's comfort settings, kept in the preference store: the interface size, the
// high-contrast outlines, the larger tray tiles and reduced motion. A stored value that is not
// one the settings dialog writes reads as the default, with a warning.
struct AccessibilitySettings {
    static constexpr std::array<int, 4> UiScales{100, 125, 150, 200};  // interface size, in percent
    static constexpr const char* UiScaleKey = "ui_scale";
    static constexpr const char* HighContrastKey = "high_contrast";
    static constexpr const char* LargeTrayKey = "large_tray";
    static constexpr const char* ReduceMotionKey = "reduce_motion";

    int uiScale = 100;
    bool highContrast = false;
    bool largeTray = false;
    bool reduceMotion = false;

    float UiScaleFactor() const { return static_cast<float>(uiScale) / 100.0f; }
    bool operator==(const AccessibilitySettings&) const = default;

    // The stored settings; problems go to log when given.
    static AccessibilitySettings Read(Log* log = nullptr);
    void Store() const;

    // The interface size after this one, wrapping round to the first.
    static int NextUiScale(int percent);
    // The lines of `dump settings`: "setting NAME VALUE", NAME as the driver clicks it.
    std::string Describe() const;
};

}  // namespace pf
