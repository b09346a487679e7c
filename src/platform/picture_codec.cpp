/*
 * Turns PNG and JPEG bytes into RGBA pictures and back, telling the formats apart by their first
 * bytes. A call fills a state struct and hands it to a worker that drives the library; on failure
 * the worker returns false with a text in error, which the public method wraps in a Result. Size
 * limits are checked on the header, before memory for the pixels is taken. Large pictures can be
 * reduced while they decode: PNG by averaging blocks, JPEG by libjpeg's own scaling. JPEG pictures
 * are turned upright last.
 */
#include "platform/picture_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include "platform/file_reader.h"

namespace pf {

namespace {

// libpng and libjpeg report errors by longjmp. Each decoder keeps all of its state in a struct
// that lives in the caller's frame, so nothing the jump could leave indeterminate is read after
// it, and the functions that call setjmp hold only pointers set before it.

std::string TooLarge(std::uint32_t width, std::uint32_t height, std::int64_t maxPixels) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than the limit of " + std::to_string(maxPixels) + " pixels";
}

std::string CannotReduce(std::uint32_t width, std::uint32_t height, std::int64_t fitPixels,
                         std::string_view why) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels cannot be reduced to " + std::to_string(fitPixels) + " pixels (" + std::string(why) + ")";
}

// Division rounded up, for a not negative and b positive: 10 over 4 gives 13 / 4 = 3, so a partial
// block at the edge still gets its output pixel.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

// The smallest n for which n x n blocks bring width x height under fitPixels.
std::int64_t BlockFor(std::int64_t width, std::int64_t height, std::int64_t fitPixels) {
    // The square root is a lower bound, so counting up from it skips no smaller answer. For 4000 x
    // 3000 into 1,000,000 the root of 12 gives 3, which makes 1334 x 1000, still too many, so 4 is
    // taken: 1000 x 750. fitPixels must be at least 1, or the loop has no end.
    std::int64_t n =
        std::max<std::int64_t>(2, static_cast<std::int64_t>(std::sqrt(static_cast<double>(width * height) /
                                                                      static_cast<double>(fitPixels))));
    while (CeilDiv(width, n) * CeilDiv(height, n) > fitPixels) ++n;
    return n;
}

// --- PNG ---------------------------------------------------------------------------------------

struct PngRead {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::int64_t maxPixels = 0;
    std::int64_t fitPixels = 0;  // 0: the whole picture
    std::string error;
    Picture picture;
    std::vector<png_bytep> rows;
    // Reducing: one stored row, and per output pixel of the band under way the sums of its
    // colours weighted by alpha and of its alpha.
    std::vector<std::uint8_t> row;
    std::vector<std::uint64_t> sums;
};

