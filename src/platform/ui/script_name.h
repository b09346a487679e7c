#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"

namespace pf {

class GameObject;
class SceneTree;

// The name a script uses for an object it may click. Scene builders attach it; the script driver
// finds the object by name in the live scene, so any screen is drivable without a registry.
class ScriptName : public Component {
public:
    explicit ScriptName(std::string scriptName) : name(std::move(scriptName)) {}

    std::string name;

    // Names what carries the component (nothing without one).
    static void Attach(Component* target, std::string scriptName);
    // The first live object of that name, active or not; none when absent.
    static GameObject* Find(const SceneTree& tree, std::string_view name);

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
