#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_controller.h"
#include "board/board_events.h"
#include "board/game_state.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/rect_transform.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf::test {

// Records what the board sends outward, in order.
struct EventRecorder : BoardEvents {
    std::vector<Sound> sounds;
    std::vector<float> volumes;
    std::vector<std::string> calls;
    void PlaySound(Sound s, float volume) override {
        sounds.push_back(s);
        volumes.push_back(volume);
        calls.push_back("sound");
    }
    void PlayButtonSound() override { calls.push_back("button"); }
    void LogFirstTilesLinked() override { calls.push_back("first_2_tiles_linked"); }
    void FirstTileHold() override { calls.push_back("tile_dragged"); }
    void LogPuzzleCompleted() override { calls.push_back("puzzle_completed"); }
    void LogTimeSpentForPuzzle() override { calls.push_back("puzzle_time_spent"); }
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }
};

// Stands in for the puzzle controller.
class FakeController : public Component, public BoardController {
public:
    std::vector<std::string> calls;
    bool edgeOnly = false;
    void OnComplete() override { calls.push_back("OnComplete:" + Prefs::GetCurrentStatus()); }
    void ToggleEdgeTile() override {
        edgeOnly = !edgeOnly;
        calls.push_back("ToggleEdgeTile");
    }
    bool EnableEdgeTile() const override { return edgeOnly; }

protected:
    bool WantsUpdate() const override { return false; }
};

// A puzzle screen reduced to what the board needs: a board of design height 1440 with a tile
// layer and a shadow layer (bottom-left pivots, one unit per picture pixel), a tray, a zoom
// controller and rectangles that cut the 2000 × 1440 picture into plain cells.
struct BoardScene {
    static constexpr float kDesignHeight = 1440;

    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    std::shared_ptr<EventRecorder> events = std::make_shared<EventRecorder>();
    Engine engine{EngineOptions::HeadlessFixedStep(true)};
    GameContext context{*store, &engine};
    GameObject* root = nullptr;
    Board* board = nullptr;
    GameObject* tileLayer = nullptr;
    GameObject* shadowLayer = nullptr;
    GameObject* trayContent = nullptr;
    MonoUtils* mono = nullptr;
    ZoomManager* zoom = nullptr;
    FakeController* controller = nullptr;

    BoardScene(int row, int col) {
        context.boardEvents = events.get();
        Prefs::SetCurrentPackName("Cats");
        Prefs::SetCurrentPhotoName("c1s.jpg");
        Prefs::SetCurrentDifficulty(Difficulty::Puzzle12);

        SceneTree& tree = engine.Tree();
        root = tree.CreateObject("Screen");
        auto* boardRect = RectTransform::Create(tree, "Board", root);
        boardRect->SetPivot({0, 0});
        boardRect->SetSize({2000, kDesignHeight});
        board = boardRect->Owner()->AddComponent<Board>();
        board->gameState = {0.5f, 12, 6};  // tray scale, tray and board shadow offsets
        auto* tiles = RectTransform::Create(tree, "Tiles", boardRect->Owner());
        tiles->SetPivot({0, 0});
        tiles->SetAnchors({0, 0}, {0, 0});
        tiles->SetAnchoredPosition({0, 0});
        tileLayer = tiles->Owner();
        shadowLayer = tree.CreateObject("Shadows", boardRect->Owner());
        trayContent = tree.CreateObject("TrayContent", root);
        GameObject* services = tree.CreateObject("Services", root);
        mono = services->AddComponent<MonoUtils>();
        mono->tileRegion = tileLayer;
        mono->shadowRegion = shadowLayer;
        zoom = services->AddComponent<ZoomManager>();
        zoom->board = board;
        board->zoomManager = zoom;
        controller = services->AddComponent<FakeController>();
        board->mainController = static_cast<Component*>(controller);

        board->LoadSetting(row, col);
        board->tileRects = CellRects(row, col);
    }

    static std::vector<Rect> CellRects(int row, int col) {
        std::vector<Rect> rects;
        const float w = 2000.0f / static_cast<float>(col), h = 1440.0f / static_cast<float>(row);
        for (int i = 0; i < row * col; ++i) {
            const int x = i % col, y = (row - 1) - i / col;
            rects.emplace_back(static_cast<float>(x) * w, static_cast<float>(y) * h, w, h);
        }
        return rects;
    }

    static Vec2 Home(int index) {
        return {static_cast<float>(index % Board::Col()),
                static_cast<float>((Board::Row() - 1) - index / Board::Col())};
    }

    // A tile lying at rest in a cell (as a restore puts it), without a join test.
    Tile* Place(int index, Vec2 cell) {
        auto made = board->LoadTiles({TileData{index, cell.x, cell.y}});
        return made.empty() ? nullptr : made[0].Get();
    }
    Tile* PlaceHome(int index) { return Place(index, Home(index)); }

    // A tray tile.
    Tile* TrayTile(int index) {
        GameObject* o = mono->NewTile(trayContent);
        Tile* t = o->GetComponent<Tile>();
        t->Dress(index, true, nullptr, nullptr, board->tileRects[static_cast<std::size_t>(index)]);
        return t;
    }

    // Drops a tile over a cell as the tile drag does and lets its move end.
    void Drop(Tile* tile, Vec2 cell) {
        tile->Owner()->SetParent(tileLayer, true);
        tile->position = cell;
        const Vec2 p = board->GetLocalPosition(*tile) + Vec2{3, -2};  // a little off the centre
        tile->Owner()->SetLocalPosition({p.x, p.y, 0});
        board->AddTile2Board(tile);
        Run(10);
    }

    // Makes a piece of the given tiles at rest, each in the given cell, as a restore does.
    Piece* MakePiece(const std::vector<std::pair<int, Vec2>>& members, bool fixed = false) {
        PieceData d;
        for (auto& [i, c] : members) d.tiles.push_back({i, c.x, c.y});
        board->LoadPieces({d});
        Piece* piece = board->pieces.back().Get();
        // A restore works the flag out from the cells; a test may want one locked anyway.
        if (fixed) piece->isFixed = true;
        return piece;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step();
    }

    std::vector<int> Indices(const Piece* p) const {
        std::vector<int> out;
        for (auto& t : p->tiles) out.push_back(t->tileIndex);
        return out;
    }
};

}  // namespace pf::test
