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
    void Update() override;

    // The rate the device mixes at: the music's own, so that it plays without resampling.
    static constexpr int DeviceRate = 22050;
    // Samples mixed at a time (about 93 ms): fewer wake-ups of the audio thread; a delay that
    // music and interface sounds do not feel.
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
