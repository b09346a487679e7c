/*
 * Turns each play or stop into a record appended in call order; a play reads the clip's name, so
 * the clip must not be null.
 */
#include "platform/recording_audio_backend.h"

#include "platform/audio_clip.h"

namespace pf {

void RecordingAudioBackend::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume,
                                       bool muted) {
    _records.push_back(
        {AudioRecord::Channel::Effects, AudioRecord::Action::Play, clip->Name(), volume, muted});
}

void RecordingAudioBackend::PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume,
                                      bool muted) {
    // Stored as well as recorded, because StopMusic has no arguments and reports the last volume
    // and mute.
    SetMusicVolume(volume, muted);
    _records.push_back({AudioRecord::Channel::Music, AudioRecord::Action::Play, clip->Name(), volume, muted});
}

void RecordingAudioBackend::StopMusic() {
    _records.push_back(
        {AudioRecord::Channel::Music, AudioRecord::Action::Stop, "", _musicVolume, _musicMuted});
}

}  // namespace pf
