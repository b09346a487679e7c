/*
 * Serves Home's picture requests through the current gallery host, and answers with a null picture
 * when there is no host.
 */
#include "app/app_home_pictures.h"

#include "catalogue/gallery_host.h"

namespace pf {

namespace {
// Gives the caller a Task and an answer even without a host.
Task NoPicture(HomePictures::Callback callback) {
    if (callback) callback(nullptr);
    co_return;
}
}  // namespace

Task AppHomePictures::LoadPicture(std::string url, std::string folder, std::string fileName,
                                  Callback callback) const {
    GalleryHost* gallery = GalleryHost::Get();
    if (!gallery) return NoPicture(std::move(callback));
    return gallery->LoadPicture(std::move(url), std::move(folder), std::move(fileName), std::move(callback));
}

}  // namespace pf
