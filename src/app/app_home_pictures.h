#pragma once

#include "home/home_pictures.h"

namespace pf {

class Engine;

// Home's pictures for the game: file:// addresses read from disk, others fetched over HTTP.
// Stands in until the picture cache serves Home.
class AppHomePictures : public HomePictures {
public:
    explicit AppHomePictures(Engine& engine) : _engine(engine) {}

    Task LoadPicture(std::string url, std::string folder, std::string fileName,
                     Callback callback) const override;

private:
    Engine& _engine;
};

}  // namespace pf
