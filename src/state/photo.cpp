/*
 * Fills a photo's derived fields from its pack and the catalogue root, encoding the folder and
 * file names before JoinUrl puts the addresses together.
 */
#include "state/photo.h"

#include "platform/url.h"

#include "state/pack.h"
#include "state/pack_wrapper.h"

namespace pf {

void Photo::InitializeMissingFields(const PackWrapper& packWrapper, const Pack& pack) {
    // Names are plain text ("Nature 50", "h#1_s.jpg"): in an address each is one encoded segment.
    const std::string folder = Url::EncodeSegment(pack.ServerFolder());
    IconUrl = JoinUrl(packWrapper.BaseUrl, folder, Url::EncodeSegment(IconName));
    ImageUrl = JoinUrl(packWrapper.BaseUrl, folder, Url::EncodeSegment(ImageName));
    PackName = pack.Name;
}

// "base", "Nature_50" and "aqua.jpg" give "base/Nature_50/aqua.jpg", and so does "base/"; with an
// empty base no slash is put in front.
std::string Photo::JoinUrl(const std::string& base, const std::string& folder, const std::string& file) {
    std::string out;
    for (const std::string* part : {&base, &folder, &file}) {
        if (part->empty()) continue;
        if (part->front() == '/') {
            out = *part;
            continue;
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += *part;
    }
    return out;
}

}  // namespace pf
