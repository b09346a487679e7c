/*
 * Builds the rating dialog and runs its choice of stars. The builder creates everything up front,
 * with both looks of each star stacked and the messages and action buttons overlapping, so that a
 * choice only shows and hides objects. A click on a star fills the row up to it, picks the message
 * and button, then empties the stars after it. The store and feedback buttons get their actions in
 * Start, through the handles the builder has filled in.
 */
#include "shell/rate_us_dialog.h"

#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "shell/c_utils.h"
#include "shell/dialog_layer.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/ui_art.h"

namespace pf {

namespace {
// Switches the component's whole object, children included; null is ignored, so a dialog built
// without some of its elements still works.
void SetShown(Component* c, bool shown) {
    if (c) c->Owner()->SetActive(shown);
}

// An index outside the list gives null, as does a handle whose object is gone; together with
// SetShown this makes such a star a no-op.
template <class T>
T* At(const std::vector<Handle<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].Get();
}
}  // namespace

void RateUsDialog::Start() {
    // The click handlers hold a handle and test it, since a button may still call them after the
    // dialog is gone.
    Handle<RateUsDialog> self(this);
    if (auto* store = rateUsButton.Get())
        store->onClick.Add([self] {
            if (self) CUtils::RateGame(self->GetEngine());
        });
    if (auto* feedback = treeStarsButton.Get())
        feedback->onClick.Add([self] {
            if (self) CUtils::OpenMail(self->GetEngine());
        });
    Dialog::Start();
}

void RateUsDialog::StarSelected(int index) {
    // The stars are plain buttons without a click sound of their own.
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
    for (int i = 0; i <= index; ++i) {
        SetShown(At(starsInactive, i), false);
        SetShown(At(starsActive, i), true);
    }
    SetShown(defaultText.Get(), false);
    // Indexes count from 0, so 3 and 4 are four and five stars; index 2, three stars, takes the
    // feedback side.
    const bool high = index == 3 || index == 4;
    SetShown(treeStarsText.Get(), !high);
    SetShown(fiveStarsText.Get(), high);
    SetShown(rateUsButton.Get(), high);
    SetShown(treeStarsButton.Get(), !high);
}

void RateUsDialog::StarsDecelected(int index) {
    // With five stars filled and index 0 picked, this empties 4, 3, 2 and 1 and leaves star 0
    // filled. The count comes from stars, so that list must be as long as the two lists of looks.
    for (int i = static_cast<int>(stars.size()) - 1; i > index; --i) {
        SetShown(At(starsActive, i), false);
        SetShown(At(starsInactive, i), true);
    }
}

namespace {
// The three messages share this one place under the stars, so no more than one may be shown at a
// time.
Text* Message(SceneTree& tree, GameObject* panel, const std::string& name, const std::string& text,
              bool shown) {
    auto* rt = ShellLook::Placed(tree, name, panel, {0.5f, 1}, {0, -370}, {820, 110});
    auto* label = rt->Owner()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->color = ShellLook::Ink;
    label->raycastTarget = false;
    rt->Owner()->SetActive(shown);
    return label;
}

Image* StarLook(SceneTree& tree, GameObject* star, const char* name, const std::shared_ptr<Sprite>& sprite,
                Color fallback, bool shown) {
    auto* rt = ShellLook::Stretched(tree, name, star);
    auto* image = rt->Owner()->AddComponent<Image>();
    // Without a sprite the star becomes a plain block in the fallback colour; with one, the sprite
    // keeps its own colours.
    if (sprite)
        image->SetSprite(sprite);
    else
        image->color = fallback;
    image->raycastTarget = false;
    rt->Owner()->SetActive(shown);
    return image;
}
}  // namespace

RateUsDialogParts BuildRateUsDialog(SceneTree& tree, GameObject* layer, UiArt& art) {
    auto frame = ShellLook::MakeDialogFrame(tree, layer, "RateUsDialog", {1000, 640});
    auto* dialog = frame.object->AddComponent<RateUsDialog>();
    dialog->dialogType = DialogType::RateGame;
    dialog->background = frame.panel;
    ShellLook::DialogTitle(tree, frame.panel, "Enjoying Pieceful?");

    // One sprite of each kind serves all five stars.
    auto filled = art.Get("star");
    auto empty = art.Get("star_empty");
    Handle<RateUsDialog> h(dialog);
    // The stars are one keyboard group: Tab reaches them once, the arrows go along them.
    auto* starRow = ShellLook::Stretched(tree, "Stars", frame.panel);
    starRow->Owner()->AddComponent<FocusGroup>();
    for (int i = 0; i < 5; ++i) {
        // The offsets from the middle are -300, -150, 0, 150 and 300; at 128 wide the stars stand
        // 22 apart.
        auto* rt = ShellLook::Placed(tree, "Star " + std::to_string(i + 1), starRow->Owner(), {0.5f, 1},
                                     {static_cast<float>(i - 2) * 150, -230}, {128, 128});
        // The button's own hit area; the looks above it take no presses.
        auto* hit = rt->Owner()->AddComponent<Image>();
        // Fully transparent, yet still the graphic that receives the press.
        hit->color = Color::White().WithAlpha(0);
        auto* button = rt->Owner()->AddComponent<Button>();
        button->targetGraphic = hit;
        // All three lists grow once per pass, so index i means the same star in each of them.
        dialog->starsInactive.push_back(
            StarLook(tree, rt->Owner(), "Empty", empty, Color::Hex(0xE2D2BF), true));
        dialog->starsActive.push_back(
            StarLook(tree, rt->Owner(), "Filled", filled, Color::Hex(0xFFB627), false));
        dialog->stars.push_back(button);
        // Both halves on every star: the filled look follows the last star picked, so five and
        // then one leave one star filled beside the one-to-three message.
        button->onClick.Add([h, i] {
            if (!h) return;
            h->StarSelected(i);
            h->StarsDecelected(i);
        });
        ScriptName::Attach(button, "star-" + std::to_string(i + 1));
        button->focusName = [i] { return "star " + std::to_string(i + 1); };
    }
    dialog->defaultText = Message(tree, frame.panel, "Default Text", "Tap a star to rate the game", true);
    dialog->treeStarsText =
        Message(tree, frame.panel, "Three Stars Text", "Tell us what we could do better", false);
    dialog->fiveStarsText =
        Message(tree, frame.panel, "Five Stars Text", "Thank you! Would you rate us in the store?", false);

    Button* store =
        ShellLook::TextButton(tree, frame.panel, "Rate", {0.5f, 0}, {0, 100}, {400, 110}, ShellLook::Coral);
    // Store and feedback lie almost on top of each other; both stay hidden until StarSelected
    // shows one of them.
    store->Owner()->SetActive(false);
    Button* feedback = ShellLook::TextButton(tree, frame.panel, "Send feedback", {0.5f, 0}, {0, 110},
                                             {400, 110}, ShellLook::Teal);
    feedback->Owner()->SetActive(false);
    dialog->rateUsButton = store;
    dialog->treeStarsButton = feedback;
    ScriptName::Attach(store, "rate-store");
    ScriptName::Attach(feedback, "rate-feedback");
    Button* close = DialogLayer::AddCloseButton(tree, *dialog, art);
    return {dialog, close};
}

}  // namespace pf
