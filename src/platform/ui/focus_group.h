#pragma once

#include "platform/component.h"

namespace pf {

// Makes the selectables below one keyboard group (see FocusSystem): the arrows move among them,
// Tab leaves them.
class FocusGroup : public Component {
protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
