// The game played from outside, as a person plays it: a real window on a private X server, mouse
// input through XTest and the window's pixels read back through X. The script driver is never
// used; the only thing read from the game is its test status file (--test-status), for where the
// tiles and their home cells are.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_session.h"

namespace pf::e2e {
namespace {

using Status = GameSession::Status;

const std::string Binary = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";
const std::string Photo = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/aqua.jpg";
// A player's own pictures: one chosen in the desktop's file chooser, one dropped onto the window.
const std::string ChosenPhoto = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/blinds.jpg";
const std::string DroppedPhoto = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/aqua.jpg";
constexpr int TrayLift = 48;   // sideways, so that a tray tile comes out of the tray
constexpr int SnapSlack = 24;  // pixels; a 12-tile cell is about 200 wide

Point AsPoint(const Status& p) {
    return {p[0].get<int>(), p[1].get<int>()};
}
Box AsBox(const Status& b) {
    return {b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()};
}
Box Around(Point p, int radius) {
    return {p.x - radius, p.y - radius, 2 * radius, 2 * radius};
}
bool HasPuzzle(const Status& s) {
    return s.contains("puzzle") && s["puzzle"].is_object();
}
const Status& TileOf(const Status& s, int index) {
    for (const Status& t : s["puzzle"]["tiles"])
        if (t["index"] == index) return t;
    static const Status none;
    return none;
}
// A cell of the gallery's grid in view, by the photo's full name; none when it is not shown.
const Status* PhotoCell(const Status& s, const std::string& name) {
    for (const Status& p : s["photos"])
        if (p["name"] == name) return &p;
    return nullptr;
}
const Status* PackButton(const Status& s, const std::string& name) {
    for (const Status& p : s["packs"])
        if (p["name"] == name) return &p;
    return nullptr;
}
Point Middle(Box b) {
    return {b.x + b.width / 2, b.y + b.height / 2};
}
int TilesAtHome(const Status& s) {
    int n = 0;
    for (const Status& t : s["puzzle"]["tiles"]) n += t["atHome"].get<bool>() ? 1 : 0;
    return n;
}

class PlayThroughX : public ::testing::Test {
protected:
    void SetUp() override {
        auto server = XServer::Start(1920, 1080);
        if (!server.ok())
            GTEST_SKIP() << "skipped: no X server could be started for the end-to-end test ("
                         << server.error() << ")";
        _server = std::move(server.value());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _session = std::make_unique<GameSession>(
            *_server, Binary,
            std::string(PIECEFUL_E2E_OUTPUT_DIR) + "/" + test->test_suite_name() + "." + test->name());
    }

    // Any failed check leaves the screen as it was then, not only a failed wait.
    void TearDown() override {
        if (_session && HasFailure()) std::cout << _session->Fail("at-failure", "the test failed") << '\n';
    }

    GameSession& Session() { return *_session; }

    // Waits for the puzzle of `tiles` tiles to be on screen and at rest, in a window of the size
    // the game believes it has.
    Result<Status> PuzzleOnScreen(const std::string& step, std::size_t tiles) {
        return Session().WaitForStatus(
            step,
            [&](const Status& s) {
                const Point size = Session().Window().Size();
                return HasPuzzle(s) && s["puzzle"]["tiles"].size() == tiles && s["settled"].get<bool>() &&
                       s["window"][0] == size.x && s["window"][1] == size.y;
            },
            20);
    }

    // The tutorial covers the first puzzle ever opened; its close button is clicked like any, and
    // its fade plays out.
    Result<Status> CloseTutorial(const Status& status) {
        if (!status["controls"].contains("tutorial-close")) return Result<Status>::Ok(status);
        if (auto clicked = Session().ClickControl("tutorial-close", 1); !clicked.ok()) return clicked;
        auto closed = Session().WaitForStatus(
            "tutorial",
            [](const Status& s) {
                return HasPuzzle(s) && !s["controls"].contains("tutorial-close") && s["settled"].get<bool>();
            },
            5);
        if (!closed.ok()) return closed;
        const Point size = Session().Window().Size();
        if (auto still = Session().WaitForStill("tutorial", {0, 0, size.x, size.y}, 5); !still.ok())
            return Result<Status>::Error(still.error());
        return closed;
    }

