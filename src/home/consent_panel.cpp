#include "home/consent_panel.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "services/consent_controller.h"
#include "shell/config_controller.h"
#include "shell/portrait_arrangement.h"
#include "shell/shell_look.h"

namespace pf {

void ConsentPanel::Build(SceneTree& tree) {
    // Above the screen, below its dialogs, the toast and the fader.
    GameObject* canvas = ShellLook::MakeCanvas(tree, "ConsentCanvas", 40);
    auto* consent = canvas->AddComponent<ConsentController>();
    consent->privacyPolicyUrl = ConfigController::Config().privacyPolicyUrl;

    // Nothing waits for the consent: the screen behind stays usable, only the box takes clicks.
    GameObject* panel = ShellLook::Stretched(tree, "ConsentPanel", canvas)->Owner();
    consent->panel = panel;
    // A card in the bottom-right corner, clear of the tabs, the pack strip and most of the grid.
    auto* box = ShellLook::Placed(tree, "Box", panel, {1, 0}, {-470, 150}, {900, 270});
    ShellLook::RoundedImage(box->Owner(), ShellLook::Cream, 36);
    auto* title = ShellLook::Placed(tree, "Title", box->Owner(), {0.5f, 1}, {0, -45}, {820, 60});
    ShellLook::Label(tree, title->Owner(), "Your privacy", 40, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    auto* text = ShellLook::Placed(tree, "Text", box->Owner(), {0.5f, 0.5f}, {0, 22}, {820, 90});
    // Upright on a phone: across the bottom, as wide as the phone, the text on more lines.
    auto* portrait = panel->AddComponent<PortraitArrangement>();
    portrait->parts = {{box, {0.5f, 0}, {0, 180}, {832, 330}},
                       {title, {0.5f, 1}, {0, -45}, {780, 60}},
                       {text, {0.5f, 0.5f}, {0, 20}, {780, 110}}};
    ShellLook::Label(tree, text->Owner(),
                     "Pieceful counts how it is played to get better. No one sees your pictures.", 28,
                     ShellLook::Ink);

    Handle<ConsentController> h(consent);
    Button* accept = ShellLook::TextButton(tree, box->Owner(), "Accept", {0.5f, 0}, {180, 60}, {320, 86},
                                           ShellLook::Coral);
    accept->onClick.Add([h] {
        if (h) h->AcceptGdpr();
    });
    ScriptName::Attach(accept, "consent-accept");
    Button* privacy = ShellLook::TextButton(tree, box->Owner(), "Privacy policy", {0.5f, 0}, {-180, 60},
                                            {320, 86}, ShellLook::Teal);
    privacy->onClick.Add([h] {
        if (h) h->OpenPrivacyPolicy();
    });
    ScriptName::Attach(privacy, "consent-privacy");
}

}  // namespace pf
