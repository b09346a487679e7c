#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

// The holder of the services that exist once per run. The first one made survives every scene
// load; a copy made later removes itself before any of its services wake up.
class GameMaster : public Component, public LiveInstance<GameMaster> {
public:
protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
