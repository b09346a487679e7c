/*
 * Builds the puzzle scene's object tree in code and connects its parts. Small builders make one
 * region apiece (board, left menu, right panel, completion, dialogs) and return plain structs of
 * raw pointers, which MainScene::Build uses only while it wires things together. Build calls them
 * from back to front, since what is created later under the canvas is drawn above and meets a
 * press first. Callbacks that stay behind hold a Handle instead and test it before use, so a press
 * after its target is gone does nothing. BuildTile is handed to MonoUtils as the factory for the
 * scene's tiles.
 */
#include "play/main_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/drag_board_handler.h"
#include "board/drag_handler.h"
#include "board/game_data.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/tile_image.h"
#include "board/zoom_manager.h"
#include "platform/animator.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/vertical_layout_group.h"
#include "play/board_drop_mark.h"
#include "play/board_focus.h"
#include "play/hint_guide.h"
#include "play/main_controller.h"
#include "play/next_puzzle_panel.h"
#include "play/on_completed_game.h"
#include "play/progress_badge.h"
#include "play/puzzle_accessibility.h"
#include "play/puzzle_keys.h"
#include "play/puzzle_layout.h"
#include "play/puzzle_screen_layout.h"
#include "play/setting_menu.h"
#include "play/tile_dresser.h"
#include "play/tray_focus.h"
#include "shell/dialog_layer.h"
#include "shell/escape_closer.h"
#include "shell/pause_dialog.h"
#include "shell/setting_dialog.h"
#include "shell/shell_look.h"
#include "shell/theme_manager.h"
#include "shell/theme_panel.h"
#include "shell/touch_target.h"
#include "shell/tutorial_controller.h"
#include "shell/tutorial_view.h"
#include "shell/ui_art.h"
#include "shell/yes_no_dialog.h"

