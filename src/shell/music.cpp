/*
 * Switches the looping music between clips and applies the stored on/off setting. Starts go
 * through Play, which launches PlayNewMusic as a task that fades, swaps the clip and records the
 * new type. The setting is read only when the clip is due to start, so a track chosen while music
 * is off is remembered and UpdateSetting can start it later.
 */
#include "shell/music.h"

#include "platform/engine.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"

namespace pf {

namespace {
constexpr const char* EnabledKey = "music_enabled";
constexpr float PlayVolume = 0.1f;
constexpr float VolumeStep = 0.2f;
constexpr float StepTime = 0.1f;
}  // namespace

void Music::Awake() {
    Claim(this);
    if (!audioSource) audioSource = &GetEngine().GetAudio();
    selectMusicIndex = GetEngine().NewRandom().Range(0, 2);
}

bool Music::IsEnabled() {
    return PreferenceExtensions::GetBool(EnabledKey, true);
}

void Music::SetEnabled(bool enabled, bool updateMusic) {
    PreferenceExtensions::SetBool(EnabledKey, enabled);
    if (!updateMusic) return;
    if (auto* music = instance.Get()) music->UpdateSetting();
}

void Music::UpdateSetting() {
    if (!audioSource) return;
    if (IsEnabled()) {
        Play(_currentMusicType);
    } else {
        audioSource->StopMusic();
    }
}

void Music::Play(MusicType type) {
    if (type == MusicType::None) return;
    // A track that is already sounding is left alone, so repeated calls don't restart it.
    if (type == _currentMusicType && audioSource && audioSource->MusicPlaying()) return;
    StartTask(PlayNewMusic(type));
}

void Music::Play() {
    Play(_currentMusicType);
}

void Music::ChangeGameMusic() {
    static constexpr MusicType Tracks[] = {MusicType::MainMusic1, MusicType::MainMusic2};
    double now = GetEngine().GetTime().GameTime();
    if (now - lastChangeTime <= ChangeInterval) return;
    Play(Tracks[selectMusicIndex]);
    selectMusicIndex = (selectMusicIndex + 1) % 2;
    lastChangeTime = static_cast<float>(now);
}

Task Music::PlayNewMusic(MusicType type) {
    if (!audioSource) co_return;
    // From a volume of 1.0 this takes five steps, about half a second; from the usual 0.1 it takes
    // one.
    while (audioSource->MusicVolume() >= PlayVolume) {
        audioSource->SetMusicVolume(audioSource->MusicVolume() - VolumeStep);
        co_await WaitForSeconds(StepTime);
    }
    audioSource->StopMusic();
    _currentMusicType = type;
    auto index = static_cast<std::size_t>(type);
    // A type without an entry in the list gets a null clip.
    audioSource->SetMusicClip(index < musicClips.size() ? musicClips[index] : nullptr);
    if (IsEnabled()) audioSource->PlayMusic();
    audioSource->SetMusicVolume(PlayVolume);
}

}  // namespace pf
