#pragma once

#include <string>

#include "platform/component.h"

namespace pf {

// Tells the player, on the screen and on standard error, when progress stops being saved (a full
// disk, a folder that cannot be written). The store says so once per failure.
class StoreNotice : public Component {
public:
    static constexpr float Duration = 4;

protected:
    void Update() override;

private:
    std::string _waiting;  // until a scene with a toast is up
};

}  // namespace pf
