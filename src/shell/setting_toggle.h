#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/vec2.h"

namespace pf {

class GameObject;
class Image;
class RectTransform;
class Toggle;

// A settings switch with a sliding handle and a track that changes colour. The scene places the
// handle at its off position; on is the mirror image through the track's middle. The stored
// state is shown at start without being written; only the player's changes are stored.
class SettingToggle : public Component {
public:
    static constexpr float HandleTime = 0.4f;
    static constexpr float TrackTime = 0.6f;

    Handle<Image> backgroundImage;  // the handle's parent's image, taken at creation
    Color backgroundDefaultColor;   // taken from the track at start
    Handle<Toggle> toggle;          // the switch on the same object, taken at creation
    Vec2 handlePosition;            // the handle's anchored position at start: the off position
    Handle<RectTransform> handle;   // set in the scene
    Color backgroundActiveColor;    // set in the scene
    // The row's icon, set in the scene: full colour while on; off, faded and struck through.
    Handle<Image> icon;
    Handle<GameObject> iconStrike;
    static constexpr Color IconOffColor{1, 1, 1, 0.45f};

    void OnSwitch(bool on);

protected:
    virtual bool IsStoredOn() const = 0;
    virtual void Store(bool on) = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void TakeTrack();
    void ShowIcon(bool on);

    Event<bool>::Id _switchId = 0;
    Event<bool>::Id _storeId = 0;
};

}  // namespace pf
