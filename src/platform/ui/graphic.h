#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/task.h"
#include "platform/ui/axis.h"
#include "platform/vec3.h"

namespace pf {

class RectTransform;
struct UiDrawContext;

// Something drawn in a UI rectangle. The colour is the element's own; the tint is set by a
// selectable from its state (pressed, disabled…) and the fade alpha by CrossFadeAlpha; drawn
// colour = color × tint, alpha × fade alpha × canvas-group alpha.
class Graphic : public Component {
public:
    using KindBase = Graphic;
    static constexpr ComponentKind Kind = ComponentKind::Graphic;
    Graphic() { AddKind(Kind); }

    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* Rect() const;

    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }

    // Fades the fade alpha from its current value to target over the duration (0 = at once),
    // in game time or, with ignoreTimeScale, in real time. A new fade replaces a running one.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    float FadeAlpha() const { return _fadeAlpha; }
    bool IsFading() const { return _fadeDuration > 0; }
    // Colour as drawn, before canvas groups.
    Color DrawColor() const;

    // Whether a world point hits this graphic (the rectangle, rotated with the object).
    virtual bool HitTest(Vec3 world) const;
    // Layout sizes this graphic asks for; negative: no opinion.
    virtual float PreferredSize(Axis axis) const;
    // Adds the graphic's quads for this frame.
    virtual void Draw(const UiDrawContext& context) = 0;

    // A graphic steps only while it fades, in a task of its own: a board of tiles would otherwise
    // cost a call per graphic and frame. A kind of graphic that steps itself says so here.
    bool WantsUpdate() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Size-affecting setters call this.
    void MarkLayoutDirty();

private:
    Task Fade();
    void StepFade();

    // Looked up once: every frame's drawing asks for it.
    mutable Handle<RectTransform> _rect;
    Color _tint = Color::White();
    float _fadeAlpha = 1;
    float _fadeFrom = 1;
    float _fadeTo = 1;
    float _fadeElapsed = 0;
    float _fadeDuration = 0;
    bool _fadeUnscaled = false;
    TaskHandle _fadeTask;
};

}  // namespace pf
