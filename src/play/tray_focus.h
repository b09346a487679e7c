#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/ui/focus_area.h"

namespace pf {

class BoardFocus;
class MainController;
class SettingMenu;
class ScrollRect;
class Tile;

// The tray as a keyboard stop: Up and Down (Left and Right too) go through the shown tray tiles,
// scrolling the tray to the focused one; Enter lifts it onto the board at the board's cursor,
// where the board takes the focus and the arrows move it.
class TrayFocus : public FocusArea {
public:
    Handle<MainController> controller;
    // While the in-game menu shows, the keys stay in it, as the pointer does (its space around
    // the card takes every press).
    Handle<SettingMenu> menu;
    Handle<ScrollRect> tray;
    Handle<BoardFocus> board;

    bool CanFocus() const override;
    Rect FocusRect() const override;
    std::string Describe() const override;
    bool OnKey(Key key, bool shift) override;
    void OnFocus() override;

    // The focused tray tile, or null when the tray shows none.
    Tile* Focused() const;
    // Makes the tile the focused one (a hint's tile, so the keys go on from it), scrolled into view.
    void Show(Tile& tile);

private:
    std::vector<Tile*> Shown() const;

    Handle<Tile> _tile;
    int _index = 0;  // among the shown tiles, for when the focused one left the tray
};

}  // namespace pf
