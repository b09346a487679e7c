#pragma once

#include "platform/scene_tree.h"

namespace pf {

// The Home screen: the title and the tab bar (Gallery, My Works) with the settings and quit
// buttons, the pages, and the dialog layer with the quit question, settings and rating.
class HomeScene {
public:
    static constexpr const char* GameName = "Pieceful";  // Home's title line
    static constexpr const char* TitleName = "Title";    // the title line's object in the top panel
    static void Build(SceneTree& tree, const Template& gameMaster);
};

}  // namespace pf
