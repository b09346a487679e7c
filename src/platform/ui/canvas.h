#pragma once

#include "platform/component.h"
#include "platform/vec2.h"

namespace pf {

class RectTransform;

// A root of UI drawing. A root canvas (one with no Canvas above it) is scaled from its reference
// resolution to the screen: with matchWidthOrHeight 1 (the default) the reference height is kept
// and the width adapts (1080 high: 16:9 → 1920 wide, 4:3 → 1440, 19.5:9 → 2340); 0 keeps the width;
// values between blend the two in log space. A minimum width (0: none) makes a narrow (portrait)
// screen fit at least that many units across; the UI system's touch floor then keeps every unit at
// least that many pixels on a touch screen, and its interface scale multiplies the result. The
// back root canvas (the lowest sorted) decides: every other root canvas takes its scale, so the
// pointer and the camera share one world. Its RectTransform
// gets the canvas size, pivot (0, 0) and local position (0, 0): world units are canvas units with the
// canvas's bottom-left at world (0, 0), and the lowest-sorted root canvas sets the main camera to match
// (scale = pixels per canvas unit, offset 0).
//
// Root canvases are drawn by sortOrder, lowest first (ties: the order they were enabled in); a
// higher one is in front for hit tests too. A Canvas below another one is only a plain element.
class Canvas : public Component {
public:
    using KindBase = Canvas;
    static constexpr ComponentKind Kind = ComponentKind::Canvas;
    Canvas() { AddKind(Kind); }

    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 r);
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    float MinimumWidth() const { return _minimumWidth; }
    void SetMinimumWidth(float units);

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    bool IsRootCanvas() const;
    // Screen pixels per canvas unit, as of the last update (1 before the first).
    float ScaleFactor() const { return _scaleFactor; }
    // Scale factor the canvas would get on a screen of this size, before the touch floor and the
    // interface scale.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
    // Size and scale from the engine's screen size (done every frame by the UI system; call it to
    // see a change at once).
    void UpdateScaling();

    RectTransform* Rect() const;
    // The root canvas an object is drawn on, or null.
    static Canvas* RootOf(const GameObject* object);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Vec2 _referenceResolution{1920, 1080};
    float _match = 1;
    float _minimumWidth = 0;
    int _sortOrder = 0;
    float _scaleFactor = 1;
};

}  // namespace pf
