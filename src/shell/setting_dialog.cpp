/*
 * Builds the settings dialog and wires its two link buttons. Each setting is a row made by Row,
 * which leaves a rectangle on the right for its control; SwitchRow fills that with a switch and
 * ComfortRow ties such a switch to one accessibility flag. The rows are placed in two landscape
 * columns first, then registered with a PortraitArrangement that restacks them when the screen is
 * upright. The switches' own widgets read and store the settings, so the dialog itself only
 * handles the rating and privacy links.
 */
#include "shell/setting_dialog.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/accessibility_toggle.h"
#include "shell/c_utils.h"
#include "shell/dialog_layer.h"
#include "shell/music_toggle.h"
#include "shell/portrait_arrangement.h"
#include "shell/shell_look.h"
#include "shell/sound_toggle.h"
#include "shell/touch_target.h"
#include "shell/ui_art.h"
#include "shell/ui_size_button.h"
#include "state/accessibility_settings.h"

namespace pf {

void SettingDialog::Start() {
    // The handlers keep a handle instead of a bare pointer, so a click that comes after the dialog
    // is destroyed does nothing.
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

// Half the panel is 660 wide. A 600-wide row centred at 330 covers 30 to 630, which leaves 30 at
// the panel's edge and 60 between the columns.
constexpr Vec2 PanelSize{1320, 720};
constexpr Vec2 RowSize{600, 100};
constexpr float ColumnX = 330;                 // each column's middle from the panel's
constexpr float RowY[3] = {-185, -295, -405};  // the rows' middles from the panel's top
// Upright on a phone the two columns make one, the left one's rows first.
constexpr Vec2 PortraitPanelSize{832, 1000};
// -185 - (-295) = 110, positive although the rows go downwards; with rows 100 high it leaves a gap
// of 10. The rows must stay evenly spaced for this one step to fit them all.
constexpr float RowStep = RowY[0] - RowY[1];

// One row of a column: the icon (when there is one), the label and, on the right, the element
// the caller puts in the returned "Control" rectangle.
// The icon row's picture and its strike (shown while off) go to iconOut and strikeOut.
RectTransform* Row(SceneTree& tree, GameObject* panel, UiArt& art, const std::string& name,
                   const std::string& label, const char* icon, float x, float y, Vec2 controlSize,
                   Image** iconOut = nullptr, GameObject** strikeOut = nullptr) {
    auto* row = ShellLook::Placed(tree, name + " Row", panel, {0.5f, 1}, {x, y}, RowSize);
    // The label starts 10 from the row's left edge, or at 110 when an icon takes the space from 0
    // to 88.
    float labelLeft = 10;
    if (icon) {
        auto* iconRect = ShellLook::Placed(tree, "Icon", row->Owner(), {0, 0.5f}, {44, 0}, {88, 88});
        auto* iconImage = iconRect->Owner()->AddComponent<Image>();
        iconImage->SetSprite(art.Get(icon));
        iconImage->raycastTarget = false;
        // Struck through while off.
        auto* strike = ShellLook::Placed(tree, "Off", iconRect->Owner(), {0.5f, 0.5f}, {0, 0}, {104, 12});
        // Turns the flat 104 by 12 bar into a diagonal across the icon. It is the icon's child, so
        // it moves along with it.
        strike->Owner()->SetLocalEulerAngles({0, 0, 45});
        ShellLook::RoundedImage(strike->Owner(), ShellLook::Coral, 6)->raycastTarget = false;
        strike->Owner()->SetActive(false);
        // The outputs are written only when there is an icon; a caller has to set its pointers to
        // null beforehand.
        if (iconOut) *iconOut = iconImage;
        if (strikeOut) *strikeOut = strike->Owner();
        labelLeft = 110;
    }
    // The label gets what the control leaves, less a gap of 20. A switch row with an icon has 600
    // - 110 - 152 - 20 = 318, one without has 418, and the interface size row has 380.
    const float labelWidth = RowSize.x - labelLeft - controlSize.x - 20;
    auto* labelRect = ShellLook::Placed(tree, "Name", row->Owner(), {0, 0.5f},
                                        {labelLeft + labelWidth * 0.5f, 0}, {labelWidth, 100});
    ShellLook::Label(tree, labelRect->Owner(), label, 42, ShellLook::Ink, TextAnchor::MiddleLeft)
        ->SetStyle(FontStyle::Bold);
    // Anchored at the row's right edge and moved left by half its width, so the control ends flush
    // with the row: a 152-wide switch is centred at -76.
    return ShellLook::Placed(tree, name + " Control", row->Owner(), {1, 0.5f}, {-controlSize.x * 0.5f, 0},
                             controlSize);
}

// A row with a switch of kind T on the right, named for scripts.
template <class T>
T* SwitchRow(SceneTree& tree, GameObject* panel, UiArt& art, const std::string& name,
             const std::string& label, const char* icon, float x, float y, const std::string& scriptName) {
    // Stay null for a row without an icon, and the widget's icon fields are then left unset.
    Image* iconImage = nullptr;
    GameObject* strike = nullptr;
    auto* switchRect = Row(tree, panel, art, name, label, icon, x, y, {152, 76}, &iconImage, &strike);
    switchRect->Owner()->SetName(name + " Switch");
    auto* track = ShellLook::Placed(tree, "Track", switchRect->Owner(), {0.5f, 0.5f}, {0, 0}, {152, 76});
    auto* trackImage = track->Owner()->AddComponent<Image>();
    if (auto sprite = art.Get("switch_track"))
        trackImage->SetSprite(sprite);
    else
        trackImage = ShellLook::RoundedImage(track->Owner(), Color::White(), 36);
    // Set after the choice above so that it colours whichever image was taken, the sprite's or the
    // rounded one.
    trackImage->color = Color::Hex(0xD9CBBE);
    // Starts at the left end: centred at -38 and 72 wide, it reaches -74 in a track that ends at
    // -76.
    auto* handle = ShellLook::Placed(tree, "Handle", track->Owner(), {0.5f, 0.5f}, {-38, 0}, {72, 72});
    auto* handleImage = handle->Owner()->AddComponent<Image>();
    handleImage->SetSprite(art.Get("switch_handle"));
    // Lets a press on the handle through to the track, the toggle's target graphic.
    handleImage->raycastTarget = false;

    switchRect->Owner()->AddComponent<TouchTarget>();
    auto* toggle = switchRect->Owner()->AddComponent<Toggle>();
    // Has to be the image finally chosen for the track, as that is the one that shows the toggle's
    // state.
    toggle->targetGraphic = trackImage;
    auto* widget = switchRect->Owner()->AddComponent<T>();
    widget->handle = handle;
    widget->backgroundActiveColor = ShellLook::Teal;
    if (iconImage) widget->icon = iconImage;
    if (strike) widget->iconStrike = strike;
    ScriptName::Attach(toggle, scriptName);
    return widget;
}

// The pointer to member picks the flag this switch works on, so one widget class serves all the
// comfort settings. These rows have no icon and always stand in the right column.
AccessibilityToggle* ComfortRow(SceneTree& tree, GameObject* panel, UiArt& art, const std::string& name,
                                const std::string& label, float y, bool AccessibilitySettings::*setting,
                                const std::string& scriptName) {
    auto* widget =
        SwitchRow<AccessibilityToggle>(tree, panel, art, name, label, nullptr, ColumnX, y, scriptName);
    widget->setting = setting;
    return widget;
}

}  // namespace

SettingDialogParts BuildSettingDialog(SceneTree& tree, GameObject* layer, UiArt& art) {
    auto frame = ShellLook::MakeDialogFrame(tree, layer, "SettingDialog", PanelSize);
    auto* dialog = frame.object->AddComponent<SettingDialog>();
    dialog->dialogType = DialogType::Settings;
    dialog->background = frame.panel;
    ShellLook::DialogTitle(tree, frame.panel, "Settings");

    // Left: sound, music and the interface size; right: the comfort switches.
    auto* sound =
        SwitchRow<SoundToggle>(tree, frame.panel, art, "Sound", "Sound", "sound", -ColumnX, RowY[0], "sound");
    auto* music =
        SwitchRow<MusicToggle>(tree, frame.panel, art, "Music", "Music", "music", -ColumnX, RowY[1], "music");
    // This row holds a button instead of a switch, so it calls Row directly and fills the control
    // rectangle itself.
    auto* sizeRect = Row(tree, frame.panel, art, "Interface Size", "Interface size", nullptr, -ColumnX,
                         RowY[2], {190, 84});
    Button* sizeButton = ShellLook::TextButton(tree, sizeRect->Owner(), "100 %", {0.5f, 0.5f}, {0, 0},
                                               {190, 84}, ShellLook::Teal);
    auto* size = sizeButton->Owner()->AddComponent<UiSizeButton>();
    size->button = sizeButton;
    // Finds the label that TextButton made inside the button; true includes inactive objects in
    // the search.
    size->label = sizeButton->Owner()->GetComponentInChildren<Text>(true);
    ScriptName::Attach(sizeButton, "ui-size");
    // Listed from top to bottom, because the loop below pairs each entry with RowY by its index.
    Component* comfort[] = {ComfortRow(tree, frame.panel, art, "High Contrast", "High contrast", RowY[0],
                                       &AccessibilitySettings::highContrast, "high-contrast"),
                            ComfortRow(tree, frame.panel, art, "Large Tray", "Larger tray", RowY[1],
                                       &AccessibilitySettings::largeTray, "large-tray"),
                            ComfortRow(tree, frame.panel, art, "Reduce Motion", "Reduce motion", RowY[2],
                                       &AccessibilitySettings::reduceMotion, "reduce-motion")};
    // Sits on the panel itself, since it resizes its owner. The landscape places need no entry
    // here: it records them when the screen turns.
    auto* portrait = frame.panel->AddComponent<PortraitArrangement>();
    portrait->portraitSize = PortraitPanelSize;
    // Expects something on the control's own object, whose parent is the row. Anything deeper,
    // such as the size button, would give the control rectangle instead and move it out of its
    // row.
    auto rowOf = [](Component* control) { return control->Owner()->Parent()->GetComponent<RectTransform>(); };
    // The first two are widgets on the switch's object and the third is the control rectangle
    // itself; all of them are direct children of their rows.
    Component* left[] = {sound, music, sizeRect};
    for (int i = 0; i < 3; ++i) {
        // The left rows keep their heights and only move to the middle. With no size given they
        // stay 600 wide, which fits the 832 of the portrait panel.
        portrait->parts.push_back({rowOf(left[i]), {0.5f, 1}, {0, RowY[i]}});
        // Three steps of 110 put the right column 330 lower, at -515, -625 and -735, straight
        // after the left one's last row at -405.
        portrait->parts.push_back({rowOf(comfort[i]), {0.5f, 1}, {0, RowY[i] - 3 * RowStep}});
    }

    // The two bottom buttons are not among the portrait parts: anchored to the bottom middle, they
    // reach 190 + 170 = 360 to each side, within the portrait panel's half width of 416.
    Button* rate = ShellLook::TextButton(tree, frame.panel, "Rate us", {0.5f, 0}, {-190, 100}, {340, 110},
                                         ShellLook::Coral);
    Button* privacy = ShellLook::TextButton(tree, frame.panel, "Privacy policy", {0.5f, 0}, {190, 100},
                                            {340, 110}, ShellLook::Teal);
    dialog->_rateUsButton = rate;
    dialog->_privacyPolicyButton = privacy;
    ScriptName::Attach(rate, "rate");
    ScriptName::Attach(privacy, "privacy");
    Button* close = DialogLayer::AddCloseButton(tree, *dialog, art);
    // Inside the panel's corner: one that stuck out would make a full-width panel shrink.
    portrait->parts.push_back({close->Owner()->GetComponent<RectTransform>(), {1, 1}, {-64, -64}});
    return {dialog, sound, music, close};
}

}  // namespace pf
