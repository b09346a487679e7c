#pragma once

#include "platform/event.h"
#include "platform/ui/selectable.h"

namespace pf {

// A selectable that raises onClick when clicked while interactable.
class Button : public Selectable {
public:
    Event<> onClick;
    void RemoveAllListeners() { onClick.RemoveAll(); }

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace pf
