#include "driver/test_status_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/puzzle_session.h"
#include "board/tile.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "services/test_context.h"
#include "shell/shell_board_events.h"
#include "support/temp_folder.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The status file is all an end-to-end test knows of where things are: if its points are off
// (a y axis not turned, a tray tile's point outside the tray) the test drags into the wrong cells.
class TestStatusFile : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        EngineOptions options = EngineOptions::HeadlessFixedStep();
        options.dataDir = _dir.string();
        _engine = std::make_unique<Engine>(options);
        _context.emplace(*_engine);
        _context->Context().boardEvents = &_boardEvents;
        GameScenes::Register(_engine->Tree(), ResourceDir);
        _engine->Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        GameObject* control = _engine->Tree().CreateObject("RunControl");
        _engine->Tree().DontDestroyOnLoad(control);
        control->AddComponent<TestStatusWriter>();
        _engine->Step();
    }
    void TearDown() override {
        _context.reset();
        _engine.reset();
    }

    void Play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        ASSERT_EQ(RunScriptDriver(*_engine, in, out, err), 0) << err.str();
    }
    json Status() const {
        std::ifstream in(_dir / TestStatusWriter::FileName);
        return json::parse(in, nullptr, false);
    }
    static const json& Tile(const json& status, int index) {
        for (const json& t : status["puzzle"]["tiles"])
            if (t["index"] == index) return t;
        static const json none;
        return none;
    }

    TempFolder _folder{"pieceful_status"};
    fs::path _dir;
    std::unique_ptr<Engine> _engine;
    ShellBoardEvents _boardEvents;
    std::optional<test::TestContext> _context;
};

// A drag moves the tile every frame; the file is written when it has come to rest (and marked
// unsettled once on the way), not on every frame of the move.
TEST_F(TestStatusFile, ADragWritesTheFileOnceAtRestNotEveryFrame) {
    Play("open-image " + DemoPhoto + " 0\nclick tutorial-close\nwait 0.5\n");
    auto* writer = _engine->Tree().FindObjectOfType<TestStatusWriter>();
    ASSERT_TRUE(writer);
    const int writes = writer->Writes();
    const long long frames = _engine->GetTime().FrameCount();
    Play("drop 0 0 2\nwait 0.5\n");
    const long long moved = _engine->GetTime().FrameCount() - frames;
    ASSERT_GT(moved, 40) << "the drag took its frames";
    // At rest a few times (lifted, carried, dropped), and while moving at most every
    // MaxFramesUnwritten frames: far fewer than the frames of the move.
    const long long most = moved / TestStatusWriter::MaxFramesUnwritten + 6;
    EXPECT_LE(writer->Writes() - writes, most) << "over " << moved << " frames";
    const json status = Status();
    EXPECT_TRUE(status["settled"].get<bool>());
    EXPECT_TRUE(Tile(status, 0)["atHome"].get<bool>());
}

// A tile joining its neighbour flashes for most of a second. While the flash shows the board is
// not at rest: a test that takes the screen then as the board's settled look, and compares it
// later with the same board unflashed, sees every joined tile changed.
TEST_F(TestStatusFile, IsNotSettledWhileAJoinFlashShows) {
    Play("open-image " + DemoPhoto + " 0\nclick tutorial-close\ndrop 0 0 2\ndrop 1 1 2\nwait 1\n");
    pf::Tile* joined = nullptr;
    for (pf::Tile* t : _engine->Tree().FindObjectsOfType<pf::Tile>())
        if (t->tileIndex == 1) joined = t;
    ASSERT_TRUE(joined);
    ASSERT_TRUE(joined->piece.Get()) << "tiles 0 and 1 joined";
    ASSERT_FALSE(joined->IsFlashing());
    joined->DoMatchAnimation();
    int flashing = 0;
    for (int frame = 0; frame < 120; ++frame) {
        _engine->Step();
        const json status = Status();
        ASSERT_FALSE(status.is_discarded());
        if (!joined->IsFlashing()) continue;
        ++flashing;
        EXPECT_FALSE(status["settled"].get<bool>()) << "frame " << frame << " of the flash";
    }
    EXPECT_GT(flashing, 10) << "the flash showed";
    EXPECT_FALSE(joined->IsFlashing());
    EXPECT_TRUE(Status()["settled"].get<bool>());
}

