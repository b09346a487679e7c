#include "home/home_scene.h"

#include "home/consent_panel.h"
#include "home/home_controller.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "shell/button_open_dialog.h"
#include "shell/c_utils.h"
#include "shell/dialog_layer.h"
#include "shell/quit_game_dialog.h"
#include "shell/shell_look.h"
#include "state/pack.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

void HomeScene::Build(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("HomeController")->AddComponent<HomeController>();
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    ShellLook::Background(tree, canvas, ShellLook::Cream);
    auto* title = ShellLook::Placed(tree, "Title", canvas, {0.5f, 1}, {0, -160}, {1200, 160});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 110, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    // Stands in for the gallery until it arrives.
    SceneTree* t = &tree;
    ShellLook::TextButton(tree, canvas, "Play", {0.5f, 0.5f}, {0, 0}, {420, 140}, ShellLook::Coral)
        ->onClick.Add([t] { CUtils::LoadScene(*t, static_cast<int>(Scenes::Main), true); });
    auto* quit =
        ShellLook::TextButton(tree, canvas, "Quit", {1, 1}, {-170, -90}, {260, 100}, ShellLook::Teal);
    auto* open = quit->Owner()->AddComponent<ButtonOpenDialog>();
    open->dialogType = DialogType::YesNo;

    // Until the gallery arrives: the catalogue's packs, as the pack strip will order them.
    float y = -360;
    for (const Pack* pack : Prefs::GetPacks()) {
        auto* row = ShellLook::Placed(tree, "Pack " + pack->Name, canvas, {0, 1}, {330, y}, {500, 60});
        ShellLook::Label(tree, row->Owner(), pack->Name + " (" + std::to_string(pack->Photos.size()) + ")",
                         40, ShellLook::Ink, TextAnchor::MiddleLeft);
        y -= 70;
    }

    GameObject* layer = DialogLayer::Build(tree);
    // Home's yes/no dialog is the quit question.
    DialogLayer::AddYesNo<QuitGameDialog>(tree, layer, "QuitGameDialog", DialogType::YesNo, "Quit",
                                          "Do you want to quit the game?", "Quit", "Stay");
    ConsentPanel::Build(tree);
}

}  // namespace pf
