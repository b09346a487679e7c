#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace pf {

// An element that can be pressed and become the event system's current selection. Its look is
// computed every frame from its state: the target graphic's tint (and, for sprite swap, its
// sprite) follows CurrentState.
class Selectable : public PointerHandler {
public:
    using KindBase = Selectable;
    static constexpr ComponentKind Kind = ComponentKind::Selectable;
    Selectable() { AddKind(Kind); }

    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint, SpriteSwap };
    struct ColorBlock {
        Color normal = Color::White();
        Color highlighted = Color::Rgba8(245, 245, 245);
        Color pressed = Color::Rgba8(200, 200, 200);
        Color disabled = Color::Rgba8(200, 200, 200, 128);
        float multiplier = 1;
    };

    Handle<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Sprite swap (the target must be an Image); a missing sprite keeps the normal one.
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    // Keyboard focus (see FocusSystem): whether Tab and the arrows stop here, which stop a screen
    // focuses first when focus has to be found anew (the highest), and what `dump focus` calls it
    // (empty: the object's ScriptName, else its name).
    bool navigable = true;
    int focusPriority = 0;
    std::function<std::string()> focusName;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Own flag, enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;

    State CurrentState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }
    // Applies the look for the current state now (also done every LateUpdate).
    void ApplyLook();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    bool OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    std::shared_ptr<Sprite> _normalSprite;
    bool _normalSpriteTaken = false;
};

}  // namespace pf
