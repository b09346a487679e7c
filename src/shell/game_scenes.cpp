/*
 * Assembles the splash, home and main scenes in code, along with the GameMaster object that
 * carries the services. Register makes one GameMaster template and hands it to every scene's
 * builder, so whichever scene comes first can supply the services; a second master destroys
 * itself. The toast and the fader are built under the master and so outlive scene loads, while
 * each scene that shows dialogs gets its own dialog canvas. The numbers given to MakeCanvas stack
 * them: 0 for the splash and home screens, 50 for dialogs, 90 for the toast and 100 for the fader.
 */
#include "shell/game_scenes.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "play/main_scene.h"
#include "shell/button_open_dialog.h"
#include "shell/button_pause.h"
#include "shell/c_utils.h"
#include "shell/config_controller.h"
#include "shell/dialog_controller.h"
#include "shell/dialog_overlay.h"
#include "shell/game_master.h"
#include "shell/home_controller.h"
#include "shell/music.h"
#include "shell/ok_dialog.h"
#include "shell/pause_dialog.h"
#include "shell/quit_game_dialog.h"
#include "shell/scenes.h"
#include "shell/screen_fader.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/splash_controller.h"
#include "shell/toast.h"
#include "shell/yes_no_dialog.h"

namespace pf {

namespace {

constexpr Vec2 Centre{0.5f, 0.5f};

std::shared_ptr<const AudioClip> LoadClip(SceneTree& tree, const std::string& path) {
    return AudioClip::Load(path, tree.GetEngine().GetLog());
}

// The cover starts transparent and disabled, so it neither shows nor blocks input until a fade
// begins. The fade states change nothing but alpha, which keeps the cover's colour.
void BuildFader(SceneTree& tree, GameObject* root) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, "FaderCanvas", 100, root);
    GameObject* cover = ShellLook::Stretched(tree, "Fader", canvas)->Owner();
    auto* image = cover->AddComponent<Image>();
    image->color = Color::Hex(0x2B2118).WithAlpha(0);
    image->SetEnabled(false);
    Handle<Image> coverImage(image);
    auto* anim = cover->AddComponent<Animator>();
    ScreenFader::AddFadeStates(*anim, [coverImage](float alpha) {
        if (coverImage) coverImage->color.a = alpha;
    });
    auto* fader = cover->AddComponent<ScreenFader>();
    fader->blockingImage = image;  // the cover blocks input while it is enabled
    auto* loading = ShellLook::Placed(tree, "Loading", cover, {1, 0}, {-170, 70}, {300, 80});
    ShellLook::Label(tree, loading->Owner(), "Loading…", 40, ShellLook::Cream, TextAnchor::MiddleRight);
    loading->Owner()->SetActive(false);
    fader->loadingIndicator = loading->Owner();
}

void BuildToast(SceneTree& tree, GameObject* root) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, "ToastCanvas", 90, root);
    auto* rt = ShellLook::Stretched(tree, "Toast", canvas);
    Handle<CanvasGroup> group(rt->Owner()->AddComponent<CanvasGroup>());
    // The toast's group spans the whole canvas, so it must let presses through to whatever lies
    // below.
    group->blocksRaycasts = false;
    auto* box = ShellLook::Placed(tree, "Box", rt->Owner(), {0.5f, 0}, {0, 160}, {400, 90});
    ShellLook::RoundedImage(box->Owner(), Color::Hex(0x3A2E28).WithAlpha(0.92f), 30);
    Text* text = ShellLook::Label(tree, box->Owner(), "", 36, ShellLook::Cream);
    // A long message stays on one line instead of breaking at the box's starting width of 400.
    text->SetWrap(false);
    box->Owner()->SetActive(false);
    auto* anim = rt->Owner()->AddComponent<Animator>();
    Toast::AddToastStates(*anim, [group](float alpha) {
        if (group) group->alpha = alpha;
    });
    auto* toast = rt->Owner()->AddComponent<Toast>();
    toast->box = box;
    toast->message = text;
}

// D needs title and message handles besides what Dialog has. The type is the key GetDialog
// searches by, and the panel set as background marks the area where a press does not close the
// dialog. Title and message may be empty here and filled in when the dialog is shown.
template <class D>
D* AddMessageDialog(SceneTree& tree, GameObject* layer, const std::string& name, DialogType type,
                    const std::string& title, const std::string& message) {
    auto frame = ShellLook::MakeDialogFrame(tree, layer, name, {900, 520});
    auto* dialog = frame.object->AddComponent<D>();
    dialog->dialogType = type;
    dialog->background = frame.panel;
    dialog->title = ShellLook::DialogTitle(tree, frame.panel, title)->Owner();
    dialog->message = ShellLook::DialogMessage(tree, frame.panel, message)->Owner();
    return dialog;
}

