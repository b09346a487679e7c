#include "platform/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio_clip.h"

namespace pf {
namespace {

int MixerVolume(float volume, bool muted) {
    if (muted) return 0;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [id, cached] : _chunks) Mix_FreeChunk(cached.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // Drop chunks of clips nobody holds any more; the cache stays as small as the live clips.
    for (auto it = _chunks.begin(); it != _chunks.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = _chunks.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = _chunks.find(clip->Id()); it != _chunks.end()) return it->second.chunk;
    const auto& bytes = clip->Bytes();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) return nullptr;
    _chunks[clip->Id()] = {clip, chunk};
    return chunk;
}

void MixerAudioBackend::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    if (clip->IsSilent()) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume, muted));
}

void MixerAudioBackend::SetEffectsVolume(float volume, bool muted) {
    Mix_Volume(-1, MixerVolume(volume, muted));
}

void MixerAudioBackend::PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    StopMusic();
    if (clip->IsSilent()) return;
    _musicClip = clip;
    // From its file SDL_mixer reads the music as it plays; a clip made in memory has only bytes.
    if (!clip->File().empty()) {
        _music = Mix_LoadMUS(clip->File().c_str());
    } else {
        const auto& bytes = clip->Bytes();
        _music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    }
    if (!_music) return;
    Mix_VolumeMusic(MixerVolume(volume, muted));
    Mix_PlayMusic(_music, -1);
}

void MixerAudioBackend::SetMusicVolume(float volume, bool muted) {
    Mix_VolumeMusic(MixerVolume(volume, muted));
}

double MixerAudioBackend::MusicSeconds() const {
    if (!_music || !Mix_PlayingMusic()) return -1;
    return Mix_GetMusicPosition(_music);
}

void MixerAudioBackend::StopMusic() {
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    _musicClip.reset();
}

}  // namespace pf
