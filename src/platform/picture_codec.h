#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/picture.h"
#include "platform/result.h"

namespace pf {

// PNG and JPEG bytes to pictures and back. Decoding reads the header first and refuses images
// above a pixel limit before any pixel memory is taken, so a small hostile file cannot make the
// game allocate gigabytes. Damaged or truncated data is an error value, never a crash. A JPEG
// comes out upright: its EXIF orientation (as cameras write it) is applied.
class PictureCodec {
public:
    enum class Format { Unknown, Png, Jpeg };

    static constexpr std::int64_t DefaultMaxPixels = 16 * 1024 * 1024;

    // From the magic bytes at the start.
    static Format Detect(std::span<const std::uint8_t> bytes);

    static Result<Picture> Decode(std::span<const std::uint8_t> bytes,
                                  std::int64_t maxPixels = DefaultMaxPixels);
    // Decoded at a reduced size of at most fitPixels pixels, so a large picture never takes its
    // full memory: a JPEG at libjpeg's scale 1/2, 1/4 or 1/8, a PNG averaged over n x n blocks
    // as its rows arrive. One that cannot be brought under fitPixels (beyond 1/8, an interlaced
    // PNG) is refused; a stored size above maxPixels is refused as by Decode.
    static Result<Picture> DecodeFitting(std::span<const std::uint8_t> bytes, std::int64_t fitPixels,
                                         std::int64_t maxPixels = DefaultMaxPixels);

    // Decoded whole, except that a JPEG is reduced (1/2, 1/4, 1/8) as far as its upright size
    // still covers width x height, so a camera's photo that is to be shrunk anyway costs a
    // fraction of the decode.
    static Result<Picture> DecodeCovering(std::span<const std::uint8_t> bytes, int width, int height,
                                          std::int64_t maxPixels = DefaultMaxPixels);
    // A picture file read and decoded. A file that cannot be read fails with ReadError, the
    // path and the reason; one that does not decode with the codec's message alone.
    static constexpr std::string_view ReadError = "cannot read ";
    static Result<Picture> DecodeFile(const std::filesystem::path& path,
                                      std::int64_t maxPixels = DefaultMaxPixels);
    static bool IsReadError(const std::string& error) { return error.starts_with(ReadError); }

    static Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture);
    // Alpha is dropped; quality 1 to 100.
    static Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality = 90);
};

}  // namespace pf
