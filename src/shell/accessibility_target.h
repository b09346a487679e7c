#pragma once

#include "platform/component.h"

namespace pf {

struct AccessibilitySettings;

// A part of a screen whose look follows the comfort settings (outlines, tray tiles). It reads
// them at start itself; Accessibility::Apply calls it again whenever the player changes them.
class AccessibilityTarget : public Component {
public:
    virtual void OnAccessibilityChanged(const AccessibilitySettings& settings) = 0;
};

}  // namespace pf
