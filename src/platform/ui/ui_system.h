#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/font_cache.h"
#include "platform/ui/ui_draw_order.h"

namespace pf {

class Canvas;
class EventSystem;
class SceneTree;

// The UI's frame work for one engine, on a hidden object kept across scene loads and made by the
// first canvas: canvas scaling (early update, before the event system), the layout pass (layout
// hook, only when dirty: rectangles, groups and fitters changing, and the children of a group
// coming, going, switching on or off or moving in the order) and drawing (render hook: every root canvas by
// sort order, each hierarchy in sibling order with children after their parent). Owns the shared font cache.
class UiSystem : public Component {
public:
    // The engine's UI system, made when missing (Find only looks).
    static UiSystem& Ensure(SceneTree& tree);
    static UiSystem* Find(const SceneTree& tree);

    // The player's interface size: every root canvas is scaled by it on top of its fit to the
    // screen (2: everything twice as large, the canvas half as many units across). Applied at once.
    void SetInterfaceScale(float scale);
    float InterfaceScale() const { return _interfaceScale; }
    // High-contrast outlines: the keyboard's focus ring is drawn with wider bands.
    void SetStrongFocusRing(bool strong) { _strongFocusRing = strong; }
    bool StrongFocusRing() const { return _strongFocusRing; }

    // On a touch screen, the fewest screen pixels per canvas unit (so that the smallest control
    // stays a finger's size); 0 off. Applied at once.
    void SetTouchFloor(float pixelsPerUnit);
    float TouchFloor() const { return _touchFloor; }

    void MarkLayoutDirty();
    bool LayoutDirty() const { return _layoutDirty; }
    bool InLayout() const { return _inLayout; }
    int LayoutPassCount() const { return _layoutPasses; }
    // Scales the canvases and runs the layout pass now if anything is dirty.
    void ForceLayout();

    // Root canvases in drawing order (back to front).
    std::vector<Canvas*> RootCanvases() const;
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    FontCache& Fonts() { return _fonts; }

    // Enabled event systems register here, so finding the current one costs nothing per frame.
    void Register(EventSystem* events);
    void Unregister(EventSystem* events);
    EventSystem* CurrentEventSystem() const;

    // The steps of the hooks, callable on their own.
    void UpdateCanvasScaling();
    void RunLayout();
    void Draw();
    // The graphics in drawing order, walked again only when the scene's structure changes.
    const UiDrawOrder& DrawOrder() const { return _drawOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void Hook();
    void Unhook();

    struct Entry {
        Handle<Canvas> canvas;
        std::uint64_t order;
    };
    std::vector<Entry> _canvases;
    std::vector<Handle<EventSystem>> _eventSystems;
    std::uint64_t _nextOrder = 0;
    FontCache _fonts;
    bool _strongFocusRing = false;
    UiDrawOrder _drawOrder;
    float _interfaceScale = 1;
    float _touchFloor = 0;
    bool _layoutDirty = true;
    bool _inLayout = false;
    int _layoutPasses = 0;
    bool _hooked = false;
    std::uint64_t _earlyId = 0, _layoutId = 0, _renderId = 0, _childrenId = 0;
};

}  // namespace pf
