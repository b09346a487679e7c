#pragma once

#include <functional>
#include <string>
#include <vector>

#include "home/uncompleted_puzzle_model.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "state/difficulty.h"

namespace pf {

class IconBudget;

class GameObject;

// The unfinished list of My Works: one cell per photo in progress, at its highest unfinished
// difficulty that has tiles placed (the highest when none has), with its progress, the latest
// played first; rebuilt from the stored statuses each time the list is shown. A tap resumes it.
class UncompletedPuzzlesManager : public Component, public LiveInstance<UncompletedPuzzlesManager> {
public:
    static constexpr float LoadingCheckInterval = 1;

    Template _uncompletedPuzzleTemplate;
    Handle<GameObject> _uncompletedPuzzlesGrid;
    Handle<GameObject> _uncompletedPuzzleDescription;
    Handle<IconBudget> _iconBudget;  // none: every icon loads
    bool isLoading = false;

    // The entries in list order, from the catalogue and the stored statuses.
    static std::vector<UncompletedPuzzleModel> Models();
    // The tiles on the stored board (pieces and loose), 0 when there is no readable record.
    static int PlacedTiles(const std::string& photoFullName, Difficulty difficulty);
    void UpdatedUncompletedPuzzles();
    void OnUncompletedPuzzleClick(Difficulty difficulty);
    // Waits in steps of LoadingCheckInterval while isLoading, then calls action.
    Task ProcessStartButtonClick(std::function<void()> action);

protected:
    void Awake() override;
    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
