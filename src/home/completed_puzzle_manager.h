#pragma once

#include <functional>
#include <string>
#include <vector>

#include "home/completed_puzzle_model.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/scene_tree.h"
#include "state/personal_bests.h"

namespace pf {

class IconBudget;

class GameObject;

// The completed list of My Works: one cell per photo completed on any difficulty, rebuilt each
// time the list is shown. A tap makes the photo the current selection; what it opens beyond
// that is the scene's (onPuzzleSelected).
class CompletedPuzzleManager : public Component, public LiveInstance<CompletedPuzzleManager> {
public:
    Template _completedPuzzleTemplate;
    Handle<GameObject> _completedPuzzlesGrid;
    Handle<GameObject> _completedPuzzleDescription;
    Handle<IconBudget> _iconBudget;  // none: every icon loads
    std::function<void()> onPuzzleSelected;

    static std::vector<CompletedPuzzleModel> Models();
    // The best a cell shows: "70 · 4:05", "70 · 4:05 (hints)".
    static std::string BestBadgeText(const PersonalBests::Entry& entry);
    // The name is the unfinished list's; here it rebuilds the completed list.
    void UpdatedUncompletedPuzzles();

protected:
    void Awake() override;
    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
