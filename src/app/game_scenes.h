#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/settings.h"
#include "platform/scene_tree.h"

namespace pf {

// Builds the game's three scenes and the game-master template with the shell's services on it.
// resourceDir holds sounds/*.wav and music/*.wav; missing files play as silence.
class GameScenes {
public:
    // Adds the services of the layers above the shell (adverts, telemetry) to the game-master
    // object, right after its GameMaster component.
    using ServiceAdder = std::function<void(SceneTree&, GameObject*)>;

    // With the settings of the run (the built-in ones when none are given).
    static void Register(SceneTree& tree, const std::string& resourceDir);
    static void Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices);
    static void Register(SceneTree& tree, const std::string& resourceDir, const Settings& settings,
                         ServiceAdder addServices = {});
    // The once-per-run object: GameMaster, config, dialog controller, sound, music, the fader,
    // the toast and the outside services (remote configuration, adverts, telemetry); beside it,
    // the catalogue holder.
    static Template GameMasterTemplate(const std::string& resourceDir, const Settings& settings,
                                       ServiceAdder addServices = {});
    static Template CatalogueHolderTemplate(std::uintmax_t pictureCacheBytes);

private:
    static void BuildMain(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
