/*
 * Maps the game's saved state to keys in the running context's preference store, and looks up
 * packs and photos in the loaded catalogue. The current pack, photo and difficulty are stored
 * first; the methods for the current puzzle read them back on every call to build its key, so
 * changing the selection redirects them at once. Per-puzzle values share the key from GetPrefKey
 * behind different prefixes, and ForgetPhoto has to know them all. The picture slots live in
 * memory only.
 */
#include "state/prefs.h"

#include <algorithm>

#include "platform/pref_store.h"
#include "platform/texture.h"  // IWYU pragma: keep (the slot's picture)
#include "state/const.h"
#include "state/enum_extensions.h"
#include "state/game_context.h"
#include "state/pack_wrapper.h"
#include "state/personal_bests.h"
#include "state/preference_extensions.h"

namespace pf {

Prefs::PictureSlot Prefs::CurrentImage;
Prefs::PictureSlot Prefs::CurrentIcon;

PrefStore& Prefs::Store() {
    return GameContext::Require("the preference store").Prefs();
}

// Null both when the context has no packList function and when that function returns null, so
// callers check one thing.
const PackWrapper* Prefs::PackList() {
    GameContext& context = GameContext::Require("the pack list");
    return context.packList ? context.packList() : nullptr;
}

// A stored name is returned without looking for it in the catalogue, and the fallback is not
// written back.
std::optional<std::string> Prefs::CurrentPackName() {
    if (Store().HasKey("current_category")) return Store().GetString("current_category");
    // Missing: the first pack in document order (not the display order).
    const PackWrapper* list = PackList();
    if (!list || list->Packs.empty()) return std::nullopt;
    return list->Packs.front().Name;
}
void Prefs::SetCurrentPackName(std::string_view name) {
    Store().SetString("current_category", name);
}
std::string Prefs::CurrentPhotoName() {
    return Store().GetString("current_photo", "");
}
void Prefs::SetCurrentPhotoName(std::string_view name) {
    Store().SetString("current_photo", name);
}
// Must equal Photo::PhotoFullName for the same photo, so the current photo name has to be its
// IconName. With no pack the result is "_" and the photo name.
std::string Prefs::CurrentFullPhotoName() {
    return CurrentPackName().value_or("") + "_" + CurrentPhotoName();
}
// The enum's number is what is saved, here and in every puzzle key; renumbering Difficulty would
// attach old saves to other difficulties.
Difficulty Prefs::CurrentDifficulty() {
    return static_cast<Difficulty>(Store().GetInt("current_diff", 0));
}
void Prefs::SetCurrentDifficulty(Difficulty difficulty) {
    Store().SetInt("current_diff", static_cast<int>(difficulty));
}
bool Prefs::IsRotationEnabled() {
    return PreferenceExtensions::GetBool("rotation_enabled", false);
}
void Prefs::SetIsRotationEnabled(bool enabled) {
    PreferenceExtensions::SetBool("rotation_enabled", enabled);
}
bool Prefs::IsGhostPictureOn() {
    return PreferenceExtensions::GetBool("ghost_picture", false);
}
void Prefs::SetIsGhostPictureOn(bool on) {
    PreferenceExtensions::SetBool("ghost_picture", on);
}

std::optional<std::string> Prefs::ApplicationVersion() {
    if (!Store().HasKey("application_version")) return std::nullopt;
    return Store().GetString("application_version");
}
void Prefs::SetApplicationVersion(std::string_view version) {
    Store().SetString("application_version", version);
}
int Prefs::ApplicationOpenCount() {
    return Store().GetInt("application_open_count", 0);
}
void Prefs::SetApplicationOpenCount(int count) {
    Store().SetInt("application_open_count", count);
}
int Prefs::TotalCompletedPuzzles() {
    return Store().GetInt("total_completed_puzzles", 0);
}
void Prefs::SetTotalCompletedPuzzles(int count) {
    Store().SetInt("total_completed_puzzles", count);
}
// Play time sits under the bare puzzle key, with no prefix, unlike the other per-puzzle values.
int Prefs::GameTime() {
    return Store().GetInt(GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), 0);
}
void Prefs::SetGameTime(int seconds) {
    Store().SetInt(GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), seconds);
}
// A negative stored number reads as 0.
int Prefs::CurrentHints() {
    return std::max(0, Store().GetInt("hints_" + GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), 0));
}
void Prefs::SetCurrentHints(int hints) {
    Store().SetInt("hints_" + GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), hints);
}

// Photo "Nature_aqua_s.jpg" at the difficulty numbered 0 gives "Nature_aqua_s.jpg_0"; its status
// is then under "status_Nature_aqua_s.jpg_0".
std::string Prefs::GetPrefKey(std::string_view photoFullName, Difficulty difficulty) {
    return std::string(photoFullName) + "_" + std::to_string(static_cast<int>(difficulty));
}

