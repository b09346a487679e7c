// The game played with the keyboard alone through the script driver's `key` lines, over the real
// scenes and the built-in catalogue, and the focus ring's contrast read from drawn pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_holder_support.h"
#include "catalogue/gallery_data.h"
#include "driver/driver_keys.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/ui_draw_context.h"
#include "puzzle_session.h"
#include "shell/music.h"
#include "state/prefs.h"

namespace pf::test {
namespace {

class KeyboardSession {
public:
    KeyboardSession() {
        Prefs::GalleryPackToEnable.clear();
        EXPECT_TRUE(StepUntilReal(session.engine, [] {
            return GalleryData::instance && GalleryData::instance->IsLoaded();
        })) << "the built-in catalogue was not read";
    }
    ~KeyboardSession() { Prefs::GalleryPackToEnable.clear(); }

    ScriptRun Run(const std::string& script) {
        ScriptRun run = session.Run(script);
        EXPECT_EQ(run.status, 0) << script << run.err;
        return run;
    }
    // One key, then where the focus is.
    std::string Key(const std::string& name) { return Focus("key " + name + "\n"); }
    std::string Focus(const std::string& before = "") {
        const auto lines = Run(before + "dump focus\n").Lines("focus ");
        return lines.empty() ? "" : lines.back();
    }
    // Presses the key until the focus line starts with the prefix; false after limit presses. The
    // consent card, which holds the keys until it is accepted, is accepted on the way.
    bool KeyUntil(const std::string& name, const std::string& prefix, int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            std::string at = Key(name);
            if (at == "focus Home consent-accept") at = Key("enter");
            if (at.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    std::string Line(const std::string& script, const std::string& prefix) {
        const auto lines = Run(script).Lines(prefix);
        return lines.empty() ? "" : lines.front();
    }

    PuzzleSession session;
};

// "focus Main holding 7 cell 2 1" → 7, 2, 1.
struct Held {
    int tile = -1, x = 0, y = 0;
};
Held ParseHeld(const std::string& line) {
    Held h;
    std::istringstream in(line);
    std::string w;
    in >> w >> w >> w >> h.tile >> w >> h.x >> h.y;
    return h;
}

TEST(KeyboardScript, PlaysFromHomeThroughTheGalleryToTheEndCardAndMyWorksWithKeysOnly) {
    KeyboardSession s;
    s.Run("wait 0.5\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home cell Nature_")) << s.Focus();
    ASSERT_EQ(s.Key("right"), "focus Home cell Nature_ladybird_s.jpg");
    // Its icon must be there before a press opens the dialog, as for a player.
    for (int i = 0; i < 100; ++i) {
        const auto cells = s.Run("dump gallery\n").Lines("cell ");
        if (std::any_of(cells.begin(), cells.end(), [](const std::string& c) {
                return c.find("Nature_ladybird_s.jpg shows icon") != std::string::npos;
            }))
            break;
        s.Run("wait 0.1\n");
    }
    ASSERT_EQ(s.Key("enter"), "focus Dialog start");
    ASSERT_TRUE(s.KeyUntil("shift+tab", "focus Dialog difficulty ", 4)) << s.Focus();
    ASSERT_TRUE(s.KeyUntil("left", "focus Dialog difficulty 0", 5)) << s.Focus();
    s.Key("enter");
    EXPECT_EQ(s.Line("dump dialog\n", "dialog ").rfind("dialog difficulty 0 ", 0), 0u);
    ASSERT_TRUE(s.KeyUntil("tab", "focus Dialog start", 4)) << s.Focus();
    const std::string opened = s.Key("enter");
    ASSERT_EQ(s.Line("dump scene\n", "scene "), "scene Main");
    if (opened == "focus Main tutorial-close") s.Key("enter");

    constexpr int Col = 4, Row = 3;
    for (int placed = 0; placed < Col * Row; ++placed) {
        if (placed > 0) {
            ASSERT_TRUE(s.KeyUntil("tab", "focus Main tray-tile ")) << s.Focus();
        }
        const std::string inTray = s.Focus();
        ASSERT_EQ(inTray.rfind("focus Main tray-tile ", 0), 0u) << inTray;
        Held h = ParseHeld(s.Key("enter"));
        ASSERT_EQ(h.tile, std::stoi(inTray.substr(inTray.rfind(' ') + 1))) << inTray;
        const int homeX = h.tile % Col, homeY = Row - 1 - h.tile / Col;
        while (h.x != homeX) h = ParseHeld(s.Key(h.x < homeX ? "right" : "left"));
        while (h.y != homeY) h = ParseHeld(s.Key(h.y < homeY ? "up" : "down"));
        s.Key("enter");
        const auto board = ParseBoard(s.Run("dump board\n").Lines("tile "));
        ASSERT_TRUE(board.contains(h.tile));
        EXPECT_EQ(board.at(h.tile).cellX, homeX);
        EXPECT_EQ(board.at(h.tile).cellY, homeY);
    }
    EXPECT_EQ(s.Line("dump status\n", "status "), "status completed");
    // The end card takes the focus; its home button leads back.
    ASSERT_TRUE(s.KeyUntil("tab", "focus Main home")) << s.Focus();
    s.Key("enter");
    ASSERT_EQ(s.Line("dump scene\n", "scene "), "scene Home");
    // The tabs are one group: Tab reaches them, the arrows go from one to the other.
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home tab-gallery")) << s.Focus();
    ASSERT_EQ(s.Key("right"), "focus Home tab-myworks");
    s.Key("enter");
    EXPECT_EQ(s.Line("dump home\n", "home ").rfind("home tab myworks", 0), 0u);
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home unfinished")) << s.Focus();
    ASSERT_EQ(s.Key("right"), "focus Home completed");
    s.Key("enter");
    const auto works = s.Run("dump myworks\n").out;
    EXPECT_NE(works.find("Nature_ladybird_s.jpg"), std::string::npos) << works;
    // Its cell says which picture it is.
    EXPECT_TRUE(s.KeyUntil("tab", "focus Home cell Nature_ladybird_s.jpg", 3)) << s.Focus();
}

TEST(KeyboardScript, TheHeldTileGoesBackToTheTrayOnEscapeAndTabWaitsForIt) {
    KeyboardSession s;
    s.Run("seed 5\nopen-image " + DemoPhoto + " 0\nclick tutorial-close\n");
    const std::string first = s.Key("tab");
    ASSERT_EQ(first.rfind("focus Main tray-tile ", 0), 0u) << first;
    const std::string tray = s.Line("dump tray\n", "tray");
    const Held held = ParseHeld(s.Key("enter"));
    EXPECT_EQ(held.tile, std::stoi(first.substr(first.rfind(' ') + 1)));
    // Shift moves five cells, and the cursor stops at the board's edge.
    EXPECT_EQ(ParseHeld(s.Key("shift+right")).x, 3);
    EXPECT_EQ(s.Key("tab").rfind("focus Main holding ", 0), 0u);
    EXPECT_EQ(s.Key("escape"), first);
    EXPECT_EQ(s.Line("dump tray\n", "tray"), tray);
    EXPECT_TRUE(s.Run("dump board\n").Lines("tile ").empty());
}

// A held key acts again at the repeat pace (the driver's: after 0.5 s, every 1/30 s) when it
// moves something: 0.6 s is the press and three repeats, 1 s the press and fifteen. A held Enter
// acts once, or the tile it dropped would be picked up again.
TEST(KeyboardScript, AHeldArrowOrZoomKeyGoesOnWhileAHeldEnterActsOnce) {
    KeyboardSession s;
    s.Run("seed 5\nopen-image " + DemoPhoto + " 3\nclick tutorial-close\n");  // 10 rows of 14
    const std::string first = s.Key("tab");
    ASSERT_EQ(first.rfind("focus Main tray-tile ", 0), 0u) << first;
    std::istringstream trayLine(s.Line("dump tray\n", "tray"));
    std::vector<std::string> tray;
    for (std::string w; trayLine >> w;)
        if (w != "tray") tray.push_back(w);
    const auto at = std::find(tray.begin(), tray.end(), first.substr(first.rfind(' ') + 1));
    ASSERT_LT(at - tray.begin() + 4, static_cast<long>(tray.size()));
    EXPECT_EQ(s.Focus("key-hold down 0.6\n"), "focus Main tray-tile " + *(at + 4));

    const Held lifted = ParseHeld(s.Key("enter"));
    ASSERT_EQ(lifted.tile, std::stoi(*(at + 4)));
    ASSERT_EQ(lifted.x, 7);
    EXPECT_EQ(ParseHeld(s.Focus("key-hold right 0.6\n")).x, 11);
    EXPECT_EQ(ParseHeld(s.Focus("key-hold shift+left 1\n")).x, 0);
    const std::string cell = "0 " + std::to_string(lifted.y);
    EXPECT_EQ(s.Focus("key-hold enter 1\n"), "focus Main board-cell " + cell);
    const auto board = ParseBoard(s.Run("dump board\n").Lines("tile "));
    ASSERT_TRUE(board.contains(lifted.tile));
    EXPECT_EQ(board.at(lifted.tile).cellX, 0);
    EXPECT_EQ(board.at(lifted.tile).cellY, lifted.y);

    EXPECT_EQ(s.Focus("key-hold down 0.6\n"), "focus Main board-cell 0 " + std::to_string(lifted.y - 4));
    // Two steps of + reach the closest zoom.
    EXPECT_EQ(s.Line("key-hold plus 0.6\ndump zoom\n", "zoom "), "zoom 2");
}

// The focus is back on what opened a dialog as soon as the dialog has gone, not a moment later:
// the ring never lingers where the dialog was, and `dump focus` says where it went.
TEST(KeyboardScript, AClosedDialogGivesTheFocusBackAtOnce) {
    KeyboardSession s;
    s.Run("wait 0.5\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home settings")) << s.Focus();
    ASSERT_EQ(s.Key("enter").rfind("focus Dialog ", 0), 0u);
    EXPECT_EQ(s.Key("escape"), "focus Home settings");
}

// My Works' two list switches are a pair like the tabs: one Tab stop, the arrows between them,
// and the next Tab leaves them.
TEST(KeyboardScript, MyWorksListSwitchesAreOneStopWithTheArrowsBetweenThem) {
    KeyboardSession s;
    s.Run("wait 0.5\nclick consent-accept\nclick tab-myworks\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home unfinished", 12)) << s.Focus();
    EXPECT_EQ(s.Key("right"), "focus Home completed");
    s.Key("enter");
    EXPECT_NE(s.Run("dump home\n").out.find("myworks list completed"), std::string::npos);
    EXPECT_EQ(s.Key("left"), "focus Home unfinished");
    const std::string next = s.Key("tab");
    EXPECT_NE(next, "focus Home completed") << "Tab stopped at the second switch";
    EXPECT_NE(next, "focus Home unfinished");
    EXPECT_EQ(s.Key("shift+tab"), "focus Home unfinished") << "back to the pair, on the switch left";
}

// The in-game menu and its colours take the focus when keys open them, keep Tab inside (the
// pointer cannot reach past them either) and give it back, one layer at a time, on Escape.
TEST(KeyboardScript, TheInGameMenuAndItsColoursKeepTheKeysAndGiveThemBack) {
    KeyboardSession s;
    s.Run("seed 1\nopen-image " + DemoPhoto + " 1\nclick tutorial-close\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Main menu")) << s.Focus();
    ASSERT_EQ(s.Key("enter"), "focus Main theme");
    std::vector<std::string> round;
    for (int i = 0; i < 6; ++i) round.push_back(s.Key("tab"));
    EXPECT_EQ(round, (std::vector<std::string>{"focus Main settings", "focus Main pause", "focus Main ghost",
                                               "focus Main fullscreen", "focus Main Exit Entry",
                                               "focus Main theme"}));
    ASSERT_EQ(s.Key("enter"), "focus Main theme-0");
    EXPECT_EQ(s.Key("tab"), "focus Main theme-0") << "the colours are one group";
    EXPECT_EQ(s.Key("right"), "focus Main theme-1");
    EXPECT_EQ(s.Key("escape"), "focus Main theme");
    EXPECT_EQ(s.Key("escape"), "focus Main menu");
}

