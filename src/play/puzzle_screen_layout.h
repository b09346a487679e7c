#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/vec2.h"
#include "play/puzzle_layout.h"

namespace pf {

class Board;
class GameViewScaler;
class LinearLayoutGroup;
class ContentSizeFitter;
class RectTransform;
class ScrollRect;

// Lays the puzzle screen out for the window's shape (PuzzleLayout) at start and whenever the
// canvas changes size: the menu as a column or a bar, the tray as a column or a strip (its
// scrolling and its list turned to match), the banner, the in-game menu card, the theme strip
// and the space the board is fitted into. On the design's shapes the aspect bands apply on top,
// and the board keeps the design's own fit.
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
    Handle<GameViewScaler> scaler;
    // The first-start hints, each beside what it explains, and their close button clear of the
    // tray.
    Handle<RectTransform> trayHint;
    Handle<RectTransform> menuHint;
    Handle<RectTransform> hintsClose;
    static constexpr Vec2 HintSize{500, 170};
    static constexpr float HintGap = 24;

    static constexpr float ItemStep = 110;      // between menu items
    static constexpr float MenuEdge = 70;       // from the menu's ends to its first and last item
    static constexpr float ItemGap = 10;        // at least, between items closed up in a short bar
    static constexpr float BannerHeight = 150;  // the banner box in the tray column
    static constexpr float BannerWidth = 200;   // the banner box in the tray strip
    static constexpr float BannerGap = 48;  // clear between the tray, where tiles are grabbed, and the banner
    static constexpr Vec2 GameEndPanelSize{760, 760};
    static constexpr float CardMargin = 20;  // the in-game menu's card from the window's edges

    const PuzzleLayout& Current() const { return _layout; }
    // Lays out for the canvas as it is now.
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void PlaceMenu(bool bar);
    void PlacePanel(bool strip);

    PuzzleLayout _layout;
    Vec2 _laidOutFor{-1, -1};
    Handle<RectTransform> _fitArea;
    Vec2 _nextButtonHome;
    bool _tookHomes = false;
    bool _placedContent = false;
};

}  // namespace pf
