#pragma once

#include "shell/setting_toggle.h"
#include "state/accessibility_settings.h"

namespace pf {

// A comfort switch of the settings dialog (high-contrast outlines, larger tray tiles, reduced
// motion): the stored setting it names, applied at once when the player switches it.
class AccessibilityToggle : public SettingToggle {
public:
    bool AccessibilitySettings::*setting = nullptr;

protected:
    bool IsStoredOn() const override;
    void Store(bool on) override;
};

}  // namespace pf
