/*
 * Turns the saved progress into the unfinished list and resumes the photo that is tapped. Enabling
 * the object rebuilds the list: Models scans the packs and MyWorksList makes a cell from each
 * model. A tap leads to OnUncompletedPuzzleClick, which loads the icon and then the full image,
 * while ProcessStartButtonClick waits on isLoading before the Main scene opens. The chosen photo,
 * difficulty and pictures are left in Prefs.
 */
#include "home/uncompleted_puzzles_manager.h"

#include <algorithm>
#include <optional>

#include "board/level_data.h"
#include "catalogue/gallery_data.h"
#include "home/my_works_list.h"
#include "home/uncompleted_puzzle.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "shell/c_utils.h"
#include "shell/toast.h"
#include "state/const.h"
#include "state/difficulty_extension.h"
#include "state/pack.h"
#include "state/photo.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {
// Must stay in ascending order: Models takes the last match in this array as the highest
// difficulty.
constexpr Difficulty AllDifficulties[] = {Difficulty::Puzzle12, Difficulty::Puzzle35, Difficulty::Puzzle70,
                                          Difficulty::Puzzle140, Difficulty::Puzzle280};
constexpr float ToastTime = 2;
}  // namespace

void UncompletedPuzzlesManager::Awake() {
    // A manager that already holds the instance keeps it.
    if (!instance) Claim(this);
}

void UncompletedPuzzlesManager::OnEnable() {
    UpdatedUncompletedPuzzles();
}

// Adds the tiles listed directly in the level to those inside its pieces: 4 in the level and
// pieces of 2 and 3 give 9. Progress that is absent or cannot be parsed counts as 0.
int UncompletedPuzzlesManager::PlacedTiles(const std::string& photoFullName, Difficulty difficulty) {
    const std::string text = Prefs::GetProgress(photoFullName, difficulty);
    std::optional<LevelData> level = text.empty() ? std::nullopt : LevelData::FromJson(text);
    if (!level) return 0;
    std::size_t placed = level->tiles.size();
    for (const PieceData& piece : level->pieces) placed += piece.tiles.size();
    return static_cast<int>(placed);
}

std::vector<UncompletedPuzzleModel> UncompletedPuzzlesManager::Models() {
    std::vector<UncompletedPuzzleModel> models;
    for (const Pack* pack : Prefs::GetPacks()) {
        for (const Photo& photo : pack->Photos) {
            const std::string fullName = photo.PhotoFullName();
            // The highest difficulty in progress, unless nothing lies on its board while a
            // smaller one has tiles placed: then the highest of those.
            std::optional<Difficulty> highest, highestPlaced;
            int placedThere = 0, lastPlayed = 0;
            for (Difficulty d : AllDifficulties) {
                if (Prefs::GetStatus(fullName, d) != Const::STATUS_INPROGRESS) continue;
                highest = d;
                // Taken over every difficulty in progress, not just the one that will be resumed,
                // so playing any of them moves the photo up the list.
                lastPlayed = std::max(lastPlayed, Prefs::LastPlayed(fullName, d));
                if (const int placed = PlacedTiles(fullName, d); placed > 0) {
                    highestPlaced = d;
                    placedThere = placed;
                }
            }
            // A photo with no difficulty in progress gets no cell.
            if (!highest) continue;
            // With 35, 70 and 140 in progress but tiles placed only on 35 and 70, highest is 140
            // and highestPlaced is 70, so a tap resumes 70.
            const Difficulty resume = highestPlaced ? *highestPlaced : *highest;
            const auto grid = DifficultyExtension::GetGrid(resume);
            const bool hidden = photo.IsHidden && !Prefs::IsPhotoCompletedOnAnyDifficulty(fullName);
            models.push_back({photo.PackName, photo.IconName, photo.IconUrl, hidden, resume,
                              highestPlaced ? placedThere : 0, grid ? grid->row * grid->col : 0, lastPlayed});
        }
    }
    // The latest played first; those never recorded keep the catalogue's order after them.
    std::stable_sort(models.begin(), models.end(),
                     [](const UncompletedPuzzleModel& a, const UncompletedPuzzleModel& b) {
                         return a.LastPlayed > b.LastPlayed;
                     });
    return models;
}

