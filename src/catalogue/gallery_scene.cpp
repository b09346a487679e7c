/*
 * Assembles the gallery's widget trees in code and hands the finished parts to the components that
 * run them. BuildGalleryPage makes the page and the strip at once, but gives GalleryManager
 * templates for the pack buttons and the photo grid, functions that can be run later. The grid
 * template measures the page when it runs, works out columns and cell size, and passes that size
 * into the cell template. BuildDifficultyDialog makes its whole tree at once and fills the
 * dialog's fields, many of them indexed by difficulty. Handlers that reach a component later go
 * through a Handle and test it first.
 */
#include "catalogue/gallery_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/photo_cell_art.h"
#include "shell/portrait_arrangement.h"
#include "shell/shell_look.h"
#include "shell/touch_target.h"
#include "shell/ui_art.h"
#include "state/photo.h"

namespace pf {

namespace {

constexpr Color Coral = ShellLook::Coral;
constexpr Color Ink = ShellLook::Ink;
constexpr Color Sand = Color::Hex(0xF1E2CF);
constexpr float CellAspect = 288.0f / 400.0f;  // the icons' shape
constexpr float GridTopPadding = 24, GridBottomPadding = 48;
constexpr float MinCellWidth = 300;
constexpr float PackButtonHeight = 84;

// A picture of the built-in UI art, sliced with equal borders when given one.
std::shared_ptr<Sprite> Art(Log& log, const std::string& name, float border = 0) {
    std::shared_ptr<Sprite> sprite = UiArt(log).Get(name);
    if (sprite) sprite->border = {border, border, border, border};
    return sprite;
}

Image* AddImage(GameObject* object, std::shared_ptr<Sprite> sprite, Color color = Color::White(),
                bool sliced = false) {
    auto* image = object->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->color = color;
    if (sliced) image->SetType(Image::Type::Sliced);
    return image;
}

// The margin goes outwards: the size delta of a stretched rect is added to its parent's size, so
// margin 16 makes it 32 wider and higher, 16 past each edge while offset is zero.
RectTransform* StretchedWithMargin(SceneTree& tree, const std::string& name, GameObject* parent, float margin,
                                   Vec2 offset = {}) {
    auto* rt = ShellLook::Stretched(tree, name, parent);
    rt->SetSizeDelta({2 * margin, 2 * margin});
    rt->SetAnchoredPosition(offset);
    return rt;
}

// One photo cell: soft shadow, the picture, rounded corners over it and the done mark.
Template PhotoCellTemplate(const PhotoCellArt& art, Vec2 size) {
    // Captured by value, because the template runs after this function has returned and can run
    // many times.
    return [art, size](SceneTree& tree, GameObject* parent) {
        auto* root = RectTransform::Create(tree, "PhotoCell", parent);
        root->SetSizeDelta(size);
        GameObject* cell = root->Owner();
        Image* image = art.AddPicture(tree, cell);
        auto* button = image->Owner()->AddComponent<Button>();
        button->targetGraphic = image;
        button->colors.highlighted = Color::Rgba8(250, 246, 240);
        button->colors.pressed = Color::Rgba8(178, 164, 150);
        // A fifth of the cell's width, within limits. A 337.6 wide cell gets a 67.52 mark, set
        // 67.52 / 2 + 10 = 43.76 in from the corner on both axes; under 240 wide it stays at 48,
        // above 380 at 76.
        float mark = std::clamp(size.x * 0.2f, 48.0f, 76.0f);
        auto* done = ShellLook::Placed(tree, "Done", cell, {1, 1}, {-mark * 0.5f - 10, -mark * 0.5f - 10},
                                       {mark, mark});
        AddImage(done->Owner(), art.done)->raycastTarget = false;
        // My Photos' first cell: a large "+" and what it does.
        auto* plus = ShellLook::Stretched(tree, "Plus", cell);
        // Sizes follow the cell's height, so that sign and caption keep their proportions at any
        // column count. For a 243 high cell the sign's box is 145.8 high, its font 122, and the
        // caption's font 29.
        auto* plusSign = ShellLook::Placed(tree, "Sign", plus->Owner(), {0.5f, 0.5f}, {0, size.y * 0.08f},
                                           {size.x, size.y * 0.6f});
        ShellLook::Label(tree, plusSign->Owner(), "+", static_cast<int>(std::round(size.y * 0.5f)), Coral)
            ->raycastTarget = false;
        auto* plusText = ShellLook::Placed(tree, "Caption", plus->Owner(), {0.5f, 0}, {0, size.y * 0.16f},
                                           {size.x * 0.9f, size.y * 0.2f});
        Text* caption = ShellLook::Label(tree, plusText->Owner(), "Add photos",
                                         static_cast<int>(std::round(size.y * 0.12f)), Ink);
        caption->raycastTarget = false;
        caption->SetStyle(FontStyle::Bold);
        plus->Owner()->SetActive(false);
        auto* photo = cell->AddComponent<GalleryPhoto>();
        photo->plusMark = plus->Owner();
        photo->image = image;
        photo->defaultTexture = art.placeholder;
        photo->hiddenTexture = art.hidden;
        photo->button = button;
        photo->imageDone = done->Owner();
        // A recycled cell names the photo it shows now.
        Handle<GalleryPhoto> shown(photo);
        // Worked out on each call rather than stored, since the cell's photo changes. The add cell
        // is tested before a name is returned, because its Data() is a marker and not null; a cell
        // that is gone or has no photo gives "cell (empty)".
        button->focusName = [shown] {
            const Photo* data = shown ? shown->Data() : nullptr;
            if (shown && shown->IsAddCell()) return std::string("cell +");
            return "cell " + (data ? data->PhotoFullName() : std::string("(empty)"));
        };
        cell->AddComponent<GalleryListElement>();
        return cell;
    };
}

// The photo grid: a vertical scroll view filling the page below the strip, its cells as wide as
// the page's columns allow.
Template PhotoGridTemplate(const PhotoCellArt& art) {
    return [art](SceneTree& tree, GameObject* page) {
        auto* pageRect = page->GetComponent<RectTransform>();
        float width = pageRect ? pageRect->Size().x : 1920;
        float height = pageRect ? pageRect->Size().y : 1080;
        // The height left for the rows: 1080 - 120 - 24 - 48 = 888. A page of height 0 gives -192,
        // and a height that is not above zero makes ColumnsFor go by the width alone.
        int columns = GallerySceneBuilder::ColumnsFor(
            width, height - GallerySceneBuilder::StripHeight - GridTopPadding - GridBottomPadding);
        float spacing = GallerySceneBuilder::CellSpacing;
        float cellWidth = GallerySceneBuilder::CellWidthFor(width, columns);
        Vec2 cell{cellWidth, std::round(cellWidth * CellAspect)};

        auto* view = ShellLook::Stretched(tree, "PhotoGrid", page);
        view->SetAnchors({0, 0}, {1, 1});
        view->SetPivot({0.5f, 1});
        // Size and position go together: the view is 120 shorter than the page and starts 120
        // below its top, 960 high on a 1080 page. One without the other would run the grid under
        // the strip or past the page's bottom.
        view->SetSizeDelta({0, -GallerySceneBuilder::StripHeight});
        view->SetAnchoredPosition({0, -GallerySceneBuilder::StripHeight});
        GameObject* object = view->Owner();
        // Catches drags and the wheel on the gaps between cells.
        AddImage(object, nullptr, Color{0, 0, 0, 0});
        object->AddComponent<RectMask>();
        auto* scroll = object->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->scrollSensitivity = 2.5f;
        auto* content = RectTransform::Create(tree, "Content", object);
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        auto* grid = content->Owner()->AddComponent<GridLayoutGroup>();
        grid->SetCellSize(cell);
        grid->SetSpacing({spacing, spacing});
        float side = GallerySceneBuilder::SidePadding;
        grid->SetPadding({side, side, GridTopPadding, GridBottomPadding});
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(columns);
        auto* list = object->AddComponent<GalleryListGridController>();
        list->Template = PhotoCellTemplate(art, cell);
        // Six rows' worth of cells, 30 for five columns.
        list->ElementsPoolCapacity = columns * 6;
        list->SpaceElementsPoolCapacity = 64;
        return object;
    };
}

// A pack button of the strip: a rounded pill with the pack's name.
Template PackButtonTemplate() {
    return [](SceneTree& tree, GameObject* parent) {
        auto* rt = RectTransform::Create(tree, "PackButton", parent);
        rt->SetSizeDelta({260, PackButtonHeight});
        GameObject* object = rt->Owner();
        object->AddComponent<TouchTarget>();
        // Radius 42 is half of the height 84, which makes the ends full half circles; the two must
        // change together.
        Image* image = ShellLook::RoundedImage(object, Color::White(), 42);
        auto* button = object->AddComponent<Button>();
        button->targetGraphic = image;
        button->colors.pressed = Color::Rgba8(215, 200, 185);
        Text* title = ShellLook::Label(tree, object, "", 38, Ink);
        title->SetStyle(FontStyle::Bold);
        title->SetWrap(false);
        auto* pack = object->AddComponent<GalleryPack>();
        pack->packTitle = title;
        pack->button = button;
        pack->image = image;
        pack->text = title;
        pack->selectedPack = Coral;
        pack->selectedPackText = Color::White();
        Handle<GalleryPack> named(pack);
        button->focusName = [named] { return "pack " + (named ? named->PackName() : std::string()); };
        pack->deselectedPackImage = Color::White();
        pack->deselectedPackText = Ink;
        return object;
    };
}

}  // namespace

// n cells need n * 300 + (n - 1) * 34, so one spacing is added to the free width and each cell
// counts as 334. At 1920: 1920 - 96 + 34 = 1858, and 1858 / 334 = 5.56 gives five. The floor of
// two holds on a narrow page too, where the cells become smaller than MinCellWidth.
int GallerySceneBuilder::ColumnsFor(float pageWidth) {
    float usable = pageWidth - 2 * SidePadding + CellSpacing;
    return std::max(2, static_cast<int>(std::floor(usable / (MinCellWidth + CellSpacing))));
}

int GallerySceneBuilder::ColumnsFor(float pageWidth, float gridHeight) {
    int columns = ColumnsFor(pageWidth);
    // A low page (a large interface size) takes more, smaller cells, so that a whole cell shows.
    // A page not laid out yet has no height to go by.
    while (gridHeight > 0 && columns < MaxColumns &&
           CellWidthFor(pageWidth, columns) * CellAspect > gridHeight)
        ++columns;
    return columns;
}

// Shares out what is left after both side paddings and the gaps between columns, one gap fewer
// than columns: (1920 - 96 - 4 * 34) / 5 = 337.6. columns must not be zero; both ColumnsFor forms
// return at least two.
float GallerySceneBuilder::CellWidthFor(float pageWidth, int columns) {
    return (pageWidth - 2 * SidePadding - CellSpacing * static_cast<float>(columns - 1)) /
           static_cast<float>(columns);
}

GallerySceneBuilder::GalleryParts GallerySceneBuilder::BuildGalleryPage(SceneTree& tree, GameObject* parent,
                                                                        float topInset) {
    Log& log = tree.GetEngine().GetLog();
    UiArt uiArt(log);
    const PhotoCellArt art = PhotoCellArt::Load(uiArt);

    // Filled in by the lambda below, which captures them by reference; this relies on Instantiate
    // running it before it returns.
    GameObject* page = nullptr;
    GalleryManager* manager = nullptr;
    tree.Instantiate(
        [&](SceneTree& t, GameObject* p) {
            auto* rt = ShellLook::Stretched(t, "GalleryPage", p);
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, -topInset});
            rt->SetAnchoredPosition({0, -topInset});
            page = rt->Owner();

            // The strip: a horizontal scroll view of pack buttons along the page's top.
            auto* strip = ShellLook::Stretched(t, "PackStrip", page);
            strip->SetAnchors({0, 1}, {1, 1});
            strip->SetPivot({0.5f, 1});
            strip->SetSizeDelta({0, StripHeight});
            strip->SetAnchoredPosition({0, 0});
            AddImage(strip->Owner(), nullptr, Sand.WithAlpha(0.6f));
            strip->Owner()->AddComponent<RectMask>();
            auto* scroll = strip->Owner()->AddComponent<ScrollRect>();
            scroll->vertical = false;
            scroll->scrollSensitivity = 2.5f;
            auto* content = RectTransform::Create(t, "Content", strip->Owner());
            content->SetAnchors({0, 0}, {0, 1});
            content->SetPivot({0, 0.5f});
            content->SetSizeDelta({0, 0});
            content->SetAnchoredPosition({0, 0});
            scroll->content = content;
            auto* row = content->Owner()->AddComponent<HorizontalLayoutGroup>();
            row->SetSpacing(24);
            // The 18 above and below leaves exactly the height of a pack button: 120 - 36 = 84.
            row->SetPadding({SidePadding, SidePadding, 18, 18});
            row->SetChildAlignment(TextAnchor::MiddleLeft);
            row->SetChildControlWidth(false);
            row->SetChildControlHeight(false);
            row->SetChildForceExpandWidth(false);
            row->SetChildForceExpandHeight(false);
            // Makes the content as wide as the buttons, gaps and paddings together; without it the
            // width would stay 0 and there would be nothing to scroll.
            auto* fitter = content->Owner()->AddComponent<ContentSizeFitter>();
            fitter->SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);

