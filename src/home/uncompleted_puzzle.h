#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "state/difficulty.h"

namespace pf {

class Image;
class Text;
class Texture;

// One cell of the unfinished list: the icon (or the hidden placeholder) and the difficulty a tap
// resumes. The cell owns the icon it shows.
class UncompletedPuzzle : public Component {
public:
    Handle<Image> _image;
    // The photo the cell stands for, set by its list.
    std::string packName;
    std::string iconName;
    Handle<Image> _front;  // switched off for hidden photos
    Handle<Text> _difficultyText;
    Handle<Text> _progressText;  // "6/12": tiles placed of the grid's
    std::shared_ptr<Texture> _hiddenTexture;

    void Initialize(Difficulty difficulty, bool isHidden);
    void SetProgress(int placed, int total);
    int Placed() const { return _placed; }
    int Total() const { return _total; }
    const std::shared_ptr<Texture>& CurrentTexture() const { return _currentTexture; }
    // Ignored while the cell is hidden.
    void SetCurrentTexture(std::shared_ptr<Texture> texture);
    // Drops the icon and its load under way (the list's IconBudget).
    void ReleaseIcon();
    // The click event of the cell's own button; none without one.
    Event<>* Click();

    Difficulty UncompletedDifficulty() const { return _uncompletedDifficulty; }
    bool IsHidden() const { return _isHidden; }

protected:
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Difficulty _uncompletedDifficulty = Difficulty::Puzzle12;
    bool _isHidden = false;
    int _placed = 0;
    int _total = 0;
    std::shared_ptr<Texture> _currentTexture;
};

}  // namespace pf
