#pragma once

#include <string>

#include "platform/result.h"
#include "play/difficulty.h"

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
};

}  // namespace pf
