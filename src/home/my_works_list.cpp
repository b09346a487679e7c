/*
 * Holds the steps of a list rebuild that do not depend on the cell type: emptying the grid and
 * logging what is lacking.
 */
#include "home/my_works_list.h"

namespace pf {

bool MyWorksList::Clear(Component& owner, const Parts& parts) {
    if (!parts.grid || !parts.cellTemplate) {
        owner.GetEngine().GetLog().Error(std::string("The ") + parts.list +
                                         " list has no grid or cell template");
        return false;
    }
    while (parts.grid->ChildCount() > 0) owner.Tree().DestroyImmediate(parts.grid->Children().back());
    // The budget's entries point to the destroyed cells, so they go before Rebuild adds new ones.
    if (parts.budget) parts.budget->Clear();
    return true;
}

void MyWorksList::NoCell(Component& owner, const Parts& parts) {
    owner.GetEngine().GetLog().Error(std::string("The ") + parts.list + " list's cell template has no " +
                                     parts.cellType);
}

}  // namespace pf
