#pragma once

#include "platform/scene_tree.h"

namespace pf {

// The consent panel over a screen: a short text, an accept button and the privacy-policy link.
// Shown until the player accepts it once.
class ConsentPanel {
public:
    static void Build(SceneTree& tree);
};

}  // namespace pf
