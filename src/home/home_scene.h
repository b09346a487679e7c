#pragma once

#include "platform/scene_tree.h"

namespace pf {

// The Home screen: the title, the gallery with its difficulty dialog, and the quit question.
class HomeScene {
public:
    static void Build(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
