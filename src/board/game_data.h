#pragma once

#include <vector>

#include "board/diff_mask.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

// Holder of the mask sets that outlives scene changes; the first one created survives, any
// later copy destroys itself at once.
class GameData : public Component, public LiveInstance<GameData> {
public:
    std::vector<DiffMask> allMask;  // by difficulty index

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
