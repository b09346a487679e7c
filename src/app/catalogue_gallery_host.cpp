/*
 * Sends picture requests to the catalogue holder's picture loader, or to the base host's own
 * loading when there is no holder.
 */
#include "app/catalogue_gallery_host.h"

#include <utility>

#include "catalogue/gallery_data.h"

namespace pf {

// The holder is looked up per call, so one created later serves the next request.
Task CatalogueGalleryHost::LoadPicture(std::string url, std::string folder, std::string fileName,
                                       PictureCallback callback) const {
    if (const GalleryData* holder = GalleryData::instance.Get())
        return holder->Pictures().LoadPicture(std::move(url), std::move(folder), std::move(fileName),
                                              std::move(callback));
    return AppGalleryHost::LoadPicture(std::move(url), std::move(folder), std::move(fileName),
                                       std::move(callback));
}

}  // namespace pf
