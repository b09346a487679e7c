#pragma once

namespace pf {

class SceneTree;

// The engine's smoke test: a tile sliding back and forth under a tween, with a shadow, that
// turns a quarter and beeps on every click.
void BuildSpriteDemoScene(SceneTree& tree);

}  // namespace pf