// The pause dialog's switches are keyboard stops like its buttons, and Continue keeps what
// they were switched to.
TEST(KeyboardScript, ThePauseDialogsSwitchesTakeTheKeys) {
    KeyboardSession s;
    s.Run("seed 1\nopen-image " + DemoPhoto + " 1\nclick tutorial-close\nclick menu\nclick pause\n");
    ASSERT_TRUE(Music::IsEnabled());
    ASSERT_TRUE(s.KeyUntil("tab", "focus Dialog Music Switch", 4)) << s.Focus();
    s.Key("space");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Dialog no", 4)) << s.Focus();
    s.Key("enter");
    EXPECT_FALSE(Music::IsEnabled());
    EXPECT_EQ(s.Run("dump dialogs\n").out.find("dialog "), std::string::npos);
}

// How far the drawn ring reaches out from what it marks, in canvas units at one pixel a unit.
float RingMargin(Engine& engine) {
    FocusRing* ring = engine.Tree().FindObjectsOfType<FocusRing>().at(0);
    DrawList list;
    UiDrawContext context;
    context.list = &list;
    ring->Draw(context);
    float left = ring->target.x;
    for (const DrawQuad& q : list.Quads())
        for (Vec2 c : q.corners) left = std::min(left, c.x);
    return ring->target.x - left;
}

