/*
 * Plays clips chosen by enum value on the effect channel and keeps the channel's mute in step with
 * the stored switch. The static setters work without a live instance, which picks up the stored
 * value in Start.
 */
#include "shell/sound.h"

#include "platform/engine.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"

namespace pf {

namespace {
constexpr const char* EnabledKey = "sound_enabled";

// Returns null for an index outside the list, so a sound without an entry is silently skipped. The
// pointer refers into the vector and is valid only until that changes.
const std::shared_ptr<const AudioClip>* Entry(const std::vector<std::shared_ptr<const AudioClip>>& clips,
                                              int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
    return &clips[static_cast<std::size_t>(index)];
}
}  // namespace

void Sound::Awake() {
    Claim(this);
    if (!audioSource) audioSource = &GetEngine().GetAudio();
}

void Sound::Start() {
    UpdateSetting();
}

bool Sound::IsEnabled() {
    return PreferenceExtensions::GetBool(EnabledKey, true);
}

void Sound::SetEnabled(bool enabled) {
    // Stored first, because UpdateSetting reads the value back.
    PreferenceExtensions::SetBool(EnabledKey, enabled);
    if (auto* sound = instance.Get()) sound->UpdateSetting();
}

void Sound::UpdateSetting() {
    if (audioSource) audioSource->SetEffectsMuted(!IsEnabled());
}

void Sound::PlayButton(Button button) {
    if (!audioSource) return;
    if (auto* clip = Entry(buttonClips, static_cast<int>(button))) audioSource->PlayEffect(*clip);
}

void Sound::Play(Others sound, float volume) {
    if (!audioSource) return;
    // Takes effect even when no clip is found below.
    audioSource->SetEffectsVolume(volume);
    if (auto* clip = Entry(otherClips, static_cast<int>(sound))) audioSource->PlayEffect(*clip);
}

}  // namespace pf
