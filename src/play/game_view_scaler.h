#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class RectTransform;

// Fits the puzzle screen's layout to the screen's aspect ratio once, at start: wide phones
// pull the menus inwards, squarer tablets narrow the tray and shorten the game panel.
class GameViewScaler : public Component {
public:
    void SetRects(Handle<RectTransform> leftMenu, Handle<RectTransform> rightMenu,
                  Handle<RectTransform> gamePanel, Handle<RectTransform> nextButton,
                  Handle<RectTransform> board);
    // r: screen height ÷ screen width.
    void Apply(double r);
    // The x shift the band gave the board, in its parent's units. Whoever centres the board
    // later adds it, so the band's shift is not lost.
    float BoardShiftX() const { return _boardShiftX; }
    void ClearBoardShift() { _boardShiftX = 0; }
    // Off when the screen's layout applies the bands itself (on every change of shape).
    bool applyAtStart = true;

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Handle<RectTransform> _leftMenu;
    Handle<RectTransform> _rightMenu;
    Handle<RectTransform> _gamePanel;
    Handle<RectTransform> _nextButton;
    Handle<RectTransform> _board;
    float _boardShiftX = 0;
};

}  // namespace pf
