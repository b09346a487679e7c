#include "driver/test_status_writer.h"

#include <nlohmann/json.hpp>

#include "board/piece.h"
#include "board/tile.h"
#include "catalogue/gallery_list_element.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "driver/driver_puzzle_view.h"
#include "home/uncompleted_puzzle.h"
#include "home/uncompleted_puzzles_manager.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "play/main_controller.h"
#include "state/photo.h"
#include "state/prefs.h"

namespace pf {

namespace {

using nlohmann::json;

class StatusBuilder {
public:
    explicit StatusBuilder(Engine& engine) : _engine(engine), _view(engine) {}

    json Build() const {
        json status = {{"scene", _engine.Tree().ActiveScene()},
                       {"window", {_engine.ScreenWidth(), _engine.ScreenHeight()}},
                       {"settled", !_view.FaderCovering() &&
                                       (!_view.GetBoard() || (_view.Settled() && _view.TrayAtRest()))},
                       {"controls", Controls()},
                       {"packs", Packs()},
                       {"photos", Photos()},
                       {"unfinished", Unfinished()},
                       {"puzzle", nullptr}};
        if (_view.RequirePuzzle().ok()) status["puzzle"] = Puzzle();
        return status;
    }

private:
    // Engine screens have y up from the bottom; X has y down from the top.
    json Point(Vec2 screen) const {
        return {Round(screen.x), Round(static_cast<float>(_engine.ScreenHeight()) - screen.y)};
    }
    json WorldPoint(Vec3 world) const { return Point(_view.ToScreen(world)); }
    json WorldRect(Rect world) const {
        const Vec2 a = _view.ToScreen({world.x, world.y, 0});
        const Vec2 b = _view.ToScreen({world.x + world.width, world.y + world.height, 0});
        const float top = static_cast<float>(_engine.ScreenHeight()) - b.y;
        return {Round(a.x), Round(top), Round(b.x - a.x), Round(b.y - a.y)};
    }
    static int Round(float v) { return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f); }

    // Every named control that is shown, on any screen, by the name a script clicks it by. As the
    // script driver sees it: a faded-out or slid-away panel keeps its buttons active, but nobody
    // can see or press them, so only what blocks the pointer and reaches into the window counts.
    json Controls() const {
        json controls = json::object();
        const float w = static_cast<float>(_engine.ScreenWidth()),
                    h = static_cast<float>(_engine.ScreenHeight());
        for (ScriptName* tag : _engine.Tree().FindObjectsOfType<ScriptName>()) {
            GameObject* owner = tag->Owner();
            if (owner->IsDestroyed() || !owner->ActiveInHierarchy() || CanvasGroup::AlphaOf(owner) < 0.01f ||
                !CanvasGroup::BlocksRaycastsAt(owner))
                continue;
            if (auto* button = owner->GetComponent<Button>(); button && !button->IsActiveAndEnabled())
                continue;
            auto* rt = owner->GetComponent<RectTransform>();
            if (!rt) continue;
            const Rect world = rt->WorldBounds();
            const Vec2 a = _view.ToScreen({world.x, world.y, 0});
            const Vec2 b = _view.ToScreen({world.x + world.width, world.y + world.height, 0});
            if (b.x <= 0 || b.y <= 0 || a.x >= w || a.y >= h) continue;
            controls[tag->name] = WorldRect(world);
        }
        return controls;
    }

    // The gallery's photo cells in view, by the photo's full name: what a finger taps to open one.
    json Photos() const {
        json photos = json::array();
        GalleryManager* gallery = _engine.Tree().FindObjectOfType<GalleryManager>();
        GalleryListGridController* grid = gallery ? gallery->CurrentPhotosList() : nullptr;
        if (!grid) return photos;
        for (auto& element : grid->ActiveElements) {
            GalleryListElement* cell = element.Get();
            if (!cell || !cell->Item() || !cell->Item()->Data() || !cell->Owner()->ActiveInHierarchy())
                continue;
            auto* rt = cell->Owner()->GetComponent<RectTransform>();
            if (!rt) continue;
            photos.push_back({{"name", cell->Item()->Data()->PhotoFullName()},
                              {"icon", cell->Item()->Showing() == GalleryPhoto::Shows::Icon},
                              {"rect", WorldRect(rt->WorldBounds())}});
        }
        return photos;
    }

    // The gallery strip's pack buttons in its view: what a finger taps to show a pack.
    json Packs() const {
        json packs = json::array();
        GalleryManager* gallery = _engine.Tree().FindObjectOfType<GalleryManager>();
        ScrollRect* strip = gallery ? gallery->packScrollView.Get() : nullptr;
        RectTransform* view = strip ? strip->ViewRect() : nullptr;
        if (!view || !gallery->Owner()->ActiveInHierarchy()) return packs;
        const Rect shown = view->WorldBounds();
        for (GalleryPack* button : gallery->PackButtons()) {
            auto* rt = button->Owner()->GetComponent<RectTransform>();
            if (!rt || !button->Owner()->ActiveInHierarchy()) continue;
            const Rect b = rt->WorldBounds();
            if (b.x + b.width <= shown.x || b.x >= shown.x + shown.width) continue;
            packs.push_back(
                {{"name", button->PackName()}, {"selected", button->IsSelected()}, {"rect", WorldRect(b)}});
        }
        return packs;
    }

