#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class AbstractTopPanelButton;
class GameObject;

// Home's tab bar. At start every tab below the grid is deselected and wired, and the tab kept
// for the run (or the gallery's) is shown without counting as chosen, so a first click on it
// still runs the whole click: the kept tab, the event, the colours and the sound.
class TopPanelPageMenu : public Component {
public:
    Handle<GameObject> _buttonsGrid;

    // Attaches the click handler to the tab of that name.
    void SetupButton(const std::string& name);
    void OnTabClick(const std::string& name);

    // In the order they were found (the grid's hierarchy order).
    const std::vector<std::pair<std::string, Handle<AbstractTopPanelButton>>>& Buttons() const {
        return _buttons;
    }
    const std::string& SelectedButton() const { return _selectedButton; }
    // The tab whose page shows now: the chosen one, or the one opened at start.
    AbstractTopPanelButton* ShownButton() const { return _shownButton.Get(); }

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    AbstractTopPanelButton* Find(const std::string& name) const;

    std::vector<std::pair<std::string, Handle<AbstractTopPanelButton>>> _buttons;
    std::string _selectedButton;
    Handle<AbstractTopPanelButton> _shownButton;
};

}  // namespace pf
