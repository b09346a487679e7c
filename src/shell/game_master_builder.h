#pragma once

#include <functional>
#include <string>

#include "platform/scene_tree.h"
#include "shell/game_config.h"

namespace pf {

// The once-per-run object every scene starts with: GameMaster, config, dialog controller, sound,
// music, the fader, the toast and the outside services (remote configuration, adverts).
// resourceDir holds sounds/*.wav and music/*.wav (*.ogg in a page); missing files play as silence.
class GameMasterBuilder {
public:
    // Adds the services of the layers above the shell (adverts, telemetry) to the game-master
    // object, right after its GameMaster component.
    using ServiceAdder = std::function<void(SceneTree&, GameObject*)>;

    // The run's addresses the game master's services read.
    struct Links {
        GameConfig config;            // privacy policy, support e-mail, store page, adverts key
        std::string remoteConfigUrl;  // the remote-configuration document
        std::string catalogueUrl;     // the catalogue document until the remote one names another
    };

    static Template Make(const std::string& resourceDir, const Links& links, ServiceAdder addServices = {});
};

}  // namespace pf
