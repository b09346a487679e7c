/*
 * Makes the template for the once-per-run object; nothing is built until the returned function is
 * called with a scene tree. That function puts GameMaster on the root first, then the services,
 * configuration, dialog controller, sound and music. The toast and the fader come last, each on a
 * canvas under the same root, so they belong to the object that survives scene loads.
 */
#include "shell/game_master_builder.h"

#include <filesystem>

#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_controller.h"
#include "services/launch_counter.h"
#include "services/remote_config_controller.h"
#include "shell/config_controller.h"
#include "shell/dialog_controller.h"
#include "shell/game_master.h"
#include "shell/music.h"
#include "shell/screen_fader.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/toast.h"

namespace pf {

namespace {

// The page's start-up bundle carries the sounds as OGG, a tenth of the WAV's bytes: a WAV that is
// not there is looked for as OGG under the same name.
std::shared_ptr<const AudioClip> LoadClip(SceneTree& tree, const std::string& path) {
    std::filesystem::path file(path);
    // With an error code, exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (file.extension() == ".wav" && !std::filesystem::exists(file, ec)) {
        std::filesystem::path ogg = file;
        ogg.replace_extension(".ogg");
        if (std::filesystem::exists(ogg, ec)) return AudioClip::Load(ogg.string(), tree.GetEngine().GetLog());
    }
    // Also reached when neither file is there: for a missing piece_in.wav, piece_in.ogg is tried
    // first, and then the WAV path is handed to Load after all.
    return AudioClip::Load(path, tree.GetEngine().GetLog());
}

void BuildFader(SceneTree& tree, GameObject* root) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, "FaderCanvas", 100, root);
    GameObject* cover = ShellLook::Stretched(tree, "Fader", canvas)->Owner();
    auto* image = cover->AddComponent<Image>();
    image->color = Color::Hex(0x2B2118).WithAlpha(0);
    // The cover starts clear and disabled, so it does not block input before the first fade.
    image->SetEnabled(false);
    Handle<Image> coverImage(image);
    auto* anim = cover->AddComponent<Animator>();
    // The states change only the alpha, through a handle, so a fade that outlives the image does
    // nothing.
    ScreenFader::AddFadeStates(*anim, [coverImage](float alpha) {
        if (coverImage) coverImage->color.a = alpha;
    });
    auto* fader = cover->AddComponent<ScreenFader>();
    fader->blockingImage = image;  // the cover blocks input while it is enabled
    auto* loading = ShellLook::Placed(tree, "Loading", cover, {1, 0}, {-170, 70}, {300, 80});
    ShellLook::Label(tree, loading->Owner(), "Loading…", 40, ShellLook::Cream, TextAnchor::MiddleRight);
    // Hidden until the fader needs it; the fader gets the object itself to switch on and off.
    loading->Owner()->SetActive(false);
    fader->loadingIndicator = loading->Owner();
}

void BuildToast(SceneTree& tree, GameObject* root) {
    GameObject* canvas = ShellLook::MakeCanvas(tree, "ToastCanvas", 90, root);
    auto* rt = ShellLook::Stretched(tree, "Toast", canvas);
    Handle<CanvasGroup> group(rt->Owner()->AddComponent<CanvasGroup>());
    // A toast is only for reading: presses go through it to whatever lies below.
    group->blocksRaycasts = false;
    auto* box = ShellLook::Placed(tree, "Box", rt->Owner(), {0.5f, 0}, {0, 160}, {400, 90});
    ShellLook::RoundedImage(box->Owner(), Color::Hex(0x3A2E28).WithAlpha(0.92f), 30);
    Text* text = ShellLook::Label(tree, box->Owner(), "", 36, ShellLook::Cream);
    text->SetWrap(false);
    // Only the box is switched off. The Animator and the Toast sit on its parent, which stays
    // active and can bring the box back.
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

Template GameMasterBuilder::Make(const std::string& resourceDir, const Links& links,
                                 ServiceAdder addServices) {
    // The arguments are captured by value, so the template can be used after the caller's strings
    // and links are gone.
    return [resourceDir, links, addServices](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* root = tree.CreateObject("GameMaster", parent);
        root->AddComponent<GameMaster>();  // first: a copy removes itself before the rest wakes
        // When a live GameMaster already exists, the new one destroys this root in its Awake; the
        // check keeps the launch counter and the added services off such a copy.
        if (!root->IsDestroyed()) root->AddComponent<LaunchCounter>();
        if (addServices && !root->IsDestroyed()) addServices(tree, root);
        // Used only when no adder was passed, so an adder that wants adverts has to add its own
        // AdsController.
        if (!addServices) root->AddComponent<AdsController>();
        auto* config = root->AddComponent<ConfigController>();
        // The fields are copied one by one: the others, such as adPeriod and androidPackageID,
        // keep the defaults of GameConfig whatever the links hold.
        config->_config.privacyPolicyUrl = links.config.privacyPolicyUrl;
        config->_config.supportEmail = links.config.supportEmail;
        config->_config.storePagePrefix = links.config.storePagePrefix;
        config->_config.adsAppKey = links.config.adsAppKey;
        auto* remote = root->AddComponent<RemoteConfigController>();
        remote->remoteConfigUrl = links.remoteConfigUrl;
        remote->catalogueUrl = links.catalogueUrl;
        root->AddComponent<DialogController>();
        auto* sound = root->AddComponent<Sound>();
        // A clip is found by its position: button_default is 0 and button_back is 1. Each result
        // is pushed even when nothing was loaded, so a missing file does not shift the ones after
        // it; the same holds for the list below.
        for (const char* name : {"button_default", "button_back"})
            sound->buttonClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        for (const char* name : {"piece_connect", "piece_connect2", "piece_connect3", "piece_out", "piece_in",
                                 "piece_connect_last", "piece_connect_pre_last"})
            sound->otherClips.push_back(LoadClip(tree, resourceDir + "/sounds/" + name + ".wav"));
        auto* music = root->AddComponent<Music>();
        Log& log = tree.GetEngine().GetLog();
        // Slot 0 is left empty on purpose of position, so main_music_1 sits at index 1 and
        // main_music_2 at index 2.
        music->musicClips = {nullptr, AudioClip::LoadMusic(resourceDir + "/music/main_music_1", log),
                             AudioClip::LoadMusic(resourceDir + "/music/main_music_2", log)};
        BuildToast(tree, root);
        BuildFader(tree, root);
        return root;
    };
}

}  // namespace pf
