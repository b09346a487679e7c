#pragma once

#include <memory>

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
    // Once a frame: a device may rest while nothing sounds.
    virtual void Update() {}
};

}  // namespace pf
