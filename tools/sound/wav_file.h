#pragma once

#include <string>
#include <vector>

namespace pf {

// 16-bit mono PCM WAV writer.
class WavFile {
public:
    // Samples in [-1, 1]; anything beyond is clipped.
    static bool Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
};

}  // namespace pf