            // Added once the strip stands, as it needs the strip's ScrollRect. The two templates
            // are stored here and not run by this function.
            manager = page->AddComponent<GalleryManager>();
            manager->packTemplate = PackButtonTemplate();
            manager->photosList = PhotoGridTemplate(art);
            manager->packScrollView = scroll;
            return page;
        },
        parent);
    return {manager, page};
}

// Positions given to Placed are the landscape ones; a part of the panel that has to move in
// portrait also gets an entry in portrait->parts. A part without one, such as the close button,
// hangs on its anchor alone. Parts inside another part move with it and need none.
DifficultyDialog* GallerySceneBuilder::BuildDifficultyDialog(SceneTree& tree, GameObject* dialogLayer) {
    Log& log = tree.GetEngine().GetLog();
    auto frame = ShellLook::MakeDialogFrame(tree, dialogLayer, "DifficultyDialog", {1560, 880});
    auto* dialog = frame.object->AddComponent<DifficultyDialog>();
    dialog->background = frame.panel;
    GameObject* panel = frame.panel;
    // The handlers below outlive this function, so they keep a Handle and not the pointer.
    Handle<DifficultyDialog> h(dialog);

    // Upright on a phone: the preview on top, the choices under it as they stand beside it in
    // landscape, in a panel as wide as the phone.
    auto* portrait = panel->AddComponent<PortraitArrangement>();
    // The upright stack in numbers: the preview, 475 high around y 262, has its lower edge at
    // 24.5; the selector, 148 high, moves from 190 to -69, so its upper edge is at 5, just below.
    // The start button goes from -250 to -509, still inside the panel's lower half of 640.
    portrait->portraitSize = {832, 1280};
    constexpr Vec2 PortraitPreview{0, 262};
    constexpr float ColumnX = 390;
    // The choices' column moves from beside the preview to under it.
    static constexpr Vec2 ColumnShift{-ColumnX, -259};
    // Takes the landscape position as it is now, so call it after Placed, and just for parts
    // anchored to the panel's centre. The shift turns the column's x from 390 to 0.
    auto under = [portrait](RectTransform* rt) {
        portrait->parts.push_back({rt, {0.5f, 0.5f}, rt->AnchoredPosition() + ColumnShift});
    };

    auto* title = ShellLook::Placed(tree, "Title", panel, {0.5f, 1}, {0, -72}, {1200, 90});
    ShellLook::Label(tree, title->Owner(), "Choose your pieces", 54, Ink)->SetStyle(FontStyle::Bold);
    portrait->parts.push_back({title, {0.5f, 1}, {0, -72}, {640, 90}});
    auto* close = ShellLook::Placed(tree, "Close", panel, {1, 1}, {-64, -64}, {88, 88});
    close->Owner()->AddComponent<TouchTarget>();
    auto* closeButton = close->Owner()->AddComponent<Button>();
    closeButton->targetGraphic = AddImage(close->Owner(), Art(log, "close"), Color::White());
    closeButton->onClick.Add([h] {
        if (h) h->Close();
    });
    ScriptName::Attach(closeButton, "dialog-x");

    // The preview, with the overlay of the chosen cut and rounded corners in the panel's colour.
    auto* previewRect = ShellLook::Placed(tree, "Preview", panel, {0.5f, 0.5f}, {-380, -30}, {660, 475});
    portrait->parts.push_back({previewRect, {0.5f, 0.5f}, PortraitPreview});
    dialog->imagePreview = AddImage(previewRect->Owner(), Art(log, "placeholder_default"));
    dialog->imagePreview->raycastTarget = false;
    auto* front = ShellLook::Stretched(tree, "Front", previewRect->Owner());
    dialog->defaultFrontImage = AddImage(front->Owner(), nullptr);
    dialog->defaultFrontImage->raycastTarget = false;
    for (int d = 0; d < DifficultyDialog::DifficultyCount; ++d)
        dialog->frontImages[static_cast<std::size_t>(d)] = Art(log, "front_" + std::to_string(d));
    // Made after Front, so the corners cover the overlay as well as the picture, and reaching 16
    // past the preview on each side.
    auto* corners = StretchedWithMargin(tree, "Frame", previewRect->Owner(), 16);
    AddImage(corners->Owner(), Art(log, "cell_corners", 48), Color::White(), true)->raycastTarget = false;
    dialog->hiddenTexture = Art(log, "placeholder_hidden");

    // The difficulty buttons, the selector behind them and one progress bar per difficulty.
    static const char* const Counts[] = {"12", "35", "70", "140", "280"};
    constexpr float ButtonSize = 128, ButtonGap = 22, RowY = 190;
    // Made before the buttons so that it lies behind them, and 20 larger so that a rim of 10 shows
    // all round. It starts at the row's centre, behind the third button.
    auto* selector = ShellLook::Placed(tree, "Selector", panel, {0.5f, 0.5f}, {ColumnX, RowY},
                                       {ButtonSize + 20, ButtonSize + 20});
    under(selector);
    ShellLook::RoundedImage(selector->Owner(), Coral, 38)->raycastTarget = false;
    dialog->selector = selector->Owner();
    // Width of the whole row: 5 * 128 + 4 * 22 = 728. The layout is written for five buttons, to
    // match Counts; a change of DifficultyCount needs both changed.
    auto* group = ShellLook::Placed(tree, "Difficulties", panel, {0.5f, 0.5f}, {ColumnX, RowY},
                                    {5 * ButtonSize + 4 * ButtonGap, ButtonSize});
    under(group);
    dialog->groupTr = group->Owner();
    group->Owner()->AddComponent<FocusGroup>();
    dialog->activeTextColor = Coral;
    dialog->inactiveTextColor = Ink;
    for (int d = 0; d < DifficultyDialog::DifficultyCount; ++d) {
        // Steps of 150 around the centre: -300, -150, 0, 150, 300.
        float x = -2 * (ButtonSize + ButtonGap) + static_cast<float>(d) * (ButtonSize + ButtonGap);
        auto* rt = ShellLook::Placed(tree, std::string("Difficulty") + Counts[d], group->Owner(),
                                     {0.5f, 0.5f}, {x, 0}, {ButtonSize, ButtonSize});
        Image* image = ShellLook::RoundedImage(rt->Owner(), Color::White(), 32);
        auto* button = rt->Owner()->AddComponent<Button>();
        button->targetGraphic = image;
        auto* number = ShellLook::Placed(tree, "Count", rt->Owner(), {0.5f, 0.5f}, {0, 14}, {ButtonSize, 60});
        Text* label = ShellLook::Label(tree, number->Owner(), Counts[d], 48, Ink);
        label->SetStyle(FontStyle::Bold);
        auto* unit = ShellLook::Placed(tree, "Unit", rt->Owner(), {0.5f, 0.5f}, {0, -34}, {ButtonSize, 30});
        ShellLook::Label(tree, unit->Owner(), "pieces", 24, Ink.WithAlpha(0.7f));
        // The same d picks the label, the best, the progress bar and the front overlay, and is
        // what SelectDiff gets, so these arrays must keep one order.
        dialog->labels[static_cast<std::size_t>(d)] = label;
        // The best sits between the button and the progress bar (in the panel: the group's
        // children are the buttons alone).
        auto* best =
            ShellLook::Placed(tree, "Best", panel, {0.5f, 0.5f}, {ColumnX + x, RowY - ButtonSize / 2 - 26},
                              {ButtonSize + ButtonGap, 36});
        // Being a child of the panel, the best has to be moved by itself, unlike the texts inside
        // a button. It is 36 high around y 100, which puts it between the button's lower edge at
        // 126 and the bar's upper edge at 75.
        under(best);
        dialog->bestLabels[static_cast<std::size_t>(d)] = ShellLook::Label(tree, best->Owner(), "", 24, Ink);
        button->onClick.Add([h, d] {
            if (h) h->SelectDiff(d);
        });
        ScriptName::Attach(button, "difficulty-" + std::to_string(d));
        button->focusName = [d] { return "difficulty " + std::to_string(d); };

        auto* bar = ShellLook::Placed(tree, "Progress", panel, {0.5f, 0.5f}, {ColumnX, 60}, {640, 30});
        under(bar);
        ShellLook::RoundedImage(bar->Owner(), Sand, 15)->raycastTarget = false;
        auto* mask = RectTransform::Create(tree, DifficultyDialog::ProgressMaskName, bar->Owner());
        // Held at the left edge, so that its width alone sets the fill: 640 is the full bar, 320
        // would be half.
        mask->SetAnchors({0, 0}, {0, 1});
        mask->SetPivot({0, 0.5f});
        mask->SetSizeDelta({640, 0});
        mask->SetAnchoredPosition({0, 0});
        ShellLook::RoundedImage(mask->Owner(), ShellLook::Teal, 15)->raycastTarget = false;
        auto* count = ShellLook::Stretched(tree, DifficultyDialog::ProgressCountName, bar->Owner());
        ShellLook::Label(tree, count->Owner(), "", 24, Ink)->SetStyle(FontStyle::Bold);
        dialog->progressTrs[static_cast<std::size_t>(d)] = bar->Owner();
    }

    // The rotation switch: a track whose knob slides, turns and changes colour.
    auto* rotation = ShellLook::Placed(tree, "Rotation", panel, {0.5f, 0.5f}, {ColumnX, -70}, {640, 100});
    under(rotation);
    auto* rotationLabel =
        ShellLook::Placed(tree, "Label", rotation->Owner(), {0, 0.5f}, {130, 0}, {260, 100});
    ShellLook::Label(tree, rotationLabel->Owner(), "Rotation", 42, Ink, TextAnchor::MiddleLeft);
    auto* track = ShellLook::Placed(tree, "Track", rotation->Owner(), {0.5f, 0.5f}, {90, 0}, {170, 84});
    Image* trackImage = ShellLook::RoundedImage(track->Owner(), Sand, 42);
    track->Owner()->AddComponent<TouchTarget>();
    auto* toggle = track->Owner()->AddComponent<Toggle>();
    toggle->targetGraphic = trackImage;
    dialog->rotationToggle = toggle;
    // The off position. The knob's centre is 85 - 43 = 42 from the track's left end and its radius
    // is 36, which leaves 6, the same as above and below: (84 - 72) / 2.
    dialog->handlePosition = {-43, 0};
    auto* handle =
        ShellLook::Placed(tree, "Handle", track->Owner(), {0.5f, 0.5f}, dialog->handlePosition, {72, 72});
    dialog->uiHandle = handle;
    // These colours must be set before the knob and its piece are made, as both start in the off
    // colour read from these fields.
    dialog->backgroundDefaultColor = Color::Hex(0xB9A797);
    dialog->backgroundActiveColor = Coral;
    dialog->knob = ShellLook::RoundedImage(handle->Owner(), dialog->backgroundDefaultColor, 36);
    dialog->knob->raycastTarget = false;
    auto* pieceRect = ShellLook::Placed(tree, "Piece", handle->Owner(), {0.5f, 0.5f}, {0, 0}, {56, 56});
    // Off, the knob's picture is faint on the grey knob; on, it shows in full on the coral one.
    dialog->pieceDefaultColor = Color::White().WithAlpha(0.35f);
    dialog->pieceActiveColor = Color::White();
    dialog->piece = AddImage(pieceRect->Owner(), Art(log, "rotation"), dialog->pieceDefaultColor);
    dialog->piece->raycastTarget = false;
    auto* state = ShellLook::Placed(tree, "State", rotation->Owner(), {1, 0.5f}, {-70, 0}, {140, 100});
    dialog->rotationText = ShellLook::Label(tree, state->Owner(), "Off", 40, Ink);
    toggle->onValueChanged.Add([h](bool on) {
        if (h) h->UpdateRotation(on);
    });
    ScriptName::Attach(toggle, "rotation");

    Button* start =
        ShellLook::TextButton(tree, panel, "Start", {0.5f, 0.5f}, {ColumnX, -250}, {460, 130}, Coral);
    under(start->Owner()->GetComponent<RectTransform>());
    // TextButton returns the button and not its label, so the label is looked up among the
    // children.
    dialog->buttonText = start->Owner()->GetComponentInChildren<Text>(true);
    start->onClick.Add([h] {
        if (h) h->OnButtonClick();
    });
    ScriptName::Attach(start, "start");
    start->focusPriority = 1;  // the dialog opens on its start button
    return dialog;
}

}  // namespace pf
