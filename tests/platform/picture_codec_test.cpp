#include "platform/picture_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A gradient with varying alpha, so a swapped channel or a flipped row shows.
Picture Gradient(int width = 64, int height = 48) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.Row(y);
        for (int x = 0; x < width; ++x) {
            // Red rises and blue falls along x; green rises and alpha falls along y. At 64 x 48
            // nothing overflows: the last pixel is 252, 235, 129, 114. At wider sizes the casts
            // wrap, so red starts again from 0 every 64 columns.
            row[x * 4 + 0] = static_cast<std::uint8_t>(x * 4);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 5);
            row[x * 4 + 2] = static_cast<std::uint8_t>(255 - x * 2);
            row[x * 4 + 3] = static_cast<std::uint8_t>(255 - y * 3);
        }
    }
    return p;
}

Bytes Png() {
    return PictureCodec::EncodePng(Gradient()).value();
}
Bytes Jpeg() {
    return PictureCodec::EncodeJpeg(Gradient(), 90).value();
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Bitwise CRC-32 as PNG uses it. 0u - (crc & 1u) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Shifts of 24, 16, 8 and 0 put the high byte first: 30000 = 0x7530 becomes 00 00 75 30. The
    // vector must already reach at + 4.
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The IHDR chunk claims other dimensions, with a valid checksum so only the size is wrong.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes b = Png();
    // Offsets follow the fixed start of a PNG: 8 bytes of signature, 4 of length and 4 of type put
    // the width at 16 and the height at 20. The checksum at 29 covers the type and 13 data bytes,
    // which are the 17 bytes from 12.
    PutBigEndian32(b, 16, width);
    PutBigEndian32(b, 20, height);
    PutBigEndian32(b, 29, Crc32(b.data() + 12, 17));
    return b;
}

Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes b = Jpeg();
    // Starts behind the two-byte start marker and goes byte by byte; the bound keeps b[i + 8]
    // inside the data. A JPEG segment has no checksum, so overwriting the four size bytes is
    // enough.
    for (std::size_t i = 2; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // start of frame: length, precision, height, width
            b[i + 5] = static_cast<std::uint8_t>(height >> 8);
            b[i + 6] = static_cast<std::uint8_t>(height);
            b[i + 7] = static_cast<std::uint8_t>(width >> 8);
            b[i + 8] = static_cast<std::uint8_t>(width);
            return b;
        }
    }
    ADD_FAILURE() << "no start-of-frame marker in the encoded JPEG";
    return b;
}

Bytes Cut(Bytes b, std::size_t keep) {
    // Works on a copy and drops the tail. keep must not exceed the size, or resize would add zeros
    // instead.
    b.resize(keep);
    return b;
}

// Flips one byte inside the PNG's image data: the chunk checksum no longer matches.
Bytes PngWithBrokenData() {
    Bytes b = Png();
    for (std::size_t i = 8; i + 8 < b.size(); ++i) {
        if (b[i] == 'I' && b[i + 1] == 'D' && b[i + 2] == 'A' && b[i + 3] == 'T') {
            // i is at the chunk type and the data begins at i + 4, so this hits the 17th data
            // byte. XOR with a nonzero value is sure to change it.
            b[i + 20] ^= 0x5A;
            return b;
        }
    }
    ADD_FAILURE() << "no IDAT chunk";
    return b;
}

struct DecodeCase {
    const char* name;
    // A function instead of the bytes, so the input is built when the test runs, not when the
    // suite is registered. Lambdas without captures convert to it.
    Bytes (*bytes)();
    std::int64_t maxPixels;
    bool ok;
    const char* errorPart;  // expected in the error text
};

class PictureDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PictureDecode, AcceptsOrRefuses) {
    const DecodeCase& c = GetParam();
    Bytes bytes = c.bytes();
    Result<Picture> result = PictureCodec::Decode(bytes, c.maxPixels);
    ASSERT_EQ(result.ok(), c.ok) << result.error();
    if (c.ok) {
        EXPECT_EQ(result.value().Width(), 64);
        EXPECT_EQ(result.value().Height(), 48);
    } else {
        EXPECT_NE(result.error().find(c.errorPart), std::string::npos) << result.error();
    }
}

constexpr std::int64_t Limit = PictureCodec::DefaultMaxPixels;

