#pragma once

#include "services/house_ad_view.h"

namespace pf {

// The house adverts in the game's look: an icon in the pack's colour with its first letter, the
// pack's name and a coral "Play" button, on cream; the full-window cards over a dim layer that
// catches every click. A click leaves for Home through the fader.
class HouseAdLook : public HouseAdView {
public:
    Parts BuildBanner(SceneTree& tree, GameObject* space, const std::string& pack, bool tall,
                      std::function<void()> onPlay) override;
    Space BuildBottomSpace(SceneTree& tree) override;
    Parts BuildCard(SceneTree& tree, const std::string& pack, bool rewarded, std::function<void()> onPlay,
                    std::function<void()> onClose) override;
    // During a puzzle the yes/no dialog asks first; progress is saved either way.
    void AskToLeave(SceneTree& tree, const std::string& pack, std::function<void()> leave) override;
    void OpenGallery(SceneTree& tree) override;
};

}  // namespace pf
