#pragma once

#include <string>

#include "app/settings.h"
#include "platform/scene_tree.h"
#include "shell/game_master_builder.h"

namespace pf {

// Builds the game's three scenes and the game-master template with the shell's services on it.
// resourceDir holds sounds/*.wav and music/*.wav (*.ogg in a page); missing files play as silence.
class GameScenes {
public:
    using ServiceAdder = GameMasterBuilder::ServiceAdder;

    // With the settings of the run (the built-in ones when none are given).
    static void Register(SceneTree& tree, const std::string& resourceDir);
    static void Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices);
    static void Register(SceneTree& tree, const std::string& resourceDir, const Settings& settings,
                         ServiceAdder addServices = {});
    // The shell's game master (GameMasterBuilder) with the run's settings; beside it, the
    // catalogue holder.
    static Template GameMasterTemplate(const std::string& resourceDir, const Settings& settings,
                                       ServiceAdder addServices = {});

private:
    static void BuildMain(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
