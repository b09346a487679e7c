/*
 * Builds the whole Home screen in code: the event and controller objects, the two pages, the top
 * bar, the tabs, the dialogs and the consent panel. Small helpers make the repeated pieces and
 * HomeScene::Build joins them in an order that matters: siblings made later lie over earlier ones,
 * and a component that looks for others is added after them. The cell functions return templates,
 * which the My Works lists use later to make their cells. Clicks on the switches and finished
 * pictures come back through callbacks that hold Handles, which test empty once the component is
 * gone.
 */
#include "home/home_scene.h"

#include <memory>
#include <string>
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_scene.h"

#include "home/completed_puzzle.h"
#include "home/completed_puzzle_manager.h"
#include "home/consent_panel.h"
#include "home/ellipsis_text.h"
#include "home/gallery_top_panel_button.h"
#include "home/home_controller.h"
#include "home/icon_budget.h"
#include "home/my_works_toggles.h"
#include "home/top_panel_page_menu.h"
#include "home/uncompleted_puzzle.h"
#include "home/uncompleted_puzzles_manager.h"
#include "home/uncompleted_top_panel_button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "shell/button_open_dialog.h"
#include "shell/dialog_controller.h"
#include "shell/dialog_layer.h"
#include "shell/photo_cell_art.h"
#include "shell/quit_game_dialog.h"
#include "shell/rate_us_dialog.h"
#include "shell/setting_dialog.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/touch_target.h"
#include "shell/ui_art.h"
#include "state/photo.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {

// Together with the strip below this gives the pages' top edge: 130 + 110 = 240.
constexpr float TopBarHeight = 130;
constexpr float TabStripHeight = 110;
// The cell templates place their parts for this size: their 384 wide bands are 400 less 8 on each
// side. Change them together.
constexpr Vec2 CellSize{400, 288};
constexpr Color TabChosen = ShellLook::Coral;
constexpr Color TabOther = Color::Hex(0xEFE2D3);
constexpr Color Muted = Color::Hex(0x9C8A7E);

// Decorative by default: with raycast off, presses go through the picture to the button it lies
// on.
Image* ArtImage(GameObject* object, const std::shared_ptr<Sprite>& sprite, bool raycast = false) {
    auto* image = object->AddComponent<Image>();
    image->SetSprite(sprite);
    image->preserveAspect = true;
    image->raycastTarget = raycast;
    return image;
}

// Placed from the middle of the parent's right edge, so a negative x offset moves the button left
// into the bar.
Button* IconButton(SceneTree& tree, GameObject* parent, const std::string& name,
                   const std::shared_ptr<Sprite>& icon, Vec2 offset) {
    auto* rt = ShellLook::Placed(tree, name, parent, {1, 0.5f}, offset, {100, 100});
    Image* image = ArtImage(rt->Owner(), icon, true);
    // Without its picture the button gets a teal tint, so it does not stay in the image's default
    // colour.
    if (!icon) image->color = ShellLook::Teal;
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = image;
    return button;
}

