/*
 * Plays the home gallery's script commands as a player would: it finds on-screen objects, taps or
 * drags at their screen positions through the shared pointer, and runs frames until the effect
 * shows. Execute picks the command; Open chains the smaller steps, from choosing a pack and
 * scrolling to a cell to setting up the difficulty dialog and starting the puzzle. Each step
 * relies on the screen the one before it left, so waits for calm stand between them. Gestures and
 * waits run frames in which the scene can change, so counters are read before an action and many
 * objects are held by Handle across waits. The dumps only read the scene and print its state as
 * text.
 */
#include "driver/driver_gallery.h"

#include <algorithm>
#include <cmath>

#include "board/board.h"
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_element.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "driver/driver_frames.h"
#include "driver/driver_line.h"
#include "driver/driver_pointer.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "shell/dialog_controller.h"
#include "shell/toast.h"
#include "state/pack.h"
#include "state/photo.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {

using R = Result<void>;

// Frames handed to the pointer for one click; at 1/60 s each, 6 frames make 0.1 s.
constexpr int TapFrames = 6;        // 0.1 s
// DragView divides the length of a move by this to get its frame count, so a 240 pixel drag takes
// 10 frames.
constexpr float DragSpeed = 24;     // pixels per frame
constexpr int DragRestFrames = 40;  // before the release, so the view does not coast
// Bounds the loops in ShowPack and ShowPhoto, so a target that can never be brought fully into
// view ends in an error, not an endless scroll.
constexpr int MaxScrollGestures = 60;

// A name as the dumps print it: in double quotes when it holds a space.
std::string Quoted(const std::string& name) {
    return name.find(' ') == std::string::npos ? name : '"' + name + '"';
}

