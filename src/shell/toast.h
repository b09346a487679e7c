#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pf {

// Short messages at the bottom of the screen, one at a time. A message that had to wait more
// than 2 seconds for its turn is dropped: it would describe something long gone.
class Toast : public Component, public LiveInstance<Toast> {
public:
    struct AToast {
        std::string msg;
        float duration = 0;
        float requestTime = 0;
    };

    static constexpr float MaxWait = 2;
    static constexpr float HideTime = 0.75f;

    Handle<RectTransform> box;
    Handle<Text> message;
    Handle<Animator> anim;  // flag "show"
    bool isShowing = false;
    std::deque<AToast> queue;

    void ShowMessage(const std::string& msg, float duration);
    // Every message shown so far, in order (what the script driver reports).
    const std::vector<std::string>& Shown() const { return _shown; }

    // The toast's appear/disappear states driven by the flag "show"; setAlpha gets 0..1.
    static void AddToastStates(Animator& animator, std::function<void(float)> setAlpha);

protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }

private:
    void ShowOldest();
    void Show(const AToast& toast);
    void HideToast();
    void SetChildrenActive(bool active);
    float Now() const;

    std::vector<std::string> _shown;
};

}  // namespace pf
