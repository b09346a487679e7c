/*
 * Awake claims the shared instance and makes its object persistent; a duplicate returns before
 * claiming, leaving the first registered.
 */
#include "board/game_data.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"

namespace pf {

void GameData::Awake() {
    if (instance && instance.Get() != this) {
        Tree().DestroyImmediate(Owner());
        return;
    }
    Claim(this);
    Tree().DontDestroyOnLoad(Owner());
}

void GameData::OnDestroy() {
    Release(this);
}

}  // namespace pf
