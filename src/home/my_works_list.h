#pragma once

#include <string>
#include <vector>

#include "home/icon_budget.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/ui/rect_transform.h"
#include "state/prefs.h"

namespace pf {

// How both lists of My Works are rebuilt: the old cells go at once (so that the new ones are the
// only ones from this frame on), one cell per model from the template with its photo's names, a
// tap makes that photo the current one before the list's own action, the icon loads while the
// cell is in view, and the description shows when the list is empty.
class MyWorksList {
public:
    struct Parts {
        const char* list;      // "unfinished", "completed": for the log
        const char* cellType;  // the component the template's cell must carry
        const Template& cellTemplate;
        GameObject* grid;
        IconBudget* budget;  // none: every icon loads
        GameObject* description;
    };

    // fill(cell, model) sets the list's own fields and says whether the cell shows its icon;
    // tap(model) runs when the cell is tapped.
    template <class Cell, class Model, class Fill, class Tap>
    static void Rebuild(Component& owner, const Parts& parts, const std::vector<Model>& models, Fill fill,
                        Tap tap) {
        if (!Clear(owner, parts)) return;
        for (const Model& model : models) {
            GameObject* cellObject = owner.Tree().Instantiate(parts.cellTemplate, parts.grid);
            auto* cell = cellObject ? cellObject->GetComponent<Cell>() : nullptr;
            if (!cell) {
                NoCell(owner, parts);
                continue;
            }
            cell->packName = model.PackName;
            cell->iconName = model.IconName;
            const bool showsIcon = fill(*cell, model);
            if (Event<>* click = cell->Click()) {
                click->Add([tap, model] {
                    Prefs::SetCurrentPackName(model.PackName);
                    Prefs::SetCurrentPhotoName(model.IconName);
                    tap(model);
                });
            }
            if (showsIcon)
                IconBudget::TrackIconOf(parts.budget, cellObject->GetComponent<RectTransform>(), *cell,
                                        model);
        }
        if (parts.description) parts.description->SetActive(models.empty());
    }

private:
    // False, logged, without a grid or a template; else the old cells are gone.
    static bool Clear(Component& owner, const Parts& parts);
    static void NoCell(Component& owner, const Parts& parts);
};

}  // namespace pf
