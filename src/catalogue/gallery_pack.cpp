/*
 * Wires a strip button so that a click runs the given action, marks the button selected and
 * reports it.
 */
#include "catalogue/gallery_pack.h"

#include "services/analytics_helper.h"
#include "state/pack.h"

namespace pf {

void GalleryPack::Initialize(const Pack& pack, std::function<void()> action) {
    _packName = pack.Name;
    if (Text* title = packTitle.Get()) title->SetText(pack.Name);
    Button* b = button.Get();
    if (!b) return;
    Handle<GalleryPack> self(this);
    b->onClick.Add([self, action = std::move(action)] {
        // The action must come first: the gallery's action deselects all strip buttons, which
        // would undo an earlier Select. It may also destroy this button, so self is checked
        // afterwards.
        if (action) action();
        if (!self) return;
        self->Select();
        AnalyticsHelper::PackSelected();
    });
}

void GalleryPack::Select() {
    _selected = true;
    if (Image* i = image.Get()) i->color = selectedPack;
    if (Text* t = text.Get()) t->color = selectedPackText;
}

void GalleryPack::Deselect() {
    _selected = false;
    if (Image* i = image.Get()) i->color = deselectedPackImage;
    if (Text* t = text.Get()) t->color = deselectedPackText;
}

void GalleryPack::Click() {
    if (Button* b = button.Get(); b && b->IsInteractable()) b->onClick.Invoke();
}

}  // namespace pf
