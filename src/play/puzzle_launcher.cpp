/*
 * Decodes a picture file, stores the player's selection in Prefs and loads the puzzle scene, which
 * finds the picture in Prefs::CurrentImage. Decoding and the scene check come before anything is
 * stored, so a failed OpenImage leaves the previous selection and picture as they were.
 */
#include "play/puzzle_launcher.h"

#include <filesystem>
#include <memory>

#include "platform/engine.h"
#include "platform/picture_codec.h"
#include "platform/scene_tree.h"
#include "platform/texture.h"
#include "shell/c_utils.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

Result<Picture> PuzzleLauncher::ReadImage(const std::string& picturePath) {
    auto picture = PictureCodec::DecodeFile(picturePath);
    // A read error goes back as it is; only a decoding failure gets the message about an
    // unsuitable picture.
    if (picture || PictureCodec::IsReadError(picture.error())) return picture;
    return Result<Picture>::Error(picturePath + " is not a picture the game can open: " + picture.error());
}

void PuzzleLauncher::Start(SceneTree& tree, const std::string& picturePath, Picture picture,
                           Difficulty difficulty, bool rotation) {
    Prefs::SetCurrentPackName(LocalPack);
    // Only the last part of the path is kept: "pictures/cat.png" is stored as "cat.png".
    Prefs::SetCurrentPhotoName(std::filesystem::path(picturePath).filename().string());
    Prefs::SetCurrentDifficulty(difficulty);
    Prefs::SetIsRotationEnabled(rotation);
    // This has to come before CurrentImage is assigned below, or it would act on the new picture
    // instead of the old one.
    Prefs::DestroyCurrentImage(Prefs::CurrentImage);
    auto texture = std::make_shared<Texture>(std::move(picture));
    // Let go once the tiles are cut, and read again from the file when the whole picture shows.
    texture->SetRemake([path = picturePath] { return PictureCodec::DecodeFile(path); });
    Prefs::CurrentImage = {true, std::move(texture)};
    CUtils::LoadScene(tree, static_cast<int>(Scenes::Main), true);
}

Result<void> PuzzleLauncher::OpenImage(SceneTree& tree, const std::string& picturePath, Difficulty difficulty,
                                       bool rotation) {
    using R = Result<void>;
    Log& log = tree.GetEngine().GetLog();
    auto picture = PictureCodec::DecodeFile(picturePath);
    if (!picture) {
        if (PictureCodec::IsReadError(picture.error())) {
            log.Error("Cannot open the picture " + picturePath + " (" + picture.error() + ")");
            return R::Error(picture.error());
        }
        log.Error("The picture " + picturePath + " does not decode: " + picture.error());
        return R::Error(picturePath + " is not a picture the game can open: " + picture.error());
    }
    if (!tree.HasScene(static_cast<int>(Scenes::Main))) return R::Error("this build has no puzzle scene");
    Start(tree, picturePath, std::move(picture).value(), difficulty, rotation);
    return R::Ok();
}

}  // namespace pf
