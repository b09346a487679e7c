#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/vec3.h"

namespace pf {

class Board;
class Button;
class GameObject;
struct Sprite;

// The board's zoom factor, 1 … 2: button steps, keys, the mouse wheel and pinch, applied to the
// zoom targets, which are kept covering the board's unzoomed frame after every frame. A change
// keeps one world point still: the pointer for the wheel, the fingers' middle for a pinch and the
// frame's centre for buttons and keys. Two fingers also pan the targets with their middle (the
// board point between them stays between them); the pointer's pans and drags hold still meanwhile.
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
    // A wheel turned over one of these, inside the board's frame, zooms (the tray keeps its own
    // wheel scrolling).
    std::vector<Handle<GameObject>> wheelSurfaces;
    static constexpr float WheelStep = 1.15f;  // factor per wheel notch
    // Points (CSS pixels in a page) the fingers' distance must change by before two fingers pinch,
    // as a phone's own gestures have it; below it they only pan.
    static constexpr float PinchSlopPoints = 16;

    void OnZoomButtonClick();
    // One button step in the given direction, whatever the buttons show (the + and - keys).
    void ZoomStep(bool in);
    // Zoom to the factor (clamped to 1 … 2) keeping the world point still.
    void ZoomAt(float factor, Vec3 worldPivot);
    Vec3 FrameCentre() const;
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

private:
    void WheelZoom();
    void PanBy(Vec3 world);
    std::optional<Vec3> _pivot;  // for the next change; the frame's centre when none
    struct PinchStart {
        float distance;  // between the fingers when the second one landed
        bool engaged;    // past the slop: the distance now zooms
    };
    std::optional<PinchStart> _pinch;  // while two fingers are down
};

}  // namespace pf