// High-contrast outlines give the focus a stronger mark, at once, and take it back.
TEST(KeyboardScript, HighContrastWidensTheFocusRing) {
    KeyboardSession s;
    s.Run("wait 0.5\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home settings")) << s.Focus();
    s.Key("enter");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Dialog high-contrast", 10)) << s.Focus();
    const float plain = RingMargin(s.session.engine);
    s.Key("space");
    ASSERT_EQ(s.Line("dump settings\n", "setting high-contrast"), "setting high-contrast on");
    const float strong = RingMargin(s.session.engine);
    EXPECT_GT(strong, plain + 3);
    s.Key("space");
    EXPECT_FLOAT_EQ(RingMargin(s.session.engine), plain);
}

// A piece may hang over the board's edge, but the member it was picked by stays on the board:
// the cursor, its ring and (zoomed) the view never leave it.
TEST(KeyboardScript, AHeldPieceKeepsTheCursorOnTheBoard) {
    KeyboardSession s;
    s.Run("seed 5\nopen-image " + DemoPhoto + " 1\nclick tutorial-close\ndrop 0 0 4\ndrop 1 1 4\n");
    ASSERT_TRUE(s.KeyUntil("tab", "focus Main board-cell ")) << s.Focus();
    ASSERT_EQ(s.Focus("key-hold shift+left 0.1\nkey-hold shift+up 0.1\n"), "focus Main board-cell 0 4");
    ASSERT_EQ(s.Key("enter"), "focus Main holding 0 cell 0 4");
    EXPECT_EQ(s.Key("left"), "focus Main holding 0 cell 0 4");
    EXPECT_EQ(s.Key("up"), "focus Main holding 0 cell 0 4");
    EXPECT_EQ(s.Key("shift+down"), "focus Main holding 0 cell 0 0");
    EXPECT_EQ(s.Key("escape"), "focus Main board-cell 0 4");
}