// A tab: its background first among the children (the tab finds it there), then icon and label.
template <class T>
T* Tab(SceneTree& tree, GameObject* grid, const std::string& name, const std::string& label,
       const std::shared_ptr<Sprite>& icon, float x, Text* title, GameObject* page) {
    auto* rt = ShellLook::Placed(tree, name, grid, {0.5f, 0.5f}, {x, 0}, {330, 92});
    rt->Owner()->AddComponent<TouchTarget>();
    auto* inner = ShellLook::Stretched(tree, "Inner", rt->Owner());
    Image* background = ShellLook::RoundedImage(inner->Owner(), TabOther, 40);
    auto* iconRect = ShellLook::Placed(tree, "Icon", rt->Owner(), {0, 0.5f}, {56, 0}, {68, 68});
    Image* iconImage = ArtImage(iconRect->Owner(), icon);
    auto* labelRect = ShellLook::Placed(tree, "Label", rt->Owner(), {0, 0.5f}, {205, 0}, {210, 80});
    ShellLook::Label(tree, labelRect->Owner(), label, 40, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = background;
    // Added after the button and the Inner background, because the tab looks both up when it is
    // created.
    auto* tab = rt->Owner()->AddComponent<T>();
    tab->_controlledPage = page;
    tab->_pageTitle = title;
    tab->_iconImage = iconImage;
    // Crosswise: the "deselected" icon colour shows on the chosen tab.
    tab->_iconImageSelected = Color::White().WithAlpha(0.75f);
    tab->_iconImageDeselected = Color::White();
    tab->_innerImageSelected = TabChosen;
    tab->_innerImageDeselected = TabOther;
    return tab;
}

// A vertical scroll view filling the parent below `top`, with a grid of cells in the gallery's
// size that wraps to the width; returns the grid's content.
GameObject* CellGrid(SceneTree& tree, GameObject* parent, const std::string& name, float top) {
    auto* view = ShellLook::Stretched(tree, name + " View", parent);
    // The view loses `top` in height and its centre moves down by half of that, so the bottom edge
    // stays put. With top 120, the height shrinks by 120 and the centre drops 60, which leaves 120
    // free above. The width loses 20 on each side.
    view->SetSizeDelta({-40, -top});
    view->SetAnchoredPosition({0, -top / 2});
    auto* viewport = ShellLook::Stretched(tree, "Viewport", view->Owner());
    // Clips the cells that are scrolled out of the viewport, which would otherwise be drawn over
    // the switches above.
    viewport->Owner()->AddComponent<RectMask>();
    auto* hit = viewport->Owner()->AddComponent<Image>();
    hit->color = Color::White().WithAlpha(0);  // drags between cells reach the view
    auto* content = RectTransform::Create(tree, name + " Grid", viewport->Owner());
    // Tied to the viewport's top edge with the pivot at the top, so the content grows downwards as
    // rows are added and the first row stays in place.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    auto* grid = content->Owner()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize(CellSize);
    grid->SetSpacing({36, 36});
    grid->SetPadding({20, 20, 20, 40});
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    // The column count follows the width. Three cells need 3 * 400 + 2 * 36 = 1272 and four need
    // 1708, so 1500 inside the padding holds three.
    grid->SetConstraint(GridLayoutGroup::Constraint::Flexible);
    // Takes the content's height from the grid's rows. The height set above is 0, so without the
    // fitter there would be nothing to scroll.
    content->Owner()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::Fit::PreferredSize);
    auto* scroll = view->Owner()->AddComponent<ScrollRect>();
    scroll->viewport = viewport;
    scroll->content = content;
    scroll->horizontal = false;
    return content->Owner();
}

// The icon budget of a list made by CellGrid (grid, viewport, view).
IconBudget* ListBudget(GameObject* list, GameObject* grid) {
    auto* budget = list->AddComponent<IconBudget>();
    GameObject* viewport = grid->Parent();
    // Climbs from the grid to the viewport and on to the view, which carries the ScrollRect. It
    // relies on the nesting made by CellGrid, so another level there needs another step here.
    budget->view = viewport && viewport->Parent() ? viewport->Parent()->GetComponent<ScrollRect>() : nullptr;
    return budget;
}

GameObject* Description(SceneTree& tree, GameObject* parent, const std::string& text) {
    auto* rt = ShellLook::Placed(tree, "Description", parent, {0.5f, 0.5f}, {0, 40}, {860, 300});
    // Wraps within the 860 wide box, as the sentences are too long for one line at this size.
    ShellLook::Label(tree, rt->Owner(), text, 44, Muted)->SetWrap(true);
    return rt->Owner();
}

// The frame's rounded corners cut the name band and the badges too.
void OverEverything(GameObject* cell, const std::string& child) {
    // Looks at direct children only and moves the first one with the name; without a match the
    // order stays as it is.
    for (GameObject* c : cell->Children())
        if (c->Name() == child) {
            // The last sibling is drawn on top. The move reorders the list being walked, so the
            // function returns at once instead of going on with the loop.
            c->SetSiblingIndex(cell->ChildCount() - 1);
            return;
        }
}

