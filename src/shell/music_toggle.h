#pragma once

#include "shell/setting_toggle.h"

namespace pf {

// The music switch of the settings dialog, over "music_enabled".
class MusicToggle : public SettingToggle {
protected:
    bool IsStoredOn() const override;
    void Store(bool on) override;
};

}  // namespace pf
