#pragma once

#include "state/stored_flags.h"

namespace pf {

class SceneTree;
class ScrollRect;

// The game's static helpers: the stored flags and the clock (from the state), scene changes and
// scroll views.
class CUtils : public StoredFlags {
public:
    // With the fader: fade out, load, fade in. Without: load at the end of this frame.
    static void LoadScene(SceneTree& tree, int index, bool useScreenFader);
    static void ReloadScene(SceneTree& tree, bool useScreenFader);

    // Scrolls a vertical view (else a horizontal one) so that the child at index (clamped to
    // the content's children) sits in the middle, without passing either end of the content.
    static void ShowChildInScrollView(ScrollRect& scrollRect, int index);
};

}  // namespace pf
