/*
 * Turns files, bytes in memory or raw samples into clips, with a silent clip in place of a null
 * pointer when the input is unusable. FromBytes picks a probe by the leading tags, and the probe
 * yields the length or a reason for the log. Load runs that check, then drops the bytes and
 * remembers the path, from which Bytes reads them again on first use. LoadMusic in a page skips
 * the check, so such a clip is not silent even if its file never arrives.
 */
#include "platform/audio_clip.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "platform/file_reader.h"
#include "platform/log.h"

namespace pf {
namespace {

std::uint64_t NextClipId() {
    // Ids start at 1, and the atomic keeps them unique if clips are made on several threads.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Le64(const std::uint8_t* p) {
    return Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    // Lowest byte first: 0x0102 in 2 bytes is written as 02 01.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* text) {
    std::size_t n = std::strlen(text);
    // The size test comes first, so a text reaching past the end is a mismatch and not a read out
    // of bounds.
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// SDL decodes WAV without an audio device, which tells a good file from a broken one.
bool ProbeWav(const std::vector<std::uint8_t>& bytes, float& length, std::string& why) {
    SDL_AudioSpec loaded{};
    Uint8* buffer = nullptr;
    Uint32 size = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close rw itself, on failure too, so no path here frees it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &loaded, &buffer, &size)) {
        why = SDL_GetError();
        return false;
    }
    // Size divided by frame size and rate gives seconds: 16-bit stereo has 4 bytes a frame, so
    // 176400 bytes at 44100 Hz last 1 second.
    int frameBytes = SDL_AUDIO_BITSIZE(loaded.format) / 8 * loaded.channels;
    length = frameBytes > 0 && loaded.freq > 0
                 ? static_cast<float>(size) / static_cast<float>(frameBytes) / static_cast<float>(loaded.freq)
                 : 0;
    SDL_FreeWAV(buffer);
    return true;
}

// Ogg Vorbis or Opus: the first packet names the codec and its rate, the last page's granule
// position counts the samples.
bool ProbeOgg(const std::vector<std::uint8_t>& bytes, float& length, std::string& why) {
    // A page header is 27 bytes plus its segment table, at least 1 byte here, and 16 bytes of the
    // first packet are needed to read a Vorbis rate.
    if (bytes.size() < 28 + 16) {
        why = "the file ends inside its first page";
        return false;
    }
    // Byte 26 holds the number of segment table entries, one byte each, so the packet starts right
    // after them.
    std::size_t segments = bytes[26];
    std::size_t packet = 27 + segments;
    double rate = 0;
    if (StartsWith(bytes, packet, "\x01vorbis") && bytes.size() >= packet + 16) {
        // The rate follows the type byte, "vorbis", a 4-byte version and a channel byte: 1 + 6 + 4
        // + 1 = 12.
        rate = Le32(bytes.data() + packet + 12);
    } else if (StartsWith(bytes, packet, "OpusHead")) {
        rate = 48000;  // Opus granules always count 48 kHz samples
    } else {
        why = "not Vorbis or Opus";
        return false;
    }
    if (rate <= 0) {
        why = "a sample rate of 0";
        return false;
    }
    length = 0;
    // Searches backwards for the last page. The first i is size - 14, the last place where the 8
    // granule bytes at i + 6 still fit: in 100 bytes, i = 86 reads bytes 92 to 99.
    for (std::size_t i = bytes.size() - 14 + 1; i-- > 0;) {
        if (bytes[i] == 'O' && StartsWith(bytes, i, "OggS")) {
            std::uint64_t granule = Le64(bytes.data() + i + 6);
            // All ones means no packet ends on this page, so the length stays 0, unknown.
            // Otherwise 96000 samples at 48000 Hz give 2 seconds.
            if (granule != ~0ull) length = static_cast<float>(static_cast<double>(granule) / rate);
            break;
        }
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, Format format, std::vector<std::uint8_t> bytes, float length)
    : _name(std::move(name)), _format(format), _bytes(std::move(bytes)), _length(length), _id(NextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::MakeSilent(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), Format::Silent, {}, 0));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, Log& log) {
    std::string name = std::filesystem::path(path).stem().string();
    auto bytes = FileReader::Read(path);
    if (!bytes) {
        log.Warning("Sound " + path + " not found (" + bytes.error() + "); it stays silent");
        return MakeSilent(name);
    }
    auto clip = FromBytes(name, std::move(bytes).value(), log);
    if (!clip->IsSilent()) {
        // Swapping with an empty vector gives the memory back, which clear() would not. A silent
        // clip gets no path, so Bytes never reads its bad file again.
        std::vector<std::uint8_t>().swap(clip->_bytes);
        clip->_path = path;
        clip->_file = path;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadMusic(const std::string& pathWithoutExtension, Log& log) {
#ifdef __EMSCRIPTEN__
    (void)log;
    const std::string path = pathWithoutExtension + ".ogg";
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip(std::filesystem::path(path).stem().string(), Format::Ogg, {}, 0));
    clip->_path = path;
    clip->_file = path;
    return clip;
#else
    return Load(pathWithoutExtension + ".wav", log);
#endif
}

const std::vector<std::uint8_t>& AudioClip::Bytes() const {
    // A path still set means the bytes are unread. It is cleared even when the read fails, so the
    // file is tried only once; _file keeps the name for streaming.
    if (!_path.empty()) {
        // Read again when first played; a file gone since then leaves the clip silent.
        auto bytes = FileReader::Read(_path);
        if (bytes) _bytes = std::move(bytes).value();
        _path.clear();
    }
    return _bytes;
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::uint8_t> bytes, Log& log) {
    float length = 0;
    std::string why;
    Format format = Format::Silent;
    // Bytes 4 to 7 between the two tags hold the RIFF size, which is not compared.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        if (ProbeWav(bytes, length, why)) format = Format::Wav;
    } else if (StartsWith(bytes, 0, "OggS")) {
        if (ProbeOgg(bytes, length, why)) format = Format::Ogg;
    } else {
        why = bytes.empty() ? "the file is empty" : "neither WAV nor OGG";
    }
    // Still Silent here means no probe succeeded, and why says which check failed.
    if (format == Format::Silent) {
        log.Warning("Sound " + name + " cannot be read (" + why + "); it stays silent");
        bytes.clear();
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), format, std::move(bytes), length));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, const std::vector<std::int16_t>& samples,
                                              int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return MakeSilent(std::move(name));
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    auto text = [&](const char* s) { wav.insert(wav.end(), s, s + 4); };
    text("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
    // make 200 data bytes, a size of 236 and a file of 244.
    PutLe(wav, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, static_cast<std::uint32_t>(channels), 2);
    PutLe(wav, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutLe(wav, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(wav, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(wav, 16, 2);
    text("data");
    PutLe(wav, dataBytes, 4);
    // Through uint16_t a negative sample keeps its two's complement bits: -2 becomes FE FF.
    for (std::int16_t s : samples) PutLe(wav, static_cast<std::uint16_t>(s), 2);
    // samples counts every channel's values, so it is divided by channels to get frames.
    float length =
        static_cast<float>(samples.size()) / static_cast<float>(channels) / static_cast<float>(sampleRate);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), Format::Wav, std::move(wav), length));
}

}  // namespace pf
