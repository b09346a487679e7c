#pragma once

#include "platform/component.h"

namespace pf {

// Counts the launch and keeps the record of the version, once per run whatever its entry (the
// splash, a picture of the player's own, a script): it sits on the game-master object, which the
// first scene of every run makes.
class LaunchCounter : public Component {
protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