namespace pf {

namespace {

// The regions' sizes as built; the screen's layout (PuzzleLayout) places them for the window.
constexpr float MenuWidth = PuzzleLayout::MenuWidth;
constexpr float PanelWidth = PuzzleLayout::PanelWidth;
constexpr float BannerHeight = PuzzleLayout::BannerHeight;
// Side of a square menu button. The slots are 110 apart, which leaves 110 - 88 = 22 between
// neighbours; the highlight ring adds 8 on either side, so two neighbours with their rings on
// still have 6 between them.
constexpr float IconSize = 88;
constexpr Color PanelColor = Color::Hex(0xFFF6E9);

// A null sprite is a normal argument here: callers pass it for flat tints, for transparent
// surfaces that only catch presses, and for pictures whose sprite is set later.
Image* AddImage(GameObject* object, const std::shared_ptr<Sprite>& sprite, Color color = Color::White()) {
    auto* image = object->AddComponent<Image>();
    image->SetSprite(sprite);
    image->color = color;
    return image;
}

// Wrapping is off, so a parent narrower than the text cannot break it over two lines.
Text* SmallLabel(SceneTree& tree, GameObject* parent, const std::string& text, int size, Color color) {
    Text* label = ShellLook::Label(tree, parent, text, size, color);
    label->SetWrap(false);
    return label;
}

// An icon button of the left menu; the icon is the button's own image (the zoom swaps it).
Button* IconButton(SceneTree& tree, GameObject* parent, const std::string& name,
                   const std::shared_ptr<Sprite>& icon, float y) {
    // The anchor is the middle of the parent's top edge, so y is negative and counts downwards.
    auto* rt = ShellLook::Placed(tree, name, parent, {0.5f, 1}, {0, y}, {IconSize, IconSize});
    // When the art has no such icon, the button shows as a coral square, so it can still be seen
    // and pressed.
    Image* image = AddImage(rt->Owner(), icon, icon ? Color::White() : ShellLook::Coral);
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = image;
    return button;
}

// A menu button with two looks: the plain icon and a highlighted one with a ring, for a mode
// that is on. The button itself only takes the press.
struct TwoLookButton {
    Button* button;
    // This look and the next are siblings under the button. ModeButton only sets the starting
    // state; Build passes both objects to the controller's refs, by which they can be swapped when
    // the mode changes.
    GameObject* normal;
    GameObject* active;
};
TwoLookButton ModeButton(SceneTree& tree, GameObject* parent, const std::string& name,
                         const std::shared_ptr<Sprite>& icon, float y) {
    auto* rt = ShellLook::Placed(tree, name, parent, {0.5f, 1}, {0, y}, {IconSize, IconSize});
    // This transparent image is the one that takes the press. It belongs to the button's root and
    // the looks' own images ignore the pointer, so the button answers the same way whichever look
    // is on.
    Image* hit = rt->Owner()->AddComponent<Image>();
    hit->color = Color::Clear();
    auto* button = rt->Owner()->AddComponent<Button>();
    GameObject* normal = ShellLook::Stretched(tree, "Normal", rt->Owner())->Owner();
    Image* normalImage = AddImage(normal, icon, icon ? Color::White() : ShellLook::Coral);
    normalImage->raycastTarget = false;
    GameObject* active = ShellLook::Stretched(tree, "Active", rt->Owner())->Owner();
    auto* ring =
        ShellLook::Placed(tree, "Ring", active, {0.5f, 0.5f}, {0, 0}, {IconSize + 16, IconSize + 16});
    // The corner radius is half the side, which turns the square into a disc: a side of 88 + 16 =
    // 104 gives a radius of 52. It is created before the icon and so lies behind it.
    ShellLook::RoundedImage(ring->Owner(), ShellLook::Teal, (IconSize + 16) * 0.5f)->raycastTarget = false;
    auto* activeIcon = ShellLook::Stretched(tree, "Icon", active);
    AddImage(activeIcon->Owner(), icon, icon ? Color::White() : ShellLook::Teal)->raycastTarget = false;
    active->SetActive(false);
    // The press feedback goes to the plain icon, because a tint on the fully transparent hit image
    // would not show.
    button->targetGraphic = normalImage;
    return {button, normal, active};
}

// The handler is copied into the listener, so it may be a temporary. The listener is not mutable,
// which makes the copy const: a handler that changes its own captures would not compile.
template <class F>
void OnClick(Button* button, Handle<MainController> controller, F&& f) {
    button->onClick.Add([controller, f] {
        if (auto* c = controller.Get()) f(*c);
    });
}

// The end-of-game panel's show and hide: it grows in with a little overshoot and fades out.
void AddGameEndViewStates(Animator& animator, GameObject& panel, Handle<CanvasGroup> group) {
    // The closures stay in the animator after this function returns, so they keep handles to the
    // panel and its group, not the references passed in.
    Handle<GameObject> target(&panel);
    auto look = [target, group](float visibility, Ease ease) {
        // The scale runs from 0.7 to 1 and only it is eased; the alpha follows the plain
        // visibility. OutBack may therefore push the scale a little above 1 while the alpha stays
        // within 0 to 1. Halfway through the hide, OutSine gives about 0.71, so the scale is about
        // 0.91 and the alpha 0.5.
        const float s = 0.7f + 0.3f * Evaluate(ease, visibility);
        if (auto* o = target.Get()) o->SetLocalScale({s, s, 1});
        if (auto* g = group.Get()) g->alpha = visibility;
    };
    // The last field names the state that follows when the motion ends: "show" passes to "shown"
    // and "hide" to "hidden". The two resting states name none and hold their pose.
    animator.AddState({"hidden", 0, [look](float) { look(0, Ease::Linear); }, nullptr, ""});
    animator.AddState({"show", 0.35f, [look](float t) { look(t, Ease::OutBack); }, nullptr, "shown"});
    animator.AddState({"shown", 0, [look](float) { look(1, Ease::Linear); }, nullptr, ""});
    animator.AddState({"hide", 0.25f, [look](float t) { look(1 - t, Ease::OutSine); }, nullptr, "hidden"});
    // Either motion can break into the other: "show" is accepted while the card is hiding and
    // "hide" while it is still growing in. A "show" during "show" or "shown" has no transition, so
    // a repeated request does not restart the motion.
    animator.AddTransition({{"hidden", "hide"}, "show", "show", "", true});
    animator.AddTransition({{"show", "shown"}, "hide", "hide", "", true});
    // The state names are also read outside this function: the Escape layer for the card compares
    // against "hide" and "hidden", so a renamed state has to change there as well.
    animator.Play("hidden");
}

// An object of zero size that only holds a place. The completion effect uses such markers as
// targets, and the screen layout can move them when the window changes shape.
GameObject* Marker(SceneTree& tree, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset) {
    return ShellLook::Placed(tree, name, parent, anchor, offset, {0, 0})->Owner();
}

// The board in its area: the frame, the zoomed content with the shadow and tile layers, the
// finished picture and the large preview.
struct BoardParts {
    RectTransform* area;
    RectTransform* rect;
    Board* board;
    RectTransform* content;
    // Parent of the ghost, shadow and tile layers. The controller's tileRegion is this object,
    // while MonoUtils gets the tile layer inside it under a similar name.
    GameObject* tileArea;
    GameObject* shadowLayer;
    GameObject* tileLayer;
    Image* endGameView;
    Image* largePreview;
    Button* previewButton;
    Image* ghost;
};
BoardParts BuildBoard(SceneTree& tree, GameObject* canvas) {
    auto* boardArea = ShellLook::Stretched(tree, "Game Panel", canvas);
    // The board's width is the picture's, but its height comes from Board::DesignHeight, so the
    // frame need not have the picture's proportions. The zoomed content below uses the picture's
    // own size in both directions.
    const float designHeight = Board::DesignHeight(Resources(), tree.GetEngine().GetLog());
    auto* boardRect = ShellLook::Placed(tree, "Board", boardArea->Owner(), {0.5f, 0.5f}, {0, 0},
                                        {static_cast<float>(Const::ImageSize.x), designHeight});
    GameObject* boardObject = boardRect->Owner();
    auto* board = boardObject->AddComponent<Board>();
    // A soft frame where the picture goes.
    auto* frame = ShellLook::Stretched(tree, "Frame", boardObject);
    // A size delta on a stretched rect is shared by both sides, so 28 puts the frame 14 units
    // outside the board on each edge.
    frame->SetSizeDelta({28, 28});
    Image* frameImage = ShellLook::RoundedImage(frame->Owner(), Color{1, 1, 1, 0.22f}, 18);
    frameImage->raycastTarget = false;
    // Only the border is drawn; a filled centre would lay the translucent white over the whole
    // board.
    frameImage->fillCenter = false;

    // A zoomed board shows only what lies inside its frame.
    auto* clip = ShellLook::Stretched(tree, "Board Clip", boardObject);
    // The mask has an object of its own and is not on the board itself, because the frame reaches
    // 14 units past the board's edges and would be cut off.
    clip->Owner()->AddComponent<RectMask>();
    // The zoomed content: one unit a picture pixel from the picture's bottom-left corner.
    auto* content = RectTransform::Create(tree, "Board Content", clip->Owner());
    content->SetAnchors({0, 0}, {0, 0});
    // With the pivot in the same corner as the anchors, a change of scale leaves that corner where
    // it is.
    content->SetPivot({0, 0});
    content->SetSizeDelta({static_cast<float>(Const::ImageSize.x), static_cast<float>(Const::ImageSize.y)});
    content->SetAnchoredPosition({0, 0});
    auto* tileArea = ShellLook::Stretched(tree, "Tile Area", content->Owner());
    // The layers share one rect and one origin, so a position means the same spot in any of them.
    // The order of the calls is the drawing order: ghost, then shadows, then tiles, which keeps a
    // shadow in the shadow layer from falling on a tile in the tile layer.
    auto makeLayer = [&](const char* name) {
        auto* rt = RectTransform::Create(tree, name, tileArea->Owner());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({static_cast<float>(Const::ImageSize.x), static_cast<float>(Const::ImageSize.y)});
        rt->SetAnchoredPosition({0, 0});
        return rt->Owner();
    };
    // The ghost picture, faint under every tile, seen where a cell is still empty.
    GameObject* ghostLayer = makeLayer("Ghost Picture");
    Image* ghost = AddImage(ghostLayer, nullptr, Color::White().WithAlpha(MainController::GhostAlpha));
    ghost->raycastTarget = false;
    // The ghost has no sprite yet, and an image without one would show as a pale sheet, so the
    // layer starts switched off.
    ghostLayer->SetActive(false);
    GameObject* shadowLayer = makeLayer("Shadow Layer");
    GameObject* tileLayer = makeLayer("Tile Layer");

    auto* endPicture = ShellLook::Stretched(tree, "End Picture", boardObject)->Owner();
    // The finished picture and the large preview are children of the board and not of the zoomed
    // content, so they fill the frame whatever the zoom.
    Image* endGameView = AddImage(endPicture, nullptr);
    endGameView->raycastTarget = false;
    endPicture->SetActive(false);

    auto* previewObject = ShellLook::Stretched(tree, "Large Preview", boardObject)->Owner();
    Image* largePreview = AddImage(previewObject, nullptr);
    // The preview is a button over its whole surface: a press on the picture runs the same
    // PreviewClick as the menu button. That is why its image, unlike the finished picture's, still
    // takes the pointer.
    auto* previewButton = previewObject->AddComponent<Button>();
    // Without this the picture itself would be tinted on hover and press.
    previewButton->transition = Selectable::Transition::None;
    previewObject->SetActive(false);

    // The values are matched to BoardParts by position. Several neighbours have the same pointer
    // type, such as shadowLayer and tileLayer, so two swapped here would still compile.
    return {boardArea,   boardRect,    board,         content, tileArea->Owner(), shadowLayer, tileLayer,
            endGameView, largePreview, previewButton, ghost};
}

// The left menu: zoom, preview, edge filter, menu and exit.
struct LeftMenuParts {
    RectTransform* menu;
    Button* zoomButton;
    TwoLookButton preview;
    TwoLookButton edge;
    Button* menuButton;
    Button* hintButton;
    Button* exitButton;
};
LeftMenuParts BuildLeftMenu(SceneTree& tree, GameObject* canvas, UiArt& art) {
    auto* leftMenu = RectTransform::Create(tree, "Left Menu", canvas);
    // Anchored to both ends of the left edge: the width is fixed, and a height delta of 0 means
    // the full height of the canvas.
    leftMenu->SetAnchors({0, 0}, {0, 1});
    leftMenu->SetPivot({0, 0.5f});
    leftMenu->SetSizeDelta({MenuWidth, 0});
    leftMenu->SetAnchoredPosition({0, 0});
    ShellLook::RoundedImage(leftMenu->Owner(), PanelColor.WithAlpha(0.92f), 24);
    // The entries go down from the top in steps of 110, from -70 to -510. Build puts the progress
    // badge in the next slot, at -620, so a new entry here has to move it too.
    Button* zoomButton = IconButton(tree, leftMenu->Owner(), "Zoom Button", art.Get("zoom_in"), -70);
    TwoLookButton preview = ModeButton(tree, leftMenu->Owner(), "Preview Button", art.Get("preview"), -180);
    TwoLookButton edge = ModeButton(tree, leftMenu->Owner(), "Edge Button", art.Get("edge_filter"), -290);
    Button* hintButton = IconButton(tree, leftMenu->Owner(), "Hint Button", art.Get("hint"), -400);
    Button* menuButton = IconButton(tree, leftMenu->Owner(), "Menu Button", art.Get("menu"), -510);
    // Exit is anchored to the bottom of the menu, apart from the column above, so it keeps to the
    // lower end on a taller window.
    auto* exitRect =
        ShellLook::Placed(tree, "Exit Button", leftMenu->Owner(), {0.5f, 0}, {0, 70}, {IconSize, IconSize});
    Image* exitImage = AddImage(exitRect->Owner(), art.Get("exit"));
    auto* exitButton = exitRect->Owner()->AddComponent<Button>();
    exitButton->targetGraphic = exitImage;

    return {leftMenu, zoomButton, preview, edge, menuButton, hintButton, exitButton};
}

constexpr float TraySpacing = PuzzleLayout::TraySpacing;  // between the tray's tiles

// The right panel: the tray above the banner space.
struct RightPanelParts {
    RectTransform* panel;
    ScrollRect* tray;
    RectTransform* banner;
};
RightPanelParts BuildRightPanel(SceneTree& tree, GameObject* canvas) {
    auto* rightPanel = RectTransform::Create(tree, "Right Panel", canvas);
    rightPanel->SetAnchors({1, 0}, {1, 1});
    rightPanel->SetPivot({1, 0.5f});
    rightPanel->SetSizeDelta({PanelWidth, 0});
    rightPanel->SetAnchoredPosition({0, 0});
    ShellLook::RoundedImage(rightPanel->Owner(), PanelColor.WithAlpha(0.95f), 28);
    auto* trayRect = RectTransform::Create(tree, "Tray", rightPanel->Owner());
    trayRect->SetAnchors({0, 0}, {1, 1});
    // The size and the shift work together. The height shrinks by BannerHeight + 40 and the centre
    // rises by half of that less 8, which leaves 8 free above the tray and BannerHeight + 32 below
    // it. The banner's top is at BannerHeight + 14, so 18 remain between the two.
    trayRect->SetSizeDelta({-16, -(BannerHeight + 40)});
    trayRect->SetAnchoredPosition({0, (BannerHeight + 40) * 0.5f - 8});
    auto* trayBed = trayRect->Owner()->AddComponent<Image>();
    trayBed->color = Color::Hex(0xEFE2D3);
    trayRect->Owner()->AddComponent<RectMask>();
    auto* trayContent = RectTransform::Create(tree, "Content", trayRect->Owner());
    // Anchors and pivot are at the top edge, so the list grows downwards as tiles come in and the
    // first one stays at the top.
    trayContent->SetAnchors({0, 1}, {1, 1});
    trayContent->SetPivot({0.5f, 1});
    trayContent->SetSizeDelta({0, 0});
    trayContent->SetAnchoredPosition({0, 0});
    auto* list = trayContent->Owner()->AddComponent<VerticalLayoutGroup>();
    // The group only stacks the tiles. With control and expansion off in both directions they keep
    // the size they were given and are not stretched to the tray's width.
    list->SetChildControlWidth(false);
    list->SetChildControlHeight(false);
    list->SetChildForceExpandWidth(false);
    list->SetChildForceExpandHeight(false);
    list->SetChildAlignment(TextAnchor::UpperCenter);
    list->SetSpacing(TraySpacing);
    list->SetPadding({0, 0, 14, 14});
    // The content's height follows the stacked tiles, replacing the 0 set above, and the scroll
    // view gets its range from it.
    trayContent->Owner()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::Fit::PreferredSize);
    auto* tray = trayRect->Owner()->AddComponent<ScrollRect>();
    tray->content = trayContent;
    // The tray is its own viewport: the same object carries the mask that cuts the list off at its
    // edges.
    tray->viewport = trayRect;
    tray->horizontal = false;
    tray->vertical = true;
    // A wheel notch moves the list on by one tile's slot; a fast wheel by up to four.
    tray->wheelStep = TileDresser::TraySlot + TraySpacing;
    tray->wheelMaxBoost = 4;

