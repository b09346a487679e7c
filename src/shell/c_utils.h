#pragma once

#include <string>

#include "state/stored_flags.h"

namespace pf {

class Engine;
class SceneTree;
class ScrollRect;

// The game's static helpers: the stored flags and the clock (from the state), scene changes,
// scroll views and the outward links.
class CUtils : public StoredFlags {
public:
    // With the fader: fade out, load, fade in. Without: load at the end of this frame.
    static void LoadScene(SceneTree& tree, int index, bool useScreenFader);
    static void ReloadScene(SceneTree& tree, bool useScreenFader);

    // Scrolls a vertical view (else a horizontal one) so that the child at index (clamped to
    // the content's children) sits in the middle, without passing either end of the content.
    static void ShowChildInScrollView(ScrollRect& scrollRect, int index);

    // The outward links, through the device's address handler. Whether a browser, store or mail
    // handler is there is not checked: a rating counts as given either way.
    static std::string StorePageUrl();
    static void OpenStore(Engine& engine);
    // The store page, then the game counts as rated.
    static void RateGame(Engine& engine);
    // The three-stars event, a new mail to the support address, then the game counts as rated.
    static void OpenMail(Engine& engine);
    static void OpenPrivacyPolicy(Engine& engine);
};

}  // namespace pf
