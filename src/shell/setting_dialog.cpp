#include "shell/setting_dialog.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/c_utils.h"
#include "shell/dialog_layer.h"
#include "shell/music_toggle.h"
#include "shell/shell_look.h"
#include "shell/sound_toggle.h"
#include "shell/ui_art.h"

namespace pf {

void SettingDialog::Start() {
    Handle<SettingDialog> self(this);
    if (auto* rate = _rateUsButton.Get())
        rate->onClick.Add([self] {
            if (self) self->OnRateUsButtonClick();
        });
    if (auto* privacy = _privacyPolicyButton.Get())
        privacy->onClick.Add([self] {
            if (self) self->OnPrivacyPolicyButtonClick();
        });
    Dialog::Start();
}

void SettingDialog::OnRateUsButtonClick() {
    CUtils::RateGame(GetEngine());
}

void SettingDialog::OnPrivacyPolicyButtonClick() {
    CUtils::OpenPrivacyPolicy(GetEngine());
}

namespace {

// One row: the icon, the label and a switch of kind T on the right.
template <class T>
T* SwitchRow(SceneTree& tree, GameObject* panel, UiArt& art, const std::string& name, const char* icon,
             float y) {
    auto* row = ShellLook::Placed(tree, name + " Row", panel, {0.5f, 1}, {0, y}, {620, 100});
    auto* iconRect = ShellLook::Placed(tree, "Icon", row->Owner(), {0, 0.5f}, {48, 0}, {88, 88});
    auto* iconImage = iconRect->Owner()->AddComponent<Image>();
    iconImage->SetSprite(art.Get(icon));
    iconImage->raycastTarget = false;
    // Struck through while off.
    auto* strike = ShellLook::Placed(tree, "Off", iconRect->Owner(), {0.5f, 0.5f}, {0, 0}, {104, 12});
    strike->Owner()->SetLocalEulerAngles({0, 0, 45});
    ShellLook::RoundedImage(strike->Owner(), ShellLook::Coral, 6)->raycastTarget = false;
    strike->Owner()->SetActive(false);
    auto* labelRect = ShellLook::Placed(tree, "Name", row->Owner(), {0, 0.5f}, {280, 0}, {300, 100});
    ShellLook::Label(tree, labelRect->Owner(), name, 46, ShellLook::Ink, TextAnchor::MiddleLeft)
        ->SetStyle(FontStyle::Bold);

    auto* switchRect =
        ShellLook::Placed(tree, name + " Switch", row->Owner(), {1, 0.5f}, {-76, 0}, {152, 76});
    auto* track = ShellLook::Placed(tree, "Track", switchRect->Owner(), {0.5f, 0.5f}, {0, 0}, {152, 76});
    auto* trackImage = track->Owner()->AddComponent<Image>();
    if (auto sprite = art.Get("switch_track"))
        trackImage->SetSprite(sprite);
    else
        trackImage = ShellLook::RoundedImage(track->Owner(), Color::White(), 36);
    trackImage->color = Color::Hex(0xD9CBBE);
    auto* handle = ShellLook::Placed(tree, "Handle", track->Owner(), {0.5f, 0.5f}, {-38, 0}, {72, 72});
    auto* handleImage = handle->Owner()->AddComponent<Image>();
    handleImage->SetSprite(art.Get("switch_handle"));
    handleImage->raycastTarget = false;

    auto* toggle = switchRect->Owner()->AddComponent<Toggle>();
    toggle->targetGraphic = trackImage;
    auto* widget = switchRect->Owner()->AddComponent<T>();
    widget->handle = handle;
    widget->backgroundActiveColor = ShellLook::Teal;
    widget->icon = iconImage;
    widget->iconStrike = strike->Owner();
    return widget;
}

}  // namespace

SettingDialogParts BuildSettingDialog(SceneTree& tree, GameObject* layer, UiArt& art) {
    auto frame = ShellLook::MakeDialogFrame(tree, layer, "SettingDialog", {900, 620});
    auto* dialog = frame.object->AddComponent<SettingDialog>();
    dialog->dialogType = DialogType::Settings;
    dialog->background = frame.panel;
    ShellLook::DialogTitle(tree, frame.panel, "Settings");

    auto* sound = SwitchRow<SoundToggle>(tree, frame.panel, art, "Sound", "sound", -190);
    auto* music = SwitchRow<MusicToggle>(tree, frame.panel, art, "Music", "music", -305);
    ScriptName::Attach(sound->toggle ? sound->toggle.Get() : sound->Owner()->GetComponent<Toggle>(), "sound");
    ScriptName::Attach(music->toggle ? music->toggle.Get() : music->Owner()->GetComponent<Toggle>(), "music");

    Button* rate = ShellLook::TextButton(tree, frame.panel, "Rate us", {0.5f, 0}, {-190, 100}, {340, 110},
                                         ShellLook::Coral);
    Button* privacy = ShellLook::TextButton(tree, frame.panel, "Privacy policy", {0.5f, 0}, {190, 100},
                                            {340, 110}, ShellLook::Teal);
    dialog->_rateUsButton = rate;
    dialog->_privacyPolicyButton = privacy;
    ScriptName::Attach(rate, "rate");
    ScriptName::Attach(privacy, "privacy");
    Button* close = DialogLayer::AddCloseButton(tree, *dialog, art);
    return {dialog, sound, music, close};
}

}  // namespace pf
