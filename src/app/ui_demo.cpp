/*
 * Builds a single static screen out of nested UI objects, with the small helpers above the scene
 * function doing the repeated work. Element places an object at one anchor point, Panel gives it a
 * tinted background, and Label, MakeButton, MakeToggle and MakeScrollView stack these into
 * finished widgets. BuildUiDemoScene first makes the event objects and the canvas, then fills the
 * canvas column by column, handing each parent down to its children. Positions are fixed offsets
 * from a canvas edge or centre line. After it returns, the only state it leaves behind outside the
 * scene tree's own objects is the click count held by one button's callback.
 */
#include "app/ui_demo.h"

#include <memory>
#include <string>

#include "platform/scene_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rounded_rect_picture.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace pf {

namespace {

// Stand-in art until the UI sprites land; one white rounded sprite tinted per use.
struct DemoArt {
    // Panels, toggle boxes, check marks, swatches and grid cells share this sprite.
    // BuildUiDemoScene makes one DemoArt and passes it by reference, so the helpers reuse the same
    // pair.
    std::shared_ptr<Sprite> rounded = MakeRoundedRectSprite(64, 64, 24, Color::White());
    // For buttons and the items of the bottom strip.
    std::shared_ptr<Sprite> pill = MakeRoundedRectSprite(96, 96, 46, Color::White());
};

// The hue is counted in turns, so 1.25 is the same as 0.25; negative hues are not wrapped. Six
// sectors each move one channel while the other two stay at v or p. For (0.55, 0.5, 0.9): the hue
// scales to 3.3, sector 3 with f = 0.3, so p = 0.45, q = 0.9 * 0.85 = 0.765, and the result is
// {0.45, 0.765, 0.9}, a light blue.
Color Hsv(float h, float s, float v) {
    h = (h - static_cast<float>(static_cast<int>(h))) * 6;
    int i = static_cast<int>(h);
    float f = h - static_cast<float>(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// Both anchors are the same point, so the size delta is the size itself and does not follow the
// parent. The position is an offset from that point; with the anchor at the parent's top, a
// negative y goes down.
RectTransform* Element(SceneTree& tree, const char* name, GameObject* parent, Vec2 anchor, Vec2 position,
                       Vec2 size) {
    auto* rt = RectTransform::Create(tree, name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Sliced drawing keeps the rounded corners undistorted when one small sprite covers boxes as
// different as 60 x 60 and 1800 x 170. The caller may still change the type on the returned image,
// as the second swatch does.
Image* Panel(RectTransform* rt, const std::shared_ptr<Sprite>& sprite, Color color) {
    auto* image = rt->Owner()->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    image->color = color;
    return image;
}

Text* Label(SceneTree& tree, GameObject* parent, const std::string& text, int size, TextAnchor alignment,
            Color color = Color::Hex(0x3a3a4a)) {
    auto* rt = RectTransform::Create(tree, "label", parent);
    // Anchored to opposite corners, the label stretches with its parent, and the negative size
    // delta is the margin: in a 560 x 500 panel it is 536 x 484.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-24, -16});
    auto* label = rt->Owner()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->color = color;
    // The label covers nearly all of its parent, so it must not catch the pointer itself; the
    // button or panel beneath is the target.
    label->raycastTarget = false;
    return label;
}

Button* MakeButton(SceneTree& tree, const DemoArt& art, GameObject* parent, const char* caption, Vec2 anchor,
                   Vec2 position) {
    // The caption doubles as the object's name in the tree.
    auto* rt = Element(tree, caption, parent, anchor, position, {260, 90});
    Panel(rt, art.pill, Color::Hex(0x4f8cff));
    auto* button = rt->Owner()->AddComponent<Button>();
    auto* label = Label(tree, rt->Owner(), caption, 34, TextAnchor::MiddleCenter, Color::White());
    label->SetStyle(FontStyle::Bold);
    return button;
}

// The row holds a box with the check mark inside it, and a caption beside the box. The Toggle sits
// on the row and is pointed at the box and the mark, which are different objects.
Toggle* MakeToggle(SceneTree& tree, const DemoArt& art, GameObject* parent, const char* caption,
                   Vec2 position, bool on) {
    auto* rt = Element(tree, caption, parent, {0, 1}, position, {300, 70});
    auto* box = Element(tree, "box", rt->Owner(), {0, 0.5f}, {35, 0}, {60, 60});
    Panel(box, art.rounded, Color::Hex(0xd8dce8));
    auto* check = Element(tree, "check", box->Owner(), {0.5f, 0.5f}, {0, 0}, {36, 36});
    auto* checkImage = Panel(check, art.rounded, Color::Hex(0x38b26b));
    auto* caption_ = RectTransform::Create(tree, "caption", rt->Owner());
    caption_->SetAnchors({0, 0}, {1, 1});
    // Narrower by 80 and shifted right by 40, the caption leaves the left end of the row to the
    // box.
    caption_->SetSizeDelta({-80, 0});
    caption_->SetAnchoredPosition({40, 0});
    auto* text = caption_->Owner()->AddComponent<Text>();
    text->SetText(caption);
    text->SetFontSize(32);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->color = Color::Hex(0x3a3a4a);
    // The whole row is the hit area.
    auto* hit = rt->Owner()->AddComponent<Image>();
    // Invisible, but still an Image, so there is a graphic for the pointer to hit between and
    // around the box and the caption.
    hit->color = Color::Clear();
    auto* toggle = rt->Owner()->AddComponent<Toggle>();
    // The row's own Image is clear, so a tint on it would not show; the box has to take that part.
    toggle->targetGraphic = box->Owner()->GetComponent<Image>();
    toggle->graphic = checkImage;
    // Set once the mark is assigned, so the starting state has a graphic to act on. Notify::No
    // keeps this first value from being reported as a change.
    toggle->SetIsOn(on, Notify::No);
    return toggle;
}

// A scroll view with a masked viewport filling it and a content hanging from its top-left.
ScrollRect* MakeScrollView(SceneTree& tree, const DemoArt& art, GameObject* parent, const char* name,
                           Vec2 anchor, Vec2 position, Vec2 size, RectTransform*& content) {
    // The new content comes back through the reference parameter without a size; the caller sets
    // one axis and lets a fitter work out the other.
    auto* rt = Element(tree, name, parent, anchor, position, size);
    Panel(rt, art.rounded, Color::Hex(0xe9ecf4));
    auto* viewport = RectTransform::Create(tree, "viewport", rt->Owner());
    viewport->SetAnchors({0, 0}, {1, 1});
    // The inset of 20 in each direction is what callers must count with: a 560 x 680 view shows
    // 540 x 660 of its content.
    viewport->SetSizeDelta({-20, -20});
    viewport->Owner()->AddComponent<RectMask>();
    content = RectTransform::Create(tree, "content", viewport->Owner());
    content->SetAnchors({0, 1}, {0, 1});
    // Anchor and pivot are both the top-left corner, so at position zero the first row and column
    // are in view, and a growing content extends right and down only.
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    auto* scroll = rt->Owner()->AddComponent<ScrollRect>();
    scroll->viewport = viewport;
    scroll->content = content;
    return scroll;
}

}  // namespace

void BuildUiDemoScene(SceneTree& tree) {
    DemoArt art;
    // Input handling lives on its own object, outside the canvas.
    GameObject* events = tree.CreateObject("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<FocusSystem>();
    auto* canvas = RectTransform::Create(tree, "Canvas");
    canvas->Owner()->AddComponent<Canvas>();
    GameObject* root = canvas->Owner();

    // Background: a flat colour stretched over the canvas.
    auto* background = RectTransform::Create(tree, "background", root);
    // Made before the other children of the canvas, so that the columns lie over it.
    background->SetAnchors({0, 0}, {1, 1});
    background->SetSizeDelta({0, 0});
    background->Owner()->AddComponent<Image>()->color = Color::Hex(0xf6f3ee);

    // Left column: texts in a sliced panel.
    auto* textPanel = Element(tree, "texts", root, {0, 1}, {330, -290}, {560, 500});
    Panel(textPanel, art.rounded, Color::White());
    // The four labels in this panel all fill the same rectangle; only their alignment keeps them
    // apart, so a longer text in one can run into another.
    auto* title = Label(tree, textPanel->Owner(), "Pieceful UI", 56, TextAnchor::UpperCenter);
    title->SetStyle(FontStyle::Bold);
    Label(tree, textPanel->Owner(), "Left aligned\nmiddle row", 30, TextAnchor::MiddleLeft);
    Label(tree, textPanel->Owner(), "Right", 30, TextAnchor::MiddleRight);
    Label(tree, textPanel->Owner(),
          "This longer paragraph wraps inside its panel and sits at the bottom, centred line by line.", 26,
          TextAnchor::LowerCenter, Color::Hex(0x6b6b80));

    // Images: simple, tinted, preserve aspect, sliced at several sizes.
    auto* images = Element(tree, "images", root, {0, 1}, {330, -700}, {560, 260});
    Panel(images, art.rounded, Color::Hex(0xffffff));
    auto* strip = RectTransform::Create(tree, "strip", images->Owner());
    strip->SetAnchors({0, 0}, {1, 1});
    strip->SetSizeDelta({0, 0});
    auto* stripLayout = strip->Owner()->AddComponent<HorizontalLayoutGroup>();
    stripLayout->SetPadding({20, 20, 20, 20});
    stripLayout->SetSpacing(16);
    stripLayout->SetChildAlignment(TextAnchor::MiddleCenter);
    // With size control and forced expansion off on both axes, the layout only places the swatches
    // and each keeps the size given below. They need 430 for widths, 48 for gaps and 40 for
    // padding, 518 of the 560 available.
    stripLayout->SetChildControlWidth(false);
    stripLayout->SetChildControlHeight(false);
    stripLayout->SetChildForceExpandWidth(false);
    stripLayout->SetChildForceExpandHeight(false);
    const Color swatches[] = {Color::Hex(0xff6b6b), Color::Hex(0xffc94d), Color::Hex(0x38b26b),
                              Color::Hex(0x4f8cff)};
    const Vec2 sizes[] = {{90, 90}, {120, 60}, {60, 180}, {160, 120}};
    for (int i = 0; i < 4; ++i) {
        auto* swatch = RectTransform::Create(tree, "swatch", strip->Owner());
        swatch->SetSizeDelta(sizes[i]);
        auto* image = Panel(swatch, art.rounded, swatches[i]);
        // The second swatch shows the unsliced case: a square sprite in a 120 x 60 box that keeps
        // its aspect, so it is drawn 60 x 60.
        if (i == 1) image->SetType(Image::Type::Simple);
        if (i == 1) image->preserveAspect = true;
    }

    // Middle column: buttons, a click counter, toggles, a half-alpha group.
    auto* counter = Element(tree, "counter", root, {0.5f, 1}, {0, -120}, {560, 80});
    auto* counterText = Label(tree, counter->Owner(), "Clicks: 0", 40, TextAnchor::MiddleCenter);
    // The callback outlives this function, so the count is shared with it instead of being a
    // local. The label is held by a handle, which gives null once the text is gone; the count then
    // goes on without it.
    auto clicks = std::make_shared<int>(0);
    Handle<Text> counterHandle(counterText);
    auto* clickMe = MakeButton(tree, art, root, "Click me", {0.5f, 1}, {-140, -230});
    clickMe->onClick.Add([clicks, counterHandle] {
        ++*clicks;
        if (auto* t = counterHandle.Get()) t->SetText("Clicks: " + std::to_string(*clicks));
    });
    // Centres 280 apart and 260 wide, the two buttons leave a gap of 20.
    auto* disabled = MakeButton(tree, art, root, "Disabled", {0.5f, 1}, {140, -230});
    disabled->SetInteractable(false);

    auto* toggles = Element(tree, "toggles", root, {0.5f, 1}, {0, -420}, {560, 200});
    Panel(toggles, art.rounded, Color::White());
    MakeToggle(tree, art, toggles->Owner(), "Sound", {170, -55}, true);
    MakeToggle(tree, art, toggles->Owner(), "Rotation", {170, -145}, false);

    auto* faded = Element(tree, "half alpha group", root, {0.5f, 1}, {0, -660}, {560, 220});
    // The alpha is set on the parent alone, to show that its panel, label and button fade together
    // while keeping their own opaque colours.
    faded->Owner()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Panel(faded, art.rounded, Color::Hex(0x8a5cf6));
    Label(tree, faded->Owner(), "Canvas group at half alpha", 32, TextAnchor::UpperCenter, Color::White());
    MakeButton(tree, art, faded->Owner(), "Faded", {0.5f, 0}, {0, 60});

    // Right column: a grid in a vertical scroll view.
    RectTransform* gridContent = nullptr;
    auto* gridView =
        MakeScrollView(tree, art, root, "grid scroll", {1, 1}, {-330, -380}, {560, 680}, gridContent);
    gridView->horizontal = false;
    // The width matches the viewport exactly: three cells of 160, two gaps of 15 and padding of 15
    // on both sides make 540. The height starts at 0 because the fitter below takes it from the
    // grid.
    gridContent->SetSizeDelta({540, 0});
    auto* grid = gridContent->Owner()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({160, 160});
    grid->SetSpacing({15, 15});
    grid->SetPadding({15, 15, 15, 15});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    gridContent->Owner()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::Fit::PreferredSize);
    // Fifteen cells in three columns make five rows, 800 + 60 + 30 = 890 high against 660 visible,
    // so there is something to scroll. The hue steps by a fifteenth of a turn and no colour
    // repeats.
    for (int i = 0; i < 15; ++i) {
        auto* cell = RectTransform::Create(tree, "cell", gridContent->Owner());
        Panel(cell, art.rounded, Hsv(static_cast<float>(i) / 15.0f, 0.45f, 0.95f));
        cell->Owner()->AddComponent<Button>();
        Label(tree, cell->Owner(), std::to_string(i + 1), 44, TextAnchor::MiddleCenter, Color::White())
            ->SetStyle(FontStyle::Bold);
    }

    // Bottom: a horizontal strip in a horizontal scroll view.
    RectTransform* stripContent = nullptr;
    auto* stripView =
        MakeScrollView(tree, art, root, "strip scroll", {0.5f, 0}, {0, 110}, {1800, 170}, stripContent);
    stripView->vertical = false;
    // Here the height is fixed to the viewport's 150 and the fitter supplies the width.
    stripContent->SetSizeDelta({0, 150});
    auto* row = stripContent->Owner()->AddComponent<HorizontalLayoutGroup>();
    row->SetPadding({10, 10, 10, 10});
    row->SetSpacing(12);
    // Without this, spare width would be shared out among the items and blur the two preferred
    // widths set below.
    row->SetChildForceExpandWidth(false);
    stripContent->Owner()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::Fit::PreferredSize);
    // Eight items of 200 and sixteen of 130, with gaps and padding, come to 3976, over twice the
    // visible 1780. Hues run from 0.55 to 0.80 and start again every six items.
    for (int i = 0; i < 24; ++i) {
        auto* item = RectTransform::Create(tree, "item", stripContent->Owner());
        auto* element = item->Owner()->AddComponent<LayoutElement>();
        element->SetPreferredWidth(i % 3 == 0 ? 200.0f : 130.0f);
        Panel(item, art.pill, Hsv(0.55f + static_cast<float>(i % 6) * 0.05f, 0.5f, 0.9f));
        item->Owner()->AddComponent<Button>();
        Label(tree, item->Owner(), "Pack " + std::to_string(i + 1), 28, TextAnchor::MiddleCenter,
              Color::White());
    }
}

}  // namespace pf
