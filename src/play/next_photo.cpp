/*
 * Searches a pack's photos as a ring, starting after the named one, and reads each candidate's
 * completion from the prefs.
 */
#include "play/next_photo.h"

#include "state/const.h"
#include "state/pack.h"
#include "state/photo.h"
#include "state/prefs.h"

namespace pf {

const Photo* NextPhoto::After(const Pack& pack, std::string_view iconName, Difficulty difficulty) {
    const auto& photos = pack.Photos;
    const std::size_t n = photos.size();
    std::size_t at = n;
    for (std::size_t i = 0; i < n; ++i)
        if (photos[i].IconName == iconName) at = i;
    if (at == n || n < 2) return nullptr;
    // Never comes back to the finished photo: with n = 4 and at = 2 it tries 3, 0, 1.
    for (std::size_t step = 1; step < n; ++step) {
        const Photo& photo = photos[(at + step) % n];
        if (Prefs::GetStatus(photo.PhotoFullName(), difficulty) != Const::STATUS_COMPLETE) return &photo;
    }
    return &photos[(at + 1) % n];
}

}  // namespace pf
