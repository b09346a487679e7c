#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/task.h"

namespace pf {

class Texture;

// How Home's lists reach pictures by address (from the local cache or the network); the app
// installs one, tests their own. Without one no picture arrives.
class HomePictures {
public:
    using Callback = std::function<void(std::shared_ptr<Texture>)>;

    virtual ~HomePictures() = default;
    // Delivers the picture once (null when it does not decode), from the cache at once when it
    // is there, before the caller's StartTask returns.
    virtual Task LoadPicture(std::string url, std::string folder, std::string fileName,
                             Callback callback) const = 0;

    static void Install(std::shared_ptr<HomePictures> pictures) { _installed = std::move(pictures); }
    static HomePictures* Get() { return _installed.get(); }

private:
    static inline std::shared_ptr<HomePictures> _installed;
};

}  // namespace pf
