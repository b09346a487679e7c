/*
 * Moves pictures between files and the tightly packed 8-bit rows of Image, through libpng and
 * libjpeg. The readers ask for three RGB channels, size the Image from the file's header and
 * decode straight into its pixels. The writers pass rows from top to bottom. Each FILE opened here
 * is owned by a File, so it closes on every return.
 */
#include "image_io.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>

namespace pf {

namespace {

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The length test must come first: the unsigned subtraction would wrap for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Image ImageIo::ReadPng(const std::string& path) {
    png_image img{};
    // libpng checks this field, so it must be set, and the rest zeroed, before reading begins.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), img.message);
        return {};
    }
    // The begin call fills in the file's own format. Replacing it before the finish call makes
    // libpng convert, and dropping alpha this way is why a background colour is passed.
    img.format = PNG_FORMAT_RGB;
    Image out(static_cast<int>(img.width), static_cast<int>(img.height), 3);
    png_color black{0, 0, 0};
    // A row stride of 0 means rows without padding, which is the layout of Image.
    if (!png_image_finish_read(&img, &black, out.pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot decode %s: %s\n", path.c_str(), img.message);
        return {};
    }
    return out;
}

Image ImageIo::ReadJpeg(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return {};
    }
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);  // the default handler exits: fine for a build tool
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.get());
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which picks a default, and before decompression starts. A
    // greyscale file also comes out with three channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Image out(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each row is decoded in place. libjpeg advances output_scanline itself, which is what
        // ends the loop.
        JSAMPROW row = out.At(0, static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

Image ImageIo::Read(const std::string& path) {
    // The match is case-sensitive, and every name without this ending is read as JPEG.
    if (EndsWith(path, ".png")) return ReadPng(path);
    return ReadJpeg(path);
}

bool ImageIo::WritePng(const std::string& path, const Image& image, int compression) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports write errors by jumping back to this point with a nonzero result, so it has
    // to be set before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, compression);
    // Any channel count other than 1, 2 or 3 is written as RGBA, so such an image must have four
    // bytes per pixel.
    const int type = image.channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : image.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                     : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.At(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ImageIo::WriteJpeg(const std::string& path, const Image& image, int quality) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    // The image must have three channels, since libjpeg reads three bytes per pixel from each row.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quality tables, so the quality is set afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.At(0, static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what is still buffered, so it must run before the file closes.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace pf
