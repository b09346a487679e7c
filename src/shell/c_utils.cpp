/*
 * Static helpers shared by the shell for changing scenes and for opening the store, mail and
 * privacy addresses taken from the configuration.
 */
#include "shell/c_utils.h"

#include <string>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/scene_tree.h"
#include "services/analytics_helper.h"
#include "shell/config_controller.h"
#include "shell/screen_fader.h"

namespace pf {

// The fader takes over the whole scene change, so this returns without loading the scene itself.
void CUtils::LoadScene(SceneTree& tree, int index, bool useScreenFader) {
    if (useScreenFader) {
        if (auto* fader = ScreenFader::instance.Get()) {
            fader->GotoScene(index);
            return;
        }
        // No fader in this run (a test scene, or the game-master template without one): a plain
        // load still gets the player where they asked to go.
        tree.GetEngine().GetLog().Warning("No screen fader; loading scene " + std::to_string(index) +
                                          " at once");
    }
    tree.LoadScene(index);
}

void CUtils::ReloadScene(SceneTree& tree, bool useScreenFader) {
    LoadScene(tree, tree.ActiveScene(), useScreenFader);
}

// Joins the two parts as they are, so the prefix must already end where the package id begins.
std::string CUtils::StorePageUrl() {
    const GameConfig& config = ConfigController::Config();
    return config.storePagePrefix + config.androidPackageID;
}

void CUtils::OpenStore(Engine& engine) {
    engine.GetDevice().OpenUrl(StorePageUrl());
}

// The game counts as rated once the store page has been requested, whether or not the player
// leaves a rating.
void CUtils::RateGame(Engine& engine) {
    OpenStore(engine);
    SetIsGameRated(true);
}

// Writing to support sets the same rated flag as visiting the store.
void CUtils::OpenMail(Engine& engine) {
    AnalyticsHelper::ThreeStars();
    engine.GetDevice().OpenUrl("mailto:" + ConfigController::Config().supportEmail);
    SetIsGameRated(true);
}

void CUtils::OpenPrivacyPolicy(Engine& engine) {
    engine.GetDevice().OpenUrl(ConfigController::Config().privacyPolicyUrl);
}

}  // namespace pf
