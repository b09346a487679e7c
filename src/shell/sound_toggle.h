#pragma once

#include "shell/setting_toggle.h"

namespace pf {

// The sound switch of the settings dialog, over "sound_enabled".
class SoundToggle : public SettingToggle {
protected:
    bool IsStoredOn() const override;
    void Store(bool on) override;
};

}  // namespace pf
