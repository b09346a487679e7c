#pragma once

#include <string_view>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "shell/dialog_type.h"

namespace pf {

class GameObject;

// A modal panel that animates in ("show") and out ("hide") and reports when it has opened and
// closed. It rests hidden in its scene until shown; DialogController decides which one is in front.
class Dialog : public Component {
public:
    Handle<Animator> anim;
    Event<Dialog*> onDialogOpened;
    Event<Dialog*> onDialogClosed;  // after the hide animation
    DialogType dialogType = DialogType::Settings;
    bool enableAd = true;
    bool enableEscape = true;       // the back key closes the dialog
    Handle<GameObject> background;  // the panel; a press outside it closes the dialog
    bool isShowing = false;         // from the end of "show" to the end of "hide"

    virtual void Show();
    virtual void Close();
    void OnShowComplete();
    void OnCloseComplete();
    // Deactivates the object at once, without the animation.
    void Hide();

    // The "show" and "hide" states: a scale-and-fade of the animated child whose ends call its
    // DialogAnimationEvent. setLook gets the visibility 0..1.
    static void AddDialogStates(Animator& animator, GameObject& animated, std::function<void(float)> setLook);
    // Puts the text on the object's text component, if it has one.
    static void PutText(GameObject* object, std::string_view text);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool PointerOverBackground() const;
};

}  // namespace pf
