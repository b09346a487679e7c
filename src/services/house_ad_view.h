#pragma once

#include <functional>
#include <string>

namespace pf {

class GameObject;
class SceneTree;

// How house adverts look, and how a click takes the player to the gallery: supplied by the
// shell, which owns the game's look and its scene changes, and installed by the application.
class HouseAdView {
public:
    // The made objects: the root to destroy, the "Play" button, the close button (hidden until
    // the service shows it) and the progress bar's fill (its anchors' right edge is the progress).
    struct Parts {
        GameObject* root = nullptr;
        GameObject* play = nullptr;
        GameObject* close = nullptr;
        GameObject* progress = nullptr;
    };

    virtual ~HouseAdView() = default;
    // The banner's content filling space: tall for the right banner, wide for the bottom one.
    virtual Parts BuildBanner(SceneTree& tree, GameObject* space, const std::string& pack, bool tall,
                              std::function<void()> onPlay) = 0;
    // A strip along the bottom of the window for the bottom banner: the area to fill, and the
    // root whose destruction removes it.
    struct Space {
        GameObject* root = nullptr;
        GameObject* area = nullptr;
    };
    virtual Space BuildBottomSpace(SceneTree& tree) = 0;
    // A full-window card: with a hidden close button for an interstitial, a progress bar for a
    // rewarded video.
    virtual Parts BuildCard(SceneTree& tree, const std::string& pack, bool rewarded,
                            std::function<void()> onPlay, std::function<void()> onClose) = 0;
    // A click on an advert for pack: calls leave at once, or once the player has agreed to leave
    // what they are doing (a puzzle in play), or never.
    virtual void AskToLeave(SceneTree& tree, const std::string& pack, std::function<void()> leave) = 0;
    // Leaves for the gallery (the pack to open is already stored).
    virtual void OpenGallery(SceneTree& tree) = 0;
};

}  // namespace pf