    // Drags one tray tile to its home cell, scrolling the tray with the wheel when no tray tile
    // is in view, and waits until the game has it home and the screen shows it there.
    Result<Status> PlaceATrayTile(Status status) {
        GameWindow& window = Session().Window();
        for (int scrolls = 0; scrolls < 8; ++scrolls) {
            for (const Status& tile : status["puzzle"]["tiles"]) {
                if (!tile["inTray"].get<bool>() || tile["press"].is_null()) continue;
                const int index = tile["index"].get<int>();
                const std::string step = "tile-" + std::to_string(index);
                const Point press = AsPoint(tile["press"]), centre = AsPoint(tile["centre"]);
                const Point home = AsPoint(tile["home"]);
                // The tile keeps its offset from the pointer while it is dragged.
                const Point target{home.x - (centre.x - press.x), home.y - (centre.y - press.y)};
                // From a still home cell, so that what changes there after the drop is the drop.
                auto before = Session().WaitForStill(step, Around(home, 24), 5);
                if (!before.ok()) return Result<Status>::Error(before.error());
                window.PressAndMove(press, target, TrayLift);
                // Let go once the tile is seen over its cell, as a person does; a slow frame may
                // still show it on the way. Near is enough: a slow frame that takes the press with
                // the first moves grabs the tile a few pixels off, and the drop snaps to the cell.
                auto carried = Session().WaitForStatus(
                    step,
                    [&](const Status& s) {
                        const Status& t = TileOf(s, index);
                        return HasPuzzle(s) && !t.is_null() &&
                               std::abs(t["centre"][0].get<int>() - home.x) <= SnapSlack &&
                               std::abs(t["centre"][1].get<int>() - home.y) <= SnapSlack;
                    },
                    5);
                window.Release();
                if (!carried.ok()) return carried;
                auto placed = Session().WaitForStatus(
                    step,
                    [&](const Status& s) {
                        return HasPuzzle(s) && TileOf(s, index)["atHome"] == true && s["settled"].get<bool>();
                    },
                    5);
                if (!placed.ok()) return placed;
                if (auto seen = Session().WaitForChange(step, before.value(), Around(home, 24), 3);
                    !seen.ok())
                    return Result<Status>::Error(seen.error());
                return placed;
            }
            // Every tray tile is out of view: wheel the tray on, down first and then back up.
            const Box tray = AsBox(status["puzzle"]["tray"]);
            window.Wheel({tray.x + tray.width / 2, tray.y + tray.height / 2}, scrolls < 4 ? 3 : -3);
            auto settled = Session().WaitForStatus(
                "scroll", [](const Status& s) { return HasPuzzle(s) && s["settled"].get<bool>(); }, 3);
            if (!settled.ok()) return settled;
            status = settled.value();
        }
        return Result<Status>::Error(Session().Fail("tray", "no tray tile came into view"));
    }

    Result<Status> PlaceTrayTiles(Status status, int count) {
        for (int i = 0; i < count; ++i) {
            auto placed = PlaceATrayTile(status);
            if (!placed.ok()) return placed;
            status = placed.value();
        }
        return Result<Status>::Ok(status);
    }

