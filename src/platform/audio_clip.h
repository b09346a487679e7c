#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Log;

// A sound: the bytes of a WAV or OGG file and its name (what logs and recordings show). A file
// that is missing or cannot be read as sound gives a silent clip, so the game plays on. A clip
// loaded from a file is checked at once but keeps its bytes only from its first play on: most
// sounds of a run (and all of a headless one) are never played.
class AudioClip {
public:
    enum class Format { Silent, Wav, Ogg };

    static std::shared_ptr<AudioClip> Load(const std::string& path, Log& log);
    // A music track by its path without the extension: the WAV file on the desktop; in a page the
    // OGG one, which is not there yet (the page fetches music when it is first played), so it is
    // taken as it is named and read only when played.
    static std::shared_ptr<AudioClip> LoadMusic(const std::string& pathWithoutExtension, Log& log);
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes, Log& log);
    // Interleaved 16-bit samples, wrapped as a WAV file.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, const std::vector<std::int16_t>& samples,
                                              int sampleRate, int channels);
    static std::shared_ptr<AudioClip> MakeSilent(std::string name);

    const std::string& Name() const { return _name; }
    Format GetFormat() const { return _format; }
    bool IsSilent() const { return _format == Format::Silent; }
    // Seconds; 0 when the file does not say.
    float Length() const { return _length; }
    // Read from the file on first use for a loaded clip (empty if the file went away since).
    const std::vector<std::uint8_t>& Bytes() const;
    // The file a loaded clip came from (empty for one made in memory): music streams from it
    // rather than holding it whole.
    const std::string& File() const { return _file; }
    // Whether the bytes are in memory now.
    bool HoldsBytes() const { return !_bytes.empty(); }
    // Unique for the run, so caches can tell clips apart even when one is freed and another
    // takes its address.
    std::uint64_t Id() const { return _id; }

private:
    AudioClip(std::string name, Format format, std::vector<std::uint8_t> bytes, float length);

    std::string _name;
    Format _format;
    mutable std::vector<std::uint8_t> _bytes;
    mutable std::string _path;  // of a loaded clip whose bytes are not read yet
    std::string _file;
    float _length;
    std::uint64_t _id;
};

}  // namespace pf
