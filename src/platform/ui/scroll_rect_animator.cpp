/*
 * Awake looks up the scroll view and canvas group on its own object, and Play then displaces the
 * content and starts the fade. The way back is left to ScrollRect's LateUpdate, which springs only
 * in elastic mode.
 */
#include "platform/ui/scroll_rect_animator.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace pf {

void ScrollRectAnimator::Awake() {
    _scrollRect = Owner()->GetComponent<ScrollRect>();
    _canvasGroup = Owner()->GetComponent<CanvasGroup>();
}

void ScrollRectAnimator::Play() {
    ScrollRect* view = _scrollRect.Get();
    RectTransform* content = view ? view->content.Get() : nullptr;
    if (!content) return;
    Vec3 position = content->Owner()->LocalPosition();
    if (view->vertical)
        position.y = -Influence;
    else
        position.x = Influence;
    content->Owner()->SetLocalPosition(position);
    StartTask(FadeIn());
}

Task ScrollRectAnimator::FadeIn() {
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) co_return;
    group->alpha = 0;
    while (group->alpha < 1) {
        group->alpha += GetEngine().GetTime().DeltaTime() * Speed;
        co_await NextFrame();
        // The group may be destroyed during the wait, so the handle is resolved again before its
        // next use.
        group = _canvasGroup.Get();
        if (!group) co_return;
    }
}

}  // namespace pf
