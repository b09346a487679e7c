#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"

namespace pf {

class Image;
class Text;
class Texture;

// One cell of the completed list: the photo's icon, owned by the cell.
class CompletedPuzzle : public Component {
public:
    Handle<Image> _image;
    // The best at the photo's highest difficulty that has one ("70 · 4:05"), hidden without one.
    Handle<Text> _bestText;
    // The photo the cell stands for, set by its list.
    std::string packName;
    std::string iconName;

    const std::shared_ptr<Texture>& CurrentTexture() const { return _currentTexture; }
    void SetCurrentTexture(std::shared_ptr<Texture> texture);
    // Drops the icon and its load under way (the list's IconBudget).
    void ReleaseIcon();
    Event<>* Click();

protected:
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    std::shared_ptr<Texture> _currentTexture;
};

}  // namespace pf
