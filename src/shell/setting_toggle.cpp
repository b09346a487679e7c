/*
 * Runs a two-state switch: each change of the Toggle slides the handle and tints the track in
 * OnSwitch, and a second listener passes the new value to the subclass's Store. Start records the
 * handle's position and the track's colour as the off look, so it has to do this before the first
 * OnSwitch. The order of the listeners matters too: Store is attached only after the stored state
 * has been shown. OnDestroy detaches both by the ids that Start kept.
 */
#include "shell/setting_toggle.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace pf {

void SettingToggle::Awake() {
    toggle = Owner()->GetComponent<Toggle>();
    TakeTrack();
}

// Does nothing once the track is known or while the handle has no parent, so Awake and Start can
// both call it.
void SettingToggle::TakeTrack() {
    if (!backgroundImage && handle && handle->Owner()->Parent())
        backgroundImage = handle->Owner()->Parent()->GetComponent<Image>();
}

void SettingToggle::Start() {
    TakeTrack();  // a builder outside a batch sets the handle after the creation step
    if (!toggle) toggle = Owner()->GetComponent<Toggle>();
    if (!toggle || !handle || !backgroundImage)
        GetEngine().GetLog().Error("A settings switch lacks its toggle, handle or track: " + Owner()->Name());
    if (auto* h = handle.Get()) handlePosition = h->AnchoredPosition();
    if (auto* track = backgroundImage.Get()) backgroundDefaultColor = track->color;
    Toggle* t = toggle.Get();
    if (!t) return;
    Handle<SettingToggle> self(this);
    _switchId = t->onValueChanged.Add([self](bool on) {
        if (self) self->OnSwitch(on);
    });
    // Showing the stored state animates the switch but writes nothing.
    t->SetIsOn(IsStoredOn(), Notify::Yes);
    _storeId = t->onValueChanged.Add([self](bool on) {
        if (self) self->Store(on);
    });
    // An on state gets its OnSwitch here whether or not SetIsOn raised an event; OnSwitch cancels
    // running tweens first, so a repeat just restarts them.
    if (t->IsOn()) OnSwitch(true);
    ShowIcon(t->IsOn());
}

void SettingToggle::OnDestroy() {
    if (auto* t = toggle.Get()) {
        t->onValueChanged.Remove(_switchId);
        t->onValueChanged.Remove(_storeId);
    }
}

void SettingToggle::ShowIcon(bool on) {
    if (Image* i = icon.Get()) i->color = on ? Color::White() : IconOffColor;
    if (GameObject* strike = iconStrike.Get()) strike->SetActive(!on);
}

void SettingToggle::OnSwitch(bool on) {
    ShowIcon(on);
    Tweens& tweens = GetEngine().GetTweens();
    if (RectTransform* h = handle.Get()) {
        const Vec2 from = h->AnchoredPosition();
        // Turning both signs gives the on position: off at (-30, 0) slides to (30, 0). This needs
        // the handle anchored at the track's middle.
        const Vec2 to = on ? Vec2{-handlePosition.x, -handlePosition.y} : handlePosition;
        Handle<RectTransform> moved = handle;
        tweens.CancelOn(h->Owner());
        tweens.Custom(
            h->Owner(), HandleTime,
            [moved, from, to](float t) {
                if (auto* m = moved.Get()) m->SetAnchoredPosition(from + (to - from) * t);
            },
            Ease::InOutBack);
    }
    if (Image* track = backgroundImage.Get()) {
        Handle<Image> tinted = backgroundImage;
        tweens.CancelOn(track->Owner());
        const Color from = track->color;
        const Color to = on ? backgroundActiveColor : backgroundDefaultColor;
        // Ends on the exact colour, so an off track reads as its default again.
        tweens.Custom(track->Owner(), TrackTime, [tinted, from, to](float t) {
            if (auto* i = tinted.Get()) i->color = t >= 1 ? to : Color::Lerp(from, to, t);
        });
    }
}

}  // namespace pf
