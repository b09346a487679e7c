#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/scene_tree.h"
#include "shell/music_type.h"

namespace pf {

// Base of every scene's controller. Creation makes sure the once-per-run objects exist; start
// saves the preference store and asks for the scene's music, which only changes when it differs
// from what is playing.
class BaseController : public Component {
public:
    Template gameMasterTemplate;
    Template catalogueHolderTemplate;
    // Whether the catalogue holder already exists; it belongs to the catalogue and is asked here.
    std::function<bool()> catalogueHolderExists;

    // The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    MusicType _musicType = MusicType::MainMusic1;

private:
    Event<bool>::Id _pauseListener = 0;
};

}  // namespace pf
