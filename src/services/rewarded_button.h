#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace pf {

// A button that offers a rewarded video, with a highlight switched by the scene's animation.
// No scene places it: the desktop game has nothing to reward, so it offers no rewarded video.
class RewardedButton : public Component {
public:
    Handle<GameObject> lightAnimation;

    void AnimationOn() { Switch(true); }
    void AnimationOff() { Switch(false); }

protected:
    bool WantsUpdate() const override { return false; }

private:
    void Switch(bool on) {
        if (GameObject* light = lightAnimation.Get()) light->SetActive(on);
    }
};

}  // namespace pf
