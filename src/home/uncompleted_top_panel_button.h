#pragma once

#include "home/abstract_top_panel_button.h"

namespace pf {

// The tab of the My Works page; its title reads "My Works".
class UncompletedTopPanelButton : public AbstractTopPanelButton {
public:
    static constexpr std::string_view Class = "UncompletedTopPanelButton";
    static constexpr std::string_view Title = "My Works";

    std::string_view TabClass() const override { return Class; }

protected:
    void OnSelect() override { ShowPage(true, Title); }
    void OnDeselect() override { ShowPage(false, Title); }
};

}  // namespace pf
