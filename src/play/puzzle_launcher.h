#pragma once

#include <string>

#include "platform/picture.h"
#include "platform/result.h"
#include "state/difficulty.h"

namespace pf {

class SceneTree;

// Opens the puzzle screen on a picture file, as a player who chose a local picture and pressed
// start: pack "Local", the photo named after the file, the difficulty and the rotation mode
// stored, the decoded picture handed over in Prefs::CurrentImage, then Scenes::Main with the
// fader. A file that cannot be read or decoded opens nothing and says why.
class PuzzleLauncher {
public:
    static constexpr const char* LocalPack = "Local";

    static Result<void> OpenImage(SceneTree& tree, const std::string& picturePath, Difficulty difficulty,
                                  bool rotation);

    // The two steps of OpenImage, for callers that wait in between (the script driver): the picture
    // read and decoded, then the selection stored, the previous picture released and the scene
    // loaded with the fader.
    static Result<Picture> ReadImage(const std::string& picturePath);
    static void Start(SceneTree& tree, const std::string& picturePath, Picture picture, Difficulty difficulty,
                      bool rotation);
};

}  // namespace pf
