#pragma once

#include <optional>

#include "catalogue/gallery_photo.h"
#include "platform/ui/pooled_element.h"

namespace pf {

class Photo;

// A cell of the photo grid: the recycling list's element around the GalleryPhoto on its object.
class GalleryListElement : public PooledElement<const Photo*> {
public:
    GalleryPhoto* Item();

    std::optional<const Photo*> Data() const override;
    void SetData(const Photo* const& photo) override;

protected:
    bool WantsUpdate() const override { return false; }

private:
    Handle<GalleryPhoto> _item;
};

}  // namespace pf
