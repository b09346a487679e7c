#include "play/puzzle_launcher.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/file_reader.h"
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
    auto bytes = FileReader::Read(picturePath);
    if (!bytes) {
        log.Error("Cannot open the picture " + picturePath + ": " + bytes.error());
        return R::Error(bytes.error());
    }
    auto picture = PictureCodec::Decode(bytes.value());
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
