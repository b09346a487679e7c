#pragma once

#include "platform/scene_tree.h"

namespace pf {

// The Home screen: the title and the tab bar (Gallery, My Works) with the settings and quit
// buttons, the pages, and the dialog layer with the quit question, settings and rating.
class HomeScene {
public:
    static void Build(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
