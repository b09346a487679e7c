#pragma once

#include <string_view>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"

namespace pf {

class Button;
class GameObject;
class Image;
class Text;

// One tab of Home's tab bar: it shows its page and the screen's title when chosen and hides the
// page otherwise. The icon colours are applied crosswise: the "deselected" colour on the chosen
// tab, the "selected" one on the others.
class AbstractTopPanelButton : public Component {
public:
    Handle<GameObject> _controlledPage;  // optional
    Handle<Text> _pageTitle;
    Handle<Image> _iconImage;
    Color _iconImageSelected;
    Color _iconImageDeselected;
    Color _innerImageSelected;
    Color _innerImageDeselected;
    Handle<Button> _button;     // found at creation
    Handle<Image> _innerImage;  // found at creation: the first image among the direct children

    // The click event of the tab's own button; empty before creation.
    Event<>* OnClick();
    void Select();
    void Deselect();
    // The kind of tab, kept for the run as the tab to reopen.
    virtual std::string_view TabClass() const = 0;

protected:
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;

    void Awake() override;
    bool WantsUpdate() const override { return false; }
    // Shows or hides the controlled page, if there is one, and sets the title when shown.
    void ShowPage(bool shown, std::string_view title);
};

}  // namespace pf
