/*
 * Reads and writes the one flag its member pointer selects, keeping the other stored settings;
 * without a pointer it reads as off.
 */
#include "shell/accessibility_toggle.h"

#include "platform/engine.h"
#include "shell/accessibility.h"

namespace pf {

bool AccessibilityToggle::IsStoredOn() const {
    return setting && AccessibilitySettings::Read().*setting;
}

void AccessibilityToggle::Store(bool on) {
    if (!setting) return;
    AccessibilitySettings settings = AccessibilitySettings::Read();
    settings.*setting = on;
    Accessibility::Change(GetEngine(), settings);
}

}  // namespace pf
