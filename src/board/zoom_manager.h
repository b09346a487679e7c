#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

class Board;
class Button;
class GameObject;
struct Sprite;

// The board's zoom factor, 1 … 2: button steps and pinch, applied to the zoom targets, which are
// kept covering the board's unzoomed frame after every frame.
class ZoomManager : public Component, public LiveInstance<ZoomManager> {
public:
    float zoom = 1;
    float lastZoom = 1;
    bool zoomIn = true;
    std::vector<Handle<GameObject>> transforms;  // zoom targets; the first is measured
    Handle<Board> board;
    Handle<Button> zoomButton;
    Handle<Button> zoomButton2;
    std::shared_ptr<Sprite> zoomInSprite;
    std::shared_ptr<Sprite> zoomOutSprite;
    bool enableTouchZoom = true;
    float contentWidth = 0;
    float contentHeight = 0;

    void OnZoomButtonClick();
    void UpdateContentSize();
    void ZoomOut();
    void OnZoomOutUpdate(float value);
    void OnZoomChanged();
    void UpdateZoomButton();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace pf
