/*
 * Moves both hints sideways once, at Start, by an amount chosen from the screen's proportions.
 * SetHints has to come first, since Shift skips an empty handle.
 */
#include "shell/tutorial_view.h"

#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace pf {

void TutorialView::SetHints(Handle<RectTransform> hints, Handle<RectTransform> hints2) {
    _hints = std::move(hints);
    _hints2 = std::move(hints2);
}

void TutorialView::Start() {
    Engine& engine = GetEngine();
    Layout(static_cast<double>(engine.ScreenHeight()) / static_cast<double>(engine.ScreenWidth()));
}

// For example, 1080 / 2280 is about 0.47 and shifts by -80, 1080 / 1920 = 0.5625 shifts nothing,
// and 1600 / 2560 = 0.625 shifts by 80.
void TutorialView::Layout(double r) {
    Log& log = GetEngine().GetLog();
    if (r < 0.49) {
        Shift(-80);
        log.Line("2280x1080");
    } else if (r < 0.53) {
        log.Line("2160x1080");
    } else if (r < 0.58) {
        log.Line("1920x1080");
    } else {
        Shift(80);
        log.Line("2560x1600");
    }
}

// The offset adds to the current position, so each further Layout call moves the hints again.
void TutorialView::Shift(float dx) {
    if (!shiftWithBands) return;
    for (const Handle<RectTransform>& hint : {_hints, _hints2}) {
        if (auto* rt = hint.Get()) {
            Vec3 p = rt->Owner()->LocalPosition();
            rt->Owner()->SetLocalPosition({p.x + dx, p.y, p.z});
        }
    }
}

}  // namespace pf
