#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/task.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

// An entry animation for a scroll view: the content is pushed off by Influence and springs back
// with the view's own elasticity while the view fades in at Speed alpha per second.
// No scene places it: nothing starts Play, and the desktop's lists appear without an entry animation.
class ScrollRectAnimator : public Component {
public:
    float Influence = 0;
    float Speed = 1;

    void Play();

protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }

private:
    Task FadeIn();

    Handle<ScrollRect> _scrollRect;
    Handle<CanvasGroup> _canvasGroup;
};

}  // namespace pf
