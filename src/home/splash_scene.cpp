#include "home/splash_scene.h"

#include "home/splash_controller.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "shell/shell_look.h"

namespace pf {

void SplashScene::Build(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("SplashController")->AddComponent<SplashController>();
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    ShellLook::Background(tree, canvas, ShellLook::Coral);
    auto* title = ShellLook::Placed(tree, "Title", canvas, {0.5f, 0.5f}, {0, 40}, {1200, 200});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 140, ShellLook::Cream)->SetStyle(FontStyle::Bold);
}

}  // namespace pf
