#include "shell/game_master.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"

namespace pf {

void GameMaster::Awake() {
    if (!instance) {
        Claim(this);
        Tree().DontDestroyOnLoad(Owner());
    } else if (instance.Get() == this) {
        Tree().DontDestroyOnLoad(Owner());
    } else {
        // At once, so that the copy's services never run their Awake.
        Tree().DestroyImmediate(Owner());
    }
}

}  // namespace pf
