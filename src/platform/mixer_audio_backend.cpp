/*
 * Plays clips through SDL_mixer and lets the output device rest when nothing sounds. Effects and
 * music both pass through Resume before they start, and Update puts the device back to rest, so
 * the owner has to keep calling Update. Effects are decoded into a cache keyed by clip id; music
 * is one stream at a time, held together with the clip it reads from. Open starts SDL's audio
 * before the mixer, and the destructor takes them down in reverse.
 */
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

// SDL_mixer keeps its device's id to itself; it is the only output device the game opens, so it
// is the one that is not stopped. Ids start at 1 (the old single-device API) and count up.
constexpr SDL_AudioDeviceID MaxDeviceId = 16;

SDL_AudioDeviceID OpenDevice() {
    for (SDL_AudioDeviceID id = 1; id <= MaxDeviceId; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    // Not found: Update then never pauses, so sound still works and only the saving is lost.
    return 0;
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(DeviceRate, MIX_DEFAULT_FORMAT, 2, MixSamples) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
    backend->_device = OpenDevice();
    // Nothing plays yet, so this pauses the fresh device at once.
    backend->Update();
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops first, and chunks and music are freed while the mixer is still open.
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
    // A failed decode is not cached, so the next play of the clip tries again.
    if (!chunk) return nullptr;
    _chunks[clip->Id()] = {clip, chunk};
    return chunk;
}

void MixerAudioBackend::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    if (clip->IsSilent()) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    Resume();
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // A channel keeps the volume of its last effect, so a new play must set its own.
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume, muted));
}

void MixerAudioBackend::SetEffectsVolume(float volume, bool muted) {
    Mix_Volume(-1, MixerVolume(volume, muted));
}

void MixerAudioBackend::PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    StopMusic();
    if (clip->IsSilent()) return;
    // Held before loading, since music made from memory goes on reading the clip's bytes while it
    // plays.
    _musicClip = clip;
    // From its file SDL_mixer reads the music as it plays; a clip made in memory has only bytes.
    if (!clip->File().empty()) {
        _music = Mix_LoadMUS(clip->File().c_str());
    } else {
        const auto& bytes = clip->Bytes();
        _music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    }
    if (!_music) return;
    Resume();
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
    // The clip is let go last, after the stream that may read its bytes is freed.
    _musicClip.reset();
}

void MixerAudioBackend::Update() {
    if (_paused || !_device || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) return;
    SDL_PauseAudioDevice(_device, 1);
    _paused = true;
}

void MixerAudioBackend::Resume() {
    if (!_paused) return;
    SDL_PauseAudioDevice(_device, 0);
    _paused = false;
}

bool MixerAudioBackend::DevicePaused() const {
    return !_device || SDL_GetAudioDeviceStatus(_device) == SDL_AUDIO_PAUSED;
}

}  // namespace pf