// Reads the rows one at a time into n x n block averages (colours weighted by their alpha, so
// clear pixels lend no colour), so only the reduced picture is ever held whole.
void ReadPngReduced(png_structp png, PngRead& s, std::int64_t width, std::int64_t height, std::int64_t n) {
    // DecodePng has set up 4 bytes a pixel and ruled out interlacing, so each png_read_row yields
    // one finished row. libpng may jump out past this function; the buffers are in s, which
    // outlives the jump.
    const std::int64_t outWidth = CeilDiv(width, n);
    s.picture = Picture(static_cast<int>(outWidth), static_cast<int>(CeilDiv(height, n)));
    s.row.resize(static_cast<std::size_t>(width) * 4);
    s.sums.assign(static_cast<std::size_t>(outWidth) * 4, 0);
    for (std::int64_t y = 0; y < height; ++y) {
        png_read_row(png, s.row.data(), nullptr);
        const std::uint8_t* p = s.row.data();
        for (std::int64_t ox = 0; ox < outWidth; ++ox) {
            std::uint64_t r = 0, g = 0, b = 0, alpha = 0;
            // p runs on across the whole row, and only the last block can be cut short: width 10
            // with n 4 takes 4, 4 and 2 pixels.
            for (std::int64_t k = std::min(n, width - ox * n); k > 0; --k, p += 4) {
                const std::uint32_t a = p[3];
                r += p[0] * a;
                g += p[1] * a;
                b += p[2] * a;
                alpha += a;
            }
            std::uint64_t* sum = s.sums.data() + ox * 4;
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            sum[3] += alpha;
        }
        if ((y + 1) % n != 0 && y + 1 != height) continue;
        // A band ends at its n-th row or at the picture's last row. For height 10 and n 4, y = 3
        // and y = 7 give 4 rows, and y = 9 gives 2, written to output row 2.
        const std::int64_t rows = y % n + 1;
        std::uint8_t* out = s.picture.Row(static_cast<int>(y / n));
        for (std::int64_t ox = 0; ox < outWidth; ++ox) {
            std::uint64_t* sum = s.sums.data() + ox * 4;
            // Colour is divided by the alpha sum, alpha by this pixel count, both rounded to
            // nearest. One opaque red pixel among three clear ones gives red (65025 + 127) / 255 =
            // 255 and alpha (255 + 2) / 4 = 64: still pure red, only fainter. A block with no
            // alpha at all becomes 0 throughout.
            const auto count = static_cast<std::uint64_t>(rows * std::min(n, width - ox * n));
            for (int c = 0; c < 3; ++c)
                out[ox * 4 + c] = static_cast<std::uint8_t>(sum[3] > 0 ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            out[ox * 4 + 3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
    }
}

struct PngWrite {
    const Picture* picture = nullptr;
    std::vector<std::uint8_t> bytes;
    std::vector<png_bytep> rows;
    std::string error;
};

// libpng forbids its error handler to return. The message is copied into the state struct's error
// string, given when the reader or writer was created, before the jump to the worker's setjmp.
void PngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* s = static_cast<PngRead*>(png_get_io_ptr(png));
    // offset never passes the size, so the subtraction cannot wrap. With 100 bytes and offset 90,
    // a request for 20 finds 10 left; png_error does not return, so the copy is not reached.
    if (count > s->bytes.size() - s->offset) png_error(png, "the data ends early (truncated PNG)");
    std::memcpy(out, s->bytes.data() + s->offset, count);
    s->offset += count;
}

void PngWriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* s = static_cast<PngWrite*>(png_get_io_ptr(png));
    s->bytes.insert(s->bytes.end(), data, data + count);
}

// Nothing to flush in memory, but a null function would make libpng use its own, which takes the
// io pointer for a FILE.
void PngFlush(png_structp) {}

bool DecodePng(PngRead& s) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.error, PngError, PngWarning);
    if (!png) {
        s.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Taken when info could not be made, and again when a later libpng call fails and jumps back.
    // png and info are set before setjmp and not changed until they are destroyed, so both can
    // still be read here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (s.error.empty()) s.error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &s, PngReadBytes);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Widened to 64 bits before multiplying: 70000 x 70000 would overflow 32.
    if (static_cast<std::int64_t>(width) * height > s.maxPixels) {
        s.error = TooLarge(width, height, s.maxPixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // Everything becomes 8-bit RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte to rows that have none by now; those with their own alpha are left
    // as they are.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const bool reduce = s.fitPixels > 0 && static_cast<std::int64_t>(width) * height > s.fitPixels;
    // The reducing path adds each row into its sums once, from top to bottom, so a row must be
    // complete when it arrives.
    if (reduce && png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        s.error =
            CannotReduce(width, height, s.fitPixels, "an interlaced PNG is only whole at its last pass");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes into each row, and both paths below hand it rows of width x 4.
    // A larger count would run past their end, so a mismatch jumps back to the setjmp above.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    if (reduce) {
        ReadPngReduced(png, s, width, height, BlockFor(width, height, s.fitPixels));
        // Reads on to the end chunk, so a file cut off after its pixels still fails.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    s.picture = Picture(static_cast<int>(width), static_cast<int>(height));
    s.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) s.rows[y] = s.picture.Row(static_cast<int>(y));
    png_read_image(png, s.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodePngInto(PngWrite& s) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.error, PngError, PngWarning);
    if (!png) {
        s.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (s.error.empty()) s.error = "out of memory";
        return false;
    }
    const Picture& picture = *s.picture;
    png_set_write_fn(png, &s, PngWriteBytes, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    s.rows.resize(static_cast<std::size_t>(picture.Height()));
    // libpng asks for writable rows but only reads them when writing, so the const picture is not
    // changed.
    for (int y = 0; y < picture.Height(); ++y)
        s.rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(picture.Row(y));
    png_write_image(png, s.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- JPEG --------------------------------------------------------------------------------------

// Progressive files can ask for thousands of scans over the same pixels; real ones use about ten.
constexpr int MaxJpegScans = 500;
// The smallest scale libjpeg decodes at.
constexpr unsigned MaxJpegReduction = 8;

// Reached from libjpeg's callbacks through client_data.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    std::string message;
    bool truncated = false;
};

void JpegErrorExit(j_common_ptr info) {
    auto* errors = static_cast<JpegErrors*>(info->client_data);
    // A message already there comes from the checks in JpegProgress or DecodeJpeg, which set it
    // and then call this; libjpeg's own text would say something unrelated.
    if (errors->message.empty()) {
        char text[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, text);
        errors->message = text;
    }
    std::longjmp(errors->jump, 1);
}

// Replaces libjpeg's printing to standard error. Negative levels are warnings, the rest trace
// output. Only the early end of the data is noted, for DecodeJpeg to turn into a failure; other
// warnings let the picture through.
void JpegMessage(j_common_ptr info, int level) {
    // libjpeg pads a truncated file with an end marker and only warns; a cut-off download must
    // not pass as a picture with a grey bottom.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        static_cast<JpegErrors*>(info->client_data)->truncated = true;
}

// libjpeg calls this as it works, also inside jpeg_start_decompress, which takes in every scan of
// a progressive file before the first row comes out; a check between rows would be too late. Scan
// 500 passes, scan 501 ends the decode.
void JpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxJpegScans) {
        static_cast<JpegErrors*>(info->client_data)->message =
            "JPEG has more than " + std::to_string(MaxJpegScans) + " scans";
        JpegErrorExit(info);
    }
}

// Must run before the libjpeg object is created, since creating it can already fail.
// jpeg_std_error fills the whole table, so the two handlers are put in after it; its own
// error_exit would end the process.
void InstallErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegMessage;
}

struct JpegRead {
    std::span<const std::uint8_t> bytes;
    std::int64_t maxPixels = 0;
    std::int64_t fitPixels = 0;           // 0: the whole picture
    int coverWidth = 0, coverHeight = 0;  // the upright size the reduced picture must still cover
    jpeg_decompress_struct info{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    std::vector<std::uint8_t> cmykRow;
    Picture picture;
    int orientation = 1;  // EXIF: how the stored rows are to be turned for showing
    std::string error;
};

struct JpegWrite {
    const Picture* picture = nullptr;
    int quality = 90;
    jpeg_compress_struct info{};
    JpegErrors errors;
    // Allocated by libjpeg with malloc, hence std::free and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// The Orientation tag of an APP1 "Exif" segment, 1 when there is none or it makes no sense.
int ExifOrientation(const jpeg_decompress_struct& info) {
    // APP1 segments also carry other data, such as XMP, hence the test for the prefix. The first
    // Exif segment decides, even if it has no orientation.
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        ExifData* data = exif_data_new();
        if (!data) return 1;
        // Read as stored: no repairs, no maker notes.
        exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data, m->data, m->data_length);
        int orientation = 1;
        ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        // Format, count and size are checked before two bytes are read, in the order the Exif
        // block declares: bytes 00 06 are 6 in big-endian but 1536 in little-endian, which the
        // range check below would turn into 1.
        if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->size >= 2)
            orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
        exif_data_unref(data);
        return orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
    return 1;
}

// Turns the stored pixels as EXIF orientation o says, so the picture shows upright.
Picture Oriented(Picture stored, int o) {
    // Walks the output and looks up the stored pixel for each place. Stored 4 x 3 with orientation
    // 6 gives 3 x 4: output (2, 0) takes sx = 0, sy = 3 - 1 - 2 = 0, so the stored top-left corner
    // lands at the top right. The copy is 4 bytes a pixel, so stored must be RGBA.
    if (o <= 1 || o > 8) return stored;
    const int w = stored.Width(), h = stored.Height();
    const bool swaps = o >= 5;
    Picture out(swaps ? h : w, swaps ? w : h);
    for (int y = 0; y < out.Height(); ++y) {
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            int sx = x, sy = y;
            switch (o) {
                case 2:
                    sx = w - 1 - x;
                    break;  // mirrored
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;  // upside down
                case 4:
                    sy = h - 1 - y;
                    break;  // mirrored upside down
                case 5:
                    sx = y;
                    sy = x;
                    break;  // transposed
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;  // turned a quarter clockwise to show
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;  // transversed
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;  // turned a quarter anticlockwise to show
                default:
                    break;
            }
            std::memcpy(row + x * 4, stored.Row(sy) + sx * 4, 4);
        }
    }
    return out;
}

