#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;
class RectTransform;

// Shifts the two hint graphics sideways to follow the puzzle screen's layout for the screen's
// aspect ratio (the phone design's bands).
class TutorialView : public Component {
public:
    Handle<GameObject> tutorial;
    // Off where the screen's own layout places the hints beside the controls on every window
    // shape (the desktop puzzle screen): the bands then only log their label.
    bool shiftWithBands = true;

    void SetHints(Handle<RectTransform> hints, Handle<RectTransform> hints2);
    // r: screen height ÷ screen width.
    void Layout(double r);

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    void Shift(float dx);

    Handle<RectTransform> _hints;
    Handle<RectTransform> _hints2;
};

}  // namespace pf