void AddOkDialog(SceneTree& tree, GameObject* layer) {
    auto* ok = AddMessageDialog<OkDialog>(tree, layer, "OkDialog", DialogType::Ok, "", "");
    Handle<OkDialog> h(ok);
    ShellLook::TextButton(tree, ok->background.Get(), "OK", {0.5f, 0}, {0, 90}, {300, 110}, ShellLook::Teal)
        ->onClick.Add([h] {
            if (h) h->OnOkClick();
        });
}

// D must also offer OnYesClick and OnNoClick. The button centres are 340 apart and each button is
// 300 wide, which leaves a gap of 40. The clicks go through a handle, so they do nothing once the
// dialog is gone.
template <class D>
D* AddYesNoDialog(SceneTree& tree, GameObject* layer, const std::string& name, DialogType type,
                  const std::string& title, const std::string& message, const std::string& yes,
                  const std::string& no) {
    auto* dialog = AddMessageDialog<D>(tree, layer, name, type, title, message);
    Handle<D> h(dialog);
    GameObject* panel = dialog->background.Get();
    ShellLook::TextButton(tree, panel, yes, {0.5f, 0}, {-170, 90}, {300, 110}, ShellLook::Coral)
        ->onClick.Add([h] {
            if (h) h->OnYesClick();
        });
    ShellLook::TextButton(tree, panel, no, {0.5f, 0}, {170, 90}, {300, 110}, ShellLook::Teal)
        ->onClick.Add([h] {
            if (h) h->OnNoClick();
        });
    return dialog;
}

void AddBackground(SceneTree& tree, GameObject* canvas, Color color) {
    auto* image = ShellLook::Stretched(tree, "Background", canvas)->Owner()->AddComponent<Image>();
    image->color = color;
    // Keeps the backdrop out of raycasts, so a press on empty space does not register as a hit on
    // it.
    image->raycastTarget = false;
}

}  // namespace

// Builds nothing yet: it returns a function that makes the master when called. The directory and
// the service adder are captured by value because the call comes after this method has returned.
Template GameScenes::GameMasterTemplate(const std::string& resourceDir, ServiceAdder addServices) {
    return [resourceDir, addServices](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* root = tree.CreateObject("GameMaster", parent);
        root->AddComponent<GameMaster>();  // first: a copy removes itself before the rest wakes
        // GameMaster's Awake may already have destroyed root as a copy, in which case the extra
        // services are not added. An empty addServices is allowed.
        if (addServices && !root->IsDestroyed()) addServices(tree, root);
        root->AddComponent<ConfigController>();
        root->AddComponent<DialogController>();
        auto* sound = root->AddComponent<Sound>();
        // Clips are stored without their names, so position alone identifies them: button_default
        // is 0 and button_back is 1. Append new names instead of inserting them.
        for (const char* name : {"button_default", "button_back"})
            sound->buttonClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        // The same holds here, from piece_connect at 0 to piece_connect_pre_last at 6; note that
        // the last-piece clip (5) comes before the pre-last one (6).
        for (const char* name : {"piece_connect", "piece_connect2", "piece_connect3", "piece_out", "piece_in",
                                 "piece_connect_last", "piece_connect_pre_last"})
            sound->otherClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        auto* music = root->AddComponent<Music>();
        // Slot 0 is deliberately empty, so the two tracks sit at indices 1 and 2.
        music->musicClips = {nullptr, LoadClip(tree, resourceDir + "/music/main_music_1.wav"),
                             LoadClip(tree, resourceDir + "/music/main_music_2.wav")};
        BuildToast(tree, root);
        BuildFader(tree, root);
        return root;
    };
}

// The overlay is created before the dialogs that go on the same canvas. Its image is added ahead
// of DialogOverlay, whose Awake picks it up from the object, and starts disabled so that a fresh
// scene is not dimmed.
GameObject* GameScenes::BuildDialogLayer(SceneTree& tree) {
    GameObject* layer = ShellLook::MakeCanvas(tree, "DialogCanvas", 50);
    auto* overlay = ShellLook::Stretched(tree, "Overlay", layer)->Owner();
    auto* dim = overlay->AddComponent<Image>();
    dim->color = ShellLook::Dim;
    dim->SetEnabled(false);
    overlay->AddComponent<DialogOverlay>();
    AddOkDialog(tree, layer);
    return layer;
}

