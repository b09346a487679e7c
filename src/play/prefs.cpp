/*
 * Keeps the player's selection, settings and per-puzzle records as key and value entries, and
 * looks packs and photos up in the catalogue. Store() and Catalogue() resolve their source on
 * every call, so either can be replaced while the program runs. Status, progress and play time are
 * keyed by pack, photo and difficulty, so the methods for the current puzzle follow whatever
 * selection is stored at that moment. The two picture slots are plain static state and are not
 * written to the store.
 */
#include "play/prefs.h"

#include <algorithm>
#include <numeric>

#include "platform/pref_store.h"
#include "platform/texture.h"  // IWYU pragma: keep (the slot's picture)
#include "play/catalogue_source.h"
#include "play/const.h"
#include "play/enum_extensions.h"
#include "play/preference_extensions.h"

namespace pf {

namespace {
// Not owned here: whoever sets it must keep it alive until another store, or null, replaces it.
PrefStore* gStore = nullptr;
std::function<const CatalogueSource*()> gCatalogue;

// One shared store, built on first use, that serves calls made while no store is set. Values
// written to it are not carried over to a store set later.
PrefStore& Fallback() {
    static std::unique_ptr<PrefStore> memory = PrefStore::InMemory();
    return *memory;
}
}  // namespace

Prefs::PictureSlot Prefs::CurrentImage;
Prefs::PictureSlot Prefs::CurrentIcon;

void Prefs::SetStore(PrefStore* store) {
    gStore = store;
}
PrefStore& Prefs::Store() {
    return gStore ? *gStore : Fallback();
}
void Prefs::SetCatalogue(std::function<const CatalogueSource*()> source) {
    gCatalogue = std::move(source);
}

// A catalogue without a pack list counts as no catalogue, so callers have only null to test for.
const CatalogueSource* Prefs::Catalogue() {
    const CatalogueSource* c = gCatalogue ? gCatalogue() : nullptr;
    return c && c->HasPackList() ? c : nullptr;
}

// HasKey separates a missing name from a stored empty one, which is returned as it is.
std::optional<std::string> Prefs::CurrentPackName() {
    if (Store().HasKey("current_category")) return Store().GetString("current_category");
    // Missing: the first pack in document order (not the display order).
    const CatalogueSource* c = Catalogue();
    if (!c || c->PackCount() == 0) return std::nullopt;
    return c->PackName(0);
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
// Pack "Local" and photo "cat.png" give "Local_cat.png"; with no pack at all the result is
// "_cat.png". This is the photoFullName that the keyed methods below expect.
std::string Prefs::CurrentFullPhotoName() {
    return CurrentPackName().value_or("") + "_" + CurrentPhotoName();
}
// The enum's number is what is saved, here and inside every puzzle key, so renumbering Difficulty
// would change the meaning of existing saves.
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

// An absent version gives nullopt, which callers can tell from a stored empty string.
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
// Play time lives under the bare puzzle key, while status and progress put a prefix before it.
// Changing the pack, photo or difficulty therefore switches to another puzzle's time.
int Prefs::GameTime() {
    return Store().GetInt(GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), 0);
}
void Prefs::SetGameTime(int seconds) {
    Store().SetInt(GetPrefKey(CurrentFullPhotoName(), CurrentDifficulty()), seconds);
}

// "Local_cat.png" at the difficulty numbered 2 gives "Local_cat.png_2". Stored records are found
// by this text, so a change of format would lose them.
std::string Prefs::GetPrefKey(std::string_view photoFullName, Difficulty difficulty) {
    return std::string(photoFullName) + "_" + std::to_string(static_cast<int>(difficulty));
}

// A puzzle with no record reads as not started, so nothing has to be written before its first
// play.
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

// Stops at the first difficulty marked complete; difficulties without a record do not count.
bool Prefs::IsPhotoCompletedOnAnyDifficulty(std::string_view photoFullName) {
    for (Difficulty d : EnumExtensions::GetValues<Difficulty>())
        if (GetStatus(photoFullName, d) == Const::STATUS_COMPLETE) return true;
    return false;
}

bool Prefs::AnyPacks() {
    const CatalogueSource* c = Catalogue();
    return c && c->PackCount() > 0;
}

// Returns catalogue indices, highest PackOrder first. The sort is stable, so ties stay in document
// order: orders 1, 3, 3 give indices 1, 2, 0. Empty without a catalogue.
std::vector<std::size_t> Prefs::GetPacks() {
    std::vector<std::size_t> order;
    const CatalogueSource* c = Catalogue();
    if (!c) return order;
    order.resize(c->PackCount());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [c](std::size_t a, std::size_t b) { return c->PackOrder(a) > c->PackOrder(b); });
    return order;
}

// The argument is a catalogue index, as found in the list from GetPacks, and not a position within
// that list. An index past the end gives nullopt.
std::optional<std::string> Prefs::GetPackName(std::size_t pack) {
    const CatalogueSource* c = Catalogue();
    if (!c || pack >= c->PackCount()) return std::nullopt;
    return c->PackName(pack);
}

// Turns the stored names back into catalogue indices, matching the photo by its icon name. Packs
// are tried in display order, so of two with the same name the one with the higher PackOrder is
// searched.
std::optional<Prefs::PhotoRef> Prefs::GetCurrentPhoto() {
    const CatalogueSource* c = Catalogue();
    if (!c) return std::nullopt;
    auto packName = CurrentPackName();
    if (!packName) return std::nullopt;
    const std::string photoName = CurrentPhotoName();
    for (std::size_t p : GetPacks()) {
        if (c->PackName(p) != *packName) continue;
        for (std::size_t i = 0; i < c->PhotoCount(p); ++i)
            if (c->PhotoIconName(p, i) == photoName) return PhotoRef{p, i};
        return std::nullopt;  // only the first pack of that name is searched
    }
    return std::nullopt;
}

// A slot that does not own its picture is left untouched, picture included. Clearing the flag
// makes a second call do nothing.
void Prefs::DestroyCurrentImage(PictureSlot& slot) {
    if (!slot.owned) return;
    // Drop the slot's reference; a picture still shown elsewhere lives on with its other owners.
    slot.picture.reset();
    slot.owned = false;
}

}  // namespace pf
