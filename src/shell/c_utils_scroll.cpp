#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "shell/c_utils.h"

namespace pf {

// Positions are the content's local position in the view: the view's pivot is expected at its
// top (vertical) or left (horizontal) edge, as the strips and lists of the game are built.
void CUtils::ShowChildInScrollView(ScrollRect& scrollRect, int index) {
    RectTransform* content = scrollRect.content.Get();
    if (!content || content->Owner()->ChildCount() == 0) return;
    GameObject* contentObject = content->Owner();
    index = std::clamp(index, 0, contentObject->ChildCount() - 1);
    const Vec3 p = contentObject->Child(index)->LocalPosition();
    RectTransform* view = RectTransform::Ensure(scrollRect.Owner());
    Vec3 position = contentObject->LocalPosition();
    if (scrollRect.vertical) {
        const float h = view->Size().y;
        const float ch = content->Size().y;
        float y = -0.5f * h - p.y;
        y = std::min(y, ch - h);
        y = std::max(y, 0.0f);
        position.y = y;
    } else {
        const float w = view->Size().x;
        const float cw = content->Size().x;
        float x = 0.5f * w - p.x;
        x = std::max(x, -(cw - w));
        x = std::min(x, 0.0f);
        position.x = x;
    }
    position.z = 0;
    contentObject->SetLocalPosition(position);
}

}  // namespace pf
