/*
 * Finds buttons and list cells in the live scene tree, presses them through the pointer, and
 * prints what Home, My Works and the dialogs show. A click or a resume first lets running
 * animations come to rest, looks its target up, taps a point of it that is not covered, then steps
 * frames until the result has arrived. Failures come back as error results with a message for the
 * script's writer. The dumps read the tree as it stands and step no frames, so they show whatever
 * the last command left. Launch requests from the device gather in one list, which the opened dump
 * reads with a cursor.
 */
#include "driver/driver_home.h"

#include <algorithm>

#include "driver/driver_frames.h"
#include "driver/driver_line.h"
#include "driver/driver_pointer.h"
#include "home/abstract_top_panel_button.h"
#include "home/completed_puzzle.h"
#include "home/completed_puzzle_manager.h"
#include "home/gallery_top_panel_button.h"
#include "home/home_scene.h"
#include "home/top_panel_page_menu.h"
#include "home/uncompleted_puzzle.h"
#include "home/uncompleted_puzzles_manager.h"
#include "platform/animator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "shell/dialog.h"
#include "shell/dialog_controller.h"
#include "shell/rate_us_dialog.h"
#include "state/scenes.h"

namespace pf {

namespace {

using R = Result<void>;

constexpr float TapSeconds = 0.1f;

// Takes null, so a handle's Get() can be passed straight in; a missing component counts as not
// shown.
bool IsShown(const Component* c) {
    return c && c->Owner()->ActiveInHierarchy();
}

// A type without a case here leaves the switch and is dumped as "?", so a new dialog type needs
// its own line to be told apart in the output.
std::string TypeName(DialogType type) {
    switch (type) {
        case DialogType::Settings:
            return "Settings";
        case DialogType::RateGame:
            return "RateGame";
        case DialogType::Difficulty:
            return "Difficulty";
        case DialogType::Pause:
            return "Pause";
        case DialogType::YesNo:
            return "YesNo";
        case DialogType::Ok:
            return "Ok";
    }
    return "?";
}

// A dialog is on screen while its animated child is.
bool DialogVisible(const Dialog& dialog) {
    // The dialog's own object can stay active while its content is hidden, so being active is
    // needed but does not settle the answer; one child switched on does.
    if (!dialog.Owner()->ActiveInHierarchy()) return false;
    for (GameObject* child : dialog.Owner()->Children())
        if (child->ActiveSelf()) return true;
    return false;
}

}  // namespace

// The launcher keeps a plain pointer to _opened, so this object must stay at its address for as
// long as the device may call it. The last element of argv is taken as the address, which needs a
// non-empty argv. Headless is read once, here: the launcher then reports success without starting
// a process.
DriverHome::DriverHome(DriverFrames& frames, DriverPointer& pointer)
    : _frames(frames), _pointer(pointer), _view(frames.GetEngine()) {
    Engine& engine = frames.GetEngine();
    const bool headless = engine.Headless();
    std::vector<std::string>* opened = &_opened;
    engine.GetDevice().SetLauncher([opened, headless](const std::vector<std::string>& argv) {
        opened->push_back(argv.back());
        return headless ? true : Device::SpawnDetached(argv);
    });
}

bool DriverHome::IsHomeName(const std::string& name) {
    static const std::vector<std::string> names{
        "tab-gallery", "tab-myworks", "unfinished",    "completed",    "settings",
        "pause",       "quit",        "sound",         "music",        "rate",
        "privacy",     "rate-store",  "rate-feedback", "dialog-close", "yes",
        "no",          "star-1",      "star-2",        "star-3",       "star-4",
        "star-5",      "ui-size",     "high-contrast", "large-tray",   "reduce-motion"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A click on a name outside the list is refused here and so left to other handlers. `resume` is
// accepted with whatever arguments it has, so that Execute can answer a wrong count with the usage
// text.
bool DriverHome::Handles(const DriverLine& line) const {
    const std::string& c = line.Command();
    if (c == "resume") return true;
    return c == "click" && line.ArgCount() == 1 && IsHomeName(line.Arg(0));
}

// Relies on Handles having said yes: the click's single argument is read unchecked, and a command
// other than click is run as resume.
Result<void> DriverHome::Execute(const DriverLine& line) {
    if (line.Command() == "click") return Click(line.Arg(0));
    if (auto ok = line.ExpectArgs(2, 2, "resume PACK PHOTO"); !ok) return ok;
    return Resume(line.Arg(0), line.Arg(1));
}

// Several objects may carry the same script name, so a candidate that fails a test is skipped and
// the search goes on; the first to pass them all is returned.
GameObject* DriverHome::Shown(const std::string& name) const {
    Engine& engine = _frames.GetEngine();
    for (ScriptName* tag : engine.Tree().FindObjectsOfType<ScriptName>(false)) {
        if (tag->name != name) continue;
        GameObject* o = tag->Owner();
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        // An object can be active and still be faded out or closed to presses by its canvas
        // groups; neither could be clicked by a player.
        if (CanvasGroup::AlphaOf(o) <= 0.01f || !CanvasGroup::BlocksRaycastsAt(o)) continue;
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect world = rt->WorldBounds();
        const Vec2 a = _view.ToScreen({world.x, world.y, 0});
        const Vec2 b = _view.ToScreen({world.x + world.width, world.y + world.height, 0});
        // Overlapping the window is enough, so a button partly off the edge counts as shown. On a
        // screen 1000 pixels wide, one spanning x 1000 to 1200 fails because 1000 < 1000 is false,
        // while one spanning 990 to 1190 passes.
        if (b.x > 0 && b.y > 0 && a.x < static_cast<float>(engine.ScreenWidth()) &&
            a.y < static_cast<float>(engine.ScreenHeight()))
            return o;
    }
    // Null covers both "no such object" and "there, but not shown"; Click tells the two apart for
    // its message.
    return nullptr;
}

// The two frames come first so that a press just made can start its animations; without them the
// wait could see a calm scene and end at once. Running out of time is not reported: the caller
// goes on with the scene as it is.
void DriverHome::Settle(float limit) {
    Engine& engine = _frames.GetEngine();
    _frames.Steps(2);
    // Dialogs animate through their animator, not tweens: wait until each rests shown or hidden.
    auto dialogsResting = [&] {
        for (Dialog* d : engine.Tree().FindObjectsOfType<Dialog>()) {
            // A dialog with no animator has nothing to wait for and counts as resting.
            Animator* anim = d->anim.Get();
            if (!anim) continue;
            const std::string& state = anim->CurrentStateName();
            if (state == "Dialog_Show" || state == "Dialog_Hide") return false;
        }
        return true;
    };
    // The three conditions must hold in the same frame, since a fade or a dialog may start just as
    // the last tween ends.
    _frames.StepUntil(
        [&] { return engine.GetTweens().RunningCount() == 0 && !_view.FaderCovering() && dialogsResting(); },
        limit);
}

// Only makes the press, held for TapSeconds, and does not wait for its effect, because callers
// wait for different things. When no uncovered point is found, nothing is pressed.
Result<void> DriverHome::Tap(GameObject& object, const std::string& what) {
    auto at = _view.UncoveredPoint(object);
    if (!at) return R::Error(what + " is covered by something else");
    _pointer.Click(*at, DriverFrames::FramesFor(TapSeconds));
    return R::Ok();
}

// Settling before the search matters as much as after the tap: a button still sliding in could be
// missed, or pressed where it no longer is.
Result<void> DriverHome::Click(const std::string& name) {
    Settle(ClickLimit);
    GameObject* button = Shown(name);
    if (!button) {
        // The second lookup, by name alone, serves the message: it separates a misspelt or absent
        // button from one that exists but is hidden.
        if (!ScriptName::Find(_frames.GetEngine().Tree(), name))
            return R::Error("no button called '" + name + "'");
        return R::Error("the button '" + name + "' is not shown");
    }
    if (auto ok = Tap(*button, "the button '" + name + "'"); !ok) return ok;
    Settle(ClickLimit);
    return R::Ok();
}

// The cell is matched by pack and photo name together, as packs may share photo names. The loop
// has no break, so if two cells matched, the later one found would be tapped.
Result<void> DriverHome::Resume(const std::string& pack, const std::string& photo) {
    Settle(ClickLimit);
    auto* list = UncompletedPuzzlesManager::instance.Get();
    if (!list || !list->Owner()->ActiveInHierarchy()) return R::Error("the unfinished list is not shown");
    UncompletedPuzzle* cell = nullptr;
    for (UncompletedPuzzle* c : _frames.GetEngine().Tree().FindObjectsOfType<UncompletedPuzzle>())
        if (c->packName == pack && c->iconName == photo) cell = c;
    if (!cell) return R::Error("no unfinished puzzle " + pack + " " + photo + " in the list");
    if (auto ok = Tap(*cell->Owner(), "the cell of " + photo); !ok) return ok;
    Engine& engine = _frames.GetEngine();
    // Waits for the puzzle scene itself instead of calling Settle, whose timeout passes silently;
    // here a timeout becomes an error. The fader must have cleared too, or the next command would
    // act on a covered screen.
    const bool opened = _frames.StepUntil(
        [&] {
            return engine.Tree().ActiveScene() == static_cast<int>(Scenes::Main) && !_view.FaderCovering();
        },
        ResumeLimit);
    if (!opened) return R::Error("the puzzle did not open");
    return R::Ok();
}

// Prints one line for the tab and title and, on My Works alone, a second line naming the list
// shown. A missing title object leaves the title empty and is not an error.
Result<void> DriverHome::DumpHome(std::ostream& out) const {
    TopPanelPageMenu* menu = nullptr;
    for (TopPanelPageMenu* m : _frames.GetEngine().Tree().FindObjectsOfType<TopPanelPageMenu>()) menu = m;
    if (!menu) return R::Error("Home is not shown");
    AbstractTopPanelButton* tab = menu->ShownButton();
    // The tab is recognised by its class value; a shown tab that is not the gallery's is reported
    // as myworks.
    const bool gallery = tab && tab->TabClass() == GalleryTopPanelButton::Class;
    std::string title;
    if (GameObject* line = menu->Owner()->FindChild(HomeScene::TitleName))
        if (const Text* text = line->GetComponentInChildren<Text>(true)) title = text->GetText();
    out << "home tab " << (tab ? (gallery ? "gallery" : "myworks") : "none") << " title " << title << '\n';
    if (tab && !gallery) {
        const auto* completed = CompletedPuzzleManager::instance.Get();
        out << "myworks list " << (IsShown(completed) ? "completed" : "unfinished") << '\n';
    }
    return R::Ok();
}

// Tries the unfinished list first, then the completed one, and prints the first that is shown.
// Grid children without the puzzle component are passed over and not counted, so a grid holding
// nothing else still prints "(empty)", as does a missing grid.
Result<void> DriverHome::DumpMyWorks(std::ostream& out) const {
    auto* unfinished = UncompletedPuzzlesManager::instance.Get();
    auto* completed = CompletedPuzzleManager::instance.Get();
    if (IsShown(unfinished)) {
        GameObject* grid = unfinished->_uncompletedPuzzlesGrid.Get();
        int cells = 0;
        for (GameObject* child : grid ? grid->Children() : std::vector<GameObject*>{}) {
            auto* c = child->GetComponent<UncompletedPuzzle>();
            if (!c) continue;
            ++cells;
            // Hidden is tested first, so a hidden cell is reported as such even when it has a
            // texture.
            const std::string shows = c->IsHidden() ? "hidden" : (c->CurrentTexture() ? "icon" : "default");
            std::string difficulty = c->_difficultyText ? c->_difficultyText->GetText() : "";
            out << "unfinished " << c->packName << '_' << c->iconName << " difficulty " << difficulty
                << " shows " << shows << " placed " << c->Placed() << '/' << c->Total() << '\n';
        }
        if (cells == 0) out << "myworks (empty)\n";
        return R::Ok();
    }
    if (IsShown(completed)) {
        GameObject* grid = completed->_completedPuzzlesGrid.Get();
        int cells = 0;
        for (GameObject* child : grid ? grid->Children() : std::vector<GameObject*>{}) {
            auto* c = child->GetComponent<CompletedPuzzle>();
            if (!c) continue;
            ++cells;
            out << "completed " << c->packName << '_' << c->iconName << " shows "
                << (c->CurrentTexture() ? "icon" : "default");
            // The best result is printed only while the text's parent object is switched on; the
            // text alone may hold a value that is not displayed.
            if (const Text* best = c->_bestText.Get(); best && best->Owner()->Parent()->ActiveSelf())
                out << " best " << best->GetText();
            out << '\n';
        }
        if (cells == 0) out << "myworks (empty)\n";
        return R::Ok();
    }
    return R::Error("My Works is not shown");
}

// Dialogs known to the controller come first, in its order; visible ones it does not list follow
// in tree order. The search in `order` keeps a dialog found both ways from being printed twice.
void DriverHome::DumpDialogs(std::ostream& out) const {
    std::vector<Dialog*> order;
    if (auto* controller = DialogController::instance.Get())
        for (const Handle<Dialog>& d : controller->dialogs)
            if (Dialog* dialog = d.Get(); dialog && DialogVisible(*dialog)) order.push_back(dialog);
    for (Dialog* d : _frames.GetEngine().Tree().FindObjectsOfType<Dialog>())
        if (DialogVisible(*d) && std::find(order.begin(), order.end(), d) == order.end()) order.push_back(d);
    for (Dialog* d : order) {
        out << "dialog " << TypeName(d->dialogType) << '\n';
        auto* rate = dynamic_cast<RateUsDialog*>(d);
        if (!rate) continue;
        out << "stars";
        bool any = false;
        // Stars are numbered from 1 in the output: lit entries at indexes 0 and 1 print "stars 1
        // 2".
        for (std::size_t i = 0; i < rate->starsActive.size(); ++i) {
            if (!IsShown(rate->starsActive[i].Get())) continue;
            out << ' ' << i + 1;
            any = true;
        }
        if (!any) out << " none";
        const char* text = IsShown(rate->fiveStarsText.Get())   ? "five"
                           : IsShown(rate->treeStarsText.Get()) ? "three"
                                                                : "default";
        const char* button = IsShown(rate->rateUsButton.Get())      ? "store"
                             : IsShown(rate->treeStarsButton.Get()) ? "feedback"
                                                                    : "none";
        out << " text " << text << " button " << button << '\n';
    }
}

// Prints just what was added since the previous call. With three addresses recorded and
// _openedSeen at 2, it prints the third and moves the cursor to 3; a repeated call then prints
// nothing.
void DriverHome::DumpOpened(std::ostream& out) {
    for (std::size_t i = _openedSeen; i < _opened.size(); ++i) out << "opened " << _opened[i] << '\n';
    _openedSeen = _opened.size();
}

}  // namespace pf
