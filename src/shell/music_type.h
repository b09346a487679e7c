#pragma once

namespace pf {

// Indexes Music::musicClips; None is never played.
enum class MusicType { None = 0, MainMusic1 = 1, MainMusic2 = 2 };

}  // namespace pf
