#pragma once

#include <string>

#include "catalogue/gallery_data.h"
#include "catalogue/picture_cache.h"
#include "home/home_scene.h"
#include "home/splash_scene.h"
#include "platform/scene_tree.h"
#include "shell/game_master_support.h"
#include "state/scenes.h"

namespace pf::test {

// The splash and Home as the game registers them, over the default game master with the
// catalogue holder beside it; the puzzle screen is an empty scene, the place a start leaves for.
inline void RegisterHomeScenes(SceneTree& tree, const std::string& resourceDir) {
    const Template master = DefaultGameMaster(resourceDir);
    const Template gameMaster = [master](SceneTree& t, GameObject* parent) -> GameObject* {
        GameObject* root = master(t, parent);
        if (!GalleryData::instance) t.Instantiate(GalleryData::HolderTemplate(PictureCache::DefaultMaxBytes));
        return root;
    };
    tree.RegisterScene(static_cast<int>(Scenes::Splash), "Splash",
                       [gameMaster](SceneTree& t) { SplashScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Home), "Home",
                       [gameMaster](SceneTree& t) { HomeScene::Build(t, gameMaster); });
    tree.RegisterScene(static_cast<int>(Scenes::Main), "Main",
                       [gameMaster](SceneTree& t) { t.Instantiate(gameMaster); });
}

}  // namespace pf::test
