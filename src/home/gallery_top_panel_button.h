#pragma once

#include "home/abstract_top_panel_button.h"

namespace pf {

// The tab of the Gallery page; its title reads "Gallery".
class GalleryTopPanelButton : public AbstractTopPanelButton {
public:
    static constexpr std::string_view Class = "GalleryTopPanelButton";
    static constexpr std::string_view Title = "Gallery";

    std::string_view TabClass() const override { return Class; }

protected:
    void OnSelect() override { ShowPage(true, Title); }
    void OnDeselect() override { ShowPage(false, Title); }
};

}  // namespace pf
