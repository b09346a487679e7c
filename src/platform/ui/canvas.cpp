/*
 * Fits root canvases to the screen by working out a pixels-per-unit scale and sizing the canvas
 * rectangle from it. The setters and OnEnable lead to UpdateScaling, which takes the back root
 * canvas's fit, applies the touch floor and interface scale, and writes the result to this canvas.
 * Nested canvases are left alone there.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {

void Canvas::SetReferenceResolution(Vec2 r) {
    _referenceResolution = r;
    UpdateScaling();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _match = match < 0 ? 0 : (match > 1 ? 1 : match);
    UpdateScaling();
}

void Canvas::SetMinimumWidth(float units) {
    _minimumWidth = units > 0 ? units : 0;
    UpdateScaling();
}

bool Canvas::IsRootCanvas() const {
    for (GameObject* o = Owner()->Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0)
        return 1;
    // Blend in log space so that 0.5 treats a doubled width like a halved height.
    float logW = std::log2(static_cast<float>(screenWidth) / _referenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / _referenceResolution.y);
    // With a 1920x1080 reference, a 3840x1080 screen gives logs 1 and 0; a match of 0.5 yields
    // 2^0.5, about 1.41.
    const float fit = std::exp2(logW + (logH - logW) * _match);
    // A 1080 pixel wide screen with a minimum of 1200 units caps the scale at 0.9, so 1200 units
    // fit across.
    if (_minimumWidth > 0) return std::min(fit, static_cast<float>(screenWidth) / _minimumWidth);
    return fit;
}

void Canvas::UpdateScaling() {
    if (!Owner() || !IsRootCanvas()) return;
    Engine& engine = GetEngine();
    const UiSystem* ui = UiSystem::Find(Tree());
    // One world for every root canvas (the pointer and the camera have one scale): the back one
    // sets it.
    const std::vector<Canvas*> roots = ui ? ui->RootCanvases() : std::vector<Canvas*>{};
    const Canvas* back = roots.empty() ? this : roots.front();
    const float fit = back->ComputeScaleFactor(engine.ScreenWidth(), engine.ScreenHeight());
    _scaleFactor = std::max(fit, ui ? ui->TouchFloor() : 0.0f) * (ui ? ui->InterfaceScale() : 1);
    auto* rt = RectTransform::Ensure(Owner());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({engine.ScreenWidth() / _scaleFactor, engine.ScreenHeight() / _scaleFactor});
    Vec3 local = Owner()->LocalPosition();
    if (local.x != 0 || local.y != 0) Owner()->SetLocalPosition({0, 0, local.z});
    if (Owner()->LocalScale() != Vec3::One()) Owner()->SetLocalScale(Vec3::One());
}

RectTransform* Canvas::Rect() const {
    return Owner()->GetComponent<RectTransform>();
}

Canvas* Canvas::RootOf(const GameObject* object) {
    // Overwritten on the way up, so the outermost canvas wins.
    Canvas* root = nullptr;
    for (const GameObject* o = object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Awake() {
    RectTransform::Ensure(Owner());
    UiSystem::Ensure(Tree());
}

void Canvas::OnEnable() {
    // Registered before scaling, because UpdateScaling asks the UI system for its root canvases.
    UiSystem::Ensure(Tree()).Register(this);
    UpdateScaling();
}

void Canvas::OnDisable() {
    // Find rather than Ensure, so that disabling does not create a UI system.
    if (auto* ui = UiSystem::Find(Tree())) ui->Unregister(this);
}

}  // namespace pf
