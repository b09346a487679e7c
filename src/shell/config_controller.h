#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "shell/game_config.h"

namespace pf {

// Holds the build's GameConfig, set in the scene, for the rest of the game to read.
class ConfigController : public Component, public LiveInstance<ConfigController> {
public:
    GameConfig _config;

    // The live holder's config, or the defaults before one exists.
    static const GameConfig& Config();

protected:
    void Awake() override { Claim(this); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
