/*
 * Builds the look of the game's own adverts: a banner in a given space, a strip at the bottom to
 * hold one, and a full-window card. Each advert builder returns the objects its owner has to reach
 * later, and clicks go to the callbacks passed in. AskToLeave stands between a click and the step
 * it leads to, asking first when a puzzle is unfinished, and OpenGallery is one such step.
 */
#include "shell/house_ad_look.h"

#include <functional>
#include <iterator>
#include <utility>

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "services/house_ads.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "shell/fit_in_parent.h"
#include "shell/shell_look.h"
#include "shell/touch_target.h"
#include "state/const.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {
constexpr Vec2 Centre{0.5f, 0.5f};
constexpr Color CardColour = Color::Hex(0xFFF6E9);
constexpr Color IconColours[] = {Color::Hex(0x3FB8AF), Color::Hex(0xFF8A5B), Color::Hex(0x8E7CC3),
                                 Color::Hex(0x6AA84F), Color::Hex(0xE0A526)};

// A square in the pack's colour with its first letter: the advert's icon.
void Icon(SceneTree& tree, GameObject* parent, const std::string& pack, Vec2 anchor, Vec2 offset,
          float size) {
    auto* icon = ShellLook::Placed(tree, "Icon", parent, anchor, offset, {size, size});
    // The hash modulo the five colours picks one: a hash of 12 gives index 2. A name keeps its
    // colour for the whole run, which is as much as std::hash promises.
    const std::size_t hash = std::hash<std::string>{}(pack);
    ShellLook::RoundedImage(icon->Owner(), IconColours[hash % std::size(IconColours)], size * 0.18f)
        ->raycastTarget = false;
    // The letter and the corners follow the size: an icon of 100 gets corners of 18 and a letter
    // of 55. A pack without a name shows "P".
    const std::string letter = pack.empty() ? "P" : pack.substr(0, 1);
    ShellLook::Label(tree, icon->Owner(), letter, static_cast<int>(size * 0.55f), ShellLook::Cream);
}
}  // namespace

HouseAdView::Parts HouseAdLook::BuildBanner(SceneTree& tree, GameObject* space, const std::string& pack,
                                            bool tall, std::function<void()> onPlay) {
    auto* view = ShellLook::Stretched(tree, "HouseBanner", space);
    // Stretched to the space but six units smaller each way, which leaves a thin edge around the
    // card.
    view->SetSizeDelta({-6, -6});
    ShellLook::RoundedImage(view->Owner(), CardColour, 13)->raycastTarget = false;
    // Parts placed by fractions of the space, which the puzzle screen sizes by the window's shape.
    const Vec2 size =
        space->GetComponent<RectTransform>() ? space->GetComponent<RectTransform>()->Size() : Vec2{};
    // The icon is a share of the height: a wide space 120 high gives 84, a tall one 300 high gives
    // 102. With no height known, the fixed 60 or 80 keeps it visible.
    const float iconSide = tall ? (size.y > 0 ? size.y * 0.34f : 60) : (size.y > 0 ? size.y * 0.7f : 80);
    Icon(tree, view->Owner(), pack, Centre, {0, 0}, iconSide);
    auto* name = ShellLook::Stretched(tree, "Name", view->Owner());
    ShellLook::Label(tree, name->Owner(), pack, tall ? 24 : 30, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    // The zero size is only a start: place() below stretches the button between its anchors.
    Button* play =
        ShellLook::TextButton(tree, view->Owner(), "Play", Centre, {0, 0}, {0, 0}, ShellLook::Coral);
    if (Text* label = play->Owner()->GetComponentInChildren<Text>()) label->SetFontSize(tall ? 28 : 34);
    play->navigable = false;  // the keyboard's stops are the game's, not the advert's
    // The banner's parts are shares of the box the puzzle screen gives an advert network's banner;
    // a finger's Play would spill out of it.
    play->Owner()->GetComponent<TouchTarget>()->SetEnabled(false);
    // With no size delta and no offset, the rectangle is exactly the given fractions of the view.
    // In a view 714 wide, Play from 0.66 to 0.96 is about 214 wide.
    auto place = [](GameObject* object, Vec2 min, Vec2 max) {
        auto* rt = object->GetComponent<RectTransform>();
        rt->SetAnchors(min, max);
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    };
    // Found by the name that Icon() gives it, so the two must be changed together.
    auto* iconRt = view->Owner()->FindChild("Icon")->GetComponent<RectTransform>();
    if (tall) {
        // Both anchors are the same point, so the icon moves there and keeps its fixed square
        // size.
        iconRt->SetAnchors({0.5f, 0.78f}, {0.5f, 0.78f});
        place(name->Owner(), {0.04f, 0.40f}, {0.96f, 0.60f});
        place(play->Owner(), {0.14f, 0.07f}, {0.86f, 0.35f});
    } else {
        iconRt->SetAnchors({0.1f, 0.5f}, {0.1f, 0.5f});
        place(name->Owner(), {0.2f, 0.1f}, {0.62f, 0.9f});
        place(play->Owner(), {0.66f, 0.2f}, {0.96f, 0.8f});
    }
    play->onClick.Add(std::move(onPlay));
    return Parts{view->Owner(), play->Owner(), nullptr, nullptr};
}

// A banner is built into the strip, while the canvas is returned as well so that the whole thing
// can be reached. The strip has a fixed 720 by 120 size at the bottom centre.
HouseAdView::Space HouseAdLook::BuildBottomSpace(SceneTree& tree) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, "HouseBannerBottom", 70);
    GameObject* strip = ShellLook::Placed(tree, "Strip", canvas, {0.5f, 0}, {0, 60}, {720, 120})->Owner();
    return Space{canvas, strip};
}

