#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_backend.h"
#include "platform/audio_record.h"

namespace pf {

class AudioClip;
class Log;
class RecordingAudioBackend;

// The game's two sound channels: effects, played as one-shots, and looping music. Both have a
// volume (0..1) and a mute switch; muting silences without skipping plays, so switching sound
// back on affects the next effect at once.
class Audio {
public:
    // SDL_mixer on the default device; when none opens, a warning and the recorder instead.
    static std::unique_ptr<Audio> ForDevice(Log& log);
    static std::unique_ptr<Audio> Recording();
    explicit Audio(std::unique_ptr<AudioBackend> backend, RecordingAudioBackend* recorder = nullptr);
    ~Audio();

    // Effects. A null clip plays nothing.
    void PlayEffect(const std::shared_ptr<const AudioClip>& clip);
    void SetEffectsVolume(float volume);
    float EffectsVolume() const { return _effectsVolume; }
    void SetEffectsMuted(bool muted);
    bool EffectsMuted() const { return _effectsMuted; }

    // Music: the channel holds a clip and plays it looped until stopped.
    void SetMusicClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& MusicClip() const { return _musicClip; }
    void PlayMusic(std::shared_ptr<const AudioClip> clip);
    void PlayMusic();  // the clip on the channel, from its start
    void StopMusic();
    bool MusicPlaying() const { return _musicPlaying; }
    void SetMusicVolume(float volume);
    float MusicVolume() const { return _musicVolume; }
    void SetMusicMuted(bool muted);
    bool MusicMuted() const { return _musicMuted; }
    // Once a frame, from the engine: the device rests while nothing sounds.
    void Update() { _backend->Update(); }

    // The output as the backend tells it (AudioBackend::Output, MusicSeconds, MusicLoading).
    std::string Output() const { return _backend->Output(); }
    double MusicSeconds() const { return _backend->MusicSeconds(); }
    bool MusicLoading() const { return _musicPlaying && _backend->MusicLoading(); }

    // With the recording backend (headless): every play and stop so far.
    bool IsRecording() const { return _recorder != nullptr; }
    const std::vector<AudioRecord>& Records() const;
    void ClearRecords();

private:
    std::unique_ptr<AudioBackend> _backend;
    RecordingAudioBackend* _recorder;
    float _effectsVolume = 1;
    bool _effectsMuted = false;
    std::shared_ptr<const AudioClip> _musicClip;
    bool _musicPlaying = false;
    float _musicVolume = 1;
    bool _musicMuted = false;
};

}  // namespace pf