std::string Prefs::GetStatus(std::string_view photoFullName, Difficulty difficulty) {
    return Store().GetString("status_" + GetPrefKey(photoFullName, difficulty), Const::STATUS_NOTSTARTED);
}
void Prefs::SetStatus(std::string_view photoFullName, Difficulty difficulty, std::string_view status) {
    Store().SetString("status_" + GetPrefKey(photoFullName, difficulty), status);
}
std::string Prefs::GetProgress(std::string_view photoFullName, Difficulty difficulty) {
    return Store().GetString("progress_" + GetPrefKey(photoFullName, difficulty), "");
}
void Prefs::SetProgress(std::string_view photoFullName, Difficulty difficulty, std::string_view progress) {
    Store().SetString("progress_" + GetPrefKey(photoFullName, difficulty), progress);
}
int Prefs::LastPlayed(std::string_view photoFullName, Difficulty difficulty) {
    return Store().GetInt("last_played_" + GetPrefKey(photoFullName, difficulty), 0);
}
void Prefs::MarkCurrentPlayed() {
    // A rank, not a clock time: openings within one second, or across a clock change, keep their
    // order.
    const int rank = Store().GetInt("last_played", 0) + 1;
    // The shared counter and the puzzle get the same rank: after 7 openings both become 8. The
    // first opening gets 1, which leaves 0 to mean never.
    Store().SetInt("last_played", rank);
    Store().SetInt("last_played_" + GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), rank);
}
std::string Prefs::GetCurrentStatus() {
    return GetStatus(CurrentFullPhotoName(), CurrentDifficulty());
}
void Prefs::SetCurrentStatus(std::string_view status) {
    SetStatus(CurrentFullPhotoName(), CurrentDifficulty(), status);
}
std::string Prefs::GetCurrentProgress() {
    return GetProgress(CurrentFullPhotoName(), CurrentDifficulty());
}
void Prefs::SetCurrentProgress(std::string_view progress) {
    SetProgress(CurrentFullPhotoName(), CurrentDifficulty(), progress);
}

bool Prefs::IsPhotoCompletedOnAnyDifficulty(std::string_view photoFullName) {
    for (Difficulty d : EnumExtensions::GetValues<Difficulty>())
        if (GetStatus(photoFullName, d) == Const::STATUS_COMPLETE) return true;
    return false;
}

bool Prefs::AnyPacks() {
    const PackWrapper* list = PackList();
    return list && !list->Packs.empty();
}

// The difficulties and prefixes are spelled out here, so a new difficulty or a new per-puzzle key
// must be added or its data stays behind. The shared "last_played" counter and the current
// selection are left alone.
void Prefs::ForgetPhoto(std::string_view photoFullName) {
    for (Difficulty difficulty : {Difficulty::Puzzle12, Difficulty::Puzzle35, Difficulty::Puzzle70,
                                  Difficulty::Puzzle140, Difficulty::Puzzle280}) {
        const std::string key = GetPrefKey(photoFullName, difficulty);
        // The empty prefix removes the play time.
        for (const char* prefix : {"", "status_", "progress_", "hints_", "last_played_"})
            Store().DeleteKey(prefix + key);
        // Covers the four rotation and hints combinations that PersonalBests::Key can name.
        for (bool rotation : {false, true})
            for (bool hints : {false, true})
                Store().DeleteKey(PersonalBests::Key(photoFullName, difficulty, {rotation, hints}));
    }
}

// The pointers lead into the catalogue's own Packs vector and hold only while that vector is
// unchanged. Without a catalogue the result is empty.
std::vector<const Pack*> Prefs::GetPacks() {
    std::vector<const Pack*> packs;
    const PackWrapper* list = PackList();
    if (!list) return packs;
    for (const Pack& pack : list->Packs) packs.push_back(&pack);
    // Sorting pointers leaves the catalogue in document order, which CurrentPackName relies on.
    // Orders 50, 70, 50 come out as 70, then the two 50s as they stood.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const Pack* a, const Pack* b) { return a->Order > b->Order; });
    return packs;
}

// Searches in display order, so of two packs with the same name the one with the higher Order is
// used. The returned pointer belongs to the catalogue.
const Photo* Prefs::GetCurrentPhoto() {
    auto packName = CurrentPackName();
    if (!packName) return nullptr;
    const std::string photoName = CurrentPhotoName();
    for (const Pack* pack : GetPacks()) {
        if (pack->Name != *packName) continue;
        for (const Photo& photo : pack->Photos)
            if (photo.IconName == photoName) return &photo;
        return nullptr;  // only the first pack of that name is searched
    }
    return nullptr;
}

// A slot that does not own its picture is left as it is, picture included. Clearing owned makes a
// second call do nothing.
void Prefs::DestroyCurrentImage(PictureSlot& slot) {
    if (!slot.owned) return;
    // Drop the slot's reference; a picture still shown elsewhere lives on with its other owners.
    slot.picture.reset();
    slot.owned = false;
}

}  // namespace pf
