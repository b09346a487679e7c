#pragma once

#include "platform/handle.h"

namespace pf {

class Board;
class GameObject;
class Image;
class ZoomManager;

// What the puzzle screen's layout hands its controller: the objects the start sequence, the
// buttons and the end of the game work on.
struct MainSceneRefs {
    Handle<Board> board;
    Handle<ZoomManager> zoomManager;
    Handle<Image> largePreview;
    Handle<GameObject> gameEndView;
    Handle<GameObject> boardOverlay;
    Handle<GameObject> edgeButton;
    Handle<GameObject> edgeButtonActive;
    Handle<GameObject> previewButton;
    Handle<GameObject> previewButtonActive;
    Handle<Image> endGameView;
    Handle<GameObject> tileRegion;
    Handle<GameObject> gameEndPicture;  // the finished picture on the end-of-game panel
    Handle<GameObject> banner;          // where the side banner goes
    Handle<GameObject> tutorial;        // the hint overlay, while it shows
    Handle<Image> ghost;                // the faint picture under the tiles
};

}  // namespace pf
