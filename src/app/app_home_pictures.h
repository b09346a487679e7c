#pragma once

#include "home/home_pictures.h"

namespace pf {

// Home's pictures for the game: the gallery's picture loader (the cache, then the network).
class AppHomePictures : public HomePictures {
public:
    Task LoadPicture(std::string url, std::string folder, std::string fileName,
                     Callback callback) const override;
};

}  // namespace pf