    auto* banner = ShellLook::Placed(tree, "Banner", rightPanel->Owner(), {0.5f, 0},
                                     {0, BannerHeight * 0.5f + 14}, {0, BannerHeight});
    // Placed made a strip of zero width at the middle of the bottom edge. Size and position are
    // measured against the anchors, so both are given again after this change; a delta of -24 then
    // leaves 12 free on either side.
    banner->SetAnchors({0, 0}, {1, 0});  // follows the panel's width on every screen shape
    banner->SetSizeDelta({-24, BannerHeight});
    banner->SetAnchoredPosition({0, BannerHeight * 0.5f + 14});
    ShellLook::RoundedImage(banner->Owner(), Color::Hex(0xE4D6C6), 16)->raycastTarget = false;
    auto* bannerInner = ShellLook::Stretched(tree, "Inner", banner->Owner());
    // The inner plate is 3 units smaller on every side and its radius is 16 - 3 = 13, so the
    // darker plate behind shows as an even rim, round the corners too.
    bannerInner->SetSizeDelta({-6, -6});
    ShellLook::RoundedImage(bannerInner->Owner(), Color::Hex(0xF7EEE3), 13)->raycastTarget = false;
    SmallLabel(tree, banner->Owner(), "Advertisement", 22, Color::Hex(0xB3A08E));

