#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class Button;
class Text;

// The settings dialog's interface-size button: it shows the stored size ("125 %") and a click
// steps to the next one (100, 125, 150, 200, then 100 again), applied at once.
class UiSizeButton : public Component {
public:
    Handle<Button> button;
    Handle<Text> label;

    void OnClick();
    void ShowStored();

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
