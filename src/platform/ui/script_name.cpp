/*
 * Tags objects with names and finds them by searching the tree on each call, so there is no index
 * to keep in step.
 */
#include "platform/ui/script_name.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"

namespace pf {

void ScriptName::Attach(Component* target, std::string scriptName) {
    if (target) target->Owner()->AddComponent<ScriptName>(std::move(scriptName));
}

GameObject* ScriptName::Find(const SceneTree& tree, std::string_view name) {
    for (ScriptName* tag : tree.FindObjectsOfType<ScriptName>(true))
        if (tag->name == name && !tag->Owner()->IsDestroyed()) return tag->Owner();
    return nullptr;
}

}  // namespace pf
