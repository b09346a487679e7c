#include "home/consent_panel.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "services/consent_controller.h"
#include "shell/config_controller.h"
#include "shell/shell_look.h"

namespace pf {

void ConsentPanel::Build(SceneTree& tree) {
    // Above the screen and its dialogs, below the toast and the fader.
    GameObject* canvas = ShellLook::MakeCanvas(tree, "ConsentCanvas", 80);
    auto* consent = canvas->AddComponent<ConsentController>();
    consent->privacyPolicyUrl = ConfigController::Config().privacyPolicyUrl;

    // Nothing waits for the consent: the screen behind stays usable, only the box takes clicks.
    GameObject* panel = ShellLook::Stretched(tree, "ConsentPanel", canvas)->Owner();
    consent->panel = panel;
    auto* box = ShellLook::Placed(tree, "Box", panel, {0.5f, 0}, {0, 230}, {1500, 340});
    ShellLook::RoundedImage(box->Owner(), ShellLook::Cream, 36);
    auto* title = ShellLook::Placed(tree, "Title", box->Owner(), {0.5f, 1}, {0, -55}, {1400, 70});
    ShellLook::Label(tree, title->Owner(), "Your privacy", 48, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    auto* text = ShellLook::Placed(tree, "Text", box->Owner(), {0.5f, 0.5f}, {0, 20}, {1400, 110});
    ShellLook::Label(tree, text->Owner(),
                     "Pieceful counts how it is played to get better. No one sees your pictures.", 34,
                     ShellLook::Ink);

    Handle<ConsentController> h(consent);
    Button* accept = ShellLook::TextButton(tree, box->Owner(), "Accept", {0.5f, 0}, {260, 75}, {380, 100},
                                           ShellLook::Coral);
    accept->onClick.Add([h] {
        if (h) h->AcceptGdpr();
    });
    ScriptName::Attach(accept, "consent-accept");
    Button* privacy = ShellLook::TextButton(tree, box->Owner(), "Privacy policy", {0.5f, 0}, {-260, 75},
                                            {380, 100}, ShellLook::Teal);
    privacy->onClick.Add([h] {
        if (h) h->OpenPrivacyPolicy();
    });
    ScriptName::Attach(privacy, "consent-privacy");
}

}  // namespace pf