bool DecodeJpeg(JpegRead& s) {
    jpeg_decompress_struct* info = &s.info;
    InstallErrors(s.errors);
    info->err = &s.errors.manager;
    info->client_data = &s.errors;
    if (setjmp(s.errors.jump)) {
        s.error = s.errors.message;
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    s.progress.progress_monitor = JpegProgress;
    info->progress = &s.progress;
    jpeg_mem_src(info, s.bytes.data(), static_cast<unsigned long>(s.bytes.size()));
    // Must be asked for before jpeg_read_header, or libjpeg skips the segments ExifOrientation
    // looks through.
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(info, TRUE);
    s.orientation = ExifOrientation(*info);
    if (static_cast<std::int64_t>(info->image_width) * info->image_height > s.maxPixels) {
        s.error = TooLarge(info->image_width, info->image_height, s.maxPixels);
        jpeg_destroy_decompress(info);
        return false;
    }
    if (s.coverWidth > 0 && s.coverHeight > 0) {
        // Orientations 5 to 8 turn the picture a quarter: the stored rows cover the turned size.
        const bool turned = s.orientation >= 5;
        const auto wide = static_cast<JDIMENSION>(turned ? s.coverHeight : s.coverWidth);
        const auto high = static_cast<JDIMENSION>(turned ? s.coverWidth : s.coverHeight);
        // Goes from 1/8 up to full size and takes the strongest reduction that still covers. For
        // 4000 x 3000 covering 600 x 400, 1/8 gives 500 x 375, too small, and 1/4 gives 1000 x 750
        // and stops. A picture smaller than asked ends at its full size.
        for (unsigned denominator = MaxJpegReduction; denominator >= 1; denominator /= 2) {
            info->scale_num = 1;
            info->scale_denom = denominator;
            jpeg_calc_output_dimensions(info);
            if (denominator == 1 || (info->output_width >= wide && info->output_height >= high)) break;
        }
    }
    // libjpeg scales while it decodes (in the inverse DCT), so the whole picture is never held.
    for (unsigned denominator = 1; s.fitPixels > 0; denominator *= 2) {
        // Starts at full size and halves until the pixels fit: 4000 x 3000 into 1,000,000 goes
        // 12,000,000, 3,000,000, 750,000 and stops at 1/4. Into 100,000 even 1/8 leaves 187,500,
        // so the decode is refused. The public methods set a cover size or a fit size, not both,
        // so the two loops don't compete.
        info->scale_num = 1;
        info->scale_denom = denominator;
        jpeg_calc_output_dimensions(info);
        if (static_cast<std::int64_t>(info->output_width) * info->output_height <= s.fitPixels) break;
        if (denominator == MaxJpegReduction) {
            s.error = CannotReduce(info->image_width, info->image_height, s.fitPixels, "more than 1/8");
            jpeg_destroy_decompress(info);
            return false;
        }
    }
    // libjpeg-turbo converts grey and YCbCr to RGBA itself; CMYK is converted below.
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    // The row buffers below are sized for 4 bytes a pixel, so another count must not get past
    // here.
    if (info->output_components != 4) {
        s.errors.message = "unexpected JPEG output layout";
        JpegErrorExit(reinterpret_cast<j_common_ptr>(info));
    }
    s.picture = Picture(static_cast<int>(info->output_width), static_cast<int>(info->output_height));
    if (cmyk) s.cmykRow.resize(static_cast<std::size_t>(info->output_width) * 4);
    while (info->output_scanline < info->output_height) {
        std::uint8_t* row = s.picture.Row(static_cast<int>(info->output_scanline));
        JSAMPROW target = cmyk ? s.cmykRow.data() : row;
        jpeg_read_scanlines(info, &target, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted, which is what nearly every CMYK JPEG is.
            bool inverted = info->saw_Adobe_marker;
            for (JDIMENSION x = 0; x < info->output_width; ++x) {
                const std::uint8_t* p = s.cmykRow.data() + x * 4;
                // Brings both kinds to the same sense, 255 for no ink, then darkens each colour by
                // black: 200 with k 128 gives 200 x 128 / 255 = 100.
                int k = inverted ? p[3] : 255 - p[3];
                for (int c = 0; c < 3; ++c) {
                    int v = inverted ? p[c] : 255 - p[c];
                    row[x * 4 + c] = static_cast<std::uint8_t>(v * k / 255);
                }
                row[x * 4 + 3] = 255;
            }
        }
    }
    // libjpeg filled in the missing rows without an error, so the flag is all that tells. The
    // message is set first because JpegErrorExit keeps one it finds.
    if (s.errors.truncated) {
        s.errors.message = "the data ends early (truncated JPEG)";
        JpegErrorExit(reinterpret_cast<j_common_ptr>(info));
    }
    jpeg_finish_decompress(info);
    // Asked again because jpeg_finish_decompress reads on to the end marker and can run out of
    // data there.
    if (s.errors.truncated) {
        s.errors.message = "the data ends early (truncated JPEG)";
        JpegErrorExit(reinterpret_cast<j_common_ptr>(info));
    }
    jpeg_destroy_decompress(info);
    return true;
}

bool EncodeJpegInto(JpegWrite& s) {
    jpeg_compress_struct* info = &s.info;
    InstallErrors(s.errors);
    info->err = &s.errors.manager;
    info->client_data = &s.errors;
    if (setjmp(s.errors.jump)) {
        s.error = s.errors.message;
        jpeg_destroy_compress(info);
        std::free(s.buffer);
        s.buffer = nullptr;
        return false;
    }
    jpeg_create_compress(info);
    // buffer and size start as null and 0, so libjpeg allocates and grows the output itself; they
    // describe the finished file only after jpeg_finish_compress.
    jpeg_mem_dest(info, &s.buffer, &s.size);
    const Picture& picture = *s.picture;
    info->image_width = static_cast<JDIMENSION>(picture.Width());
    info->image_height = static_cast<JDIMENSION>(picture.Height());
    info->input_components = 4;
    // The alpha byte is skipped: a clear pixel is stored with the colour it carries underneath.
    info->in_color_space = JCS_EXT_RGBA;
    // Needs in_color_space and resets the quality, so it has to stand between the two.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, s.quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        auto row = const_cast<JSAMPROW>(picture.Row(static_cast<int>(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    s.bytes.assign(s.buffer, s.buffer + s.size);
    jpeg_destroy_compress(info);
    std::free(s.buffer);
    s.buffer = nullptr;
    return true;
}

}  // namespace

