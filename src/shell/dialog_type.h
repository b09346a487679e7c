/*
 * Keys by which DialogController picks a dialog out of the scene.
 */
#pragma once

namespace pf {

enum class DialogType { Settings = 0, RateGame = 1, Difficulty = 2, Pause = 3, YesNo = 4, Ok = 5 };

}  // namespace pf
