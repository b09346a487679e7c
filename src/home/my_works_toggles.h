#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;
class Text;

// The two switches of My Works: one list shows, its switch highlighted and its label coloured.
// Showing a list makes it rebuild.
class MyWorksToggles : public Component {
public:
    Handle<GameObject> _completed;
    Handle<GameObject> _unCompleted;
    Handle<Text> _textButtonUncompleted;
    Handle<GameObject> _selectedButtonImageUncompleted;
    Handle<Text> _textButtonCompleted;
    Handle<GameObject> _selectedButtonImageCompleted;
    Color _selectedButtonColor;
    Color _deselectedButtonColorCompleted;

    void UncompletedSelected();
    void CompletedSelected();

protected:
    bool WantsUpdate() const override { return false; }

private:
    void Show(bool completed);
};

}  // namespace pf
