#pragma once

#include <string>

#include "platform/scene_tree.h"
#include "shell/game_master_builder.h"

namespace pf::test {

// The game master a run starts with when no settings file or option is given: the bundled remote
// configuration and catalogue of resourceDir, through file://.
inline Template DefaultGameMaster(const std::string& resourceDir,
                                  GameMasterBuilder::ServiceAdder addServices = {}) {
    GameMasterBuilder::Links links;
    links.config.adsAppKey = std::string(48, '0');
    links.remoteConfigUrl = "file://" + resourceDir + "/remote_config.json";
    links.catalogueUrl = "file://" + resourceDir + "/catalogue/puzzle/icons/v4";
    return GameMasterBuilder::Make(resourceDir, links, std::move(addServices));
}

}  // namespace pf::test
