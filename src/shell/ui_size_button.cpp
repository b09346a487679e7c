/*
 * Steps the interface size on each click and shows the result on the label. The button keeps no
 * copy of the size: it reads the settings again each time.
 */
#include "shell/ui_size_button.h"

#include <string>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/accessibility.h"
#include "state/accessibility_settings.h"

namespace pf {

void UiSizeButton::Start() {
    Handle<UiSizeButton> self(this);
    if (auto* b = button.Get())
        b->onClick.Add([self] {
            if (self) self->OnClick();
        });
    ShowStored();
}

void UiSizeButton::ShowStored() {
    if (auto* l = label.Get()) l->SetText(std::to_string(AccessibilitySettings::Read().uiScale) + " %");
}

// Starts from the full stored settings, so the other three pass through unchanged.
void UiSizeButton::OnClick() {
    AccessibilitySettings settings = AccessibilitySettings::Read();
    settings.uiScale = AccessibilitySettings::NextUiScale(settings.uiScale);
    Accessibility::Change(GetEngine(), settings);
    ShowStored();
}

}  // namespace pf
