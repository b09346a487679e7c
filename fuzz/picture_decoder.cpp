// The PNG and JPEG decoder (with the EXIF orientation), given any bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small limit keeps every run quick; the limit itself is what is checked.
    constexpr std::int64_t MaxPixels = 1024 * 1024;
    auto picture = pf::PictureCodec::Decode(std::span(data, size), MaxPixels);
    if (!picture) return 0;
    const pf::Picture& p = picture.value();
    if (p.Empty() || static_cast<std::int64_t>(p.Width()) * p.Height() > MaxPixels ||
        p.ByteSize() != static_cast<std::size_t>(p.Width()) * static_cast<std::size_t>(p.Height()) * 4)
        std::abort();
    return 0;
}