// The limit is inclusive: 64 * 48 = 3072 pixels pass at 3072 and fail at 3071. The 30000 square
// claims ask for 900 million pixels, and their message must quote the claimed size, so the header
// has been read by then. png_without_end loses just the closing 12-byte IEND chunk and still
// counts as truncated, while png_magic_only keeps the 8-byte signature alone.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PictureDecode,
    ::testing::Values(
        DecodeCase{"png", Png, Limit, true, ""}, DecodeCase{"jpeg", Jpeg, Limit, true, ""},
        DecodeCase{"png_at_exact_limit", Png, 64 * 48, true, ""},
        DecodeCase{"png_above_small_limit", Png, 64 * 48 - 1, false, "limit"},
        DecodeCase{"jpeg_above_small_limit", Jpeg, 64 * 48 - 1, false, "limit"},
        DecodeCase{"png_claims_30000_square", [] { return PngClaiming(30000, 30000); }, Limit, false,
                   "30000 x 30000"},
        DecodeCase{"png_claims_huge_width", [] { return PngClaiming(0x7FFFFFFF, 1); }, Limit, false, "PNG"},
        DecodeCase{"jpeg_claims_30000_square", [] { return JpegClaiming(30000, 30000); }, Limit, false,
                   "30000 x 30000"},
        DecodeCase{"jpeg_claims_zero_width", [] { return JpegClaiming(0, 48); }, Limit, false, "JPEG"},
        DecodeCase{"png_cut_in_data", [] { return Cut(Png(), Png().size() / 2); }, Limit, false, "truncated"},
        DecodeCase{"png_cut_in_header", [] { return Cut(Png(), 20); }, Limit, false, "truncated"},
        DecodeCase{"png_without_end", [] { return Cut(Png(), Png().size() - 12); }, Limit, false,
                   "truncated"},
        DecodeCase{"png_broken_data", PngWithBrokenData, Limit, false, "PNG"},
        DecodeCase{"jpeg_cut_in_data", [] { return Cut(Jpeg(), Jpeg().size() - 60); }, Limit, false,
                   "truncated"},
        DecodeCase{"jpeg_cut_in_header", [] { return Cut(Jpeg(), 30); }, Limit, false, "JPEG"},
        DecodeCase{"jpeg_magic_only",
                   [] {
                       return Bytes{0xFF, 0xD8, 0xFF};
                   },
                   Limit, false, "JPEG"},
        DecodeCase{"png_magic_only", [] { return Cut(Png(), 8); }, Limit, false, "PNG"},
        DecodeCase{"garbage", [] { return Bytes{'<', 'h', 't', 'm', 'l', '>', 0, 1, 2, 3}; }, Limit, false,
                   "neither"},
        DecodeCase{"empty", [] { return Bytes{}; }, Limit, false, "no data"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PictureCodec, PngRoundTripIsExactAndTopRowFirst) {
    Picture original = Gradient();
    Result<Picture> decoded = PictureCodec::Decode(PictureCodec::EncodePng(original).value());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // Sizes first, then the bytes, alpha included. A flipped or swapped result would differ, as
    // the gradient varies along both axes.
    ASSERT_EQ(decoded.value().ByteSize(), original.ByteSize());
    EXPECT_EQ(Bytes(decoded.value().Data(), decoded.value().Data() + decoded.value().ByteSize()),
              Bytes(original.Data(), original.Data() + original.ByteSize()));
}

TEST(PictureCodec, JpegRoundTripIsCloseAndOpaque) {
    Picture original = Gradient();
    Result<Picture> decoded = PictureCodec::Decode(PictureCodec::EncodeJpeg(original, 95).value());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Picture& p = decoded.value();
    ASSERT_EQ(p.Width(), original.Width());
    ASSERT_EQ(p.Height(), original.Height());
    long error = 0;
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            for (int c = 0; c < 3; ++c) error += std::abs(p.Row(y)[x * 4 + c] - original.Row(y)[x * 4 + c]);
            // JPEG carries no alpha, so the gradient's falling alpha must come back as 255
            // throughout.
            ASSERT_EQ(p.Row(y)[x * 4 + 3], 255);
        }
    }
    // Mean error per colour sample: there are 64 * 48 * 3 = 9216 samples, so the summed error must
    // stay below 27648.
    EXPECT_LT(static_cast<double>(error) / (p.Width() * p.Height() * 3), 3.0);
}

TEST(PictureCodec, JpegQualityChangesTheSize) {
    Picture original = Gradient(256, 256);
    auto low = PictureCodec::EncodeJpeg(original, 10);
    auto high = PictureCodec::EncodeJpeg(original, 98);
    ASSERT_TRUE(low.ok() && high.ok());
    EXPECT_LT(low.value().size() * 2, high.value().size());
}

