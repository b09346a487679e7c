#include "play/puzzle_launcher.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/picture_codec.h"
#include "platform/scene_tree.h"
#include "platform/texture.h"
#include "play/prefs.h"
#include "shell/c_utils.h"
#include "shell/scenes.h"

namespace pf {

Result<void> PuzzleLauncher::OpenImage(SceneTree& tree, const std::string& picturePath, Difficulty difficulty,
                                       bool rotation) {
    using R = Result<void>;
    Log& log = tree.GetEngine().GetLog();
    std::ifstream file(picturePath, std::ios::binary);
    if (!file) {
        log.Error("Cannot open the picture " + picturePath);
        return R::Error("cannot read " + picturePath);
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto picture = PictureCodec::Decode(bytes);
    if (!picture) {
        log.Error("The picture " + picturePath + " does not decode: " + picture.error());
        return R::Error(picturePath + " is not a picture the game can open: " + picture.error());
    }
    const int main = static_cast<int>(Scenes::Main);
    if (!tree.HasScene(main)) return R::Error("this build has no puzzle scene");

    Prefs::SetCurrentPackName(LocalPack);
    Prefs::SetCurrentPhotoName(std::filesystem::path(picturePath).filename().string());
    Prefs::SetCurrentDifficulty(difficulty);
    Prefs::SetIsRotationEnabled(rotation);
    Prefs::DestroyCurrentImage(Prefs::CurrentImage);
    Prefs::CurrentImage = {true, std::make_shared<Texture>(std::move(picture).value())};
    CUtils::LoadScene(tree, main, true);
    return R::Ok();
}

}  // namespace pf
