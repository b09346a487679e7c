/*
 * Sits between the game and one sound backend, keeping volumes, mutes and the music clip here so
 * each play or change passes the current values down. Clamped volume and mute are stored
 * separately, so unmuting restores the level set before. Without a device the same calls reach a
 * recorder, whose list can be read back.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/audio_clip.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser_audio_backend.h"
#endif
#include "platform/log.h"
#include "platform/mixer_audio_backend.h"
#include "platform/recording_audio_backend.h"

namespace pf {

std::unique_ptr<Audio> Audio::ForDevice(Log& log) {
    std::string error;
#ifdef __EMSCRIPTEN__
    // Open fills error when it returns nothing, and the warning below quotes it.
    if (auto browser = BrowserAudioBackend::Open(log, error))
        return std::make_unique<Audio>(std::move(browser));
#else
    if (auto mixer = MixerAudioBackend::Open(error)) return std::make_unique<Audio>(std::move(mixer));
#endif
    log.Warning("No sound device (" + error + "); playing without sound");
    return Recording();
}

std::unique_ptr<Audio> Audio::Recording() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Taken before the move empties recorder; the Audio owns the object through _backend and keeps
    // this pointer only to reach the records.
    auto* raw = recorder.get();
    return std::make_unique<Audio>(std::move(recorder), raw);
}

Audio::Audio(std::unique_ptr<AudioBackend> backend, RecordingAudioBackend* recorder)
    : _backend(std::move(backend)), _recorder(recorder) {}

Audio::~Audio() = default;

void Audio::PlayEffect(const std::shared_ptr<const AudioClip>& clip) {
    if (clip) _backend->PlayEffect(clip, _effectsVolume, _effectsMuted);
}

void Audio::SetEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    _backend->SetEffectsVolume(_effectsVolume, _effectsMuted);
}

void Audio::SetEffectsMuted(bool muted) {
    _effectsMuted = muted;
    _backend->SetEffectsVolume(_effectsVolume, _effectsMuted);
}

void Audio::SetMusicClip(std::shared_ptr<const AudioClip> clip) {
    // Stopping comes first, so the new clip is silent until PlayMusic is called.
    if (_musicPlaying) StopMusic();
    _musicClip = std::move(clip);
}

void Audio::PlayMusic(std::shared_ptr<const AudioClip> clip) {
    _musicClip = std::move(clip);
    PlayMusic();
}

void Audio::PlayMusic() {
    if (!_musicClip) return;
    _backend->PlayMusic(_musicClip, _musicVolume, _musicMuted);
    _musicPlaying = true;
}

void Audio::StopMusic() {
    // Keeps repeated stops from reaching the backend, so a recording shows no Stop without a Play.
    if (!_musicPlaying) return;
    _backend->StopMusic();
    _musicPlaying = false;
}

void Audio::SetMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    _backend->SetMusicVolume(_musicVolume, _musicMuted);
}

void Audio::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    _backend->SetMusicVolume(_musicVolume, _musicMuted);
}

const std::vector<AudioRecord>& Audio::Records() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no recorder.
    static const std::vector<AudioRecord> none;
    return _recorder ? _recorder->Records() : none;
}

void Audio::ClearRecords() {
    if (_recorder) _recorder->Clear();
}

}  // namespace pf
