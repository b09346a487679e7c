#pragma once

#include <string>

#include "image.h"

namespace pf {

// File codecs of the tools. Readers return an empty image on failure and say why on stderr.
class ImageIo {
public:
    static Image ReadPng(const std::string& path);   // always 3 channels (RGB, alpha composited on black)
    static Image ReadJpeg(const std::string& path);  // always 3 channels
    static Image Read(const std::string& path);      // by extension
    static bool WritePng(const std::string& path, const Image& image, int compression = 6);
    static bool WriteJpeg(const std::string& path, const Image& image, int quality);
};

}  // namespace pf
