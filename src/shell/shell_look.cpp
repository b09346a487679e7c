/*
 * Assembles the shell's interface elements from scene objects, with rounded rectangles drawn in
 * code as their pictures. Stretched and Placed create the bare rectangles, RoundedImage and Label
 * fill them, and the buttons, switches and dialog parts are put together from these. Offsets count
 * from the anchor with y growing upwards, so a negative y under a top anchor leads down into the
 * panel. Nothing is remembered between calls; the caller goes on to configure the objects through
 * the returned pointers.
 */
#include "shell/shell_look.h"

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rounded_rect_picture.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/dialog.h"
#include "shell/dialog_animation_event.h"
#include "shell/fit_in_parent.h"
#include "shell/touch_target.h"

namespace pf {

GameObject* ShellLook::MakeCanvas(SceneTree& tree, const std::string& name, int sortOrder,
                                  GameObject* parent) {
    auto* rt = RectTransform::Create(tree, name, parent);
    rt->Owner()->AddComponent<Canvas>()->SetSortOrder(sortOrder);
    return rt->Owner();
}

GameObject* ShellLook::MakeNarrowCanvas(SceneTree& tree, const std::string& name, int sortOrder,
                                        GameObject* parent) {
    GameObject* canvas = MakeCanvas(tree, name, sortOrder, parent);
    canvas->GetComponent<Canvas>()->SetMinimumWidth(NarrowestWidth);
    return canvas;
}

RectTransform* ShellLook::Stretched(SceneTree& tree, const std::string& name, GameObject* parent) {
    auto* rt = RectTransform::Create(tree, name, parent);
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors in opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large as the parent and a negative value leaves a margin.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});  // new elements start at the parent's pivot
    return rt;
}