// The two kinds differ in how they end: a rewarded card gets a progress bar and no close button,
// and its onClose is never called from here, so the owner has to take the card down. The other
// kind gets the button and no bar.
HouseAdView::Parts HouseAdLook::BuildCard(SceneTree& tree, const std::string& pack, bool rewarded,
                                          std::function<void()> onPlay, std::function<void()> onClose) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, rewarded ? "HouseRewarded" : "HouseInterstitial", 80);
    auto* dim = ShellLook::Stretched(tree, "Dim", canvas)->Owner()->AddComponent<Image>();
    dim->color = Color{0.08f, 0.05f, 0.03f, 0.82f};  // catches every click outside the card
    auto* card = ShellLook::Placed(tree, "Card", canvas, Centre, {0, 0}, {980, 640});
    ShellLook::RoundedImage(card->Owner(), CardColour, 28);
    card->Owner()->AddComponent<FitInParent>();  // a portrait window gets it smaller, never cut
    auto* tag = ShellLook::Placed(tree, "Tag", card->Owner(), {0, 1}, {130, -40}, {220, 40});
    ShellLook::Label(tree, tag->Owner(), rewarded ? "Rewarded video" : "Advertisement", 24,
                     Color::Hex(0xB3A08E));
    Icon(tree, card->Owner(), pack, Centre, {0, 130}, 220);
    auto* name = ShellLook::Placed(tree, "Name", card->Owner(), Centre, {0, -50}, {900, 90});
    ShellLook::Label(tree, name->Owner(), pack, 64, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    Button* play =
        ShellLook::TextButton(tree, card->Owner(), "Play", Centre, {0, -180}, {360, 110}, ShellLook::Coral);
    play->onClick.Add(std::move(onPlay));
    // Keys never click the advert; its close button is the card's one keyboard stop.
    play->navigable = false;
    // Keeps the keyboard inside the card, as an open dialog does.
    canvas->AddComponent<FocusScope>();
    Parts parts{canvas, play->Owner(), nullptr, nullptr};
    if (rewarded) {
        auto* track = ShellLook::Placed(tree, "Progress", card->Owner(), {0.5f, 0}, {0, 36}, {800, 22});
        ShellLook::RoundedImage(track->Owner(), Color::Hex(0xE4D6C6), 11)->raycastTarget = false;
        auto* fill = ShellLook::Stretched(tree, "Fill", track->Owner());
        // Starts with no width at the track's left edge. Moving the right anchor from 0 towards 1
        // fills it: at 0.25 it would cover 200 of the 800 units.
        fill->SetAnchors({0, 0}, {0, 1});
        ShellLook::RoundedImage(fill->Owner(), ShellLook::Teal, 11)->raycastTarget = false;
        parts.progress = fill->Owner();
    } else {
        Button* close =
            ShellLook::TextButton(tree, card->Owner(), "X", {1, 1}, {-60, -60}, {80, 80}, ShellLook::Teal);
        close->onClick.Add(std::move(onClose));
        ScriptName::Attach(close, "ad-close");
        parts.close = close->Owner();
    }
    return parts;
}

// Runs leave either at once or from the yes button. A "no" has no callback, so the player just
// stays. leave must hold a function, since it is called without a check.
void HouseAdLook::AskToLeave(SceneTree& tree, const std::string& pack, std::function<void()> leave) {
    DialogController* dialogs = DialogController::instance.Get();
    const bool inPuzzle = tree.ActiveScene() == static_cast<int>(Scenes::Main) &&
                          Prefs::GetCurrentStatus() != Const::STATUS_COMPLETE;
    // The question is put only in the puzzle scene, with the picture not complete, and when there
    // is a controller and an active yes/no dialog to ask with. If one of these is lacking, the
    // step is taken right away.
    if (!inPuzzle || !dialogs || !DialogController::GetDialog(tree, DialogType::YesNo)) {
        leave();
        return;
    }
    // The house card is not a pack, so it is worded as "the gallery"; a pack called Cats gives
    // "Open Cats? Your progress is saved."
    const std::string where = pack == HouseAds::HouseCard ? std::string("the gallery") : pack;
    dialogs->ShowYesNoDialog("Leave the puzzle?", "Open " + where + "? Your progress is saved.",
                             std::move(leave), nullptr, DialogShow::ReplaceCurrent);
}

// Goes through the fader, so the scene is loaded after the fade out and not within this call.
void HouseAdLook::OpenGallery(SceneTree& tree) {
    CUtils::LoadScene(tree, static_cast<int>(Scenes::Home), true);
}

}  // namespace pf
