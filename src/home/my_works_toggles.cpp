/*
 * Both switch handlers lead to one routine that derives the lists, the highlight images and the
 * label colours from a single flag.
 */
#include "home/my_works_toggles.h"

#include "platform/game_object.h"
#include "platform/ui/text.h"

namespace pf {

void MyWorksToggles::UncompletedSelected() {
    Show(false);
}

void MyWorksToggles::CompletedSelected() {
    Show(true);
}

void MyWorksToggles::Show(bool completed) {
    // Hide first, so the list that stays is the one rebuilt.
    GameObject* shown = completed ? _completed.Get() : _unCompleted.Get();
    GameObject* hidden = completed ? _unCompleted.Get() : _completed.Get();
    if (hidden) hidden->SetActive(false);
    if (shown) shown->SetActive(true);
    // Each handle is tested on its own, so an empty one is skipped while the others still change.
    // With completed true, the uncompleted highlight goes off and its label takes the deselected
    // colour.
    if (auto* h = _selectedButtonImageUncompleted.Get()) h->SetActive(!completed);
    if (auto* h = _selectedButtonImageCompleted.Get()) h->SetActive(completed);
    if (auto* t = _textButtonUncompleted.Get())
        t->color = completed ? _deselectedButtonColorCompleted : _selectedButtonColor;
    if (auto* t = _textButtonCompleted.Get())
        t->color = completed ? _selectedButtonColor : _deselectedButtonColorCompleted;
}

}  // namespace pf
