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
#include "platform/engine.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/focus_system.h"
#include "puzzle_session.h"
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
    ASSERT_TRUE(s.KeyUntil("tab", "focus Home completed")) << s.Focus();
    s.Key("enter");
    const auto works = s.Run("dump myworks\n").out;
    EXPECT_NE(works.find("Nature_ladybird_s.jpg"), std::string::npos) << works;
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
