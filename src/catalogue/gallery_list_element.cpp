/*
 * Passes a photo between the recycling list and the GalleryPhoto on the same object, which it
 * looks up on first use.
 */
#include "catalogue/gallery_list_element.h"

#include "platform/game_object.h"

namespace pf {

GalleryPhoto* GalleryListElement::Item() {
    if (!_item) _item = Owner()->GetComponent<GalleryPhoto>();
    return _item.Get();
}

std::optional<const Photo*> GalleryListElement::Data() const {
    // Being const, this cannot store the component it finds; Item does that.
    const GalleryPhoto* item = _item ? _item.Get() : Owner()->GetComponent<GalleryPhoto>();
    if (!item || !item->Data()) return std::nullopt;
    return item->Data();
}

void GalleryListElement::SetData(const Photo* const& photo) {
    if (GalleryPhoto* item = Item()) item->Setup(photo);
}

}  // namespace pf
