#pragma once

namespace pf {

class SceneTree;

// One screen with every UI widget, for review (`--demo ui`).
void BuildUiDemoScene(SceneTree& tree);

}  // namespace pf