Text* Badge(SceneTree& tree, GameObject* cell, Color color, Vec2 size) {
    // Keeps a margin of 14 to the right and bottom edges whatever the size. For 110 by 60 the
    // centre lies 55 + 14 = 69 from the right and 30 + 14 = 44 from the bottom. The radius of half
    // the height makes the ends round.
    auto* rt = ShellLook::Placed(tree, "Badge", cell, {1, 0}, {-size.x / 2 - 14, size.y / 2 + 14}, size);
    ShellLook::RoundedImage(rt->Owner(), color, size.y / 2)->raycastTarget = false;
    Text* text = ShellLook::Label(tree, rt->Owner(), "", 36, Color::White());
    text->SetStyle(FontStyle::Bold);
    return text;
}

Template UnfinishedCell(const PhotoCellArt& art) {
    // The art is captured by copy, because the template is called after the function that loaded
    // the art has returned.
    return [art](SceneTree& tree, GameObject* parent) -> GameObject* {
        auto* rt = RectTransform::Create(tree, "Unfinished Cell", parent);
        auto* cell = rt->Owner()->AddComponent<UncompletedPuzzle>();
        cell->_image = art.AddPicture(tree, rt->Owner());
        auto* front = ShellLook::Placed(tree, "Front", rt->Owner(), {0.5f, 0}, {0, 40}, {384, 64});
        // Ties the band to both bottom corners, so its width follows the cell's instead of staying
        // at the 384 given above. In a 400 wide cell the -16 below gives the same 384.
        front->SetAnchors({0, 0}, {1, 0});
        front->SetSizeDelta({-16, 64});
        Image* band = front->Owner()->AddComponent<Image>();
        band->color = Color::Hex(0x2B2118).WithAlpha(0.35f);
        band->raycastTarget = false;
        ShellLook::Label(tree, front->Owner(), "Continue", 32, Color::White(), TextAnchor::MiddleLeft)
            ->Owner()
            ->GetComponent<RectTransform>()
            ->SetSizeDelta({-40, 0});
        cell->_front = band;
        // Tiles placed of the grid's, in the top-left corner.
        constexpr Vec2 ProgressSize{150, 52};
        // The same margin of 14 as the badge, from the opposite corner: for 150 by 52 the centre
        // lies 89 from the left and 40 from the top.
        auto* progress =
            ShellLook::Placed(tree, "Progress", rt->Owner(), {0, 1},
                              {ProgressSize.x / 2 + 14, -(ProgressSize.y / 2 + 14)}, ProgressSize);
        ShellLook::RoundedImage(progress->Owner(), Color::Hex(0x2B2118).WithAlpha(0.55f), ProgressSize.y / 2)
            ->raycastTarget = false;
        cell->_progressText = ShellLook::Label(tree, progress->Owner(), "", 30, Color::White());
        cell->_difficultyText = Badge(tree, rt->Owner(), ShellLook::Coral, {110, 60});
        // Stays null when the art has no hidden picture.
        cell->_hiddenTexture = art.hidden ? art.hidden->texture : nullptr;
        auto* button = rt->Owner()->AddComponent<Button>();
        // Takes the first image found from the cell downwards, so the order in which the children
        // were added decides which one reacts to presses.
        button->targetGraphic = rt->Owner()->GetComponentInChildren<Image>();
        // A recycled cell names the photo it stands for now, as the gallery's cells do.
        Handle<UncompletedPuzzle> shown(cell);
        // The name is put together on each call, and the Handle lets a call after the cell is gone
        // answer "cell (empty)".
        button->focusName = [shown] {
            return "cell " + (shown ? shown->packName + "_" + shown->iconName : std::string("(empty)"));
        };
        // Done after the other children exist, since one added later would lie over the frame
        // again.
        OverEverything(rt->Owner(), "Frame");
        return rt->Owner();
    };
}