// Every yes/no question confirms leaving something (the game, the puzzle), so it opens with the
// focus on the choice that stays: a second Enter after the one that opened it loses nothing.
// (The question before leaving for an advert is in AdsScript: it needs the game's adverts.)
struct SafeCase {
    const char* name;
    const char* setup;  // script lines before the keys
    const char* reach;  // the focus on which Enter opens the question
};

class SafeChoice : public ::testing::TestWithParam<SafeCase> {};

INSTANTIATE_TEST_SUITE_P(Questions, SafeChoice,
                         ::testing::Values(SafeCase{"quit", "wait 0.5\n", "focus Home quit"},
                                           SafeCase{"pause",
                                                    "open-image @ 0\nclick tutorial-close\nclick menu\n",
                                                    "focus Main pause"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(SafeChoice, AQuestionOpensOnTheChoiceThatStays) {
    const SafeCase& c = GetParam();
    KeyboardSession s;
    std::string setup = c.setup;
    if (auto at = setup.find('@'); at != std::string::npos) setup.replace(at, 1, DemoPhoto);
    s.Run(setup);
    ASSERT_TRUE(s.KeyUntil("tab", c.reach)) << s.Focus();
    EXPECT_EQ(s.Key("enter"), "focus Dialog no");
    EXPECT_NE(s.Run("dump dialogs\n").out.find("dialog "), std::string::npos);
    // Enter on it closes the question and stays.
    s.Key("enter");
    EXPECT_EQ(s.Run("dump dialogs\n").out.find("dialog "), std::string::npos);
    EXPECT_FALSE(s.session.engine.QuitRequested());
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(const std::uint8_t* p) {
    auto channel = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
double Contrast(const std::uint8_t* a, const std::uint8_t* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ring's two bands and the background just outside it, read from a screenshot on the left
// side's middle of the focused element.
void ExpectRingContrast(KeyboardSession& s, const std::string& what) {
    Engine& engine = s.session.engine;
    const FocusSystem* focus = FocusSystem::Find(engine.Tree());
    ASSERT_TRUE(focus && focus->RingShown()) << what;
    const Rect target = focus->RingTarget();
    const auto shot =
        std::filesystem::temp_directory_path() / ("pieceful_ring_" + std::to_string(::getpid()) + ".png");
    s.Run("screenshot " + shot.string() + "\n");
    auto picture = PictureCodec::DecodeFile(shot);
    std::filesystem::remove(shot);
    ASSERT_TRUE(picture.ok()) << picture.error();
    const Picture& p = picture.value();
    const Vec2 left = engine.MainCamera().WorldToScreen({target.x, target.y + target.height / 2, 0});
    const int y = p.Height() - 1 - static_cast<int>(left.y);
    const float band = FocusRing::BandPixels, gap = FocusRing::GapPixels;
    auto at = [&](float outward) {
        const int x = static_cast<int>(std::lround(left.x - outward));
        return p.Row(y) + static_cast<std::size_t>(std::clamp(x, 0, p.Width() - 1)) * 4;
    };
    const std::uint8_t* light = at(gap + band * 0.5f);
    const std::uint8_t* dark = at(gap + band * 1.5f);
    const std::uint8_t* behind = at(gap + band * 2 + 3);
    EXPECT_GE(Contrast(light, dark), 3.0) << what;
    EXPECT_GE(std::max(Contrast(light, behind), Contrast(dark, behind)), 3.0) << what;
}

TEST(KeyboardScript, TheFocusRingStandsOutFromWhatIsBehindIt) {
    KeyboardSession s;
    s.Run("wait 0.5\n");
    // On the cream page (a tab), over a photo of the grid, and round a tray tile.
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home tab-gallery")) << s.Focus();
    ExpectRingContrast(s, "tab");
    s.Key("enter");
    std::string seen;
    for (int i = 0; i < 12 && s.Focus().rfind("focus Home cell ", 0) != 0; ++i) seen += s.Key("tab") + "; ";
    ASSERT_EQ(s.Focus().rfind("focus Home cell ", 0), 0u) << seen;
    ExpectRingContrast(s, "photo cell");
    s.Run("open-image " + DemoPhoto + " 1\nclick tutorial-close\n");
    ASSERT_EQ(s.Key("tab").rfind("focus Main tray-tile ", 0), 0u);
    ExpectRingContrast(s, "tray tile");
}

TEST(KeyboardScript, KeyNamesParseWithAndWithoutShift) {
    struct Case {
        const char* name;
        bool ok;
        InputEvent::Kind kind;
        Key key;
        bool shift;
    };
    for (const Case& c : {Case{"tab", true, InputEvent::Kind::Key, Key::Tab, false},
                          Case{"shift+tab", true, InputEvent::Kind::Key, Key::Tab, true},
                          Case{"shift+up", true, InputEvent::Kind::Key, Key::Up, true},
                          Case{"escape", true, InputEvent::Kind::BackKey, Key::None, false},
                          Case{"plus", true, InputEvent::Kind::Key, Key::Plus, false},
                          Case{"f11", true, InputEvent::Kind::Key, Key::F11, false},
                          Case{"shift+", false, InputEvent::Kind::Key, Key::None, false},
                          Case{"Tab", false, InputEvent::Kind::Key, Key::None, false},
                          Case{"ctrl+tab", false, InputEvent::Kind::Key, Key::None, false}}) {
        auto e = DriverKeys::Parse(c.name);
        ASSERT_EQ(e.has_value(), c.ok) << c.name;
        if (!e) continue;
        EXPECT_EQ(e->kind, c.kind) << c.name;
        EXPECT_EQ(e->key, c.key) << c.name;
        EXPECT_EQ(e->shift, c.shift) << c.name;
    }
    KeyboardSession s;
    ScriptRun bad = s.session.Run("key ctrl+tab\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown key 'ctrl+tab'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace pf::test
