#include "board/game_data.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"

namespace pf {

void GameData::Awake() {
    if (instance && instance.Get() != this) {
        Tree().DestroyImmediate(Owner());
        return;
    }
    instance = this;
    Tree().DontDestroyOnLoad(Owner());
}

void GameData::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

}  // namespace pf
