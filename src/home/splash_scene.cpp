/*
 * Builds the splash screen in the scene tree: the event system, the controller that waits for the
 * catalogue, and a canvas with the art, title, loading dots and version. Most parts sit at fixed
 * offsets from the centre, and LoadingDots animates the dots afterwards.
 */
#include "home/splash_scene.h"

#include "home/loading_dots.h"
#include "home/splash_controller.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/shell_look.h"
#include "shell/ui_art.h"

namespace pf {

namespace {

constexpr Vec2 Centre{0.5f, 0.5f};

void BuildLoadingDots(SceneTree& tree, GameObject* canvas) {
    auto* row = ShellLook::Placed(tree, "Loading", canvas, Centre, {0, -300}, {200, 40});
    auto* dots = row->Owner()->AddComponent<LoadingDots>();
    for (int i = 0; i < 3; ++i) {
        // The offsets come to -56, 0 and 56, which centres the row and leaves 24 units between
        // dots 32 wide.
        auto* dot = ShellLook::Placed(tree, "Dot", row->Owner(), Centre, {(i - 1) * 56.0f, 0}, {32, 32});
        Image* image = ShellLook::RoundedImage(dot->Owner(), ShellLook::Cream, 16);
        image->raycastTarget = false;
        // The order here is the order of lighting up: LoadingDots delays each dot by its index
        // over the count, a third of a period with three.
        dots->dots.emplace_back(image);
    }
}

}  // namespace

void SplashScene::Build(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("SplashController")->AddComponent<SplashController>();
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeNarrowCanvas(tree, "Canvas", 0);
    ShellLook::Background(tree, canvas, ShellLook::Coral);

    UiArt art(tree.GetEngine().GetLog());
    auto* picture = ShellLook::Placed(tree, "Art", canvas, Centre, {0, 150}, {480, 360});
    auto* image = picture->Owner()->AddComponent<Image>();
    image->SetSprite(art.Get("splash_art"));
    // The picture keeps its own proportions within the 480 by 360 box.
    image->preserveAspect = true;
    image->raycastTarget = false;

    auto* title = ShellLook::Placed(tree, "Title", canvas, Centre, {0, -130}, {1200, 180});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 140, ShellLook::Cream)->SetStyle(FontStyle::Bold);
    BuildLoadingDots(tree, canvas);
    // Anchored to a corner instead of the centre, with right-aligned text, so a longer version
    // string grows towards the middle.
    auto* version = ShellLook::Placed(tree, "Version", canvas, {1, 0}, {-170, 50}, {300, 60});
    ShellLook::Label(tree, version->Owner(), "v" + Device::Version(), 32, ShellLook::Cream,
                     TextAnchor::MiddleRight);
}

}  // namespace pf
