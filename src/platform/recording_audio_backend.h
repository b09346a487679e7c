#pragma once

#include <vector>

#include "platform/audio_backend.h"
#include "platform/audio_record.h"

namespace pf {

// Plays nothing and writes down every play and stop, so a headless test can check what was heard.
class RecordingAudioBackend : public AudioBackend {
public:
    void PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetEffectsVolume(float, bool) override {}
    void PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) override;
    void SetMusicVolume(float volume, bool muted) override {
        _musicVolume = volume;
        _musicMuted = muted;
    }
    void StopMusic() override;
    std::string Output() const override { return "recording"; }

    const std::vector<AudioRecord>& Records() const { return _records; }
    void Clear() { _records.clear(); }

private:
    std::vector<AudioRecord> _records;
    float _musicVolume = 1;
    bool _musicMuted = false;
};

}  // namespace pf
