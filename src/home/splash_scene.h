#pragma once

#include "platform/scene_tree.h"

namespace pf {

// The splash screen: the game's name on its colour while the start-up runs, then Home.
class SplashScene {
public:
    static void Build(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
