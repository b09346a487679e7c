#pragma once

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/task.h"
#include "shell/music_type.h"

namespace pf {

// Background music on the looping channel. A change lowers the old track in steps and starts
// the new one from its beginning at a quiet 0.1.
class Music : public Component, public LiveInstance<Music> {
public:
    static constexpr float ChangeInterval = 90;  // seconds of game time between home-track changes

    Audio* audioSource = nullptr;                              // the engine's channels when not set
    std::vector<std::shared_ptr<const AudioClip>> musicClips;  // by MusicType
    float lastChangeTime = -2147483648.0f;                     // so that the first change always happens
    int selectMusicIndex = 0;                                  // drawn at creation

    static bool IsEnabled();
    static void SetEnabled(bool enabled, bool updateMusic);
    void UpdateSetting();

    void Play(MusicType type);
    void Play();
    // Alternates the two home tracks, at most once every ChangeInterval.
    void ChangeGameMusic();

    MusicType CurrentMusicType() const { return _currentMusicType; }

protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }

private:
    Task PlayNewMusic(MusicType type);

    MusicType _currentMusicType = MusicType::None;
};

}  // namespace pf
