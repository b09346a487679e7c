/*
 * Loads the puzzle scene on an engine of its own and plays it as a player would. Choices go in
 * through Prefs, the scene is then loaded by hand, and time passes only as frames are stepped.
 * Results are read back from the live objects, found through the singletons the scene fills, so a
 * scene must be opened before the tray, board and drag helpers are used.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/board_events.h"
#include "board/drag_handler.h"
#include "board/game_state.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/audio_record.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input_event.h"
#include "platform/pref_store.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "play/main_controller.h"
#include "play/main_scene.h"
#include "services/test_context.h"
#include "shell/c_utils.h"
#include "shell/game_master_support.h"
#include "shell/shell_board_events.h"
#include "state/difficulty_extension.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "support/pointer_injector.h"

namespace pf::test {

// The real puzzle screen, headless at 1/60 s a frame (or on the engine of these options),
// driven through injected pointer input.
class MainScreen {
public:
    explicit MainScreen(EngineOptions options = EngineOptions::HeadlessFixedStep())
        : engine(std::move(options)) {
        // The members are all built by now, and no scene is loaded yet, so whatever Main builds
        // later finds these board events in the context.
        context->boardEvents = &boardEvents;
        CUtils::CloseTutorial();  // the hint overlay would cover the board
        RegisterScenes(engine.Tree(), test::DefaultGameMaster(PIECEFUL_RESOURCE_DIR));
    }
    // The puzzle screen with this game master; Home is an empty scene, the place to leave for.
    static void RegisterScenes(SceneTree& tree, const Template& gameMaster) {
        // The builder keeps its own copy of the game master, because it runs at each load, long
        // after the reference passed in may be gone.
        tree.RegisterScene(static_cast<int>(Scenes::Home), "Home",
                           [gameMaster](SceneTree& t) { t.Instantiate(gameMaster); });
        tree.RegisterScene(static_cast<int>(Scenes::Main), "Main",
                           [gameMaster](SceneTree& t) { MainScene::Build(t, gameMaster); });
    }

    // A 2000 × 1440 picture: a smooth gradient, so every tile differs.
    static std::shared_ptr<Texture> Picture2000() {
        Picture p(2000, 1440);
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                std::uint8_t* px = p.Row(y) + x * 4;
                // Integer scaling over the full width: x = 0 gives 0, x = 1000 gives 127 and x =
                // 1999 gives 255. Some eight neighbouring columns share a value, so tiles differ
                // by their range, not pixel by pixel.
                px[0] = static_cast<std::uint8_t>(x * 255 / 1999);
                px[1] = static_cast<std::uint8_t>(y * 255 / 1439);
                px[2] = 128;
                px[3] = 255;
            }
        return std::make_shared<Texture>(std::move(p));
    }

    // Stores the choice and loads nothing; the scene must be loaded afterwards for it to count.
    void Select(Difficulty d, bool rotation, const std::string& pack = "Cats",
                const std::string& photo = "c1_s.jpg") {
        Prefs::SetCurrentPackName(pack);
        Prefs::SetCurrentPhotoName(photo);
        Prefs::SetCurrentDifficulty(d);
        Prefs::SetIsRotationEnabled(rotation);
    }
    void Open(Difficulty d, bool rotation = false, std::uint64_t seed = 7) {
        Select(d, rotation);
        OpenSelected(seed);
    }
    void OpenSelected(std::uint64_t seed = 7) {
        // A picture set by the test beforehand is kept; otherwise the gradient is made once and
        // reused by later openings.
        if (!picture) picture = Picture2000();
        Prefs::CurrentImage = {true, picture};
        // Seeded before the load, so that random draws made while the scene opens repeat for the
        // same seed.
        engine.Seed(seed);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
        // Enough for a headless opening, whose background work is done in the first frame. In a
        // window the opening takes longer, and a test has to step until Placeholder() is no longer
        // null.
        Frames(3);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // Rounds to the nearest frame at 60 a second: 0.33 s is 19.8 frames and runs 20, where plain
    // truncation would run 19.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // ---- pointer ----
    void Down(Vec2 at) { _pointer.Down(at); }
    // Moves in equal steps, one frame each.
    void MoveTo(Vec2 to, int steps = 6) { _pointer.MoveTo(to, steps); }
    void Up() { _pointer.Up(); }
    void Click(Button* button) {
        const Vec2 at = Screen(button->Owner());
        Down(at);
        // The press and the release each get frames of their own; without a step between them the
        // engine would not run while the button is held.
        Frames(2);
        Up();
        Frames(2);
    }
    Vec2 Pointer() const { return _pointer.Position(); }

    // ---- reading the screen ----
    Vec2 Screen(const GameObject* object) { return engine.MainCamera().WorldToScreen(object->Position()); }
    Vec2 Screen(Vec3 world) { return engine.MainCamera().WorldToScreen(world); }
    Board* GetBoard() const { return Board::instance.Get(); }
    MainController* Controller() const { return MainController::instance.Get(); }
    // A button a script may click, by its script name.
    Button* FindButton(std::string_view name) {
        GameObject* named = ScriptName::Find(engine.Tree(), name);
        return named ? named->GetComponent<Button>() : nullptr;
    }
    MonoUtils* Mono() const { return MonoUtils::instance.Get(); }
    GameObject* TrayContent() const { return Mono()->TrayContent(); }
    // Checks for a missing MonoUtils, unlike TrayContent(), so it can be polled while the scene is
    // still opening.
    GameObject* Placeholder() const {
        MonoUtils* mono = MonoUtils::instance.Get();
        return mono ? mono->emptyTile.Get() : nullptr;
    }
    ZoomManager* Zoom() const { return ZoomManager::instance.Get(); }

    std::vector<Tile*> TrayTiles() const {
        std::vector<Tile*> out;
        // A destroyed child can still be listed under its parent, so it is skipped along with
        // children that carry no Tile.
        for (GameObject* child : TrayContent()->Children())
            if (auto* t = child->GetComponent<Tile>(); t && !child->IsDestroyed()) out.push_back(t);
        return out;
    }
    std::vector<int> TrayOrder() const {
        std::vector<int> out;
        for (Tile* t : TrayTiles()) out.push_back(t->tileIndex);
        return out;
    }
    // Searches the whole tree, not just the tray, so it also finds a tile that has left it; null
    // when no live tile has the index.
    Tile* FindTile(int index) const {
        for (Tile* t : const_cast<Engine&>(engine).Tree().FindObjectsOfType<Tile>(true))
            if (t->tileIndex == index && !t->Owner()->IsDestroyed()) return t;
        return nullptr;
    }
    // The tray tile nearest the middle of the tray's view.
    Tile* MiddleTrayTile() {
        RectTransform* view = Mono()->scrollRect->ViewRect();
        const float middle = view->WorldBounds().Center().y;
        // Stays null for an empty tray. On equal distances the earlier tile wins, as the
        // comparison is strict.
        Tile* best = nullptr;
        for (Tile* t : TrayTiles())
            if (!best ||
                std::abs(t->Owner()->Position().y - middle) < std::abs(best->Owner()->Position().y - middle))
                best = t;
        return best;
    }
    // The board-local centre of cell (x, y) in screen pixels, at the board's current zoom.
    Vec2 CellScreen(int x, int y) {
        // The rectangles run row by row starting from the highest y. With 3 rows and 4 columns,
        // cell (1, 0) is (3 - 1 - 0) * 4 + 1 = 9. Nothing checks the range, so x and y must lie on
        // the board.
        const auto k = static_cast<std::size_t>((Board::Row() - 1 - y) * Board::Col() + x);
        const Vec2 c = GetBoard()->tileRects[k].Center();
        return Screen(Mono()->tileRegion->TransformPoint({c.x, c.y, 0}));
    }

    // Drags a tray tile onto a cell the way a player does: press, sideways, then across.
    void DropFromTray(Tile* tile, int x, int y) {
        Down(Screen(tile->Owner()));
        // Four frames of 10 pixels each to the left; the cell's position is worked out only after
        // this pull.
        MoveTo(Pointer() + Vec2{-40, 0}, 4);
        MoveTo(CellScreen(x, y), 8);
        Frames(20);
        Up();
        Frames(20);
    }
    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        for (auto& r : engine.GetAudio().Records())
            if (r.channel == AudioRecord::Channel::Effects) out.push_back(r.clip);
        return out;
    }
    // Matches part of the clip name, and counts everything recorded so far, not just since the
    // last call.
    int CountEffect(const std::string& clip) {
        int n = 0;
        for (auto& e : Effects()) n += e.find(clip) != std::string::npos;
        return n;
    }

    // Declaration order matters: the context takes the store and the engine, and the pointer takes
    // the engine, so those come first and are destroyed last.
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    Engine engine;
    ShellBoardEvents boardEvents;
    TestContext context{*store, &engine};
    std::shared_ptr<Texture> picture;

private:
    PointerInjector _pointer{engine};
};

}  // namespace pf::test