TEST(PictureCodec, DecodeFileTellsAnUnreadableFileFromOneThatIsNoPicture) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pf_decode_file_test";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const Bytes& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything decodes it.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    };
    const auto good = write("good.png", Png());
    const auto junk = write("junk.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});

    Result<Picture> decoded = PictureCodec::DecodeFile(good);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value().Width(), 64);

    // The junk file can be read, so its error must not count as a read error; the missing file
    // below does, and its message has to name the path.
    Result<Picture> notPicture = PictureCodec::DecodeFile(junk);
    ASSERT_FALSE(notPicture);
    EXPECT_FALSE(PictureCodec::IsReadError(notPicture.error())) << notPicture.error();

    Result<Picture> missing = PictureCodec::DecodeFile(dir / "missing.png");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(PictureCodec::IsReadError(missing.error())) << missing.error();
    EXPECT_NE(missing.error().find("missing.png"), std::string::npos) << missing.error();

    // The pixel limit is the caller's, as for bytes in memory.
    EXPECT_FALSE(PictureCodec::DecodeFile(good, 100));
    std::filesystem::remove_all(dir);
}

TEST(PictureCodec, EncodeRefusesEmptyPicturesAndBadQuality) {
    EXPECT_FALSE(PictureCodec::EncodePng(Picture()).ok());
    EXPECT_FALSE(PictureCodec::EncodeJpeg(Picture()).ok());
    // 0 and 101 lie just outside the usual JPEG quality scale of 1 to 100. The picture itself is a
    // good one here, so the refusal must come from the quality.
    EXPECT_FALSE(PictureCodec::EncodeJpeg(Gradient(), 0).ok());
    EXPECT_FALSE(PictureCodec::EncodeJpeg(Gradient(), 101).ok());
}

// The IHDR says interlaced (Adam7); the data is not, but a reduced decode refuses at the header.
Bytes PngInterlaced() {
    Bytes b = Png();
    b[28] = 1;
    PutBigEndian32(b, 29, Crc32(b.data() + 12, 17));
    return b;
}

struct FitCase {
    const char* name;
    Bytes (*bytes)();
    std::int64_t fitPixels;
    bool ok;
    int width, height;      // when ok
    const char* errorPart;  // when not
};

class PictureDecodeFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureDecodeFitting, ReducesUnderTheLimitOrRefuses) {
    const FitCase& c = GetParam();
    Result<Picture> decoded = PictureCodec::DecodeFitting(c.bytes(), c.fitPixels);
    ASSERT_EQ(decoded.ok(), c.ok) << (decoded.ok() ? "decoded" : decoded.error());
    if (!c.ok) {
        EXPECT_NE(decoded.error().find(c.errorPart), std::string::npos) << decoded.error();
        return;
    }
    EXPECT_EQ(decoded.value().Width(), c.width);
    EXPECT_EQ(decoded.value().Height(), c.height);
    EXPECT_LE(static_cast<std::int64_t>(c.width) * c.height, c.fitPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PictureDecodeFitting,
    ::testing::Values(FitCase{"png_that_fits_stays_whole", Png, 64 * 48, true, 64, 48, ""},
                      FitCase{"png_one_pixel_over_is_halved", Png, 64 * 48 - 1, true, 32, 24, ""},
                      // 6 x 6 blocks, the last column and row part-filled: 11 x 8; 5 x 5 gives 130.
                      FitCase{"png_to_a_hundred_pixels", Png, 100, true, 11, 8, ""},
                      FitCase{"jpeg_that_fits_stays_whole", Jpeg, 64 * 48, true, 64, 48, ""},
                      FitCase{"jpeg_one_pixel_over_is_halved", Jpeg, 64 * 48 - 1, true, 32, 24, ""},
                      FitCase{"jpeg_to_a_hundred_pixels_at_an_eighth", Jpeg, 100, true, 8, 6, ""},
                      FitCase{"jpeg_below_an_eighth", Jpeg, 47, false, 0, 0, "1/8"},
                      FitCase{"png_interlaced_too_large", PngInterlaced, 100, false, 0, 0, "interlaced"},
                      FitCase{"png_stored_size_still_bounded", [] { return PngClaiming(30000, 30000); }, 100,
                              false, 0, 0, "limit"},
                      FitCase{"jpeg_stored_size_still_bounded", [] { return JpegClaiming(30000, 30000); },
                              100, false, 0, 0, "limit"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PictureCodec, AReducedPngAveragesEachBlockAndClearPixelsLendNoColour) {
    Picture p(3, 2);
    const std::uint8_t pixels[6][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255},
                                       {0, 255, 0, 0},   {0, 0, 0, 255},   {9, 9, 9, 255}};
    for (int i = 0; i < 6; ++i) std::memcpy(p.Row(i / 3) + (i % 3) * 4, pixels[i], 4);
    Result<Picture> decoded = PictureCodec::DecodeFitting(PictureCodec::EncodePng(p).value(), 2);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_EQ(decoded.value().Width(), 2);
    ASSERT_EQ(decoded.value().Height(), 1);
    const std::uint8_t* out = decoded.value().Row(0);
    // The 2 x 2 block: three opaque pixels, one clear green one.
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{85, 0, 85, 191}));
    // The part-filled last column: a 1 x 2 block.
    EXPECT_EQ(Bytes(out + 4, out + 8), (Bytes{9, 9, 9, 255}));
}

