#pragma once

#include <functional>
#include <string>

#include "platform/scene_tree.h"

namespace pf {

// Builds the game's three scenes and the game-master template with the shell's services on it.
// resourceDir holds sounds/*.wav and music/*.wav; missing files play as silence.
class GameScenes {
public:
    // Adds the services of the layers above the shell (adverts, telemetry) to the game-master
    // object, right after its GameMaster component.
    using ServiceAdder = std::function<void(SceneTree&, GameObject*)>;

    static void Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices = {});
    // The once-per-run object: GameMaster, config, dialog controller, sound, music, the fader
    // and the toast. The start-up services join it later.
    static Template GameMasterTemplate(const std::string& resourceDir, ServiceAdder addServices = {});

private:
    static void BuildMain(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
