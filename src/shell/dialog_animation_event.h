#pragma once

#include "platform/component.h"

namespace pf {

// Sits on the animated child of a dialog; the ends of the show and hide animations call it.
class DialogAnimationEvent : public Component {
public:
    void OnDialogShowComplete();
    void OnDialogCloseComplete();

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
