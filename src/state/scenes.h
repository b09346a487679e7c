#pragma once

namespace pf {

// Positions in the game's scene list; the integer is what CUtils::LoadScene takes.
enum class Scenes { Splash = 0, Home = 1, Main = 2, Shop = 3 };

// The scene's name as events and scripts give it; empty for an index outside the list.
constexpr const char* SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::Splash:
            return "Splash";
        case Scenes::Home:
            return "Home";
        case Scenes::Main:
            return "Main";
        case Scenes::Shop:
            return "Shop";
    }
    return "";
}

}  // namespace pf
