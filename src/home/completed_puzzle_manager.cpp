/*
 * Fills the list of finished photos. Each time the list is enabled it collects a model for each
 * photo completed on some difficulty and hands them all to MyWorksList::Rebuild, with a callback
 * that writes a cell's name and best and another that passes a tap on to onPuzzleSelected.
 */
#include "home/completed_puzzle_manager.h"

#include "catalogue/gallery_data.h"
#include "home/completed_puzzle.h"
#include "home/ellipsis_text.h"
#include "home/icon_budget.h"
#include "home/my_works_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "state/clock_text.h"
#include "state/difficulty_extension.h"
#include "state/pack.h"
#include "state/photo.h"
#include "state/prefs.h"

namespace pf {

namespace {
// "forest_lake_s.jpg" reads "forest lake".
std::string DisplayName(std::string name) {
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    // A bare "_s" is too short to lose its ending, so the name never becomes empty here; it reads
    // " s".
    if (name.size() > 2 && name.ends_with("_s")) name.resize(name.size() - 2);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}
}  // namespace

std::string CompletedPuzzleManager::BestBadgeText(const PersonalBests::Entry& entry) {
    const auto grid = DifficultyExtension::GetGrid(entry.difficulty);
    // The count is rows times columns, so 7 by 10 gives 70; a difficulty without a grid gives 0.
    return std::to_string(grid ? grid->row * grid->col : 0) + " \u00b7 " +
           ClockText::Format(entry.best.seconds) + (entry.mode.hints ? " (hints)" : "");
}

void CompletedPuzzleManager::Awake() {
    if (!instance) Claim(this);
}

void CompletedPuzzleManager::OnEnable() {
    UpdatedUncompletedPuzzles();
}

std::vector<CompletedPuzzleModel> CompletedPuzzleManager::Models() {
    std::vector<CompletedPuzzleModel> models;
    for (const Pack* pack : Prefs::GetPacks())
        for (const Photo& photo : pack->Photos)
            if (Prefs::IsPhotoCompletedOnAnyDifficulty(photo.PhotoFullName()))
                models.push_back({photo.PackName, photo.IconName, photo.IconUrl});
    return models;
}

void CompletedPuzzleManager::UpdatedUncompletedPuzzles() {
    // The tap callback is kept beyond this call, so it holds a Handle and does nothing once the
    // list is gone.
    Handle<CompletedPuzzleManager> self(this);
    Log& log = GetEngine().GetLog();
    MyWorksList::Rebuild<CompletedPuzzle>(
        *this,
        {"completed", "CompletedPuzzle", _completedPuzzleTemplate, _completedPuzzlesGrid.Get(),
         _iconBudget.Get(), _completedPuzzleDescription.Get()},
        Models(),
        [&log](CompletedPuzzle& cell, const CompletedPuzzleModel& model) {
            // A name label of the template, shortened to fit.
            if (auto* ellipsis = cell.Owner()->GetComponentInChildren<EllipsisText>(true)) {
                if (auto* label = ellipsis->Owner()->GetComponent<Text>())
                    label->SetText(DisplayName(model.IconName));
                // Runs after SetText because it shortens whatever the label holds at that moment.
                ellipsis->UpdateText();
            }
            if (Text* best = cell._bestText.Get()) {
                const std::optional<PersonalBests::Entry> entry =
                    PersonalBests::AtHighestDifficulty(model.PackName + '_' + model.IconName, &log);
                best->SetText(entry ? BestBadgeText(*entry) : "");
                // The label's parent is its coloured plate. It is switched both ways, so a reused
                // cell does not keep the badge of its former photo.
                if (GameObject* badge = best->Owner()->Parent()) badge->SetActive(entry.has_value());
            }
            return true;
        },
        [self](const CompletedPuzzleModel&) {
            if (self && self->onPuzzleSelected) self->onPuzzleSelected();
        });
}

}  // namespace pf
