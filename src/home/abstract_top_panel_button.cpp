/*
 * Switches a tab between its chosen and unchosen looks, then hands the rest to the derived class
 * through OnSelect and OnDeselect. Awake looks up the button and background once and logs an error
 * if either is missing; the other methods skip whatever is absent.
 */
#include "home/abstract_top_panel_button.h"

#include <string>

#include "home/transform_extensions.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pf {

void AbstractTopPanelButton::Awake() {
    _button = Owner()->GetComponent<Button>();
    auto inner = TransformExtensions::GetFirstChildComponent<Image>(*Owner());
    if (inner.ok()) _innerImage = inner.value();
    if (!_button || !_innerImage)
        GetEngine().GetLog().Error("The tab " + Owner()->Name() + " lacks its button or background: " +
                                   (inner.ok() ? std::string("no image among its children") : inner.error()));
}

// Also null when the object has no Button, so callers must check before subscribing.
Event<>* AbstractTopPanelButton::OnClick() {
    Button* button = _button.Get();
    return button ? &button->onClick : nullptr;
}

void AbstractTopPanelButton::Select() {
    if (auto* inner = _innerImage.Get()) inner->color = _innerImageSelected;
    if (auto* icon = _iconImage.Get()) icon->color = _iconImageDeselected;
    OnSelect();
}

void AbstractTopPanelButton::Deselect() {
    if (auto* inner = _innerImage.Get()) inner->color = _innerImageDeselected;
    if (auto* icon = _iconImage.Get()) icon->color = _iconImageSelected;
    OnDeselect();
}

void AbstractTopPanelButton::ShowPage(bool shown, std::string_view title) {
    if (auto* page = _controlledPage.Get()) page->SetActive(shown);
    // The title is left alone on hiding, so a tab being deselected cannot overwrite the title of
    // the one chosen.
    if (!shown) return;
    if (auto* label = _pageTitle.Get()) label->SetText(std::string(title));
}

}  // namespace pf
