#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace pf {

class AudioClip;

// Sound through SDL_mixer on the default output device: effects on any free mixer channel,
// music on SDL_mixer's music stream. The device is paused while no channel and no music plays,
// so a silent game mixes nothing, and goes on again with the next play.
class MixerAudioBackend : public AudioBackend {
public:
    // Null, with the reason in error, when no audio device opens.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    void PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetEffectsVolume(float volume, bool muted) override;
    void PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetMusicVolume(float volume, bool muted) override;
    void StopMusic() override;
    std::string Output() const override { return "device"; }
    double MusicSeconds() const override;
    void Update() override;

    // The rate the device mixes at: the effects' own, so a click keeps its top end (mixing at the
    // music's 22050 would halve the audio thread's work but dull every effect).
    static constexpr int DeviceRate = 44100;
    // Samples mixed at a time (about 46 ms): half the audio thread's wake-ups of 1024, still
    // close enough that a join's click lands with its flash.
    static constexpr int MixSamples = 2048;
    // Whether the output device is paused now (also when it could not be found).
    bool DevicePaused() const;

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void Resume();

    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::uint64_t, CachedChunk> _chunks;
    std::shared_ptr<const AudioClip> _musicClip;  // keeps the bytes SDL_mixer streams from
    Mix_Music* _music = nullptr;
    std::uint32_t _device = 0;  // SDL's id of the device SDL_mixer opened; 0 when not found
    bool _paused = false;
};

}  // namespace pf
