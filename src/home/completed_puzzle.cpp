/*
 * Keeps the texture shown by one cell: the cell holds a shared reference to it and the image draws
 * it whole, or nothing when it is null.
 */
#include "home/completed_puzzle.h"

#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace pf {

void CompletedPuzzle::SetCurrentTexture(std::shared_ptr<Texture> texture) {
    _currentTexture = std::move(texture);
    if (auto* image = _image.Get())
        image->SetSprite(_currentTexture ? Sprite::Whole(_currentTexture) : nullptr);
}

void CompletedPuzzle::ReleaseIcon() {
    // Stopped first, so a load still running cannot bring the icon back.
    StopAllTasks();
    SetCurrentTexture(nullptr);
}

Event<>* CompletedPuzzle::Click() {
    auto* button = Owner()->GetComponent<Button>();
    return button ? &button->onClick : nullptr;
}

void CompletedPuzzle::OnDestroy() {
    _currentTexture.reset();
}

}  // namespace pf
