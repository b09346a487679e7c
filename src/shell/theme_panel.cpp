/*
 * Slides a strip of theme colours up from the bottom edge and back, and builds the objects for it.
 * BuildThemePanel places two empty markers, one below the edge and one above it, creates the panel
 * at the lower one and connects ThemeManager and ThemePanel to the parts. Show and Hide move the
 * panel between the markers, swap the two menu entries and set isShowing, which Update reads to
 * close the panel on a press outside its background.
 */
#include "shell/theme_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/picture.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rounded_rect_picture.h"
#include "platform/ui/scroll_rect.h"
#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/theme_button.h"
#include "shell/theme_manager.h"

namespace pf {

// The first object is active while the panel is away, the second while it is up. Nothing is
// switched here, so both keep their state until the next Show or Hide, and an empty handle is
// skipped there.
void ThemePanel::SetMenuEntry(Handle<GameObject> themewButton, Handle<GameObject> themewButtonActive) {
    _themewButton = std::move(themewButton);
    _themewButtonActive = std::move(themewButtonActive);
}

void ThemePanel::Show() {
    GameObject* panel = content.Get();
    // A call during a slide is dropped whole, before isShowing or the menu entries change, so
    // these keep matching the place the panel is heading for.
    if (!panel || GetEngine().GetTweens().IsTweening(panel)) return;
    isShowing = true;
    if (auto* target = inTr.Get()) GetEngine().GetTweens().Move(panel, target->Position(), SlideTime);
    if (auto* strip = scrollRect.Get())
        CUtils::ShowChildInScrollView(*strip, ThemeManager::StoredThemeIndex());
    if (auto* o = _themewButton.Get()) o->SetActive(false);
    if (auto* o = _themewButtonActive.Get()) o->SetActive(true);
    AnalyticsHelper::LogGameButtonsClick("ThemePanel");
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

void ThemePanel::Hide() {
    GameObject* panel = content.Get();
    if (!panel || GetEngine().GetTweens().IsTweening(panel)) return;
    isShowing = false;
    if (auto* target = outTr.Get()) GetEngine().GetTweens().Move(panel, target->Position(), SlideTime);
    if (auto* o = _themewButton.Get()) o->SetActive(true);
    if (auto* o = _themewButtonActive.Get()) o->SetActive(false);
}

void ThemePanel::Update() {
    // The flag is already true while the panel slides in, but Hide returns during a slide, so a
    // press made then is lost and the player has to press again.
    if (GetEngine().GetInput().GetPointerDown() && isShowing && PressedOutsideBackground()) Hide();
}

// The body counts as hit anywhere in the list, not just on top, so a press on a swatch lying over
// it is still inside. Without an event system each press counts as outside.
bool ThemePanel::PressedOutsideBackground() const {
    const EventSystem* events = EventSystem::Current(Tree());
    if (!events) return true;
    const GameObject* body = background.Get();
    for (const auto& hit : events->RaycastAll(GetEngine().GetInput().PointerPosition()))
        if (hit.gameObject.Get() == body) return false;
    return true;
}

namespace {

constexpr float ButtonSide = 104;
constexpr float FrameSide = 128;
constexpr float FrameWidth = 7;
constexpr float SelectDot = 30;  // the mark inside the chosen swatch

// A white rounded ring: the frame around the chosen colour.
std::shared_ptr<Sprite> MakeRingSprite(int side, float radius, float width) {
    Picture picture(side, side);
    const float s = static_cast<float>(side);
    // How much of a pixel the rounded square shrunk by inset covers: the radius less the distance
    // to the inner square lo..hi, with half a pixel added to soften the edge. Only the radius
    // shrinks with inset, so the ring is equally wide all round. At side 128 and radius 64, lo and
    // hi are both 64 and the shape is a circle.
    auto coverage = [&](float px, float py, float inset) {
        const float r = radius - inset;
        const float lo = radius, hi = s - radius;
        const float dx = std::max({lo - px, px - hi, 0.0f});
        const float dy = std::max({lo - py, py - hi, 0.0f});
        return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
    };
    for (int y = 0; y < side; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < side; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The full shape less the shrunken one leaves the ring. With radius 64 and width 7, a
            // pixel 60 from the centre gets 1 - 0 and is opaque; one at 50 gets 1 - 1 and is
            // clear.
            const float a = coverage(px, py, 0) - coverage(px, py, width);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    return Sprite::Whole(std::make_shared<Texture>(std::move(picture)));
}

GameObject* MakeThemeButton(SceneTree& tree, GameObject* parent) {
    auto* rt = RectTransform::Create(tree, "Theme Button", parent);
    rt->SetSize({ButtonSide, ButtonSide});
    // The radius of 50 makes RoundedImage draw a sprite of 104 units (50 * 2 + 4), the button's
    // own size, so the swatch is a circle but for 4 flat units on each side.
    Image* image = ShellLook::RoundedImage(rt->Owner(), Color::White(), ButtonSide * 0.5f - 2);
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = image;
    Handle<ThemeButton> theme(rt->Owner()->AddComponent<ThemeButton>());
    button->onClick.Add([theme] {
        if (auto* t = theme.Get()) t->OnClick();
    });
    return rt->Owner();
}

}  // namespace

ThemePanelParts BuildThemePanel(SceneTree& tree, GameObject* parent, Handle<Image> mainBackground) {
    constexpr Vec2 PanelSize{1000, 200};
    constexpr Vec2 Bottom{0.5f, 0};
    // Hidden wholly below the screen; shown resting a little above the bottom edge.
    auto* outTr = ShellLook::Placed(tree, "Theme Panel Out", parent, Bottom, {0, -PanelSize.y}, {0, 0});
    // Only the markers' positions matter, so they have no size. The panel's centre travels from
    // 200 below the bottom edge, where its top is at -100, to 124 above it, where its lower edge
    // is at 24.
    auto* inTr =
        ShellLook::Placed(tree, "Theme Panel In", parent, Bottom, {0, PanelSize.y * 0.5f + 24}, {0, 0});
    auto* content =
        ShellLook::Placed(tree, "Theme Panel", parent, Bottom, outTr->AnchoredPosition(), PanelSize);
    // In view, the colours keep the keys until Escape slides the panel away.
    content->Owner()->AddComponent<FocusScope>();
    auto* body = ShellLook::Stretched(tree, "Background", content->Owner());
    ShellLook::RoundedImage(body->Owner(), ShellLook::Cream, 36);

    auto* strip = ShellLook::Stretched(tree, "Strip", body->Owner());
    // The strip is 952 by 152 inside the 1000 by 200 body. With the pivot on its left edge, the
    // offset of 24 leaves equal margins left and right.
    strip->SetSizeDelta({-48, -48});
    strip->SetPivot({0, 0.5f});
    strip->SetAnchoredPosition({24, 0});
    Image* stripImage = ShellLook::RoundedImage(strip->Owner(), Color::White(), 24);
    strip->Owner()->AddComponent<RectMask>();
    auto* scroll = strip->Owner()->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;

    auto* stripContent = RectTransform::Create(tree, "Content", strip->Owner());
    // Tied to the strip's left edge at full height, with the pivot there too, so the content grows
    // to the right as the fitter sets its width from the row.
    stripContent->SetAnchors({0, 0}, {0, 1});
    stripContent->SetPivot({0, 0.5f});
    stripContent->SetSizeDelta({0, 0});
    stripContent->SetAnchoredPosition({0, 0});
    auto* row = stripContent->Owner()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(28);
    row->SetPadding({24, 24, 0, 0});
    row->SetChildAlignment(TextAnchor::MiddleLeft);
    // The row only positions the buttons; they keep the 104 by 104 they were created with.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    stripContent->Owner()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::Fit::PreferredSize);
    scroll->content = stripContent;

    // Kept outside the strip's content until the first theme is applied, so that the content
    // holds only the buttons (their order is the theme index).
    auto* frame = RectTransform::Create(tree, "Select Border", strip->Owner());
    // Centred on a swatch, the frame reaches 12 units past it on each side: 7 for the ring and a
    // gap of 5. That stays within the row's spacing of 28.
    frame->SetSize({FrameSide, FrameSide});
    auto* frameImage = frame->Owner()->AddComponent<Image>();
    frameImage->SetSprite(MakeRingSprite(static_cast<int>(FrameSide), FrameSide * 0.5f, FrameWidth));
    frameImage->raycastTarget = false;
    // The strip takes the chosen colour, so a ring alone would frame what looks like a hole: a
    // dot in the middle marks the chosen swatch as filled.
    auto* dot = ShellLook::Placed(tree, "Dot", frame->Owner(), {0.5f, 0.5f}, {0, 0}, {SelectDot, SelectDot});
    ShellLook::RoundedImage(dot->Owner(), Color::White(), SelectDot * 0.5f)->raycastTarget = false;

    auto* manager = content->Owner()->AddComponent<ThemeManager>();
    manager->scrollRect = scroll;
    manager->themeButtonTemplate = [](SceneTree& t, GameObject* p) { return MakeThemeButton(t, p); };
    manager->selectBorder = frame->Owner();
    manager->mainBackround = std::move(mainBackground);
    manager->scrollBackground = stripImage;
    manager->colorBackground = ShellLook::Cream;
    manager->themes = ThemeManager::DefaultThemes();

    // The panel component sits on the object it moves, while the markers are that object's
    // siblings and so stay in place during a slide. The menu entries remain empty until
    // SetMenuEntry is called.
    auto* panel = content->Owner()->AddComponent<ThemePanel>();
    panel->inTr = inTr->Owner();
    panel->outTr = outTr->Owner();
    panel->content = content->Owner();
    panel->background = body->Owner();
    panel->scrollRect = scroll;
    return {panel, manager};
}

}  // namespace pf