    return {rightPanel, tray, banner};
}

// The completion: the dimmed board, the end-of-game panel and the completion effect that moves
// the controls away.
struct CompletionParts {
    GameObject* completeView;
    GameObject* overlay;
    GameObject* gameEndView;
    RectTransform* thumb;
    Button* nextButton;
    Button* homeButton;
    Button* nextPuzzleButton;
    Text* summary;  // pieces and time
    Text* best;     // the personal best, or that this was one
    OnCompletedGame* completed;
    Button* endOutside;  // beside the end-of-game card
    Animator* endAnimator;
    RectTransform* cardFit;  // holds the card at a scale that fits the window
};
CompletionParts BuildCompletion(SceneTree& tree, GameObject* canvas, GameObject* leftMenu,
                                GameObject* rightPanel, Board* board) {
    auto* completeView = ShellLook::Stretched(tree, "Complete View", canvas)->Owner();
    auto* overlay = ShellLook::Stretched(tree, "Board Overlay", completeView)->Owner();
    AddImage(overlay, nullptr, Color{0.12f, 0.08f, 0.05f, 0.35f});
    completeView->SetActive(false);

    auto* gameEndView = ShellLook::Stretched(tree, "Game End View", canvas)->Owner();
    // A press beside the card closes it and reaches nothing below.
    AddImage(gameEndView, nullptr, Color::Clear());
    auto* endOutside = gameEndView->AddComponent<Button>();
    endOutside->transition = Selectable::Transition::None;
    endOutside->navigable = false;  // the space beside the card, for the pointer only
    // The card inside a holder the layout scales down for windows smaller than the card.
    auto* cardFit = ShellLook::Stretched(tree, "Card Fit", gameEndView);
    // The animator scales this panel while the layout scales the holder around it. Two objects let
    // the scales multiply; on a single one, the show motion would overwrite the fit to the window.
    auto* gameEndPanel = ShellLook::Placed(tree, "Panel", cardFit->Owner(), {0.5f, 0.5f}, {0, 0},
                                           PuzzleScreenLayout::GameEndPanelSize);
    // The group lets one alpha fade the card with its texts, picture and buttons together.
    Handle<CanvasGroup> endGroup(gameEndPanel->Owner()->AddComponent<CanvasGroup>());
    ShellLook::RoundedImage(gameEndPanel->Owner(), ShellLook::Cream, 40);
    auto* endTitle = ShellLook::Placed(tree, "Title", gameEndPanel->Owner(), {0.5f, 1}, {0, -70}, {680, 80});
    ShellLook::Label(tree, endTitle->Owner(), "Well done!", 60, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    auto* endSub =
        ShellLook::Placed(tree, "Subtitle", gameEndPanel->Owner(), {0.5f, 1}, {0, -135}, {680, 50});
    // This text is what stands here until the controller, which gets the label as endSummary,
    // replaces it with the pieces and the time.
    Text* summary =
        ShellLook::Label(tree, endSub->Owner(), "The picture is complete", 34, Color::Hex(0x8A766A));
    auto* endBest = ShellLook::Placed(tree, "Best", gameEndPanel->Owner(), {0.5f, 1}, {0, -182}, {680, 44});
    Text* best = ShellLook::Label(tree, endBest->Owner(), "", 32, ShellLook::Coral);
    best->SetStyle(FontStyle::Bold);
    auto* thumbFrame =
        ShellLook::Placed(tree, "Picture Frame", gameEndPanel->Owner(), {0.5f, 0.5f}, {0, -22}, {520, 374});
    ShellLook::RoundedImage(thumbFrame->Owner(), Color::White(), 18)->raycastTarget = false;
    auto* thumb = ShellLook::Stretched(tree, "Picture", thumbFrame->Owner());
    // The picture is 10 units smaller than its frame on each side, 500 by 354 in a frame of 520 by
    // 374, so the white plate behind forms a border.
    thumb->SetSizeDelta({-20, -20});
    AddImage(thumb->Owner(), nullptr)->raycastTarget = false;
    Button* nextButton = ShellLook::TextButton(tree, gameEndPanel->Owner(), "Next", {0.5f, 0}, {-170, 85},
                                               {300, 110}, ShellLook::Coral);
    Button* homeButton = ShellLook::TextButton(tree, gameEndPanel->Owner(), "Home", {0.5f, 0}, {170, 85},
                                               {300, 110}, ShellLook::Teal);
    auto* endAnimator = gameEndView->AddComponent<Animator>();
    AddGameEndViewStates(*endAnimator, *gameEndPanel->Owner(), endGroup);
    gameEndView->SetActive(false);

    // The completion effect: the controls move away, the board centres, a next button comes in.
    auto* effectObject = ShellLook::Stretched(tree, "Completed Game", canvas)->Owner();
    auto* ribbon = ShellLook::Placed(tree, "Effect", effectObject, {0.5f, 1}, {0, -60}, {620, 90});
    ShellLook::RoundedImage(ribbon->Owner(), ShellLook::Coral, 45)->raycastTarget = false;
    SmallLabel(tree, ribbon->Owner(), "Puzzle complete", 44, Color::White())->SetStyle(FontStyle::Bold);
    ribbon->Owner()->SetActive(false);
    // The button starts outside the window: its centre is 200 to the right of the edge and half
    // its width is 130, so its left side is 70 beyond. The marker below brings the centre to 170
    // inside the edge, which leaves 40 between the button and the edge.
    Button* nextPuzzleButton =
        ShellLook::TextButton(tree, effectObject, "More", {1, 0}, {200, 90}, {260, 100}, ShellLook::Teal);
    GameObject* nextButtonPos = Marker(tree, "Next Button Position", effectObject, {1, 0}, {-170, 90});
    // The menu's pivot is its left edge, so once that edge is at the marker the menu's right side
    // is 40 outside the window. The right panel's pivot is its right edge, and by the same sum its
    // left side ends 80 outside.
    GameObject* moveOut = Marker(tree, "Menu Out", effectObject, {0, 0.5f}, {-MenuWidth - 40, 0});
    GameObject* moveOutPanel = Marker(tree, "Panel Out", effectObject, {1, 0.5f}, {PanelWidth + 80, 0});
    GameObject* centerBoard = Marker(tree, "Board Centre", effectObject, {0.5f, 0.5f}, {0, 0});
    auto* completed = effectObject->AddComponent<OnCompletedGame>();
    completed->effect = ribbon->Owner();
    completed->buttons = leftMenu;
    completed->rightPanel = rightPanel;
    completed->nextButton = nextPuzzleButton->Owner();
    completed->moveOut = moveOut;
    completed->moveOutPanel = moveOutPanel;
    completed->nextButtonPos = nextButtonPos;
    completed->centerBoard = centerBoard;
    completed->SetBoard(board, nullptr);
    // The effect waits switched off; CloseEndCard turns the object on before it starts the motion.
    effectObject->SetActive(false);

    // Filled by position as well: the order must follow CompletionParts, where buttons, texts and
    // objects of the same type stand side by side.
    return {completeView, overlay, gameEndView, thumb,      nextButton,  homeButton, nextPuzzleButton,
            summary,      best,    completed,   endOutside, endAnimator, cardFit};
}

// The layout for the window's shape, relaid on every resize: it moves the regions built above.
void BuildScreenLayout(GameObject& services, GameObject* canvas, const LeftMenuParts& left,
                       RectTransform* progress, const RightPanelParts& right,
                       const SettingMenuParts& settings, const CompletionParts& done, Board* board) {
    const OnCompletedGame& completed = *done.completed;
    auto* layout = services.AddComponent<PuzzleScreenLayout>();
    layout->canvas = canvas->GetComponent<RectTransform>();
    layout->menu = left.menu;
    // The items are listed in their order down the menu, with the progress badge last; Exit is
    // passed separately as the menu's end. For the two mode buttons it is the root that is listed,
    // so moving it takes both looks along.
    for (GameObject* item :
         {left.zoomButton->Owner(), left.preview.button->Owner(), left.edge.button->Owner(),
          left.hintButton->Owner(), left.menuButton->Owner(), progress->Owner()})
        layout->menuItems.emplace_back(item->GetComponent<RectTransform>());
    layout->menuEnd = left.exitButton->Owner()->GetComponent<RectTransform>();
    layout->panel = right.panel;
    layout->tray = right.tray->Owner()->GetComponent<RectTransform>();
    layout->trayContent = right.tray->content;
    layout->trayScroll = right.tray;
    // The list and the fitter are components of the tray's content, so they are looked up there;
    // with no content both stay unset.
    if (RectTransform* trayContent = right.tray->content.Get()) {
        layout->trayList = trayContent->Owner()->GetComponent<LinearLayoutGroup>();
        layout->trayFitter = trayContent->Owner()->GetComponent<ContentSizeFitter>();
    }
    layout->banner = right.banner;
    layout->settingMenu = settings.menu->Owner()->GetComponent<RectTransform>();
    if (settings.theme.panel && settings.theme.panel->content)
        layout->themePanel = settings.theme.panel->content->GetComponent<RectTransform>();
    // The layout gets the places the controls move to, not only the controls, so that a resize can
    // shift those targets as well.
    if (completed.moveOut) layout->menuOut = completed.moveOut->GetComponent<RectTransform>();
    if (completed.moveOutPanel) layout->panelOut = completed.moveOutPanel->GetComponent<RectTransform>();
    if (completed.nextButton) layout->nextButton = completed.nextButton->GetComponent<RectTransform>();
    layout->gameEndFit = done.cardFit;
    layout->board = board;
}

// The end-of-game card closed (beside it or by Escape) leaves the finished picture: the
// controls move away and "More" offers the next picture.
void CloseEndCard(MainController& controller, const Handle<OnCompletedGame>& completed) {
    // Both ways to close the card, Escape and a press beside it, come through here and so end in
    // the same state. If the effect object is gone, the card is still hidden.
    controller.EndView_Hide();
    if (auto* e = completed.Get()) {
        // The object was built inactive, so it is switched on before its effect is asked for.
        e->Owner()->SetActive(true);
        e->OnCompleteEffect();
    }
}

// Escape closes the topmost open thing, one a press (dialogs close themselves): from the top
// down, the tutorial, the colour strip, the menu, the end-of-game card and the picture.
void AddEscapeLayers(EscapeCloser& escape, const TutorialOverlayParts& tutorial,
                     const SettingMenuParts& settings, const CompletionParts& done, GameObject* preview,
                     Handle<MainController> h) {
    Handle<TutorialController> tutorialHandle(tutorial.controller);
    // A layer is a name, a test for being open and an action that closes it. The order of the Add
    // calls is the order of precedence and mirrors the drawing order, so a new overlay has to be
    // added at the place that fits its height. The tests read the live state at the press, and a
    // missing tutorial simply counts as closed.
    escape.Add({"tutorial",
                [tutorialHandle] { return tutorialHandle && tutorialHandle->Owner()->ActiveInHierarchy(); },
                [tutorialHandle] {
                    if (auto* t = tutorialHandle.Get()) t->CloseTutorial();
                }});
    Handle<ThemePanel> themeHandle(settings.theme.panel);
    escape.Add({"colours", [themeHandle] { return themeHandle && themeHandle->isShowing; },
                [themeHandle] {
                    if (auto* t = themeHandle.Get()) t->Hide();
                }});
    Handle<SettingMenu> menu(settings.menu);
    escape.Add({"menu", [menu] { return menu && menu->isShowing; },
                [menu] {
                    if (auto* m = menu.Get()) m->Hide();
                }});
    Handle<GameObject> endHandle(done.gameEndView);
    Handle<Animator> endAnimatorHandle(done.endAnimator);
    Handle<OnCompletedGame> completedHandle(done.completed);
    escape.Add({"end-of-game",
                [endHandle, endAnimatorHandle] {
                    // The view can still be active while the card fades out, so being active is
                    // not enough. Without the check of the two states, a second Escape during the
                    // fade would close the card again and start the completion effect a second
                    // time.
                    return endHandle && endHandle->ActiveSelf() && endAnimatorHandle &&
                           !endAnimatorHandle->IsInState("hide") && !endAnimatorHandle->IsInState("hidden");
                },
                [h, completedHandle] {
                    if (auto* c = h.Get()) CloseEndCard(*c, completedHandle);
                }});
    Handle<GameObject> previewHandle(preview);
    escape.Add({"preview", [previewHandle] { return previewHandle && previewHandle->ActiveSelf(); },
                [h] {
                    // The same method serves the buttons that open and close the preview. The test
                    // above lets it run only while the picture is shown, so here it is used to
                    // close it.
                    if (auto* c = h.Get()) c->PreviewClick();
                }});
}

// The scene's dialogs: yes/no, the pause dialog (it stays for the back key) and the settings.
void BuildDialogLayer(SceneTree& tree, UiArt& art) {
    GameObject* layer = DialogLayer::Build(tree);
    DialogLayer::AddYesNo<YesNoDialog>(tree, layer, "YesNoDialog", DialogType::YesNo, "", "", "Yes", "No");
    auto* dialog = DialogLayer::AddYesNo<PauseDialog>(tree, layer, "PauseDialog", DialogType::Pause, "Paused",
                                                      "", "Menu", "Continue");
    // The switches are children of the dialog's own background, so they appear, move and vanish
    // with it.
    GameObject* panel = dialog->background.Get();
    Toggle* music = ShellLook::Switch(tree, panel, "Music", {0.5f, 0.5f}, {0, 50});
    Toggle* sound = ShellLook::Switch(tree, panel, "Sound", {0.5f, 0.5f}, {0, -40});
    // A finger's larger rows grow apart, each from the edge it shares with the other.
    music->Owner()->GetComponent<TouchTarget>()->keep = {0.5f, 0};
    sound->Owner()->GetComponent<TouchTarget>()->keep = {0.5f, 1};
    dialog->music = music;
    dialog->sound = sound;
    BuildSettingDialog(tree, layer, art);
    // Both switches report to one method that receives only the new state, not which switch
    // changed. The dialog has its music and sound pointers by now, so it can read them when the
    // call comes.
    Handle<PauseDialog> h(dialog);
    for (Toggle* toggle : {music, sound})
        toggle->onValueChanged.Add([h](bool on) {
            if (h) h->OnToggleChanged(on);
        });
}

}  // namespace

// Takes the plain tile from Tile::Build and adds what this scene needs: dragging, a picture that
// is hit by its shape, and the colours and the outline that set it off from the board. The
// children looked up here may be absent, in which case that step is skipped. The returned root
// belongs to the tree.
GameObject* MainScene::BuildTile(SceneTree& tree, GameObject* parent) {
    GameObject* root = Tile::Build(tree, parent);
    Tile* tile = root->GetComponent<Tile>();
    root->AddComponent<DragHandler>();
    // The picture is hit by its shape only.
    if (GameObject* picture =
            root->FindChild("Image") ? root->FindChild("Image")->FindChild("Picture") : nullptr) {
        // The old image is destroyed at once, so it is gone before the TileImage is added to the
        // same object; a deferred destroy would leave two images there for a while.
        if (auto* plain = picture->GetComponent<Image>()) tree.DestroyImmediate(plain);
        picture->AddComponent<TileImage>();
    }
    if (GameObject* shadow = tile->shadowTr.Get())
        if (auto* image = shadow->GetComponent<Image>()) image->color = Color{0.10f, 0.06f, 0.03f, 0.55f};
    // The alpha is 0, so the mask cannot be seen until something raises it; the warm white is the
    // colour it will then have.
    if (GameObject* mask = tile->mask.Get())
        if (auto* image = mask->GetComponent<Image>()) image->color = Color{1, 0.98f, 0.9f, 0};
    // The jigsaw outline: the shape itself, dark and a little larger, just behind the picture.
    auto* outline = RectTransform::Create(tree, "Outline", root);
    auto* outlineImage = outline->Owner()->AddComponent<Image>();
    outlineImage->color = Color{0.16f, 0.10f, 0.06f, 0.55f};
    outlineImage->raycastTarget = false;
    // The outline is created as the last child and would cover the picture, so it moves to the
    // place right after the shadow: with the shadow at 0 it takes 1 and the rest move up by one.
    // Without a shadow it goes to 0, behind everything.
    outline->Owner()->SetSiblingIndex(tile->shadowTr ? tile->shadowTr->SiblingIndex() + 1 : 0);
    return root;
}

// The order of the steps matters: regions first, in drawing order, then the board's services and
// the screen layout, then the controller, and last the listeners and keyboard stops that need the
// controller's handle.
void MainScene::Build(SceneTree& tree, const Template& gameMaster) {
    Engine& engine = tree.GetEngine();
    UiArt art(engine.GetLog());
    GameObject* events = tree.CreateObject("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<FocusSystem>();
    // An instance that already exists is kept along with what it holds, such as the current
    // selection; a new one is made only when there is none.
    if (!GameData::instance) tree.CreateObject("GameData")->AddComponent<GameData>();

    GameObject* canvas = ShellLook::MakeCanvas(tree, "Canvas", 0);
    // The scaling is worked out now and not left for a later update, so the regions below are
    // built on a canvas that already has the window's scale.
    if (auto* c = canvas->GetComponent<Canvas>()) c->UpdateScaling();
    auto* background = ShellLook::Stretched(tree, "Background", canvas)->Owner()->AddComponent<Image>();
    background->color = Color::Hex(0xF3E6D6);
    background->raycastTarget = false;

    // Presses on the empty board area pan a zoomed board.
    auto* pan = ShellLook::Stretched(tree, "Pan Surface", canvas)->Owner();
    // The surface is created before the board and the panels, so it lies beneath them and gets
    // only the presses they let through. The transparent image is there to be hit.
    AddImage(pan, nullptr, Color::Clear());
    auto* panHandler = pan->AddComponent<DragBoardHandler>();

    BoardParts b = BuildBoard(tree, canvas);
    auto* boardArea = b.area;
    Board* board = b.board;
    auto* content = b.content;
    Image* endGameView = b.endGameView;
    Image* largePreview = b.largePreview;
    Button* previewButton = b.previewButton;

    LeftMenuParts left = BuildLeftMenu(tree, canvas, art);
    auto* leftMenu = left.menu;
    Button* zoomButton = left.zoomButton;
    TwoLookButton preview = left.preview;
    TwoLookButton edge = left.edge;
    Button* menuButton = left.menuButton;
    Button* exitButton = left.exitButton;
    ProgressBadgeParts progress = BuildProgressBadge(tree, leftMenu->Owner(), board);
    progress.rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    // One more step of 110 below the menu button at -510.
    progress.rect->SetAnchoredPosition({0, -620});

    RightPanelParts right = BuildRightPanel(tree, canvas);
    auto* rightPanel = right.panel;
    ScrollRect* tray = right.tray;
    auto* banner = right.banner;

    // ---- drag layers: above the panels, so a dragged tile is never hidden ----
    GameObject* scrollDragRegion = tree.CreateObject("Tray Drag Layer", canvas);
    GameObject* dragRegion = tree.CreateObject("Board Drag Layer", canvas);
    // Over the held tile, under the menus: where a tile or piece held by keys would land.
    auto* dropMark =
        ShellLook::Stretched(tree, "Board Drop Mark", canvas)->Owner()->AddComponent<BoardDropMark>();

    // Created after the drag layers and the drop mark, so the finish is drawn over them as well.
    CompletionParts done = BuildCompletion(tree, canvas, leftMenu->Owner(), rightPanel->Owner(), board);
    GameObject* completeView = done.completeView;
    GameObject* overlay = done.overlay;
    GameObject* gameEndView = done.gameEndView;
    auto* thumb = done.thumb;
    Button* nextButton = done.nextButton;
    Button* homeButton = done.homeButton;
    Button* nextPuzzleButton = done.nextPuzzleButton;
    OnCompletedGame* completed = done.completed;

    NextPuzzlePanelParts next = BuildNextPuzzlePanel(tree, canvas);

    // ---- the in-game menu, the theme panel and the tutorial ----
    SettingMenuParts settings = BuildSettingMenu(tree, canvas, background, gameEndView);
    // The tutorial comes after the menu and its colour strip and lies over them, which is why it
    // is also the first layer that Escape closes.
    TutorialOverlayParts tutorial = BuildTutorialOverlay(tree, canvas);

    // ---- services of the board ----
    GameObject* services = tree.CreateObject("Board Services");
    auto* mono = services->AddComponent<MonoUtils>();
    mono->tile = &MainScene::BuildTile;
    // A piece gets its CanvasGroup here, and the pointer to it is set before the piece is
    // returned, so whoever asks MonoUtils for one receives it complete.
    mono->piece = [](SceneTree& t, GameObject* parent) {
        GameObject* object = Piece::Build(t, parent);
        object->GetComponent<Piece>()->canvasGroup = object->AddComponent<CanvasGroup>();
        return object;
    };
    // Tiles and shadows go into layers inside the zoomed content and scale with the board. The two
    // drag regions below lie outside it, so a tile changes its coordinate space when it is picked
    // up or dropped.
    mono->tileRegion = b.tileLayer;
    mono->shadowRegion = b.shadowLayer;
    mono->dragRegion = dragRegion;
    mono->scrollDragRegion = scrollDragRegion;
    mono->scrollRect = tray;

    auto* zoom = services->AddComponent<ZoomManager>();
    zoom->board = board;
    // The zoom and the pan handler get the same object, the board's content, so both act on one
    // transform, and the ghost, shadow and tile layers follow as its children.
    zoom->transforms = {content->Owner()};
    zoom->zoomButton = zoomButton;
    // The first icon is read back from the button, so this has to happen before the zoom swaps it
    // for the other one.
    zoom->zoomInSprite = zoomButton->Owner()->GetComponent<Image>()->GetSprite();
    zoom->zoomOutSprite = art.Get("zoom_out");
    panHandler->targets = {content->Owner()};
    // The wheel is listened for on the empty area as well as on the board.
    zoom->wheelSurfaces = {pan, board->Owner()};

    board->completeView = completeView;
    board->zoomManager = zoom;
    board->rootCanvas = canvas->GetComponent<RectTransform>();
    board->dragRegion = dragRegion;
    board->gameEndView = gameEndView;

    // Starts before the controller, so the board is fitted to the laid-out panels.
    BuildScreenLayout(*services, canvas, left, progress.rect, right, settings, done, board);
    if (auto* layout = services->GetComponent<PuzzleScreenLayout>()) {
        layout->trayHint = tutorial.trayHint;
        if (tutorial.view) tutorial.view->shiftWithBands = false;
        layout->menuHint = tutorial.menuHint;
        if (tutorial.closeButton)
            layout->hintsClose = tutorial.closeButton->Owner()->GetComponent<RectTransform>();
    }

    // ---- the controller, last: its start step opens the puzzle on the finished layout ----
    auto* controller = tree.CreateObject("MainController")->AddComponent<MainController>();
    // What the controller needs is assigned from here on and has to be in place by its start step,
    // because that is when the puzzle opens.
    controller->gameMasterTemplate = gameMaster;
    controller->scrollRect = tray;
    controller->refs.board = board;
    controller->refs.zoomManager = zoom;
    controller->refs.largePreview = largePreview;
    controller->refs.gameEndView = gameEndView;
    controller->refs.boardOverlay = overlay;
    controller->refs.edgeButton = edge.normal;
    controller->refs.edgeButtonActive = edge.active;
    controller->refs.previewButton = preview.normal;
    controller->refs.previewButtonActive = preview.active;
    controller->refs.endGameView = endGameView;
    // The whole tile area, with ghost, shadows and tiles, and not just the tile layer.
    controller->refs.tileRegion = b.tileArea;
    controller->refs.gameEndPicture = thumb->Owner();
    controller->refs.banner = banner->Owner();
    // MainController has several bases, so the cast spells out which of them the board's pointer
    // refers to.
    board->mainController = static_cast<Component*>(controller);

    Handle<MainController> h(controller);
    ScriptName::Attach(zoomButton, "zoom");
    ScriptName::Attach(preview.button, "preview");
    ScriptName::Attach(edge.button, "edge");
    ScriptName::Attach(menuButton, "menu");
    ScriptName::Attach(left.hintButton, "hint");
    ScriptName::Attach(exitButton, "exit");
    ScriptName::Attach(settings.themeButton, "theme");
    ScriptName::Attach(tutorial.closeButton, "tutorial-close");
    if (tutorial.closeButton) tutorial.closeButton->focusPriority = 2;  // over the tray while it shows
    ScriptName::Attach(homeButton, "home");
    ScriptName::Attach(nextButton, "next");
    controller->endSummary = done.summary;
    controller->endBest = done.best;
    // The button's text is a child made by TextButton, so it is looked up below the button. The
    // controller needs it to show that the next picture is loading.
    controller->nextLabel = nextButton->Owner()->GetComponentInChildren<Text>();
    OnClick(preview.button, h, [](MainController& c) { c.PreviewClick(); });
    OnClick(previewButton, h, [](MainController& c) { c.PreviewClick(); });
    OnClick(edge.button, h, [](MainController& c) { c.ToggleEdgeTile(); });
    OnClick(left.hintButton, h, [](MainController& c) { c.HintClick(); });
    auto* hints = services->AddComponent<HintGuide>();
    hints->board = board;
    // The hint button's listener was added a few lines earlier, but it reaches the guide through
    // the controller only when pressed, so setting it here is early enough.
    controller->hintGuide = hints;
    controller->refs.ghost = b.ghost;
    controller->ghostLabel = settings.ghostLabel;
    OnClick(settings.ghostButton, h, [](MainController& c) { c.ToggleGhost(); });
    // Exit in the menu, Home on the end card and Home in the next-puzzle panel share one way out
    // of the scene.
    OnClick(exitButton, h, [](MainController& c) { c.Exit(); });
    OnClick(homeButton, h, [](MainController& c) { c.Exit(); });
    OnClick(next.pickButton, h, [](MainController& c) { c.NextPuzzle(); });
    OnClick(next.homeButton, h, [](MainController& c) { c.Exit(); });
    Handle<SettingMenu> menu(settings.menu);
    menuButton->onClick.Add([menu] {
        // The button is a toggle that reads the menu's own state at the press, so it stays right
        // when Escape or something else has closed the menu in between.
        if (auto* m = menu.Get()) m->isShowing ? m->Hide() : m->Show();
    });
    services->AddComponent<PuzzleAccessibility>();
    auto* keys = services->AddComponent<PuzzleKeys>();
    keys->controller = h;
    keys->zoom = zoom;
    // The keyboard's stops on the board and in the tray; a puzzle opens with the focus in the tray.
    auto* trayFocus = tray->Owner()->AddComponent<TrayFocus>();
    // The two focus stops point at each other, so both are created before either is wired.
    auto* boardFocus = boardArea->Owner()->AddComponent<BoardFocus>();
    trayFocus->controller = h;
    trayFocus->tray = tray;
    trayFocus->board = boardFocus;
    // Higher than an ordinary stop but below the tutorial's close button, which has 2 and so takes
    // the focus first while it is shown.
    trayFocus->focusPriority = 1;
    trayFocus->menu = settings.menu;
    boardFocus->menu = settings.menu;
    boardFocus->controller = h;
    boardFocus->tray = trayFocus;
    dropMark->focus = boardFocus;
    keys->board = boardFocus;
    if (tutorial.controller) controller->refs.tutorial = tutorial.controller->Owner();
    AddEscapeLayers(*services->AddComponent<EscapeCloser>(), tutorial, settings, done, largePreview->Owner(),
                    h);

    OnClick(nextButton, h, [](MainController& c) { c.NextPuzzle(); });
    Handle<OnCompletedGame> completedHandle(completed);
    // The end card's handler carries two handles, one for the controller and one for the effect,
    // and each is tested separately: OnClick checks the first and CloseEndCard the second.
    OnClick(done.endOutside, h, [completedHandle](MainController& c) { CloseEndCard(c, completedHandle); });
    Handle<NextPuzzlePanel> nextPanel(next.panel);
    // "More" only opens the panel and needs no controller. The panel's pick button then calls
    // NextPuzzle, the same method that the end card's "Next" uses directly.
    nextPuzzleButton->onClick.Add([nextPanel] {
        if (auto* p = nextPanel.Get()) p->NextPuzzlePanelShow();
    });
    // The dialogs are built on the tree and not on this canvas: they have a layer of their own.
    BuildDialogLayer(tree, art);
}

}  // namespace pf
