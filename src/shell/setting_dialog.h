#pragma once

#include "platform/handle.h"
#include "shell/dialog.h"

namespace pf {

class Button;
class GameObject;
class MusicToggle;
class SceneTree;
class SoundToggle;
class UiArt;

// The settings dialog: the sound and music switches, the comfort settings (interface size,
// high-contrast outlines, larger tray tiles, reduced motion), the store link that counts as a
// rating and the privacy-policy page.
class SettingDialog : public Dialog {
public:
    Handle<Button> _rateUsButton;
    Handle<Button> _privacyPolicyButton;

    void OnRateUsButtonClick();
    void OnPrivacyPolicyButtonClick();

protected:
    void Start() override;
};

// The settings dialog on a dialog layer, resting hidden: title, the sound and music rows and the
// interface-size button on the left, the three comfort switches on the right, the rate and
// privacy buttons and a close button, named for scripts (sound, music, ui-size, high-contrast,
// large-tray, reduce-motion, rate, privacy, dialog-close).
struct SettingDialogParts {
    SettingDialog* dialog = nullptr;
    SoundToggle* sound = nullptr;
    MusicToggle* music = nullptr;
    Button* closeButton = nullptr;
};
SettingDialogParts BuildSettingDialog(SceneTree& tree, GameObject* layer, UiArt& art);

}  // namespace pf