// Bounding box of an object on the screen, built from two opposite world corners. The min and fabs
// calls keep width and height non-negative whichever way the screen's axes run compared with the
// world's. An object without a RectTransform gives an empty Rect at the origin.
Rect ScreenRect(const DriverPuzzleView& view, const GameObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return {};
    auto corners = rt->GetWorldCorners();
    Vec2 a = view.ToScreen(corners[0]), b = view.ToScreen(corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace

DriverGallery::DriverGallery(DriverFrames& frames, DriverPointer& pointer)
    : _frames(frames), _pointer(pointer), _view(frames.GetEngine()) {}

// A click is claimed only with exactly one argument out of the three names here; any other click
// is declined. Execute leans on this check, so a new command or click target has to be added in
// both places.
bool DriverGallery::Handles(const DriverLine& line) const {
    const std::string& c = line.Command();
    if (c == "click")
        return line.ArgCount() == 1 &&
               (line.Arg(0) == "rotation" || line.Arg(0) == "start" || line.Arg(0) == "dialog-close");
    return c == "open" || c == "tap-photo" || c == "select-difficulty" || c == "scroll-gallery" ||
           c == "add-photo" || c == "remove-photo";
}

// Checks the argument count and number ranges before a command touches the screen. The two
// fallthroughs matter: a click that is neither rotation nor start closes the dialog, and a command
// matching no earlier branch is treated as open or tap-photo. Both hold only for lines that
// Handles accepts.
Result<void> DriverGallery::Execute(const DriverLine& line, std::ostream& out) {
    const std::string& c = line.Command();
    if (c == "add-photo") {
        if (auto ok = line.ExpectArgs(1, 1, "add-photo PATH"); !ok) return ok;
        return AddPhoto(line.Arg(0), out);
    }
    if (c == "remove-photo") {
        if (auto ok = line.ExpectArgs(1, 1, "remove-photo FULLNAME"); !ok) return ok;
        return RemovePhoto(line.Arg(0));
    }
    if (c == "click") {
        if (line.Arg(0) == "rotation") return ClickRotation();
        if (line.Arg(0) == "start") return ClickStart(true);
        return CloseDialog();
    }
    if (c == "select-difficulty") {
        if (auto ok = line.ExpectArgs(1, 1, "select-difficulty D"); !ok) return ok;
        auto d = line.Int(0, 0, 4);
        if (!d) return R::Error("D: " + d.error());
        return SelectDifficulty(static_cast<int>(d.value()));
    }
    if (c == "scroll-gallery") {
        if (auto ok = line.ExpectArgs(1, 1, "scroll-gallery DY"); !ok) return ok;
        auto dy = line.Float(0, -100000, 100000);
        if (!dy) return R::Error(dy.error());
        return ScrollGallery(dy.value());
    }
    // The two commands share one path: tap-photo stops once the difficulty dialog is up, while
    // open goes on to the puzzle and so takes the difficulty and the optional rotation word.
    const bool toPuzzle = c == "open";
    if (auto ok = toPuzzle ? line.ExpectArgs(3, 4, "open PACK PHOTO DIFFICULTY [rotation]")
                           : line.ExpectArgs(2, 2, "tap-photo PACK PHOTO");
        !ok)
        return ok;
    // Open reads these by position: 0 is the pack, 1 the photo, 2 the difficulty and 3 the word
    // "rotation".
    std::vector<std::string> words;
    for (int i = 0; i < line.ArgCount(); ++i) words.push_back(line.Arg(i));
    return Open(words, toPuzzle);
}

// ---- reading the scene ----

Result<GalleryManager*> DriverGallery::Gallery() const {
    // Both conditions count: the active scene must be Home and a GalleryManager must exist in the
    // tree. The pointer returned is raw, so callers that run frames and still need it wrap it in a
    // Handle.
    SceneTree& tree = _frames.GetEngine().Tree();
    GalleryManager* gallery = tree.FindObjectOfType<GalleryManager>();
    if (tree.ActiveScene() != static_cast<int>(Scenes::Home) || !gallery)
        return Result<GalleryManager*>::Error("Home is not shown");
    return Result<GalleryManager*>::Ok(gallery);
}

// Succeeds only when the controller's current dialog is a DifficultyDialog that is already
// showing. The cast gives null for another kind of dialog or for none, so a different dialog in
// front counts as not shown.
Result<DifficultyDialog*> DriverGallery::ShownDialog() const {
    DialogController* dialogs = DialogController::instance.Get();
    auto* dialog = dialogs ? dynamic_cast<DifficultyDialog*>(dialogs->current.Get()) : nullptr;
    if (!dialog || !dialog->isShowing)
        return Result<DifficultyDialog*>::Error("the difficulty dialog is not shown");
    return Result<DifficultyDialog*>::Ok(dialog);
}

// At rest means not dragged, slower than 1 on both axes, and less than half a unit past the
// content's limits. The offset test matters because a view pulled beyond its end may still have to
// spring back even when its velocity is small.
bool DriverGallery::ViewAtRest(const ScrollRect& view) const {
    const Vec2 v = view.Velocity(), offset = view.CalculateOffset();
    return !view.Dragging() && std::fabs(v.x) < 1 && std::fabs(v.y) < 1 && std::fabs(offset.x) < 0.5f &&
           std::fabs(offset.y) < 0.5f;
}

// The half pixel of slack on each side keeps rounding in the world-to-screen conversion from
// failing an object that lies exactly on the view's edge, which would cause needless drags.
bool DriverGallery::FullyInView(const GameObject& object, const ScrollRect& view) const {
    Rect r = ScreenRect(_view, object), v = ScreenRect(_view, *view.ViewRect()->Owner());
    return r.x >= v.x - 0.5f && r.y >= v.y - 0.5f && r.x + r.width <= v.x + v.width + 0.5f &&
           r.y + r.height <= v.y + v.height + 0.5f;
}

// Steps until no tween runs, the fader no longer covers the screen, and the current dialog, if
// there is one, reports itself as showing. Called before gestures so they do not land on moving
// objects, and after them so the next command starts from a still screen. StepUntil also gives up
// when the game is quitting, so the error can come before the limit.
Result<void> DriverGallery::WaitCalm() {
    Engine& engine = _frames.GetEngine();
    auto calm = [&] {
        if (engine.GetTweens().RunningCount() > 0 || _view.FaderCovering()) return false;
        DialogController* dialogs = DialogController::instance.Get();
        Dialog* front = dialogs ? dialogs->current.Get() : nullptr;
        return !front || front->isShowing;
    };
    if (!_frames.StepUntil(calm, SettleLimit))
        return R::Error("the screen is still moving after " + DriverLine::Number(SettleLimit) + " s");
    return R::Ok();
}

// ---- gestures ----

Result<void> DriverGallery::Tap(const GameObject& object, const std::string& what) {
    // The tap goes to a point of the object that nothing else covers, which need not be its
    // centre. With no such point the command fails here, since a press would reach whatever lies
    // on top.
    auto at = _view.UncoveredPoint(object);
    if (!at) return R::Error(what + " is not shown or is covered");
    _pointer.Click(*at, TapFrames);
    _frames.Steps(2);
    return R::Ok();
}

// Drags the view by delta screen pixels with press, move, rest and release, then waits until it
// has settled. The rest before the release is what makes the distance predictable, as a release in
// motion would add a coast.
Result<void> DriverGallery::DragView(ScrollRect& view, Vec2 delta) {
    Rect v = ScreenRect(_view, *view.ViewRect()->Owner());
    // The start is shifted by at most 30% of the view's size on each axis. With a view 400 high
    // and a delta of 180, the press lands 120 before the centre and the release 60 past it, both
    // inside the view.
    Vec2 from = v.Center();
    // Started a little off the middle, against the move, so long moves stay on the view.
    from -= Vec2{std::clamp(delta.x, -v.width * 0.3f, v.width * 0.3f),
                 std::clamp(delta.y, -v.height * 0.3f, v.height * 0.3f)};
    _pointer.Press(from);
    // At least 4 frames are used, so a short move is still spread over several frames. A delta of
    // 500 pixels gives 500 / 24 = 20.8, rounded up to 21 frames.
    float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    _pointer.MoveBy(delta, std::max(4, static_cast<int>(std::ceil(length / DragSpeed))));
    _pointer.Hold(DragRestFrames);
    _pointer.Release();
    // The scroll view may be destroyed while frames run. An empty Handle ends the wait as a
    // success, because nothing is left to settle.
    Handle<ScrollRect> h(&view);
    if (!_frames.StepUntil([&] { return !h || ViewAtRest(*h); }, SettleLimit))
        return R::Error("the view is still scrolling after " + DriverLine::Number(SettleLimit) + " s");
    _frames.Steps(2);
    return R::Ok();
}

// Drags the pack strip sideways until the button lies wholly inside it, measuring again after each
// gesture because the strip can stop at its end before the full distance is covered. Returns
// without a drag if the button is already in view.
Result<void> DriverGallery::ShowPack(GalleryManager& gallery, GalleryPack& button) {
    ScrollRect* strip = gallery.packScrollView.Get();
    if (!strip) return R::Error("the gallery has no pack strip");
    for (int gesture = 0; gesture < MaxScrollGestures; ++gesture) {
        if (FullyInView(*button.Owner(), *strip)) return R::Ok();
        Rect v = ScreenRect(_view, *strip->ViewRect()->Owner());
        Rect b = ScreenRect(_view, *button.Owner());
        // The move that would centre the button, capped at half the strip's width so the pointer
        // stays on the strip. With a strip 600 wide centred at 400 and a button centred at 900,
        // the wanted -500 becomes -300 and the next pass does the rest.
        float dx = std::clamp(v.Center().x - b.Center().x, -v.width * 0.5f, v.width * 0.5f);
        if (auto ok = DragView(*strip, {dx, 0}); !ok) return ok;
    }
    return R::Error("the pack " + button.PackName() + " did not come into view");
}

// Scrolls the photo grid until the photo has a live cell wholly in view, and returns that cell.
// The grid keeps elements only for part of its list, so the target may have none at first; index
// then tells where its row lies. The grid and the cell are looked up anew in each pass because
// every drag can change which elements are live.
Result<GalleryListElement*> DriverGallery::ShowPhoto(GalleryManager& gallery, const Photo& photo, int index) {
    using RE = Result<GalleryListElement*>;
    for (int gesture = 0; gesture < MaxScrollGestures; ++gesture) {
        GalleryListGridController* grid = gallery.CurrentPhotosList();
        if (!grid || !grid->ScrollView) return RE::Error("the gallery shows no photo grid");
        ScrollRect& view = *grid->ScrollView;
        GalleryListElement* cell = nullptr;
        // Cells are matched by the address of their Photo, so the caller must pass the very object
        // the gallery holds, not a copy of it.
        for (auto& element : grid->ActiveElements)
            if (element && element->Data() == &photo) cell = element.Get();
        if (cell && FullyInView(*cell->Owner(), view)) return RE::Ok(cell);
        Rect v = ScreenRect(_view, *view.ViewRect()->Owner());
        float cellY = 0;
        if (cell) {
            cellY = ScreenRect(_view, *cell->Owner()).Center().y;
        } else {
            // Not live yet: where its row lies in the content.
            RectTransform* content = view.content.Get();
            auto* layout = content ? content->Owner()->GetComponent<GridLayoutGroup>() : nullptr;
            if (!layout || grid->ConstraintCount() <= 0) return RE::Error("the photo grid has no layout");
            // The integer division turns the grid index into a row. With 3 columns, index 7 is in
            // row 2; given top padding 10, cell height 100 and spacing 5, the row starts 10 + 2 *
            // 105 = 220 below the content's top.
            float rowTop = layout->Padding().top + static_cast<float>(index / grid->ConstraintCount()) *
                                                       (layout->CellSize().y + layout->Spacing().y);
            Rect local = content->LocalRect();
            // Local y grows upwards here, so the content's top edge is local.y + local.height.
            // Going down from it by rowTop and half a cell gives the row's centre, which is then
            // taken to world and screen space to compare with the view.
            Vec3 world = content->Owner()->TransformPoint(
                {0, local.y + local.height - rowTop - layout->CellSize().y * 0.5f, 0});
            cellY = _view.ToScreen(world).y;
        }
        // Aims the row at the view's centre but moves at most 45% of the view's height in one
        // gesture, so a far row is approached in several passes with the live cells checked
        // between them.
        float dy = std::clamp(v.Center().y - cellY, -v.height * 0.45f, v.height * 0.45f);
        // A drag of nearly zero would leave the view as it is and the next pass would find the
        // same state, so at least one pixel is moved.
        if (std::fabs(dy) < 1) dy = dy < 0 ? -1.0f : 1.0f;
        if (auto ok = DragView(view, {0, dy}); !ok) return RE::Error(ok.error());
    }
    return RE::Error("the photo " + photo.IconName + " did not come into view");
}

// ---- commands ----

Result<void> DriverGallery::Open(const std::vector<std::string>& words, bool toPuzzle) {
    // Expects at least two words, and at least three when toPuzzle is set; Execute has checked
    // this.
    const std::string& packName = words[0];
    const std::string& photoName = words[1];
    int difficulty = 0;
    bool rotation = false;
    if (toPuzzle) {
        // The word is put behind a dummy command so that DriverLine parses it as argument 0 with
        // the same range check, 0 to 4, as select-difficulty. This happens before any gesture, so
        // a bad difficulty or fourth word fails with the screen untouched.
        DriverLine number(0, "d " + words[2]);
        auto d = number.Int(0, 0, 4);
        if (!d) return R::Error("DIFFICULTY: " + d.error());
        difficulty = static_cast<int>(d.value());
        if (words.size() == 4 && words[3] != "rotation")
            return R::Error("the fourth word may only be 'rotation', not '" + words[3] + "'");
        rotation = words.size() == 4;
    }
    auto gallery = Gallery();
    if (!gallery) return R::Error(gallery.error());
    GalleryManager* g = gallery.value();
    Handle<GalleryManager> hg(g);
    // Home can be active before its gallery has filled in, so the pack buttons and the photo grid
    // are awaited before anything looks for a pack.
    if (!_frames.StepUntil([&] { return hg && hg->CurrentPhotosList() && !hg->PackButtons().empty(); },
                           SettleLimit))
        return R::Error("the gallery shows no packs");
    if (auto ok = WaitCalm(); !ok) return ok;

    if (auto ok = OpenPack(*g, packName); !ok) return ok;

    // Read only after OpenPack has confirmed the switch; taken earlier it would be the pack shown
    // before.
    const Pack* pack = g->CurrentPack();
    if (!toPuzzle && packName == MyPhotos::PackName && photoName == "+") {
        // The "+" cell: the file chooser opens beside the game, no dialog of its own.
        auto add = ShowPhoto(*g, GalleryPhoto::AddCell(), 0);
        if (!add) return R::Error(add.error());
        Button* plus = add.value()->Item()->button.Get();
        if (!plus) return R::Error("the \"+\" cell cannot be tapped");
        if (auto ok = Tap(*plus->Owner(), "the \"+\" cell"); !ok) return ok;
        // Until the player has chosen in the chooser, and that is added.
        Handle<GalleryData> data(GalleryData::instance.Get());
        // Tap has already run frames, so the chooser can be open by now. Both conditions are
        // needed: closing the chooser is not the end while the chosen files are still being added.
        // If the data object goes away, the wait ends too.
        if (!_frames.StepUntil([&] { return !data || (!data->ChooserOpen() && !data->Adding()); }, OpenLimit))
            return R::Error("the file chooser is still open after " + DriverLine::Number(OpenLimit) + " s");
        return WaitCalm();
    }
    const Photo* found = nullptr;
    for (const Photo& p : pack->Photos)
        if (p.IconName == photoName) found = &p;
    if (!found) return R::Error("no photo called " + Quoted(photoName) + " in " + Quoted(packName));
    // A reference into the pack's own list, which the address comparison in ShowPhoto needs.
    const Photo& photo = *found;
    auto cell = WaitForCell(*g, photo);
    if (!cell) return R::Error(cell.error());
    Handle<GalleryListElement> hc(cell.value());
    Button* tap = hc->Item()->button.Get();
    if (!tap) return R::Error("the cell of " + Quoted(photoName) + " cannot be tapped");
    if (auto ok = Tap(*tap->Owner(), "the photo " + Quoted(photoName)); !ok) return ok;
    // The dialog opens some frames after the tap. Waiting for it first is necessary because
    // WaitCalm alone would pass at once while no dialog is current.
    if (!_frames.StepUntil([&] { return ShownDialog().ok(); }, SettleLimit))
        return R::Error("the difficulty dialog did not open");
    if (auto ok = WaitCalm(); !ok) return ok;
    if (!toPuzzle) return R::Ok();

    // These three steps need the dialog on screen, and start comes last because it takes the
    // difficulty and rotation as they then stand.
    if (auto ok = SelectDifficulty(difficulty); !ok) return ok;
    if (auto ok = SetRotation(rotation); !ok) return ok;
    return ClickStart(true);
}

// Finds the pack's button by name, scrolls it into view and taps it, even if that pack is already
// the current one. Success is judged by the gallery's CurrentPack, not by the tap, within 2
// seconds of game time.
Result<void> DriverGallery::OpenPack(GalleryManager& gallery, const std::string& packName) {
    Handle<GalleryManager> hg(&gallery);
    GalleryPack* button = nullptr;
    for (GalleryPack* b : gallery.PackButtons())
        if (b->PackName() == packName) button = b;
    if (!button) return R::Error("no pack called " + Quoted(packName) + " in the strip");
    if (auto ok = ShowPack(gallery, *button); !ok) return ok;
    if (auto ok = Tap(*button->Owner(), "the pack " + Quoted(packName)); !ok) return ok;
    if (!_frames.StepUntil([&] { return hg && hg->CurrentPack() && hg->CurrentPack()->Name == packName; }, 2))
        return R::Error("the pack " + Quoted(packName) + " did not open");
    _frames.Steps(2);
    return R::Ok();
}

// Brings the photo's cell into view and waits until it shows something other than its default
// look. A negative grid index means the gallery does not list the photo at present, which is
// reported before any scrolling. The cell can vanish during the wait, so the Handle is tested
// again before its pointer is returned.
Result<GalleryListElement*> DriverGallery::WaitForCell(GalleryManager& gallery, const Photo& photo) {
    using RE = Result<GalleryListElement*>;
    const int index = gallery.GridIndexOf(&photo);
    if (index < 0) return RE::Error("the photo " + Quoted(photo.IconName) + " is not in the grid");
    auto cell = ShowPhoto(gallery, photo, index);
    if (!cell) return cell;
    Handle<GalleryListElement> hc(cell.value());
    // A cell takes taps once its icon (or the hidden placeholder) is shown.
    if (!_frames.StepUntil([&] { return !hc || hc->Item()->Showing() != GalleryPhoto::Shows::Default; },
                           OpenLimit))
        return RE::Error("the icon of " + Quoted(photo.IconName) + " did not arrive");
    if (!hc) return RE::Error("the cell of " + Quoted(photo.IconName) + " went away");
    return RE::Ok(hc.Get());
}

// Adds a photo by injecting a file-drop event, so the game's own input handling does the work. The
// command ends once the add was counted, a toast was shown and, if the My Photos page is open, the
// new cells have their icons.
Result<void> DriverGallery::AddPhoto(const std::string& path, std::ostream& out) {
    Engine& engine = _frames.GetEngine();
    GalleryData* data = GalleryData::instance.Get();
    if (!data || !data->OwnPhotos()) return R::Error("this game has no My Photos");
    // One toast at a time: the one before goes first, so this one is shown, not dropped for waiting.
    Handle<Toast> toast(Toast::instance.Get());
    _frames.StepUntil([&] { return !toast || (!toast->isShowing && toast->queue.empty()); }, SettleLimit);
    // Both counters are read before the drop is injected. The waits below look for growth past
    // these values, so earlier toasts and adds are not mistaken for the outcome of this one.
    const std::size_t toastsBefore = toast ? toast->Shown().size() : 0;
    const int before = data->AddCount();
    // As the window hears a file dropped onto it.
    InputEvent drop;
    drop.kind = InputEvent::Kind::Drop;
    drop.path = path;
    engine.GetInput().Inject(drop);
    Handle<GalleryData> hd(data);
    if (!_frames.StepUntil([&] { return !hd || hd->AddCount() > before; }, SettleLimit))
        return R::Error("the dropped file was not taken within " + DriverLine::Number(SettleLimit) + " s");
    if (!hd) return R::Error("the catalogue holder went away");
    // Taken as a copy because more frames follow, during which the data object or its last result
    // may change.
    const std::vector<MyPhotos::Added> added = hd->LastAdd().added;
    if (!_frames.StepUntil([&] { return !toast || toast->Shown().size() > toastsBefore; }, SettleLimit))
        return R::Error("no toast said what became of the dropped file");
    // On the gallery's My Photos page, the line ends once the new cells show their icons.
    auto gallery = Gallery();
    // Elsewhere there are no cells to wait for, so failing to find the gallery is not an error
    // here; the add itself is already done.
    if (gallery && gallery.value()->CurrentPack() &&
        gallery.value()->CurrentPack()->Name == MyPhotos::PackName) {
        Handle<GalleryManager> hg(gallery.value());
        _frames.Steps(2);
        for (const MyPhotos::Added& a : added) {
            if (!hg || !hg->CurrentPack()) break;
            for (const Photo& p : hg->CurrentPack()->Photos)
                if (p.IconName == a.iconName) {
                    auto cell = WaitForCell(*hg, p);
                    if (!cell) return R::Error(cell.error());
                }
        }
    }
    // Printed last, so a command that fails in one of the waits writes no "added" line. If the add
    // produced no photo, nothing is printed and the command still succeeds.
    for (const MyPhotos::Added& a : added) out << "added " << Quoted(a.fullName) << ' ' << a.iconName << '\n';
    return R::Ok();
}

// Deletes one of the player's own photos by its full name through the gallery: long press on the
// cell, then yes in the dialog. That the photo exists is checked first, before the gallery is
// moved to the My Photos pack.
Result<void> DriverGallery::RemovePhoto(const std::string& fullName) {
    auto gallery = Gallery();
    if (!gallery) return R::Error(gallery.error());
    GalleryManager* g = gallery.value();
    GalleryData* data = GalleryData::instance.Get();
    if (!data || !data->OwnPhotos()) return R::Error("this game has no My Photos");
    if (!data->OwnPhotos()->Find(fullName))
        return R::Error("no photo called " + Quoted(fullName) + " in My Photos");
    if (auto ok = WaitCalm(); !ok) return ok;
    if (auto ok = OpenPack(*g, MyPhotos::PackName); !ok) return ok;
    const Photo* photo = nullptr;
    for (const Photo& p : g->CurrentPack()->Photos)
        if (p.PhotoFullName() == fullName) photo = &p;
    if (!photo) return R::Error("the gallery does not show " + Quoted(fullName));
    auto cell = WaitForCell(*g, *photo);
    if (!cell) return R::Error(cell.error());
    Button* tap = cell.value()->Item()->button.Get();
    if (!tap) return R::Error("the cell of " + Quoted(fullName) + " cannot be pressed");
    auto at = _view.UncoveredPoint(*tap->Owner());
    if (!at) return R::Error("the cell of " + Quoted(fullName) + " is covered");
    // A long press, then the dialog's yes.
    _pointer.Press(*at);
    // Converts the gallery's long-press time to frames at 60 per second, rounds up and adds 10 so
    // the hold clearly passes the threshold. A threshold of 0.5 s would give 30 + 10 = 40 frames.
    _pointer.Hold(static_cast<int>(std::ceil(GalleryManager::LongPressSeconds * 60)) + 10);
    _pointer.Release();
    DialogController* dialogs = DialogController::instance.Get();
    if (!_frames.StepUntil([&] { return dialogs && dialogs->IsDialogShowing(DialogType::YesNo); },
                           SettleLimit))
        return R::Error("the long press offered no Remove");
    if (auto ok = WaitCalm(); !ok) return ok;
    GameObject* yes = nullptr;
    // More than one object may carry this name, so only one that is active along with all its
    // parents is accepted.
    for (ScriptName* tag : _frames.GetEngine().Tree().FindObjectsOfType<ScriptName>(false))
        if (tag->name == "yes" && tag->Owner()->ActiveInHierarchy()) yes = tag->Owner();
    if (!yes) return R::Error("the dialog has no yes button");
    Handle<GalleryData> hd(data);
    // Read before the tap, because Tap itself runs frames and the removal may already happen in
    // them; read afterwards, the change could be missed and the wait would time out.
    const int revision = data->MyPhotosRevision();
    if (auto ok = Tap(*yes, "the yes button"); !ok) return ok;
    if (!_frames.StepUntil([&] { return !hd || hd->MyPhotosRevision() != revision; }, SettleLimit))
        return R::Error("the photo was not removed");
    return WaitCalm();
}

// Taps the button whose script name ends in the number, such as "difficulty-2" for 2. The dialog
// must already be showing.
Result<void> DriverGallery::SelectDifficulty(int difficulty) {
    if (auto dialog = ShownDialog(); !dialog) return R::Error(dialog.error());
    const std::string name = "difficulty-" + std::to_string(difficulty);
    GameObject* button = ScriptName::Find(_frames.GetEngine().Tree(), name);
    if (!button) return R::Error("the dialog has no button '" + name + "'");
    if (auto ok = Tap(*button, "the difficulty button " + std::to_string(difficulty)); !ok) return ok;
    return WaitCalm();
}

// Brings the switch to the wanted state. A tap flips it, so it is tapped only when its present
// state differs; ClickRotation, by contrast, flips it every time.
Result<void> DriverGallery::SetRotation(bool on) {
    auto dialog = ShownDialog();
    if (!dialog) return R::Error(dialog.error());
    Toggle* toggle = dialog.value()->rotationToggle.Get();
    if (!toggle) return R::Error("the dialog has no rotation switch");
    if (toggle->IsOn() == on) return R::Ok();
    return ClickRotation();
}

Result<void> DriverGallery::ClickRotation() {
    if (auto dialog = ShownDialog(); !dialog) return R::Error(dialog.error());
    GameObject* toggle = ScriptName::Find(_frames.GetEngine().Tree(), "rotation");
    if (!toggle) return R::Error("the dialog has no rotation switch");
    if (auto ok = Tap(*toggle, "the rotation switch"); !ok) return ok;
    return WaitCalm();
}

// Taps start and, if asked, waits until the puzzle can be played or the dialog has refused. A
// refusal counts as success for the command, leaving the dialog open for the next line.
Result<void> DriverGallery::ClickStart(bool waitForPuzzle) {
    auto dialog = ShownDialog();
    if (!dialog) return R::Error(dialog.error());
    Handle<DifficultyDialog> shown(dialog.value());
    // The count is taken before the tap so that only a refusal caused by this tap ends the wait,
    // not one from an earlier try.
    const int refused = shown->RefusedStarts();
    GameObject* button = ScriptName::Find(_frames.GetEngine().Tree(), "start");
    if (!button) return R::Error("the dialog has no start button");
    if (auto ok = Tap(*button, "the start button"); !ok) return ok;
    if (!waitForPuzzle) return R::Ok();
    SceneTree& tree = _frames.GetEngine().Tree();
    const int main = static_cast<int>(Scenes::Main);
    auto opened = [&] {
        // A picture that would not decode: the dialog stays with a toast, and so does the line.
        if (shown && shown->RefusedStarts() > refused) return true;
        // An active Main scene is not enough: the board must exist and the fader be gone. The tray
        // must also hold its "Empty Tile" child and the view be settled, so the next line does not
        // act on pieces still being set out.
        if (tree.ActiveScene() != main || !_view.GetBoard() || _view.FaderCovering()) return false;
        GameObject* content = _view.TrayContent();
        return content && content->FindChild("Empty Tile") && _view.Settled();
    };
    if (!_frames.StepUntil(opened, OpenLimit))
        return R::Error("the puzzle screen did not open within " + DriverLine::Number(OpenLimit) + " s");
    return R::Ok();
}

// Closes the dialog by tapping outside it. It counts as closed when the controller's current
// dialog is no longer this one, whether another has taken its place or none has.
Result<void> DriverGallery::CloseDialog() {
    auto dialog = ShownDialog();
    if (!dialog) return R::Error(dialog.error());
    // A tap in the window's corner, outside the dialog's panel.
    _pointer.Click({4, 4}, TapFrames);
    Handle<DifficultyDialog> h(dialog.value());
    DialogController* dialogs = DialogController::instance.Get();
    if (!_frames.StepUntil([&] { return !h || !dialogs || dialogs->current.Get() != h.Get(); }, SettleLimit))
        return R::Error("the difficulty dialog did not close");
    return WaitCalm();
}

// Drags the photo grid by dy screen pixels as one gesture. A dy beyond what the content allows is
// no error: the view settles at its limit and the command succeeds.
Result<void> DriverGallery::ScrollGallery(float dy) {
    auto gallery = Gallery();
    if (!gallery) return R::Error(gallery.error());
    GalleryListGridController* grid = gallery.value()->CurrentPhotosList();
    if (!grid || !grid->ScrollView) return R::Error("the gallery shows no photo grid");
    if (auto ok = WaitCalm(); !ok) return ok;
    return DragView(*grid->ScrollView, {0, dy});
}

// ---- dumps ----

Result<void> DriverGallery::DumpGallery(std::ostream& out) const {
    // A gallery that is not on screen is an error, but one without a grid or current pack is a
    // valid state and prints "grid (none)".
    auto gallery = Gallery();
    if (!gallery) return R::Error(gallery.error());
    GalleryManager* g = gallery.value();
    out << "packs";
    for (GalleryPack* b : g->PackButtons()) {
        if (b->IsSelected())
            out << " [" << Quoted(b->PackName()) << ']';
        else
            out << ' ' << Quoted(b->PackName());
    }
    out << '\n';
    GalleryListGridController* grid = g->CurrentPhotosList();
    const Pack* pack = g->CurrentPack();
    if (!grid || !pack) {
        out << "grid (none)\n";
        return R::Ok();
    }
    out << "grid " << Quoted(pack->Name) << " items " << grid->TotalElementsCount() << " live "
        << grid->ActiveElements.size() << " space " << grid->ActiveSpaceElementCount() << " first "
        << grid->LastElementsCulledAbove << '\n';
    // The printed number is the position in the whole list: the elements culled above plus the
    // place among the live ones. With 12 culled, the third live cell (i = 2) prints as 14. Skipped
    // empty entries still advance i, so the numbers after them stay right.
    for (std::size_t i = 0; i < grid->ActiveElements.size(); ++i) {
        GalleryListElement* cell = grid->ActiveElements[i].Get();
        if (!cell || !cell->Item()) continue;
        const GalleryPhoto* item = cell->Item();
        const Photo* photo = item->Data();
        if (item->IsAddCell()) {
            out << "cell " << grid->LastElementsCulledAbove + static_cast<int>(i) << " + shows add done 0\n";
            continue;
        }
        const char* shows = item->Showing() == GalleryPhoto::Shows::Icon     ? "icon"
                            : item->Showing() == GalleryPhoto::Shows::Hidden ? "hidden"
                                                                             : "default";
        GameObject* done = item->imageDone.Get();
        out << "cell " << grid->LastElementsCulledAbove + static_cast<int>(i) << ' '
            << (photo ? Quoted(photo->PhotoFullName()) : "(none)") << " shows " << shows << " done "
            << (done && done->ActiveSelf() ? 1 : 0) << '\n';
    }
    return R::Ok();
}

// Prints the dialog as the player sees it. Unlike the commands, a missing dialog is not a failure
// here but prints "dialog (none)", so a script can check that it has closed.
Result<void> DriverGallery::DumpDialog(std::ostream& out) const {
    auto dialog = ShownDialog();
    if (!dialog) {
        out << "dialog (none)\n";
        return R::Ok();
    }
    const DifficultyDialog* d = dialog.value();
    const Text* label = d->buttonText.Get();
    out << "dialog difficulty " << static_cast<int>(d->SelectedDifficulty()) << " label "
        << (label ? label->GetText() : "") << " progress";
    for (float p : d->Progress()) out << ' ' << DriverLine::Number(p);
    // A negative fraction means no bar is visible and prints as "none", which keeps it apart from
    // a visible bar at 0.
    float bar = d->VisibleBarFraction();
    out << " bar " << (bar < 0 ? std::string("none") : DriverLine::Number(bar));
    const Toggle* toggle = d->rotationToggle.Get();
    out << " rotation " << (toggle && toggle->IsOn() ? "on" : "off") << " loading "
        << (d->IsLoading() ? 1 : 0) << '\n';
    // Best results are printed only for difficulties whose label holds text, so the number on each
    // line, counted from 0, tells which one it belongs to.
    for (int i = 0; i < DifficultyDialog::DifficultyCount; ++i)
        if (const Text* best = d->bestLabels[static_cast<std::size_t>(i)].Get();
            best && !best->GetText().empty())
            out << "dialog best " << i << ' ' << best->GetText() << '\n';
    return R::Ok();
}

}  // namespace pf