Template CompletedCell(const PhotoCellArt& art) {
    // A copy of the art again, for the same reason as in UnfinishedCell.
    return [art](SceneTree& tree, GameObject* parent) -> GameObject* {
        auto* rt = RectTransform::Create(tree, "Completed Cell", parent);
        auto* cell = rt->Owner()->AddComponent<CompletedPuzzle>();
        cell->_image = art.AddPicture(tree, rt->Owner());
        auto* name = ShellLook::Placed(tree, "Name", rt->Owner(), {0.5f, 0}, {0, 40}, {384, 64});
        name->SetAnchors({0, 0}, {1, 0});
        name->SetSizeDelta({-16, 64});
        Image* band = name->Owner()->AddComponent<Image>();
        band->color = Color::Hex(0x2B2118).WithAlpha(0.35f);
        band->raycastTarget = false;
        auto* labelRect = ShellLook::Stretched(tree, "Label", name->Owner());
        labelRect->SetSizeDelta({-40, 0});
        auto* label = labelRect->Owner()->AddComponent<Text>();
        label->SetFontSize(32);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->color = Color::White();
        label->raycastTarget = false;
        // Must share an object with the Text, because UpdateText looks for the label on its own
        // object. The list also finds the name label through this component.
        labelRect->Owner()->AddComponent<EllipsisText>();
        // The mark covers the last 80 to 8 units before the right edge, so in a 400 wide cell it
        // begins at 320, clear of the best badge, which ends at 284.
        auto* mark = ShellLook::Placed(tree, "Done", rt->Owner(), {1, 1}, {-44, -44}, {72, 72});
        ArtImage(mark->Owner(), art.done);
        // Centred at 149 with a width of 270, the badge starts 14 from the left edge and ends at
        // 284.
        auto* best = ShellLook::Placed(tree, "Best", rt->Owner(), {0, 1}, {149, -44}, {270, 56});
        ShellLook::RoundedImage(best->Owner(), ShellLook::Coral, 28)->raycastTarget = false;
        cell->_bestText = ShellLook::Label(tree, best->Owner(), "", 28, Color::White());
        cell->_bestText->SetStyle(FontStyle::Bold);
        // Hidden until the list finds a best for the photo. It is the plate that is hidden, not
        // the label, and the list switches the label's parent to match.
        best->Owner()->SetActive(false);
        auto* button = rt->Owner()->AddComponent<Button>();
        button->targetGraphic = rt->Owner()->GetComponentInChildren<Image>();
        Handle<CompletedPuzzle> shown(cell);
        button->focusName = [shown] {
            return "cell " + (shown ? shown->packName + "_" + shown->iconName : std::string("(empty)"));
        };
        OverEverything(rt->Owner(), "Frame");
        return rt->Owner();
    };
}

// A My Works switch: a highlight plate under its label.
Button* ListSwitch(SceneTree& tree, GameObject* row, const std::string& label, float x,
                   GameObject*& highlight, Text*& text) {
    auto* rt = ShellLook::Placed(tree, label + " Switch", row, {0.5f, 0.5f}, {x, 0}, {300, 80});
    rt->Owner()->AddComponent<TouchTarget>();
    // An invisible image over the whole switch takes the presses, so the area stays the same
    // whether the highlight shows or not.
    Image* hit = rt->Owner()->AddComponent<Image>();
    hit->color = Color::White().WithAlpha(0);
    // Made before the label, so the highlight lies behind the words.
    auto* plate = ShellLook::Stretched(tree, "Highlight", rt->Owner());
    ShellLook::RoundedImage(plate->Owner(), ShellLook::Teal, 36)->raycastTarget = false;
    // Handed back through the reference parameters, as the caller gives the plate and the label to
    // MyWorksToggles.
    highlight = plate->Owner();
    text = ShellLook::Label(tree, rt->Owner(), label, 40, Muted);
    text->SetStyle(FontStyle::Bold);
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = hit;
    return button;
}

