#pragma once

#include "catalogue/gallery_list_element.h"
#include "platform/ui/pooled_grid_controller.h"

namespace pf {

class Photo;

// The gallery's photo grid.
class GalleryListGridController : public PooledGridController<const Photo*, GalleryListElement> {};

}  // namespace pf