    std::unique_ptr<XServer> _server;
    std::unique_ptr<GameSession> _session;
};

#define ASSERT_OK(result) ASSERT_TRUE((result).ok()) << (result).error()

TEST_F(PlayThroughX, TwelveTilesToTheEndCardWithAReopenHalfWay) {
    const std::vector<std::string> args{"--image", Photo, "--difficulty", "0"};
    ASSERT_OK(Session().Launch(args));
    auto status = PuzzleOnScreen("open", 12);
    ASSERT_OK(status);
    status = CloseTutorial(status.value());
    ASSERT_OK(status);
    ASSERT_EQ(TilesAtHome(status.value()), 0);

    // Half of the tiles, then the window is closed as a user closes it.
    status = PlaceTrayTiles(status.value(), 6);
    ASSERT_OK(status);
    EXPECT_EQ(status.value()["puzzle"]["status"], "in.progress");
    std::vector<Point> placed;
    for (const Status& t : status.value()["puzzle"]["tiles"])
        if (t["atHome"].get<bool>()) placed.push_back(AsPoint(t["home"]));
    ASSERT_EQ(placed.size(), 6u);
    const Point size = Session().Window().Size();
    const Box wholeWindow{0, 0, size.x, size.y};
    auto halfDone = Session().WaitForStill("before-close", wholeWindow, 5);
    ASSERT_OK(halfDone);
    auto closed = Session().CloseWindow(5);
    ASSERT_OK(closed);
    EXPECT_EQ(closed.value(), 0) << "the game's exit status after closing its window";

    // Reopened on the same data directory: the six tiles are back where they were, on screen too.
    ASSERT_OK(Session().Launch(args));
    status = PuzzleOnScreen("reopen", 12);
    ASSERT_OK(status);
    EXPECT_EQ(TilesAtHome(status.value()), 6);
    EXPECT_FALSE(status.value()["controls"].contains("tutorial-close")) << "the tutorial came back";
    auto reopened = Session().WaitForStill("reopen", wholeWindow, 5);
    ASSERT_OK(reopened);
    for (Point home : placed)
        EXPECT_LT(reopened.value().Changed(halfDone.value(), Around(home, 24)), 0.05)
            << Session().Fail("reopen", "the tile at (" + std::to_string(home.x) + ", " +
                                            std::to_string(home.y) + ") looks different after reopening");

    // The rest, to the completion and the end card.
    status = PlaceTrayTiles(status.value(), 6);
    ASSERT_OK(status);
    const Shot lastTile = Session().Window().Capture();
    auto complete = Session().WaitForStatus(
        "complete",
        [](const Status& s) {
            return HasPuzzle(s) && s["puzzle"]["complete"] == true && s["puzzle"]["status"] == "completed";
        },
        5);
    ASSERT_OK(complete);
    auto endCard = Session().WaitForStatus(
        "end-card", [](const Status& s) { return HasPuzzle(s) && s["puzzle"]["endCard"] == true; }, 8);
    ASSERT_OK(endCard);
    ASSERT_OK(Session().WaitForChange("end-card", lastTile, {size.x / 3, size.y / 3, size.x / 3, size.y / 3},
                                      3, 0.3));

    // Between puzzles the house interstitial comes up over the end card; a player closes it once
    // its close button shows.
    auto advert = Session().WaitForStatus(
        "advert", [](const Status& s) { return s["controls"].contains("ad-close"); }, 10);
    ASSERT_OK(advert);
    ASSERT_OK(Session().ClickControl("ad-close", 3));
    ASSERT_OK(Session().WaitForStatus(
        "advert-closed", [](const Status& s) { return !s["controls"].contains("ad-close"); }, 5));

    // The end card's home button leads back to Home, where My Works opens from its tab.
    const Shot endCardShot = Session().Window().Capture();
    ASSERT_OK(Session().ClickControl("home", 3));
    auto home = Session().WaitForStatus(
        "home",
        [](const Status& s) {
            return s["scene"] == 1 && s["settled"].get<bool>() && s["controls"].contains("tab-myworks");
        },
        10);
    ASSERT_OK(home);
    ASSERT_OK(Session().WaitForChange("home", endCardShot, wholeWindow, 3, 0.3));
    auto galleryShot = Session().WaitForStill("home", wholeWindow, 5);
    ASSERT_OK(galleryShot);
    ASSERT_OK(Session().ClickControl("tab-myworks", 3));
    ASSERT_OK(Session().WaitForChange("my-works", galleryShot.value(), wholeWindow, 5, 0.05));

    closed = Session().CloseWindow(5);
    ASSERT_OK(closed);
    EXPECT_EQ(closed.value(), 0);
}

// A frame that takes long (a loaded machine) gets the press and the drag's first moves at once,
// the pointer already off the small tray tile it went down on: the tile still comes out with the
// pointer, as it does when the frames keep up.
TEST_F(PlayThroughX, ASlowFrameThatTakesThePressAndTheFirstMovesAtOnceStillLiftsTheTrayTile) {
    ASSERT_OK(Session().Launch({"--image", Photo, "--difficulty", "0"}));
    auto status = PuzzleOnScreen("open", 12);
    ASSERT_OK(status);
    status = CloseTutorial(status.value());
    ASSERT_OK(status);
    const Status* tile = nullptr;
    for (const Status& t : status.value()["puzzle"]["tiles"])
        if (t["inTray"].get<bool>() && !t["press"].is_null()) {
            tile = &t;
            break;
        }
    ASSERT_TRUE(tile) << "a tray tile in view";
    const int index = (*tile)["index"].get<int>();
    const Point press = AsPoint((*tile)["press"]), centre = AsPoint((*tile)["centre"]);
    const Point home = AsPoint((*tile)["home"]);
    const Point lifted{press.x - 2 * TrayLift, press.y};  // well off a 12-tile tray tile
    GameWindow& window = Session().Window();
    window.MoveTo(press);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Session().WhileStopped([&] {
        window.Press();
        window.MovePointer(press, lifted, 10, 5);
    });
    window.MovePointer(lifted, {home.x - (centre.x - press.x), home.y - (centre.y - press.y)}, 12, 20);
    auto carried = Session().WaitForStatus(
        "carried",
        [&](const Status& s) {
            const Status& t = TileOf(s, index);
            return HasPuzzle(s) && !t.is_null() && !t["inTray"].get<bool>() &&
                   std::abs(t["centre"][0].get<int>() - home.x) <= SnapSlack &&
                   std::abs(t["centre"][1].get<int>() - home.y) <= SnapSlack;
        },
        5);
    window.Release();
    ASSERT_OK(carried);
    ASSERT_OK(Session().WaitForStatus(
        "placed",
        [&](const Status& s) {
            return HasPuzzle(s) && TileOf(s, index)["atHome"] == true && s["settled"].get<bool>();
        },
        5));
}

// My Photos as a player meets it on a desktop without a portal: the "+" cell starts zenity (here a
// stand-in first on PATH that answers with one picture, as a person choosing it would), a second
// picture is dropped onto the window by XDND, and the chosen one is played at 12 tiles with a hint
// to an end card with a new best.
TEST_F(PlayThroughX, OwnPhotosByThePlusCellAndByADropThenOnePlayedWithAHintToANewBest) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(Session().OutputDir()) / "bin";
    const fs::path runtime = fs::path(Session().OutputDir()) / "runtime";  // no session bus in it
    fs::create_directories(bin);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << ChosenPhoto << "'\n";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    Session().SetEnvironment("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    Session().SetEnvironment("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    Session().SetEnvironment("XDG_RUNTIME_DIR", runtime.string());
    ASSERT_OK(Session().Launch({}));

    // Home with the gallery under the consent panel, which a first start shows.
    ASSERT_OK(Session().WaitForStatus(
        "home",
        [](const Status& s) {
            return s["scene"] == 1 && s["settled"].get<bool>() && s["controls"].contains("consent-accept");
        },
        20));
    ASSERT_OK(Session().ClickControl("consent-accept", 3));
    auto gallery = Session().WaitForStatus(
        "consent",
        [](const Status& s) {
            return s["settled"].get<bool>() && !s["controls"].contains("consent-accept") &&
                   PackButton(s, "My Photos");
        },
        5);
    ASSERT_OK(gallery);
    const Point size = Session().Window().Size();
    const Box wholeWindow{0, 0, size.x, size.y};

    // The pack's button in the strip, and its grid with the "+" cell alone.
    Session().Window().Click(Middle(AsBox((*PackButton(gallery.value(), "My Photos"))["rect"])));
    auto myPhotos = Session().WaitForStatus(
        "my-photos",
        [](const Status& s) {
            const Status* pack = PackButton(s, "My Photos");
            return s["settled"].get<bool>() && pack && (*pack)["selected"] == true &&
                   s["photos"].size() == 1 && PhotoCell(s, "My Photos_+");
        },
        5);
    ASSERT_OK(myPhotos);
    auto empty = Session().WaitForStill("my-photos", wholeWindow, 5);
    ASSERT_OK(empty);

    // "+": the chooser's picture comes in as the first photo, and its cell shows its icon.
    Session().Window().Click(Middle(AsBox((*PhotoCell(myPhotos.value(), "My Photos_+"))["rect"])));
    const std::string chosen = "My Photos_p1_s.jpg", dropped = "My Photos_p2_s.jpg";
    auto added = Session().WaitForStatus(
        "added",
        [&](const Status& s) {
            const Status* cell = PhotoCell(s, chosen);
            return s["settled"].get<bool>() && cell && (*cell)["icon"] == true;
        },
        15);
    ASSERT_OK(added);
    ASSERT_OK(Session().WaitForChange("added", empty.value(),
                                      AsBox((*PhotoCell(added.value(), chosen))["rect"]), 5, 0.3));

    // A file dropped onto the window: the latest added comes first, after the "+".
    auto beforeDrop = Session().WaitForStill("before-drop", wholeWindow, 5);
    ASSERT_OK(beforeDrop);
    ASSERT_OK(Session().Window().DropFiles({size.x / 2, size.y / 2}, {DroppedPhoto}, 10));
    auto both = Session().WaitForStatus(
        "dropped",
        [&](const Status& s) {
            const Status* cell = PhotoCell(s, dropped);
            return s["settled"].get<bool>() && cell && (*cell)["icon"] == true && PhotoCell(s, chosen) &&
                   s["photos"].size() == 3;
        },
        15);
    ASSERT_OK(both);
    ASSERT_OK(Session().WaitForChange("dropped", beforeDrop.value(),
                                      AsBox((*PhotoCell(both.value(), dropped))["rect"]), 5, 0.3));

    // The chosen photo opened at its first size, 12 tiles.
    auto grid = Session().WaitForStill("grid", wholeWindow, 5);
    ASSERT_OK(grid);
    Session().Window().Click(Middle(AsBox((*PhotoCell(both.value(), chosen))["rect"])));
    ASSERT_OK(Session().WaitForStatus(
        "dialog",
        [](const Status& s) {
            return s["settled"].get<bool>() && s["controls"].contains("difficulty-0") &&
                   s["controls"].contains("start");
        },
        5));
    ASSERT_OK(Session().ClickControl("difficulty-0", 3));
    ASSERT_OK(Session().ClickControl("start", 3));
    auto status = PuzzleOnScreen("open", 12);
    ASSERT_OK(status);
    status = CloseTutorial(status.value());
    ASSERT_OK(status);
    ASSERT_EQ(TilesAtHome(status.value()), 0);
    ASSERT_EQ(status.value()["puzzle"]["hints"], 0);

    // Eleven tiles home, then a hint for the last: its home cell is outlined on the board (the
    // tray, holding it alone, has nothing to scroll), and it is counted.
    status = PlaceTrayTiles(status.value(), 11);
    ASSERT_OK(status);
    Point lastHome;
    std::vector<Point> homes;
    for (const Status& t : status.value()["puzzle"]["tiles"]) {
        homes.push_back(AsPoint(t["home"]));
        if (t["inTray"].get<bool>()) lastHome = homes.back();
    }
    // A cell's width: the least step between two home cells of a row.
    int cell = size.x;
    for (const Point& a : homes)
        for (const Point& b : homes)
            if (a.y == b.y && a.x < b.x) cell = std::min(cell, b.x - a.x);
    const Box lastCell{lastHome.x - cell * 6 / 10, lastHome.y - cell * 6 / 10, cell * 12 / 10,
                       cell * 12 / 10};
    auto beforeHint = Session().WaitForStill("before-hint", wholeWindow, 5);
    ASSERT_OK(beforeHint);
    ASSERT_OK(Session().ClickControl("hint", 3));
    ASSERT_OK(Session().WaitForChange("hint", beforeHint.value(), lastCell, 3, 0.05));
    status = Session().WaitForStatus(
        "hint", [](const Status& s) { return HasPuzzle(s) && s["puzzle"]["hints"] == 1; }, 5);
    ASSERT_OK(status);
    // The last drag once the hint has played out.
    ASSERT_OK(Session().WaitForStill("hint-over", wholeWindow, 5));
    status = Session().WaitForStatus(
        "hint-over", [](const Status& s) { return HasPuzzle(s) && s["settled"].get<bool>(); }, 5);
    ASSERT_OK(status);
    status = PlaceTrayTiles(status.value(), 1);
    ASSERT_OK(status);
    const Shot lastTile = Session().Window().Capture();
    auto endCard = Session().WaitForStatus(
        "end-card",
        [](const Status& s) {
            return HasPuzzle(s) && s["puzzle"]["status"] == "completed" && s["puzzle"]["endCard"] == true;
        },
        10);
    ASSERT_OK(endCard);
    ASSERT_OK(Session().WaitForChange("end-card", lastTile, {size.x / 3, size.y / 3, size.x / 3, size.y / 3},
                                      3, 0.3));
    const std::string best = endCard.value()["puzzle"]["endBest"];
    const std::string summary = endCard.value()["puzzle"]["endSummary"];
    EXPECT_EQ(best.rfind("New best! ", 0), 0u) << best;
    EXPECT_EQ(summary.rfind("12 pieces in ", 0), 0u) << summary;
    EXPECT_NE(summary.find(", 1 hint"), std::string::npos) << summary;
}

struct Shape {
    const char* name;
    int width;
    int height;
};

// The X server's own key repeat reaches the game: a held arrow moves a tile held by keys on
// over the board, cell after cell, where one press moves it one cell.
TEST_F(PlayThroughX, AHeldArrowKeyMovesTheHeldTileOnAtTheServersRepeat) {
    ASSERT_OK(Session().Launch({"--image", Photo, "--difficulty", "3"}));  // 10 rows of 14
    auto status = PuzzleOnScreen("open", 140);
    ASSERT_OK(status);
    status = CloseTutorial(status.value());
    ASSERT_OK(status);
    GameWindow& window = Session().Window();
    const Point size = window.Size();
    window.MoveTo({size.x / 2, size.y / 2});  // the keyboard's focus follows the pointer here
    // The home cells of tiles 0 and 1 lie one cell apart.
    const int cell =
        AsPoint(TileOf(status.value(), 1)["home"]).x - AsPoint(TileOf(status.value(), 0)["home"]).x;
    ASSERT_GT(cell, 0);
    window.Key(XK_Tab);
    window.Key(XK_Return);
    // The lifted tile: the one out of the tray, not on the board.
    int held = -1;
    auto lifted = Session().WaitForStatus(
        "lift",
        [&](const Status& s) {
            if (!HasPuzzle(s) || !s["settled"].get<bool>()) return false;
            for (const Status& t : s["puzzle"]["tiles"])
                if (!t["inTray"].get<bool>()) held = t["index"].get<int>();
            return held >= 0;
        },
        5);
    ASSERT_OK(lifted);
    const int from = AsPoint(TileOf(lifted.value(), held)["centre"]).x;
    window.Key(XK_Left);
    auto once = Session().WaitForStatus(
        "one-press",
        [&](const Status& s) {
            return HasPuzzle(s) && s["settled"].get<bool>() &&
                   AsPoint(TileOf(s, held)["centre"]).x <= from - cell / 2;
        },
        5);
    ASSERT_OK(once);
    const int afterOne = AsPoint(TileOf(once.value(), held)["centre"]).x;
    EXPECT_NEAR(afterOne, from - cell, cell / 4) << "one press, one cell";
    // Held for 1.5 s, past the server's delay (660 ms by default): the repeats carry it on.
    window.Key(XK_Left, 1500);
    auto held_on = Session().WaitForStatus(
        "held",
        [&](const Status& s) {
            return HasPuzzle(s) && s["settled"].get<bool>() &&
                   AsPoint(TileOf(s, held)["centre"]).x <= afterOne - 3 * cell;
        },
        5);
    ASSERT_OK(held_on);
}

TEST_F(PlayThroughX, ResizedWindowsKeepThePuzzleControlsInside) {
    ASSERT_OK(Session().Launch({"--image", Photo, "--difficulty", "0"}));
    auto status = PuzzleOnScreen("open", 12);
    ASSERT_OK(status);
    ASSERT_OK(CloseTutorial(status.value()));

    const Shape shapes[] = {{"four-by-three", 1024, 768}, {"portrait", 720, 1080}, {"ultra-wide", 1680, 720}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Shot before = Session().Window().Capture();
        Session().Window().Resize(shape.width, shape.height);
        auto resized = Session().WaitForStatus(
            shape.name,
            [&](const Status& s) {
                return HasPuzzle(s) && s["window"][0] == shape.width && s["window"][1] == shape.height &&
                       s["settled"].get<bool>();
            },
            5);
        ASSERT_OK(resized);
        const Point size = Session().Window().Size();
        ASSERT_EQ(size.x, shape.width);
        ASSERT_EQ(size.y, shape.height);
        ASSERT_OK(Session().WaitForChange(shape.name, before, {0, 0, size.x, size.y}, 3));
        // The layout has run once the screen is still and the status at rest.
        auto still = Session().WaitForStill(shape.name, {0, 0, size.x, size.y}, 5);
        ASSERT_OK(still);
        auto atRest = Session().WaitForStatus(
            shape.name, [](const Status& s) { return HasPuzzle(s) && s["settled"].get<bool>(); }, 3);
        ASSERT_OK(atRest);
        const Shot& shot = still.value();
        const Status& puzzle = atRest.value()["puzzle"];
        std::vector<std::pair<std::string, Box>> controls;
        for (const auto& [name, box] : atRest.value()["controls"].items())
            controls.emplace_back(name, AsBox(box));
        controls.emplace_back("tray", AsBox(puzzle["tray"]));
        for (const char* expected : {"zoom", "preview", "edge", "hint", "menu", "exit"})
            EXPECT_TRUE(atRest.value()["controls"].contains(expected)) << Session().Fail(
                std::string(shape.name) + "-" + expected, std::string(expected) + " is not shown");
        for (const auto& [name, box] : controls) {
            EXPECT_TRUE(box.Inside(size.x, size.y))
                << Session().Fail(std::string(shape.name) + "-" + name,
                                  name + " at (" + std::to_string(box.x) + ", " + std::to_string(box.y) +
                                      ") " + std::to_string(box.width) + " x " + std::to_string(box.height) +
                                      " is not inside the window");
            // Something is drawn there, not just the background.
            EXPECT_GE(shot.Colours(box), 3)
                << Session().Fail(std::string(shape.name) + "-" + name, name + " shows one flat colour");
        }
    }
}

}  // namespace
}  // namespace pf::e2e
