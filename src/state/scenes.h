#pragma once

namespace pf {

// Positions in the game's scene list; the integer is what CUtils::LoadScene takes.
enum class Scenes { Splash = 0, Home = 1, Main = 2, Shop = 3 };

}  // namespace pf