TEST(PictureCodec, AReducedJpegShowsThePictureAtThatScale) {
    const Picture whole = PictureCodec::Decode(Jpeg()).value();
    const Picture half = PictureCodec::DecodeFitting(Jpeg(), 64 * 48 / 4).value();
    ASSERT_EQ(half.Width(), 32);
    for (int y : {2, 12, 21})
        for (int x : {3, 16, 29})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(half.Row(y)[x * 4 + c], whole.Row(2 * y)[2 * x * 4 + c], 12) << x << "," << y;
}

// Hand-made PNGs in the layouts that our encoder never writes.
struct LayoutCase {
    const char* name;
    Bytes png;
    int width;
    std::vector<std::uint8_t> rgba;  // every pixel, top row first
};

class PngLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PngLayouts, BecomeRgba) {
    const LayoutCase& c = GetParam();
    Result<Picture> decoded = PictureCodec::Decode(c.png);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Picture& p = decoded.value();
    EXPECT_EQ(p.Width(), c.width);
    // Comparing all bytes also checks the height, which the case does not store: grey_8bit lists
    // 16 bytes, so at width 2 there must be 2 rows.
    EXPECT_EQ(Bytes(p.Data(), p.Data() + p.ByteSize()), c.rgba);
}

// The expected pixels show the rules: a grey value is repeated in red, green and blue, and alpha
// is 255 where the layout has none. The palette case gives its first pixel alpha 128, rgb_16bit
// comes down to one byte per channel, and grey_1bit yields just 0 or 255 for colour.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PngLayouts,
    ::testing::Values(
        LayoutCase{"grey_8bit",
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x57,
                    0xdd, 0x52, 0xf8, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60,
                    0x08, 0x65, 0x58, 0xf5, 0x1f, 0x00, 0x03, 0xad, 0x01, 0xff, 0x67, 0xfb, 0xca, 0x09, 0x00,
                    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        LayoutCase{"grey_alpha",
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                    0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
                    0x00, 0x5e, 0x2b, 0xb7, 0x01, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                    0x9c, 0x63, 0xe0, 0x12, 0x91, 0xd3, 0x00, 0x00, 0x00, 0xcd, 0x00, 0x65, 0x6a, 0x99,
                    0x84, 0x42, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   {10, 10, 10, 20, 30, 30, 30, 40}},
        LayoutCase{"palette_with_transparency",
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
                    0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
                    0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4e, 0x53, 0x80,
                    0xad, 0x5e, 0x5b, 0x46, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63,
                    0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf, 0x7a, 0x3f, 0x4a, 0x00, 0x00, 0x00,
                    0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   {255, 0, 0, 128, 0, 0, 255, 255}},
        LayoutCase{"rgb_16bit",
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00, 0xc0,
                    0xe7, 0x8f, 0x9d, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10,
                    0x32, 0x59, 0x7d, 0xf6, 0xff, 0x7f, 0x00, 0x09, 0x87, 0x03, 0xbd, 0xe5, 0x0c, 0x77, 0x05,
                    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   1,
                   {0x12, 0xAB, 0xFF, 255}},
        LayoutCase{"grey_1bit",
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                    0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
                    0x00, 0xd1, 0x47, 0x32, 0x60, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
                    0x9c, 0x63, 0xd8, 0x00, 0x00, 0x00, 0xb2, 0x00, 0xb1, 0x55, 0x0a, 0xe8, 0x2a, 0x00,
                    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   4,
                   {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
