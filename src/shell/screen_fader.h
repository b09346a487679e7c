#pragma once

#include <functional>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

class GameObject;

// Covers the screen around a scene change. Lives on an object that survives scene loads, since
// its fade-in runs in the new scene. While it covers the screen its blocking image is enabled
// and swallows every press.
class ScreenFader : public Component, public LiveInstance<ScreenFader> {
public:
    static constexpr float Duration = 0.37f;
    // The animator's resting state while the screen is fully covered.
    static constexpr const char* OutState = "ScreenFader_Out";
    static constexpr const char* InState = "ScreenFader_In";

    Handle<GameObject> loadingIndicator;
    Handle<Animator> anim;            // triggers "fade_out" and "fade_in"
    Handle<Component> blockingImage;  // enabled while covered

    void FadeOut(std::function<void()> onComplete);
    void FadeIn(std::function<void()> onComplete = nullptr);
    void GotoScene(int index);
    // A scene that opens over several frames keeps the screen covered until it lets go: the
    // fade-in of its load waits for the last ReleaseCover.
    void HoldCover() { ++_holds; }
    void ReleaseCover();
    // While it covers the screen, fading out, covered or fading in.
    bool Covering() const;

    // The fade states with their look: the cover's alpha is given 0..1.
    static void AddFadeStates(Animator& animator, std::function<void(float alpha)> setAlpha);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnSceneLoaded(int index);
    Event<int>::Id _sceneLoadedId = 0;
    int _holds = 0;
    bool _fadeInWaiting = false;
};

}  // namespace pf
