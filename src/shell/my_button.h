#pragma once

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/ui/button.h"

namespace pf {

// Base of the game's buttons: a click plays the default button sound, then the subclass acts.
class MyButton : public Component {
public:
    Handle<Button> button;  // taken from the own object when not set

    virtual void OnButtonClick();

protected:
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Event<>::Id _clickId = 0;
};

}  // namespace pf
