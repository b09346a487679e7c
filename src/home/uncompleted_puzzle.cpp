/*
 * Fills and empties one cell of the list. Initialize has to come first, because the hidden flag it
 * sets decides whether SetCurrentTexture accepts an icon. The icon then arrives from a load
 * running as a task on the cell, and leaves through ReleaseIcon or when the cell is destroyed.
 */
#include "home/uncompleted_puzzle.h"

#include <string>

#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/difficulty_extension.h"

namespace pf {

void UncompletedPuzzle::Initialize(Difficulty difficulty, bool isHidden) {
    _uncompletedDifficulty = difficulty;
    _isHidden = isHidden;
    if (isHidden) {
        if (auto* image = _image.Get())
            image->SetSprite(_hiddenTexture ? Sprite::Whole(_hiddenTexture) : nullptr);
        if (auto* front = _front.Get()) front->SetEnabled(false);
    }
    // "Puzzle140" shows "140".
    std::string name = DifficultyExtension::GetName(difficulty);
    // A name without the prefix is shown as it is, apart from the trimmed spaces.
    if (name.rfind("Puzzle", 0) == 0) name.erase(0, 6);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (auto* text = _difficultyText.Get()) text->SetText(name);
}

void UncompletedPuzzle::SetProgress(int placed, int total) {
    _placed = placed;
    _total = total;
    if (auto* text = _progressText.Get()) text->SetText(std::to_string(placed) + "/" + std::to_string(total));
}

void UncompletedPuzzle::SetCurrentTexture(std::shared_ptr<Texture> texture) {
    // This also keeps the placeholder in place when ReleaseIcon passes null to a hidden cell.
    if (_isHidden) return;
    _currentTexture = std::move(texture);
    if (auto* image = _image.Get())
        image->SetSprite(_currentTexture ? Sprite::Whole(_currentTexture) : nullptr);
}

void UncompletedPuzzle::ReleaseIcon() {
    // Tasks stop first, so that a load under way cannot bring the picture back after it is
    // dropped.
    StopAllTasks();
    SetCurrentTexture(nullptr);
}

Event<>* UncompletedPuzzle::Click() {
    auto* button = Owner()->GetComponent<Button>();
    return button ? &button->onClick : nullptr;
}

void UncompletedPuzzle::OnDestroy() {
    _currentTexture.reset();
}

}  // namespace pf
