#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/difficulty.h"

namespace pf {

class PrefStore;
class Texture;
class Pack;
class PackWrapper;
class Photo;

// The game's stored state, reached by name: the current selection, per-puzzle status, progress
// and play time, counters, and the in-memory slots that carry pictures between scenes.
class Prefs {
public:
    // A picture slot: the picture and whether it was made for this slot (and so is released
    // when the slot is replaced).
    struct PictureSlot {
        bool owned = false;
        std::shared_ptr<Texture> picture;
    };
    // The store behind every key: the running GameContext's (a logic error without one).
    static PrefStore& Store();

    // Current selection.
    static std::optional<std::string> CurrentPackName();  // none while no catalogue is loaded
    static void SetCurrentPackName(std::string_view name);
    static std::string CurrentPhotoName();
    static void SetCurrentPhotoName(std::string_view name);
    static std::string CurrentFullPhotoName();
    static Difficulty CurrentDifficulty();
    static void SetCurrentDifficulty(Difficulty difficulty);
    static bool IsRotationEnabled();
    static void SetIsRotationEnabled(bool enabled);
    // The photo drawn faintly under the empty board cells ("ghost_picture", off when missing).
    static bool IsGhostPictureOn();
    static void SetIsGhostPictureOn(bool on);

    // Counters and the application's own record.
    static std::optional<std::string> ApplicationVersion();
    static void SetApplicationVersion(std::string_view version);
    static int ApplicationOpenCount();
    static void SetApplicationOpenCount(int count);
    static int TotalCompletedPuzzles();
    static void SetTotalCompletedPuzzles(int count);
    // Play time of the current photo and difficulty, whole seconds.
    static int GameTime();
    static void SetGameTime(int seconds);
    // Hints shown on the current photo and difficulty since it was begun ("hints_" + puzzle key).
    static int CurrentHints();
    static void SetCurrentHints(int hints);

    // Per puzzle.
    static std::string GetPrefKey(std::string_view photoFullName, Difficulty difficulty);
    static std::string GetStatus(std::string_view photoFullName, Difficulty difficulty);
    static void SetStatus(std::string_view photoFullName, Difficulty difficulty, std::string_view status);
    static std::string GetProgress(std::string_view photoFullName, Difficulty difficulty);
    static void SetProgress(std::string_view photoFullName, Difficulty difficulty, std::string_view progress);
    static std::string GetCurrentStatus();
    static void SetCurrentStatus(std::string_view status);
    static std::string GetCurrentProgress();
    static void SetCurrentProgress(std::string_view progress);
    static bool IsPhotoCompletedOnAnyDifficulty(std::string_view photoFullName);
    // When a puzzle was last opened, as a rank that grows with every opening ("last_played_"
    // and the puzzle key; 0 for never): My Works lists the latest first.
    static int LastPlayed(std::string_view photoFullName, Difficulty difficulty);
    static void MarkCurrentPlayed();
    // Deletes everything stored for a photo at every difficulty: status, progress, play time,
    // hints, last played and its bests.
    static void ForgetPhoto(std::string_view photoFullName);

    // Catalogue.
    static bool AnyPacks();
    // The packs by descending Order, equal ranks in document order.
    static std::vector<const Pack*> GetPacks();
    // The photo named by the stored current pack and photo, or none.
    static const Photo* GetCurrentPhoto();

    // In-memory slots.
    static PictureSlot CurrentImage;
    static PictureSlot CurrentIcon;
    static inline std::string SelectedTopPanelButton;
    static inline std::string GalleryPackToEnable;
    static void DestroyCurrentImage(PictureSlot& slot);

private:
    static const PackWrapper* PackList();
};

}  // namespace pf
