#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/task.h"

namespace pf {

class Board;
class GameObject;
class ZoomManager;

// The completion effect: moves the in-game controls and the tray away, then centres the board,
// shows the effect and brings in the next-puzzle button. While active it keeps the board fitted
// to the changing layout.
class OnCompletedGame : public Component {
public:
    static constexpr float MoveTime = 0.5f;
    static constexpr float EffectDelay = 1.5f;

    Handle<GameObject> effect;
    Handle<GameObject> buttons;
    Handle<GameObject> buttons2;
    Handle<GameObject> rightPanel;
    Handle<GameObject> nextButton;
    Handle<GameObject> moveOut;
    Handle<GameObject> moveOut2;
    Handle<GameObject> moveOutPanel;
    Handle<GameObject> nextButtonPos;
    Handle<GameObject> centerBoard;

    // Without this the board and zoom of the scene (their instances) are used from the start.
    void SetBoard(Handle<Board> board, Handle<ZoomManager> zoomManager);

    void OnCompleteEffect();

protected:
    void Start() override;
    void Update() override;

private:
    Task Hide();
    // Where the board's world x goes: the middle of its root canvas, the origin of the screen
    // the way the puzzle screen is laid out (canvas units from its bottom-left corner).
    float BoardCentreX() const;

    Handle<Board> _board;
    Handle<ZoomManager> _zoomManager;
};

}  // namespace pf
