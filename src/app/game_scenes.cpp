/*
 * Registers the splash, home and main scenes and joins them to the shared game master. The
 * settings are turned once into a template, and each scene's builder keeps a copy of it to use
 * when the scene is built. The main scene gets one more link, from its controller to the gallery's
 * picture loading.
 */
#include "app/game_scenes.h"

#include <functional>
#include <memory>

#include "catalogue/gallery_data.h"
#include "home/home_scene.h"
#include "home/splash_scene.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "play/main_controller.h"
#include "play/main_scene.h"
#include "shell/game_master_builder.h"
#include "state/scenes.h"

namespace pf {

Template GameScenes::GameMasterTemplate(const std::string& resourceDir, const Settings& settings,
                                        ServiceAdder addServices) {
    // Copies the addresses out of the settings, so the template does not depend on the caller's
    // Settings object staying alive.
    GameMasterBuilder::Links links;
    links.config.privacyPolicyUrl = settings.privacyPolicyUrl;
    links.config.supportEmail = settings.supportEmail;
    links.config.storePagePrefix = settings.storePageUrl;
    links.config.adsAppKey = settings.adsAppKey;
    links.remoteConfigUrl = settings.remoteConfigUrl;
    links.catalogueUrl = settings.CatalogueDocumentUrl();
    Template gameMaster = GameMasterBuilder::Make(resourceDir, links, std::move(addServices));
    const std::uintmax_t cacheBytes = settings.PictureCacheBytes();
    // Captured by value because the template is called long after this function has returned.
    // cacheBytes was worked out above and is used only when a catalogue holder is made.
    return [gameMaster, cacheBytes](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* root = gameMaster(tree, parent);
        // The catalogue holder is the run's other long-lived object; it comes with the first
        // game master, so every scene's start makes both.
        if (!GalleryData::instance) tree.Instantiate(GalleryData::HolderTemplate(cacheBytes));
        return root;
    };
}

void GameScenes::BuildMain(SceneTree& tree, const Template& gameMaster) {
    // The scene must be built before the search below, which looks for the controller among the
    // tree's objects.
    MainScene::Build(tree, gameMaster);
    // The end card's "Next" fetches its picture as the gallery does.
    if (MainController* controller = tree.FindObjectOfType<MainController>())
        controller->loadPicture = [&tree](std::string url, std::string folder, std::string fileName,
                                          std::function<void(std::shared_ptr<Texture>)> callback) {
            // The tree is captured by reference, so it must outlive the controller that holds this
            // function. The strings and the callback are moved on, not copied.
            return GalleryData::LoadPicture(tree.GetEngine().GetLog(), std::move(url), std::move(folder),
                                            std::move(fileName), std::move(callback));
        };
}

// The shorter forms fill in the default settings and end in the overload that takes Settings, so
// registration is changed in one place.
void GameScenes::Register(SceneTree& tree, const std::string& resourceDir) {
    Register(tree, resourceDir, Settings::Defaults(resourceDir));
}

void GameScenes::Register(SceneTree& tree, const std::string& resourceDir, ServiceAdder addServices) {
    Register(tree, resourceDir, Settings::Defaults(resourceDir), std::move(addServices));
}

void GameScenes::Register(SceneTree& tree, const std::string& resourceDir, const Settings& settings,
                          ServiceAdder addServices) {
    // One template serves all three scenes; the builders copy it because this local is gone by the
    // time a scene loads.
    Template gameMaster = GameMasterTemplate(resourceDir, settings, std::move(addServices));
    tree.RegisterScene(static_cast<int>(Scenes::Splash), SceneName(Scenes::Splash),
                       [gameMaster](SceneTree& t) { SplashScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Home), SceneName(Scenes::Home),
                       [gameMaster](SceneTree& t) { HomeScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Main), SceneName(Scenes::Main),
                       [gameMaster](SceneTree& t) { BuildMain(t, gameMaster); });
}

}  // namespace pf
