#pragma once

#include <memory>
#include <vector>

#include "board/board_events.h"
#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

// Sound effects, all one-shots on the effect channel. The "sound_enabled" switch mutes the
// channel rather than skipping sounds, so switching it back on is heard at the next sound.
class Sound : public Component, public LiveInstance<Sound> {
public:
    enum class Button { Default = 0, Back = 1 };
    using Others = BoardEvents::Sound;  // the board's effects

    Audio* audioSource = nullptr;                               // the engine's channels when not set
    std::vector<std::shared_ptr<const AudioClip>> buttonClips;  // by Button
    std::vector<std::shared_ptr<const AudioClip>> otherClips;   // by Others

    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    void UpdateSetting();

    // At the channel's current volume, which the last Play set.
    void PlayButton(Button button);
    // Sets the channel's volume for this and every later sound.
    void Play(Others sound, float volume);

protected:
    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