    // My Works' unfinished cells in view: what a finger taps to go on with a puzzle.
    json Unfinished() const {
        json cells = json::array();
        auto* list = UncompletedPuzzlesManager::instance.Get();
        if (!list || !list->Owner()->ActiveInHierarchy()) return cells;
        for (UncompletedPuzzle* cell : _engine.Tree().FindObjectsOfType<UncompletedPuzzle>()) {
            if (!cell->Owner()->ActiveInHierarchy()) continue;
            auto* rt = cell->Owner()->GetComponent<RectTransform>();
            if (!rt) continue;
            cells.push_back({{"pack", cell->packName},
                             {"photo", cell->iconName},
                             {"rect", WorldRect(rt->WorldBounds())}});
        }
        return cells;
    }

    json Puzzle() const {
        json tiles = json::array();
        const std::vector<Tile*> byIndex = _view.TilesByIndex();
        for (int i = 0; i < static_cast<int>(byIndex.size()); ++i) {
            if (!byIndex[static_cast<std::size_t>(i)]) continue;
            const Tile& tile = *byIndex[static_cast<std::size_t>(i)];
            auto press = _view.PressPoint(tile);
            const Vec2 home = tile.finalPosition;
            auto homeCentre = _view.CellCentre(static_cast<int>(home.x), static_cast<int>(home.y));
            const bool inTray = _view.InTray(tile);
            tiles.push_back(
                {{"index", i},
                 {"inTray", inTray},
                 {"press", press ? Point(*press) : json(nullptr)},
                 {"centre", WorldPoint(tile.Owner()->Position())},
                 {"home", homeCentre ? WorldPoint(_view.BoardToWorld(*homeCentre)) : json(nullptr)},
                 {"atHome", !inTray && tile.position.x == home.x && tile.position.y == home.y}});
        }
        json tray = nullptr;
        if (_view.Tray()) tray = WorldRect(_view.TrayView());
        const MainController* controller = MainController::instance.Get();
        json puzzle = json::object();
        puzzle["status"] = Prefs::GetCurrentStatus();
        puzzle["complete"] = controller && controller->isGameComplete;
        puzzle["endCard"] = GameEndViewShown();
        // What the end card says: "12 pieces in 0:41, 1 hint" and "New best! 0:41".
        const auto said = [](const Handle<Text>& label) { return label ? label->GetText() : std::string(); };
        puzzle["endSummary"] = controller ? said(controller->endSummary) : "";
        puzzle["endBest"] = controller ? said(controller->endBest) : "";
        puzzle["hints"] = Prefs::CurrentHints();
        puzzle["tiles"] = std::move(tiles);
        puzzle["tray"] = std::move(tray);
        return puzzle;
    }

    // The end-of-game panel is up and faded in.
    bool GameEndViewShown() const {
        for (GameObject* root : _engine.Tree().Roots()) {
            GameObject* view = root->FindDescendant("Game End View");
            if (!view || !view->ActiveInHierarchy()) continue;
            GameObject* panel = view->FindDescendant("Panel");  // inside the card's fit holder
            return panel && CanvasGroup::AlphaOf(panel) > 0.99f;
        }
        return false;
    }

    Engine& _engine;
    DriverPuzzleView _view;
};

}  // namespace

TestStatusWriter::Motion TestStatusWriter::Now() const {
    Engine& engine = GetEngine();
    const DriverPuzzleView view(engine);
    const Input& input = engine.GetInput();
    Motion m;
    m.scene = engine.Tree().ActiveScene();
    m.width = engine.ScreenWidth();
    m.height = engine.ScreenHeight();
    m.pointerX = input.PointerPosition().x;
    m.pointerY = input.PointerPosition().y;
    m.pointerHeld = input.GetPointer();
    m.tweens = engine.GetTweens().RunningCount();
    m.tilesMoving = Tile::IsMoving() || Piece::IsMoving();
    m.faderCovering = view.FaderCovering();
    m.trayAtRest = view.TrayAtRest();
    if (ScrollRect* tray = view.Tray())
        if (RectTransform* content = tray->content.Get()) m.trayContent = content->AnchoredPosition();
    return m;
}

void TestStatusWriter::LateUpdate() {
    Engine& engine = GetEngine();
    if (!engine.GetDataDir()) return;
    const Motion now = Now();
    // The tray reads as dragged while a lifted tile is held over it; its content's place says whether it
    // moves.
    const bool atRest = now == _last && !now.tilesMoving;
    _last = now;
    // Something that never rests (a looping animation) still gets the status out now and then.
    _framesMoving = atRest ? 0 : _framesMoving + 1;
    if (!atRest && _framesMoving < MaxFramesUnwritten) {
        // Once per movement: the last status, no longer at rest.
        if (!_markedMoving && !_built.empty()) {
            json moving = json::parse(_built, nullptr, false);
            if (moving.is_object()) {
                moving["settled"] = false;
                Write(moving.dump());
            }
        }
        _markedMoving = true;
        return;
    }
    _markedMoving = false;
    _framesMoving = 0;
    // The layout pass runs after the late updates: still to run, it would leave a new or moved
    // control's rectangle as it was before it. Run now, it has nothing left to do then.
    if (UiSystem* ui = UiSystem::Find(engine.Tree()); ui && ui->LayoutDirty()) ui->ForceLayout();
    _built = StatusBuilder(engine).Build().dump();
    if (_built != _written) Write(_built);
}

void TestStatusWriter::Write(const std::string& text) {
    Engine& engine = GetEngine();
    if (auto written = engine.GetDataDir()->WriteText(FileName, text); !written.ok()) {
        if (!_warned) engine.GetLog().Warning("test status: " + written.error());
        _warned = true;
        return;
    }
    _written = text;
    ++_writes;
}

}  // namespace pf
