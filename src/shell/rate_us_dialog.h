#pragma once

#include <vector>

#include "platform/handle.h"
#include "shell/dialog.h"

namespace pf {

class Button;
class GameObject;
class Image;
class SceneTree;
class Text;
class UiArt;

// The rating dialog: one to five stars; four or five lead to the store page, one to three to a
// feedback mail.
class RateUsDialog : public Dialog {
public:
    std::vector<Handle<Button>> stars;  // index 0 = the first star
    std::vector<Handle<Image>> starsInactive;
    std::vector<Handle<Image>> starsActive;
    Handle<Text> defaultText;
    Handle<Text> treeStarsText;
    Handle<Text> fiveStarsText;
    Handle<Button> treeStarsButton;
    Handle<Button> rateUsButton;

    // Fills the stars up to index and shows the message and button for that many stars. Stars
    // above index are left as they are.
    void StarSelected(int index);
    // Empties the stars above index, from the last one down.
    void StarsDecelected(int index);

protected:
    void Start() override;
};

// The rating dialog on a dialog layer, resting hidden, its stars named for scripts (star-1 …
// star-5, rate-store, rate-feedback, dialog-close); a star runs StarSelected and then
// StarsDecelected with its index.
struct RateUsDialogParts {
    RateUsDialog* dialog = nullptr;
    Button* closeButton = nullptr;
};
RateUsDialogParts BuildRateUsDialog(SceneTree& tree, GameObject* layer, UiArt& art);

}  // namespace pf
