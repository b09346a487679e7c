#include "home/home_scene.h"

#include "catalogue/gallery_scene.h"
#include "home/consent_panel.h"
#include "home/home_controller.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "shell/button_open_dialog.h"
#include "shell/dialog_layer.h"
#include "shell/quit_game_dialog.h"
#include "shell/shell_look.h"

namespace pf {

void HomeScene::Build(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("HomeController")->AddComponent<HomeController>();
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    ShellLook::Background(tree, canvas, ShellLook::Cream);
    auto* title = ShellLook::Placed(tree, "Title", canvas, {0, 1}, {330, -75}, {560, 130});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 84, ShellLook::Ink, TextAnchor::MiddleLeft)
        ->SetStyle(FontStyle::Bold);
    // The gallery is Home's only page until the tab bar arrives.
    GallerySceneBuilder::BuildGalleryPage(tree, canvas, 150);
    auto* quit =
        ShellLook::TextButton(tree, canvas, "Quit", {1, 1}, {-170, -75}, {260, 100}, ShellLook::Teal);
    auto* open = quit->Owner()->AddComponent<ButtonOpenDialog>();
    open->dialogType = DialogType::YesNo;

    GameObject* layer = DialogLayer::Build(tree);
    GallerySceneBuilder::BuildDifficultyDialog(tree, layer);
    // Home's yes/no dialog is the quit question.
    DialogLayer::AddYesNo<QuitGameDialog>(tree, layer, "QuitGameDialog", DialogType::YesNo, "Quit",
                                          "Do you want to quit the game?", "Quit", "Stay");
    ConsentPanel::Build(tree);
}

}  // namespace pf
