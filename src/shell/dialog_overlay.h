#pragma once

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/ui/image.h"

namespace pf {

// The full-screen dimming behind dialogs: on from the first dialog shown until the last one has
// closed, and off after every scene load.
class DialogOverlay : public Component {
public:
    Handle<Image> image;  // taken from the own object at creation when not set

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void SetShown(bool shown);
    Event<>::Id _openedId = 0;
    Event<>::Id _closedId = 0;
    Event<int>::Id _sceneLoadedId = 0;
};

}  // namespace pf
