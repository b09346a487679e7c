#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/vec2.h"
#include "play/puzzle_layout.h"

namespace pf {

class Board;
class LinearLayoutGroup;
class ContentSizeFitter;
class RectTransform;
class ScrollRect;

// Applies PuzzleLayout to the puzzle screen at start and whenever the canvas changes size or the
// tray's slot changes (the larger-tray setting): the menu as a column or a bar, the tray as a
// column or a strip (its scrolling, its list and its tiles' size turned to match), the banner, the
// in-game menu card, the theme strip, the first-start hints and the space the board is fitted into.
// A touch screen's least control side (TouchTarget) is laid out for too, and followed as it changes.
class PuzzleScreenLayout : public Component {
public:
    Handle<RectTransform> canvas;
    Handle<RectTransform> menu;
    std::vector<Handle<RectTransform>> menuItems;  // from the top (left in the bar)
    Handle<RectTransform> menuEnd;                 // the item at the far end (exit)
    Handle<RectTransform> panel;
    Handle<RectTransform> tray;
    Handle<RectTransform> trayContent;
    Handle<ScrollRect> trayScroll;
    Handle<LinearLayoutGroup> trayList;
    Handle<ContentSizeFitter> trayFitter;
    Handle<RectTransform> banner;
    Handle<RectTransform> settingMenu;  // the in-game menu's card
    Handle<RectTransform> themePanel;   // the colour strip
    Handle<RectTransform> menuOut;      // where the completion moves the menu and the panel
    Handle<RectTransform> panelOut;
    Handle<RectTransform> nextButton;
    Handle<RectTransform> gameEndFit;  // holds the end-of-game card; scaled to fit the window
    Handle<Board> board;
    // The first-start hints, each beside what it explains, and their close button clear of the
    // tray.
    Handle<RectTransform> trayHint;
    Handle<RectTransform> menuHint;
    Handle<RectTransform> hintsClose;
    static constexpr Vec2 HintSize{500, 170};
    static constexpr float HintGap = 24;

    static constexpr Vec2 GameEndPanelSize{760, 760};
    static constexpr float CardMargin = 20;  // the in-game menu's card from the window's edges

    const PuzzleLayout& Current() const { return _layout; }
    // Lays out for the canvas as it is now.
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void PlaceMenu();
    void PlacePanel();
    void PlaceHints();

    PuzzleLayout _layout;
    Vec2 _laidOutFor{-1, -1};
    float _laidOutSlot = -1;
    float _laidOutLeast = -1;
    Handle<RectTransform> _fitArea;
    Vec2 _nextButtonHome;
    bool _tookHomes = false;
    bool _placedContent = false;
};

}  // namespace pf
