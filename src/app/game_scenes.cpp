#include "app/game_scenes.h"

#include "catalogue/gallery_data.h"
#include "home/home_scene.h"
#include "home/splash_scene.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "play/main_controller.h"
#include "play/main_scene.h"
#include "services/ads_controller.h"
#include "services/launch_counter.h"
#include "services/remote_config_controller.h"
#include "shell/button_open_dialog.h"
#include "shell/button_pause.h"
#include "shell/c_utils.h"
#include "shell/config_controller.h"
#include "shell/dialog_controller.h"
#include "shell/dialog_layer.h"
#include "shell/dialog_overlay.h"
#include "shell/game_master.h"
#include "shell/music.h"
#include "shell/ok_dialog.h"
#include "shell/pause_dialog.h"
#include "shell/quit_game_dialog.h"
#include "shell/screen_fader.h"
#include "shell/setting_dialog.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/toast.h"
#include "shell/ui_art.h"
#include "shell/yes_no_dialog.h"
#include "state/scenes.h"

namespace pf {

namespace {

constexpr Vec2 Centre{0.5f, 0.5f};

std::shared_ptr<const AudioClip> LoadClip(SceneTree& tree, const std::string& path) {
    return AudioClip::Load(path, tree.GetEngine().GetLog());
}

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
    group->blocksRaycasts = false;
    auto* box = ShellLook::Placed(tree, "Box", rt->Owner(), {0.5f, 0}, {0, 160}, {400, 90});
    ShellLook::RoundedImage(box->Owner(), Color::Hex(0x3A2E28).WithAlpha(0.92f), 30);
    Text* text = ShellLook::Label(tree, box->Owner(), "", 36, ShellLook::Cream);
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

}  // namespace

Template GameScenes::CatalogueHolderTemplate(std::uintmax_t pictureCacheBytes) {
    return [pictureCacheBytes](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* holder = tree.CreateObject("GalleryData", parent);
        // Its address comes from the remote configuration.
        auto* data = holder->AddComponent<GalleryData>();
        data->pictureCacheBytes = pictureCacheBytes;
#ifdef __EMSCRIPTEN__
        // A page has no files of the player's to keep: no My Photos there.
        data->myPhotosEnabled = false;
#endif
        return holder;
    };
}

Template GameScenes::GameMasterTemplate(const std::string& resourceDir, const Settings& settings,
                                        ServiceAdder addServices) {
    return [resourceDir, settings, addServices](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* root = tree.CreateObject("GameMaster", parent);
        root->AddComponent<GameMaster>();  // first: a copy removes itself before the rest wakes
        if (!root->IsDestroyed()) root->AddComponent<LaunchCounter>();
        if (addServices && !root->IsDestroyed()) addServices(tree, root);
        if (!addServices) root->AddComponent<AdsController>();
        auto* config = root->AddComponent<ConfigController>();
        config->_config.privacyPolicyUrl = settings.privacyPolicyUrl;
        config->_config.supportEmail = settings.supportEmail;
        config->_config.storePagePrefix = settings.storePageUrl;
        config->_config.adsAppKey = settings.adsAppKey;
        auto* remote = root->AddComponent<RemoteConfigController>();
        remote->remoteConfigUrl = settings.remoteConfigUrl;
        remote->catalogueUrl = settings.CatalogueDocumentUrl();
        root->AddComponent<DialogController>();
        auto* sound = root->AddComponent<Sound>();
        for (const char* name : {"button_default", "button_back"})
            sound->buttonClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        for (const char* name : {"piece_connect", "piece_connect2", "piece_connect3", "piece_out", "piece_in",
                                 "piece_connect_last", "piece_connect_pre_last"})
            sound->otherClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        auto* music = root->AddComponent<Music>();
        music->musicClips = {nullptr, LoadClip(tree, resourceDir + "/music/main_music_1.wav"),
                             LoadClip(tree, resourceDir + "/music/main_music_2.wav")};
        BuildToast(tree, root);
        BuildFader(tree, root);
        // The catalogue holder is the run's other long-lived object; it comes with the first
        // game master, so every scene's start makes both.
        if (!GalleryData::instance) tree.Instantiate(CatalogueHolderTemplate(settings.PictureCacheBytes()));
        return root;
    };
}

void GameScenes::BuildMain(SceneTree& tree, const Template& gameMaster) {
    MainScene::Build(tree, gameMaster);
    // The end card's "Next" fetches its picture as the gallery does.
    if (MainController* controller = tree.FindObjectOfType<MainController>())
        controller->loadPicture = [&tree](std::string url, std::string folder, std::string fileName,
                                          std::function<void(std::shared_ptr<Texture>)> callback) {
            return GalleryData::LoadPicture(tree.GetEngine().GetLog(), std::move(url), std::move(folder),
                                            std::move(fileName), std::move(callback));
        };
    // The pause dialog stays for the back key.
    GameObject* layer = DialogLayer::Build(tree);
    DialogLayer::AddYesNo<YesNoDialog>(tree, layer, "YesNoDialog", DialogType::YesNo, "", "", "Yes", "No");
    auto* dialog = DialogLayer::AddYesNo<PauseDialog>(tree, layer, "PauseDialog", DialogType::Pause, "Paused",
                                                      "", "Menu", "Continue");
    GameObject* panel = dialog->background.Get();
    Toggle* music = ShellLook::Switch(tree, panel, "Music", Centre, {0, 50});
    Toggle* sound = ShellLook::Switch(tree, panel, "Sound", Centre, {0, -40});
    dialog->music = music;
    dialog->sound = sound;
    UiArt art(tree.GetEngine().GetLog());
    BuildSettingDialog(tree, layer, art);
    Handle<PauseDialog> h(dialog);
    for (Toggle* toggle : {music, sound})
        toggle->onValueChanged.Add([h](bool on) {
            if (h) h->OnToggleChanged(on);
        });
}

void GameScenes::Register(SceneTree& tree, const std::string& resourceDir) {
    Register(tree, resourceDir, Settings::Defaults(resourceDir));
}

void GameScenes::Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices) {
    Register(tree, resourceDir, Settings::Defaults(resourceDir), std::move(addServices));
}

void GameScenes::Register(SceneTree& tree, const std::string& resourceDir, const Settings& settings,
                          ServiceAdder addServices) {
    Template gameMaster = GameMasterTemplate(resourceDir, settings, std::move(addServices));
    tree.RegisterScene(static_cast<int>(Scenes::Splash), "Splash",
                       [gameMaster](SceneTree& t) { SplashScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Home), "Home",
                       [gameMaster](SceneTree& t) { HomeScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Main), "Main",
                       [gameMaster](SceneTree& t) { BuildMain(t, gameMaster); });
}

}  // namespace pf
