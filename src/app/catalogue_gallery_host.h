#pragma once

#include <string>

#include "app/app_gallery_host.h"

namespace pf {

// The gallery's host over the catalogue holder: the packs are the holder's (through Prefs) and
// the pictures go through its picture cache; the analytics events stay the app host's.
class CatalogueGalleryHost : public AppGalleryHost {
public:
    using AppGalleryHost::AppGalleryHost;

    Task LoadPicture(std::string url, std::string folder, std::string fileName,
                     PictureCallback callback) const override;
};

}  // namespace pf
