#pragma once

#include <memory>
#include <string>

#include "platform/audio_backend.h"

namespace pf {

class AudioClip;
class Log;
class MixerAudioBackend;

// Sound in a page (the web build only): SDL_mixer into the browser's AudioContext, with what a
// browser adds. The context may start only on a player's gesture, so every tap, click or key
// resumes it until it runs; it is suspended while the tab is hidden and resumed with it. Music
// is not in the page's start-up download: a track whose file is not here yet is fetched from the
// site at its own path once it is played with the output running, and starts when it has
// arrived, if it is still the one wanted.
class BrowserAudioBackend : public AudioBackend {
public:
    // Null, with the reason in error, when the page has no audio.
    static std::unique_ptr<BrowserAudioBackend> Open(Log& log, std::string& error);
    ~BrowserAudioBackend() override;

    void PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetEffectsVolume(float volume, bool muted) override;
    void PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetMusicVolume(float volume, bool muted) override;
    void StopMusic() override;
    std::string Output() const override;
    double MusicSeconds() const override;
    bool MusicLoading() const override { return _wanted != nullptr; }

private:
    BrowserAudioBackend(std::unique_ptr<MixerAudioBackend> mixer, Log& log);
    void FetchWanted(int delayMs);
    void StartMusic(const std::shared_ptr<const AudioClip>& clip);
    static void OutputRunning(void* self);
    static void Fetched(void* self, int ok);

    std::unique_ptr<MixerAudioBackend> _mixer;
    Log& _log;
    std::shared_ptr<const AudioClip> _wanted;  // music asked for whose file has not arrived
    std::string _fetching;                     // the file on its way, if any
    bool _warned = false;                      // a failed fetch is told once
    float _musicVolume = 1;
    bool _musicMuted = false;
};

}  // namespace pf