// Looks only at the leading bytes, so a wrong file extension does no harm. Lengths are tested
// before bytes are read, and data too short for a signature is Unknown.
PictureCodec::Format PictureCodec::Detect(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

Result<Picture> PictureCodec::DecodeFile(const std::filesystem::path& path, std::int64_t maxPixels) {
    // FileReader's messages begin with ReadError too.
    auto bytes = FileReader::Read(path);
    if (!bytes) return Result<Picture>::Error(bytes.error());
    return Decode(bytes.value(), maxPixels);
}

Result<Picture> PictureCodec::Decode(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
    return DecodeFitting(bytes, 0, maxPixels);
}

Result<Picture> PictureCodec::DecodeFitting(std::span<const std::uint8_t> bytes, std::int64_t fitPixels,
                                            std::int64_t maxPixels) {
    switch (Detect(bytes)) {
        case Format::Png: {
            PngRead s;
            s.bytes = bytes;
            s.maxPixels = maxPixels;
            s.fitPixels = std::max<std::int64_t>(fitPixels, 0);
            if (!DecodePng(s)) return Result<Picture>::Error("cannot decode PNG: " + s.error);
            return Result<Picture>::Ok(std::move(s.picture));
        }
        case Format::Jpeg: {
            JpegRead s;
            s.bytes = bytes;
            s.maxPixels = maxPixels;
            s.fitPixels = std::max<std::int64_t>(fitPixels, 0);
            if (!DecodeJpeg(s)) return Result<Picture>::Error("cannot decode JPEG: " + s.error);
            // Turned after reducing, so fewer pixels are moved; a quarter turn swaps the sides and
            // leaves the pixel count within fitPixels.
            return Result<Picture>::Ok(Oriented(std::move(s.picture), s.orientation));
        }
        case Format::Unknown:
            break;
    }
    return Result<Picture>::Error(bytes.empty() ? "cannot decode a picture: no data"
                                                : "cannot decode a picture: neither PNG nor JPEG data");
}

Result<Picture> PictureCodec::DecodeCovering(std::span<const std::uint8_t> bytes, int width, int height,
                                             std::int64_t maxPixels) {
    // Only JPEG has a scale to pick, so a PNG comes back at full size and width and height go
    // unused; callers must expect more pixels than they asked for.
    if (Detect(bytes) != Format::Jpeg) return DecodeFitting(bytes, 0, maxPixels);
    JpegRead s;
    s.bytes = bytes;
    s.maxPixels = maxPixels;
    s.coverWidth = width;
    s.coverHeight = height;
    if (!DecodeJpeg(s)) return Result<Picture>::Error("cannot decode JPEG: " + s.error);
    return Result<Picture>::Ok(Oriented(std::move(s.picture), s.orientation));
}

Result<std::vector<std::uint8_t>> PictureCodec::EncodePng(const Picture& picture) {
    using R = Result<std::vector<std::uint8_t>>;
    if (picture.Empty()) return R::Error("cannot encode an empty picture");
    // The encoder reads 4 bytes a pixel; an alpha-only row has one, so it would read past the end.
    if (picture.Channels() != 4) return R::Error("cannot encode an alpha-only picture");
    PngWrite s;
    s.picture = &picture;
    if (!EncodePngInto(s)) return R::Error("cannot encode PNG: " + s.error);
    return R::Ok(std::move(s.bytes));
}

Result<std::vector<std::uint8_t>> PictureCodec::EncodeJpeg(const Picture& picture, int quality) {
    using R = Result<std::vector<std::uint8_t>>;
    if (picture.Empty()) return R::Error("cannot encode an empty picture");
    if (picture.Channels() != 4) return R::Error("cannot encode an alpha-only picture");
    // libjpeg would quietly clamp such a value; here the caller is told.
    if (quality < 1 || quality > 100)
        return R::Error("JPEG quality " + std::to_string(quality) + " is outside 1 to 100");
    JpegWrite s;
    s.picture = &picture;
    s.quality = quality;
    if (!EncodeJpegInto(s)) return R::Error("cannot encode JPEG: " + s.error);
    return R::Ok(std::move(s.bytes));
}

}  // namespace pf
