#pragma once

#include <memory>
#include <string>

namespace pf {

class AudioClip;

// Where Audio sends sound: SDL_mixer on a device, or a recorder in headless runs.
// Volumes are 0..1; a muted channel still plays, silently.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) = 0;
    // Applies to effects that are still sounding, too.
    virtual void SetEffectsVolume(float volume, bool muted) = 0;
    // Loops until stopped; replaces whatever music was playing.
    virtual void PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) = 0;
    virtual void SetMusicVolume(float volume, bool muted) = 0;
    virtual void StopMusic() = 0;

    // What the script driver shows of the output: where the sound goes ("recording", "device",
    // or a page's AudioContext state, "suspended" until a tap and "running" after), how far into
    // the music the output has got (seconds; -1 with no music sounding or nothing to tell), and
    // whether the music asked for is still on its way (a page fetches it when first played).
    virtual std::string Output() const = 0;
    virtual double MusicSeconds() const { return -1; }
    virtual bool MusicLoading() const { return false; }
    // Once a frame: a device may rest while nothing sounds.
    virtual void Update() {}
};

}  // namespace pf