// The selection is stored already: hand its icon over and open the dialog, as a gallery tap does.
void OpenDifficultyDialog(CompletedPuzzleManager& list) {
    const Photo* photo = Prefs::GetCurrentPhoto();
    // The cast gives null when the dialog registered for this type is of another class, and the
    // check below catches that.
    auto* dialog =
        dynamic_cast<DifficultyDialog*>(DialogController::GetDialog(list.Tree(), DialogType::Difficulty));
    DialogController* dialogs = DialogController::instance.Get();
    // Checked before anything is changed: on failure the current icon stays, no dialog opens and
    // the photo's name goes to the log.
    if (!photo || !dialog || !dialogs) {
        list.GetEngine().GetLog().Error("No photo or difficulty dialog for the finished picture " +
                                        Prefs::CurrentPhotoName());
        return;
    }
    // The load runs as a task of the list, and the dialog is opened without waiting for it to
    // finish.
    list.StartTask(GalleryData::LoadPicture(list.GetEngine().GetLog(), photo->IconUrl, photo->PackName,
                                            photo->IconName, [](std::shared_ptr<Texture> icon) {
                                                // A failed load leaves the current icon as it was.
                                                if (!icon) return;
                                                // The former icon is given up before its slot is
                                                // overwritten, while it can still be reached.
                                                Prefs::DestroyCurrentImage(Prefs::CurrentIcon);
                                                Prefs::CurrentIcon = {true, std::move(icon)};
                                            }));
    dialog->OnStart();
    dialogs->ShowDialog(dialog, DialogShow::ReplaceCurrent);
    if (Sound* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

struct MyWorksParts {
    GameObject* page = nullptr;
    // Handed back so that Build can set what a tap on a finished picture opens.
    CompletedPuzzleManager* completed = nullptr;
};

// Builds the switches first, then both lists one over the other in the same area, and connects
// them through MyWorksToggles at the end.
MyWorksParts BuildMyWorks(SceneTree& tree, GameObject* page, UiArt& art) {
    auto* row = ShellLook::Placed(tree, "List Switches", page, {0.5f, 1}, {0, -55}, {640, 90});
    row->Owner()->AddComponent<TouchTarget>();  // the plate grows with the switches it holds
    ShellLook::RoundedImage(row->Owner(), TabOther, 45)->raycastTarget = false;
    // A switch pair: one Tab stop, the arrows go from one to the other.
    row->Owner()->AddComponent<FocusGroup>();
    auto* toggles = page->AddComponent<MyWorksToggles>();
    // Both are filled by ListSwitch and used twice, so the first switch's values must go into the
    // toggles before the second call replaces them.
    GameObject* highlight = nullptr;
    Text* text = nullptr;
    // Centres at -160 and 160 with a width of 300 leave a gap of 20 between the switches and 10 to
    // each end of the 640 wide row.
    Button* unfinished = ListSwitch(tree, row->Owner(), "Unfinished", -160, highlight, text);
    toggles->_selectedButtonImageUncompleted = highlight;
    toggles->_textButtonUncompleted = text;
    Button* completed = ListSwitch(tree, row->Owner(), "Completed", 160, highlight, text);
    toggles->_selectedButtonImageCompleted = highlight;
    toggles->_textButtonCompleted = text;
    toggles->_selectedButtonColor = Color::White();
    toggles->_deselectedButtonColorCompleted = Muted;
    ScriptName::Attach(unfinished, "unfinished");
    ScriptName::Attach(completed, "completed");

    // Loaded once and shared by the templates of both lists.
    const PhotoCellArt cellArt = PhotoCellArt::Load(art);
    // The switch row is centred 55 below the page's top and is 90 high, so it ends at 100 and the
    // lists start 20 below it.
    constexpr float ListTop = 120;
    GameObject* unfinishedList = ShellLook::Stretched(tree, "Unfinished List", page)->Owner();
    GameObject* unfinishedGrid = CellGrid(tree, unfinishedList, "Unfinished", ListTop);
    GameObject* unfinishedText = Description(
        tree, unfinishedList, "Puzzles you have started show here, so you can go on where you left off.");
    auto* unfinishedManager = unfinishedList->AddComponent<UncompletedPuzzlesManager>();
    // Only the recipe is stored here; cells are made when the manager fills its grid.
    unfinishedManager->_uncompletedPuzzleTemplate = UnfinishedCell(cellArt);
    unfinishedManager->_uncompletedPuzzlesGrid = unfinishedGrid;
    unfinishedManager->_uncompletedPuzzleDescription = unfinishedText;
    unfinishedManager->_iconBudget = ListBudget(unfinishedList, unfinishedGrid);

    GameObject* completedList = ShellLook::Stretched(tree, "Completed List", page)->Owner();
    GameObject* completedGrid = CellGrid(tree, completedList, "Completed", ListTop);
    GameObject* completedText =
        Description(tree, completedList, "Every picture you finish is kept here. Finish your first one!");
    auto* completedManager = completedList->AddComponent<CompletedPuzzleManager>();
    completedManager->_completedPuzzleTemplate = CompletedCell(cellArt);
    completedManager->_completedPuzzlesGrid = completedGrid;
    completedManager->_completedPuzzleDescription = completedText;
    completedManager->_iconBudget = ListBudget(completedList, completedGrid);

    // The lists are set before UncompletedSelected is called below, so the toggles have their
    // switches, colours and lists by the time the first choice is made.
    toggles->_unCompleted = unfinishedList;
    toggles->_completed = completedList;
    // The click callbacks are stored in the buttons, so they hold a Handle and do nothing if the
    // toggles have gone first.
    Handle<MyWorksToggles> h(toggles);
    unfinished->onClick.Add([h] {
        if (h) h->UncompletedSelected();
    });
    completed->onClick.Add([h] {
        if (h) h->CompletedSelected();
    });
    // My Works opens on the unfinished list.
    toggles->UncompletedSelected();
    return {page, completedManager};
}

}  // namespace

void HomeScene::Build(SceneTree& tree, const Template& gameMaster) {
    GameObject* events = tree.CreateObject("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<FocusSystem>();
    auto* controller = tree.CreateObject("HomeController")->AddComponent<HomeController>();
    controller->gameMasterTemplate = gameMaster;
    UiArt art(tree.GetEngine().GetLog());
    GameObject* canvas = ShellLook::MakeNarrowCanvas(tree, "Canvas", 0);
    // Made before the pages, so it lies behind everything else on this canvas.
    ShellLook::Background(tree, canvas, ShellLook::Cream);

    // Pages first, so the bars above them take the presses where they overlap.
    constexpr float PagesTop = TopBarHeight + TabStripHeight;
    auto* galleryPage = ShellLook::Stretched(tree, "Gallery Page", canvas);
    // The same arithmetic as in CellGrid: 240 less in height and the centre 120 lower, so the page
    // fills the canvas from below the bars to the bottom.
    galleryPage->SetSizeDelta({0, -PagesTop});
    galleryPage->SetAnchoredPosition({0, -PagesTop / 2});
    GallerySceneBuilder::BuildGalleryPage(tree, galleryPage->Owner(), 0);
    // Covers exactly the same area as the gallery page, so only one of the two should be visible
    // at a time; the tabs see to that.
    auto* myWorksPage = ShellLook::Stretched(tree, "My Works Page", canvas);
    myWorksPage->SetSizeDelta({0, -PagesTop});
    myWorksPage->SetAnchoredPosition({0, -PagesTop / 2});
    MyWorksParts myWorks = BuildMyWorks(tree, myWorksPage->Owner(), art);
    // A finished picture opens the gallery's difficulty dialog, to be played again at any size.
    Handle<CompletedPuzzleManager> completed(myWorks.completed);
    myWorks.completed->onPuzzleSelected = [completed] {
        if (completed) OpenDifficultyDialog(*completed);
    };

    auto* topBar = RectTransform::Create(tree, "Top Panel", canvas);
    // Stretched along the top edge and hung from it by the pivot, so the bar keeps its height of
    // 130 at any window size.
    topBar->SetAnchors({0, 1}, {1, 1});
    topBar->SetPivot({0.5f, 1});
    topBar->SetSizeDelta({0, TopBarHeight});
    topBar->SetAnchoredPosition({0, 0});
    // Centred at 350 with a width of 620, the title runs from 40 to 660 from the left edge.
    auto* titleRect = ShellLook::Placed(tree, TitleName, topBar->Owner(), {0, 0.5f}, {350, 0}, {620, 110});
    // The game's name: the tabs below name the page, so the title line does not repeat them.
    Text* title = ShellLook::Label(tree, titleRect->Owner(), HomeScene::GameName, 76, ShellLook::Ink,
                                   TextAnchor::MiddleLeft);
    title->SetStyle(FontStyle::Bold);
    // With a width of 100, this button covers 240 to 140 from the right edge and the quit button
    // 125 to 25, a gap of 15 between them.
    Button* settings = IconButton(tree, topBar->Owner(), "Settings Button", art.Get("settings"), {-190, 0});
    // The button knows its dialog only by type; the dialogs themselves are built further down.
    settings->Owner()->AddComponent<ButtonOpenDialog>()->dialogType = DialogType::Settings;
    ScriptName::Attach(settings, "settings");
    Button* quit = IconButton(tree, topBar->Owner(), "Quit Button", art.Get("exit"), {-75, 0});
    quit->Owner()->AddComponent<ButtonOpenDialog>()->dialogType = DialogType::YesNo;
    ScriptName::Attach(quit, "quit");

    // The centre lies 130 + 55 - 10 = 175 below the top, so the 100 high row runs from 125 to 225
    // and ends 15 above the pages.
    auto* tabs = ShellLook::Placed(tree, "Tabs", canvas, {0.5f, 1},
                                   {0, -TopBarHeight - TabStripHeight / 2 + 10}, {700, 100});
    // Makes the tabs one stop for the Tab key, like the switches of My Works.
    tabs->Owner()->AddComponent<FocusGroup>();
    // The tab names end up in the "top_panel_button_" events.
    auto* galleryTab =
        Tab<GalleryTopPanelButton>(tree, tabs->Owner(), "Gallery", "Gallery", art.Get("tab_gallery"), -170,
                                   nullptr, galleryPage->Owner());
    // Both tabs get a null title, so choosing one has no line to write its page's name into and
    // the game's name stays. Centres at -170 and 170 with a width of 330 leave 10 between them.
    auto* myWorksTab =
        Tab<UncompletedTopPanelButton>(tree, tabs->Owner(), "MyWorks", "My Works", art.Get("tab_my_works"),
                                       170, nullptr, myWorksPage->Owner());
    ScriptName::Attach(galleryTab, "tab-gallery");
    ScriptName::Attach(myWorksTab, "tab-myworks");
    auto* menu = topBar->Owner()->AddComponent<TopPanelPageMenu>();
    // The menu is given the tabs' parent, not the single tabs, so a new tab belongs under this
    // object.
    menu->_buttonsGrid = tabs->Owner();

    // The dialogs below share this one layer, apart from the screen's own canvas.
    GameObject* layer = DialogLayer::Build(tree);
    GallerySceneBuilder::BuildDifficultyDialog(tree, layer);
    // Home's yes/no dialog is the quit question.
    DialogLayer::AddYesNo<QuitGameDialog>(tree, layer, "QuitGameDialog", DialogType::YesNo, "Quit",
                                          "Do you want to quit the game?", "Quit", "Stay");
    // Both panels shrink to fit narrow and portrait windows.
    BuildSettingDialog(tree, layer, art);
    BuildRateUsDialog(tree, layer, art);
    // Brings its own canvas, ordered above this one, so it is not covered by the pages or the
    // bars.
    ConsentPanel::Build(tree);
}

}  // namespace pf
