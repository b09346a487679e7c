#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/task.h"

namespace pf {

class Component;
struct MainSceneRefs;

// The end of a puzzle: the finished picture in place of the tiles, the end panel sliding in, the
// interstitial, and for the animated pack a shimmering finish on the picture.
class EndOfGame {
public:
    // A named finish the finished picture can take: a tint that shimmers over time.
    struct Material {
        std::string name;
        Color tint = Color::White();
        Color shimmer = Color::White();
        float period = 2;  // seconds per shimmer cycle
    };

    EndOfGame();

    // Runs on host, whose tasks end with it.
    void Show(Component& host, const MainSceneRefs& refs);
    void HideView(Component& host, const MainSceneRefs& refs);
    // Picks the finish after a pause, for a photo of the animated pack with a finish of its name.
    Task AnimateImage();
    // Each frame: the finish's shimmer on the finished picture.
    void Update(float deltaTime, const MainSceneRefs& refs);

    const Material* CurrentMaterial() const { return _material; }
    // The name the animated finish matches against: the photo full name's last path component
    // without its extension.
    static std::string PhotoNamePart(std::string_view fullName);

private:
    std::array<Material, 8> _animatedMaterials;  // _animated_0_icon_1_0_20 … _animated_7_icon_1_0_20
    const Material* _material = nullptr;
    float _materialTime = 0;
};

}  // namespace pf