void UncompletedPuzzlesManager::UpdatedUncompletedPuzzles() {
    // The tap handlers stay in the cells' click events, so they hold a handle and do nothing once
    // the manager is gone.
    Handle<UncompletedPuzzlesManager> self(this);
    MyWorksList::Rebuild<UncompletedPuzzle>(
        *this,
        {"unfinished", "UncompletedPuzzle", _uncompletedPuzzleTemplate, _uncompletedPuzzlesGrid.Get(),
         _iconBudget.Get(), _uncompletedPuzzleDescription.Get()},
        Models(),
        [](UncompletedPuzzle& cell, const UncompletedPuzzleModel& model) {
            cell.Initialize(model.MaxUncompletedDifficulty, model.IsHidden);
            cell.SetProgress(model.Placed, model.Total);
            // False keeps a hidden photo out of the icon budget, so its icon is not loaded for the
            // cell.
            return !model.IsHidden;
        },
        [self](const UncompletedPuzzleModel& model) {
            if (self) self->OnUncompletedPuzzleClick(model.MaxUncompletedDifficulty);
        });
}

void UncompletedPuzzlesManager::OnUncompletedPuzzleClick(Difficulty difficulty) {
    // The tap handler in MyWorksList has just stored the tapped photo's names, so the current
    // photo is the one to resume.
    const Photo* photo = Prefs::GetCurrentPhoto();
    if (!photo) {
        GetEngine().GetLog().Warning("No photo to resume " + Prefs::CurrentPhotoName());
        return;
    }
    Handle<UncompletedPuzzlesManager> self(this);
    // A copy, because the callbacks below run later and must not depend on the pointer or on which
    // photo is current by then.
    const Photo chosen = *photo;
    Log& log = GetEngine().GetLog();
    StartTask(GalleryData::LoadPicture(
        log, chosen.IconUrl, chosen.PackName, chosen.IconName,
        [self, chosen, difficulty, &log](std::shared_ptr<Texture> icon) {
            if (!self) return;
            if (!icon) {
                if (auto* toast = Toast::instance.Get())
                    toast->ShowMessage("Failure to download the image", ToastTime);
                return;
            }
            Prefs::DestroyCurrentImage(Prefs::CurrentIcon);
            Prefs::CurrentIcon = {true, std::move(icon)};
            // Set again because another tap may have changed the names while the icon loaded; they
            // must match the icon just stored.
            Prefs::SetCurrentPackName(chosen.PackName);
            Prefs::SetCurrentPhotoName(chosen.IconName);
            Prefs::SetCurrentDifficulty(difficulty);
            // Raised before the load starts: a load that finished at once would clear the flag
            // first, and raising it afterwards would leave the wait below without an end.
            self->isLoading = true;
            self->StartTask(GalleryData::LoadPicture(log, chosen.ImageUrl, chosen.PackName, chosen.ImageName,
                                                     [self](std::shared_ptr<Texture> image) {
                                                         // A failed load stores null and still clears the
                                                         // flag, so the wait ends and the check below finds
                                                         // no picture.
                                                         Prefs::CurrentImage = {true, std::move(image)};
                                                         if (self) self->isLoading = false;
                                                     }));
            self->StartTask(self->ProcessStartButtonClick([self] {
                if (!self) return;
                // A picture that would not decode leaves nothing to play: stay on the list.
                if (!Prefs::CurrentImage.picture) {
                    if (auto* toast = Toast::instance.Get())
                        toast->ShowMessage("Failure to download the image", ToastTime);
                    return;
                }
                CUtils::LoadScene(self->Tree(), static_cast<int>(Scenes::Main), true);
            }));
        }));
}

// Polls the flag, so the action runs up to about one interval after the image load reports, or
// without waiting if nothing is loading.
Task UncompletedPuzzlesManager::ProcessStartButtonClick(std::function<void()> action) {
    while (isLoading) co_await WaitForSeconds(LoadingCheckInterval);
    if (action) action();
}

}  // namespace pf