TEST_F(TestStatusFile, SaysWhereTilesAndTheirCellsAreInWindowPixels) {
    Play("open-image " + DemoPhoto + " 0\nclick tutorial-close\ndrop 0 0 2\nwait 0.5\n");
    const json status = Status();
    ASSERT_FALSE(status.is_discarded());
    const int width = _engine->ScreenWidth(), height = _engine->ScreenHeight();
    EXPECT_EQ(status["window"], json::array({width, height}));
    EXPECT_TRUE(status["settled"].get<bool>());
    ASSERT_TRUE(status["puzzle"].is_object());
    EXPECT_EQ(status["puzzle"]["status"], "in.progress");
    ASSERT_EQ(status["puzzle"]["tiles"].size(), 12u);

    // The dropped tile: on the board, at home, its centre on its cell's centre.
    const json& placed = Tile(status, 0);
    EXPECT_FALSE(placed["inTray"].get<bool>());
    EXPECT_TRUE(placed["atHome"].get<bool>());
    EXPECT_EQ(placed["centre"], placed["home"]);

    // Rows go down the window: tile 0 is top-left, tile 8 the first of the bottom row, tile 3
    // the top row's last.
    const json& bottomLeft = Tile(status, 8)["home"];
    const json& topRight = Tile(status, 3)["home"];
    EXPECT_LT(placed["home"][1].get<int>(), bottomLeft[1].get<int>());
    EXPECT_EQ(placed["home"][0], bottomLeft[0]);
    EXPECT_LT(placed["home"][0].get<int>(), topRight[0].get<int>());
    EXPECT_EQ(placed["home"][1], topRight[1]);

    // Tray tiles that can be pressed are pressed inside the tray; every home is in the window.
    const json& tray = status["puzzle"]["tray"];
    const int tx = tray[0], ty = tray[1], tw = tray[2], th = tray[3];
    int pressable = 0;
    for (const json& t : status["puzzle"]["tiles"]) {
        const int hx = t["home"][0], hy = t["home"][1];
        EXPECT_TRUE(hx > 0 && hx < width && hy > 0 && hy < height) << t.dump();
        if (!t["inTray"].get<bool>() || t["press"].is_null()) continue;
        ++pressable;
        const int px = t["press"][0], py = t["press"][1];
        EXPECT_TRUE(px >= tx && px <= tx + tw && py >= ty && py <= ty + th)
            << t.dump() << " tray " << tray.dump();
    }
    EXPECT_GT(pressable, 0);
    for (const char* name : {"zoom", "preview", "edge", "menu", "exit"})
        EXPECT_TRUE(status["controls"].contains(name)) << name;
    EXPECT_FALSE(status["controls"].contains("tutorial-close"));
    // The theme panel waits slid away below the window, its buttons active: not shown.
    EXPECT_FALSE(status["controls"].contains("theme-0")) << status["controls"].dump();
}

TEST_F(TestStatusFile, ShowsTheEndCardOnceTheEndPanelIsUp) {
    Play("open-image " + DemoPhoto + " 0\nclick tutorial-close\n");
    EXPECT_FALSE(Status()["puzzle"]["endCard"].get<bool>());
    Play("solve\nwait 0.2\n");
    EXPECT_TRUE(Status()["puzzle"]["complete"].get<bool>());
    Play("wait 3\n");
    const json status = Status();
    EXPECT_EQ(status["puzzle"]["status"], "completed");
    EXPECT_TRUE(status["puzzle"]["endCard"].get<bool>());
}

// A cell that comes into the grid is placed by the layout pass, which runs after the late updates:
// a status of that frame which passed for settled would send a click to where the cell is not.
TEST_F(TestStatusFile, ANewGalleryCellIsNeverSettledBeforeItsLayout) {
    const std::string first = ResourceDir + "/catalogue/Nature_50/aqua.jpg";
    const std::string second = ResourceDir + "/catalogue/Nature_50/blinds.jpg";
    Play("start\nclick consent-accept\nadd-photo " + first +
         "\ntap-photo \"My Photos\" p1_s.jpg\nclick dialog-close\nwait 0.5\n");
    const std::string cell = "My Photos_p2_s.jpg";
    InputEvent drop;
    drop.kind = InputEvent::Kind::Drop;
    drop.path = second;
    _engine->GetInput().Inject(drop);
    std::vector<json> seen;
    for (int frame = 0; frame < 120; ++frame) {
        _engine->Step();
        seen.push_back(Status());
    }
    const json rest = Status();
    json at;
    for (const json& p : rest["photos"])
        if (p["name"] == cell) at = p["rect"];
    ASSERT_FALSE(at.is_null()) << rest["photos"].dump();
    for (const json& status : seen) {
        if (!status["settled"].get<bool>()) continue;
        for (const json& p : status["photos"])
            if (p["name"] == cell) {
                EXPECT_EQ(p["rect"], at) << "a settled status shows the new cell elsewhere";
            }
    }
}

}  // namespace
}  // namespace pf::test