void GameScenes::BuildSplash(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("SplashController")->AddComponent<SplashController>();
    // Set after AddComponent returns, so code that runs inside that call still finds the template
    // empty.
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    AddBackground(tree, canvas, ShellLook::Coral);
    auto* title = ShellLook::Placed(tree, "Title", canvas, Centre, {0, 40}, {1200, 200});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 140, ShellLook::Cream)->SetStyle(FontStyle::Bold);
}

void GameScenes::BuildHome(SceneTree& tree, const Template& gameMaster) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* controller = tree.CreateObject("HomeController")->AddComponent<HomeController>();
    controller->gameMasterTemplate = gameMaster;
    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    AddBackground(tree, canvas, ShellLook::Cream);
    auto* title = ShellLook::Placed(tree, "Title", canvas, {0.5f, 1}, {0, -160}, {1200, 160});
    ShellLook::Label(tree, title->Owner(), "Pieceful", 110, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    // Stands in for the gallery until it arrives.
    SceneTree* t = &tree;
    // The button belongs to the tree it points to, so the plain pointer serves for as long as the
    // button can be clicked.
    ShellLook::TextButton(tree, canvas, "Play", Centre, {0, 0}, {420, 140}, ShellLook::Coral)
        ->onClick.Add([t] { CUtils::LoadScene(*t, static_cast<int>(Scenes::Main), true); });
    auto* quit =
        ShellLook::TextButton(tree, canvas, "Quit", {1, 1}, {-170, -90}, {260, 100}, ShellLook::Teal);
    // This button names its dialog by type alone. It opens the quit question because
    // QuitGameDialog is registered below as YesNo, so a second active YesNo dialog in this scene
    // could be found in its place.
    auto* open = quit->Owner()->AddComponent<ButtonOpenDialog>();
    open->dialogType = DialogType::YesNo;

    GameObject* layer = BuildDialogLayer(tree);
    // Home's yes/no dialog is the quit question.
    AddYesNoDialog<QuitGameDialog>(tree, layer, "QuitGameDialog", DialogType::YesNo, "Quit",
                                   "Do you want to quit the game?", "Quit", "Stay");
}

void GameScenes::BuildMain(SceneTree& tree, const Template& gameMaster) {
    MainScene::Build(tree, gameMaster);
    // The pause dialog stays for the back key.
    GameObject* layer = BuildDialogLayer(tree);
    // Left blank because ShowYesNoDialog writes the title and message for each question.
    AddYesNoDialog<YesNoDialog>(tree, layer, "YesNoDialog", DialogType::YesNo, "", "", "Yes", "No");
    // "Menu" takes the yes role and "Continue" the no role, so they end up in OnYesClick and
    // OnNoClick.
    auto* dialog = AddYesNoDialog<PauseDialog>(tree, layer, "PauseDialog", DialogType::Pause, "Paused", "",
                                               "Menu", "Continue");
    GameObject* panel = dialog->background.Get();
    Toggle* music = ShellLook::Switch(tree, panel, "Music", Centre, {0, 50});
    Toggle* sound = ShellLook::Switch(tree, panel, "Sound", Centre, {0, -40});
    dialog->music = music;
    dialog->sound = sound;
    Handle<PauseDialog> h(dialog);
    // Both switches share one handler that receives the new value but not which switch changed.
    // The dialog has to tell them apart through its music and sound handles, which are set above.
    for (Toggle* toggle : {music, sound})
        toggle->onValueChanged.Add([h](bool on) {
            if (h) h->OnToggleChanged(on);
        });
}

// Scenes are registered under their Scenes values, the same numbers CUtils::LoadScene is given.
// Each builder keeps its own copy of the template, since the local one ends with this call.
void GameScenes::Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices) {
    Template gameMaster = GameMasterTemplate(resourceDir, std::move(addServices));
    tree.RegisterScene(static_cast<int>(Scenes::Splash), "Splash",
                       [gameMaster](SceneTree& t) { BuildSplash(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Home), "Home",
                       [gameMaster](SceneTree& t) { BuildHome(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Main), "Main",
                       [gameMaster](SceneTree& t) { BuildMain(t, gameMaster); });
}

}  // namespace pf
