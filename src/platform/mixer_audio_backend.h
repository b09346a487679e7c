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
// music on SDL_mixer's music stream.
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

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);

    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::uint64_t, CachedChunk> _chunks;
    std::shared_ptr<const AudioClip> _musicClip;  // keeps the bytes SDL_mixer streams from
    Mix_Music* _music = nullptr;
};

}  // namespace pf