RectTransform* ShellLook::Placed(SceneTree& tree, const std::string& name, GameObject* parent, Vec2 anchor,
                                 Vec2 offset, Vec2 size) {
    auto* rt = RectTransform::Create(tree, name, parent);
    // Both anchors at one point make the size delta the element's own size, whatever the size of
    // the parent.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

void ShellLook::Background(SceneTree& tree, GameObject* canvas, Color color) {
    auto* image = Stretched(tree, "Background", canvas)->Owner()->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;
}

Image* ShellLook::RoundedImage(GameObject* object, Color color, float radius) {
    auto* image = object->AddComponent<Image>();
    // Two corner radii plus 4 units between them for slicing to stretch: radius 28 gives a sprite
    // of 60 by 60. The sprite is white so that the image's colour alone decides the tint.
    int side = static_cast<int>(radius * 2 + 4);
    image->SetSprite(MakeRoundedRectSprite(side, side, radius, Color::White()));
    image->SetType(Image::Type::Sliced);
    image->color = color;
    return image;
}

Text* ShellLook::Label(SceneTree& tree, GameObject* parent, const std::string& text, int fontSize,
                       Color color, TextAnchor alignment) {
    auto* rt = Stretched(tree, "Label", parent);
    auto* label = rt->Owner()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->color = color;
    // The label covers its whole parent, so it stays out of hit testing and leaves the press to
    // the image beneath it.
    label->raycastTarget = false;
    return label;
}

Button* ShellLook::TextButton(SceneTree& tree, GameObject* parent, const std::string& label, Vec2 anchor,
                              Vec2 offset, Vec2 size, Color color) {
    auto* rt = Placed(tree, label + " Button", parent, anchor, offset, size);
    rt->Owner()->AddComponent<TouchTarget>();
    Image* image = RoundedImage(rt->Owner(), color, 28);
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = image;
    Text* text = Label(tree, rt->Owner(), label, 40, Color::White());
    text->SetStyle(FontStyle::Bold);
    return button;
}

Toggle* ShellLook::Switch(SceneTree& tree, GameObject* parent, const std::string& label, Vec2 anchor,
                          Vec2 offset) {
    auto* rt = Placed(tree, label + " Switch", parent, anchor, offset, {360, 80});
    rt->Owner()->AddComponent<TouchTarget>();
    // The whole row presses the switch, its name too, so that the pointer and the keyboard's
    // focus (which looks for it in the middle of the row) both find it.
    Image* hit = rt->Owner()->AddComponent<Image>();
    hit->color = Color::Clear();
    Label(tree, rt->Owner(), label, 36, Ink, TextAnchor::MiddleLeft);
    // Centred 60 units in from the row's right edge, the 120-unit track ends exactly at that edge.
    auto* track = Placed(tree, "Track", rt->Owner(), {1, 0.5f}, {-60, 0}, {120, 60});
    Image* trackImage = RoundedImage(track->Owner(), Color::Hex(0xD9CBBE), 30);
    // Leaves 4 units of the track showing on every side: (120 - 112) / 2 across and (60 - 52) / 2
    // up and down.
    auto* knob = Placed(tree, "On", track->Owner(), {0.5f, 0.5f}, {0, 0}, {112, 52});
    Image* on = RoundedImage(knob->Owner(), Teal, 26);
    on->raycastTarget = false;
    // The centre lies 26 units from the right end, which is also the centre of that end's
    // rounding, so the 44-unit dot has an even 4-unit rim.
    auto* dot = Placed(tree, "Knob", knob->Owner(), {1, 0.5f}, {-26, 0}, {44, 44});
    RoundedImage(dot->Owner(), Color::White(), 22)->raycastTarget = false;
    auto* toggle = rt->Owner()->AddComponent<Toggle>();
    toggle->targetGraphic = trackImage;
    toggle->graphic = on;
    return toggle;
}

ShellLook::DialogFrame ShellLook::MakeDialogFrame(SceneTree& tree, GameObject* parent,
                                                  const std::string& name, Vec2 panelSize) {
    // Two full-size objects are nested: the animator sits on the outer one, while the alpha group
    // and the panel belong to the inner one that it animates.
    GameObject* object = Stretched(tree, name, parent)->Owner();
    GameObject* animated = Stretched(tree, "Animated", object)->Owner();
    animated->AddComponent<DialogAnimationEvent>();
    Handle<CanvasGroup> group(animated->AddComponent<CanvasGroup>());
    auto* panel = Placed(tree, "Background", animated, {0.5f, 0.5f}, {0, 0}, panelSize);
    RoundedImage(panel->Owner(), Cream, 36);
    panel->Owner()->AddComponent<FitInParent>();  // whole in every window, close button included
    auto* anim = object->AddComponent<Animator>();
    // The callback holds a Handle instead of a pointer, so a visibility change after the group is
    // gone does nothing.
    Dialog::AddDialogStates(*anim, *animated, [group](float visibility) {
        if (group) group->alpha = visibility;
    });
    return {object, panel->Owner()};
}

Text* ShellLook::DialogTitle(SceneTree& tree, GameObject* panel, const std::string& text) {
    auto* rt = Placed(tree, "Title", panel, {0.5f, 1}, {0, -70}, {0, 90});
    // Replaces the point anchor from Placed with the panel's whole top edge, so the width follows
    // the panel: 800 units across gives a title of 740. The centre stays 70 below the top.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetSizeDelta({-60, 90});
    auto* label = rt->Owner()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(52);
    label->SetStyle(FontStyle::Bold);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->color = Ink;
    label->raycastTarget = false;
    return label;
}

Text* ShellLook::DialogMessage(SceneTree& tree, GameObject* panel, const std::string& text) {
    auto* rt = Stretched(tree, "Message", panel);
    // Leaves 40 units free at each side. The height loses 260, and the raise by 10 splits that
    // into 120 above, for the title, and 140 below.
    rt->SetSizeDelta({-80, -260});
    rt->SetAnchoredPosition({0, 10});
    auto* label = rt->Owner()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(38);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->color = Ink;
    label->raycastTarget = false;
    return label;
}

}  // namespace pf
