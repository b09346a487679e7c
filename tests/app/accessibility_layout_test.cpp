// Every comfort setting on, the largest interface size, every screen of the game at the common
// window sizes: the laid-out controls must all lie in the window and none may overlap another.
// The game binary plays it headless through the driver, as a player would set it up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;

struct WindowSize {
    const char* name;
    const char* size;
};

// The screens in order, each with the controls it must show.
struct Screen {
    std::string name;
    std::vector<std::string> lines;  // the driver lines that lead to it from the one before
    std::set<std::string> shows;
};

std::vector<Screen> Screens() {
    return {
        {"home-consent", {"start"}, {"consent-accept", "consent-privacy", "settings", "quit"}},
        {"settings",
         {"click consent-accept", "click settings", "click ui-size", "click ui-size", "click ui-size",
          "click high-contrast", "click large-tray", "click reduce-motion"},
         {"sound", "music", "ui-size", "high-contrast", "large-tray", "reduce-motion", "rate", "privacy"}},
        {"gallery", {"click dialog-close"}, {"tab-gallery", "tab-myworks", "settings", "quit"}},
        {"myworks", {"click tab-myworks"}, {"unfinished", "completed"}},
        {"myworks-completed", {"click completed"}, {"unfinished", "completed"}},
        {"difficulty", {"click tab-gallery", "tap-photo Nature aqua_s.jpg"}, {"rotation", "start"}},
        {"puzzle",
         {"select-difficulty 0", "click start", "click tutorial-close", "drop 0 0 2", "drop 5 2 1"},
         {"zoom", "preview", "edge", "menu", "exit"}},
        {"end-card", {"solve", "wait 4.5", "click ad-close"}, {"next", "home"}},
        {"rating", {"click next", "solve", "wait 2", "click home", "wait 1"}, {"star-1", "star-5"}},
        {"puzzle-35", {"click dialog-close", "open Nature ladybird_s.jpg 1"}, {"zoom", "menu", "exit"}},
        {"menu", {"click menu"}, {"theme", "settings", "pause"}},
        {"colours", {"click theme"}, {"theme-0", "theme-1"}},
    };
}

class EveryComfortSettingOn : public ::testing::TestWithParam<WindowSize> {
protected:
    EveryComfortSettingOn() {
        dir = _folder.Path();
        fs::create_directories(dir / "data");
    }

    void CheckScreens(const std::vector<Screen>& screens);

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::TempFolder _folder{"pieceful_comfort"};
    fs::path dir;
};

INSTANTIATE_TEST_SUITE_P(Windows, EveryComfortSettingOn,
                         ::testing::Values(WindowSize{"hd_1280x720", "1280x720"},
                                           WindowSize{"xga_1024x768", "1024x768"},
                                           WindowSize{"ultrawide_2560x1080", "2560x1080"}),
                         [](const auto& c) { return std::string(c.param.name); });

// Plays the screens in order and checks each one's layout: every control it must show is there,
// and none overlaps another or is cut by the window's edge.
void EveryComfortSettingOn::CheckScreens(const std::vector<Screen>& screens) {
    // Each screen's layout between two markers the script prints ("dump scene" before it).
    std::ostringstream script;
    script << "seed 1\n";
    for (const Screen& s : screens) {
        for (const std::string& line : s.lines) script << line << '\n';
        script << "dump scene\ndump layout\nscreenshot " << (dir / (s.name + ".png")).string() << '\n';
    }
    script << "dump settings\nquit\n";
    std::ofstream(dir / "script.txt") << script.str();
    const std::string command = "'" + std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful' --headless --size " +
                                GetParam().size + " --data-dir '" + (dir / "data").string() + "' --script '" +
                                (dir / "script.txt").string() + "' > '" + (dir / "out").string() + "' 2> '" +
                                (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    const std::string out = Slurp(dir / "out");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Slurp(dir / "err") << out;

    // Split the answers by screen: each starts at its "scene" line.
    std::vector<std::vector<std::string>> byScreen;
    std::vector<std::string> settings;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("scene ", 0) == 0) byScreen.emplace_back();
        if (line.rfind("setting ", 0) == 0)
            settings.push_back(line);
        else if (!byScreen.empty())
            byScreen.back().push_back(line);
    }
    EXPECT_EQ(settings, (std::vector<std::string>{"setting ui-size 200", "setting high-contrast on",
                                                  "setting large-tray on", "setting reduce-motion on"}));
    ASSERT_EQ(byScreen.size(), screens.size()) << out;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto& lines = byScreen[i];
        std::set<std::string> shown;
        std::vector<std::string> problems;
        bool summary = false;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string kind, name;
            words >> kind >> name;
            if (kind == "control") shown.insert(name);
            if (kind == "overlap" || kind == "outside") problems.push_back(line);
            if (kind == "layout") summary = true;
        }
        EXPECT_TRUE(summary) << screens[i].name;
        EXPECT_TRUE(problems.empty()) << screens[i].name << ":\n" << ::testing::PrintToString(problems);
        for (const std::string& name : screens[i].shows)
            EXPECT_TRUE(shown.contains(name)) << screens[i].name << " does not show " << name;
    }
}

TEST_P(EveryComfortSettingOn, EveryScreenKeepsItsControlsApartAndInsideTheWindow) {
    CheckScreens(Screens());
}

// The puzzle screen alone, opened from a picture of the player's own, at every window shape
// from a phone's to an ultrawide one.
class EveryComfortSettingOnInThePuzzle : public EveryComfortSettingOn {};

INSTANTIATE_TEST_SUITE_P(Windows, EveryComfortSettingOnInThePuzzle,
                         ::testing::Values(WindowSize{"hd_1280x720", "1280x720"},
                                           WindowSize{"full_hd_1920x1080", "1920x1080"},
                                           WindowSize{"ultrawide_2560x1080", "2560x1080"},
                                           WindowSize{"xga_1024x768", "1024x768"},
                                           WindowSize{"half_screen_960x1080", "960x1080"},
                                           WindowSize{"narrow_600x1000", "600x1000"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(EveryComfortSettingOnInThePuzzle, ItsControlsStayApartAndInsideTheWindow) {
    const std::string image = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/aqua.jpg";
    CheckScreens({
        // Set on Home's settings dialog; only the puzzle's screens are judged here.
        {"puzzle",
         {"start", "click consent-accept", "click settings", "click ui-size", "click ui-size",
          "click ui-size", "click high-contrast", "click large-tray", "click reduce-motion",
          "click dialog-close", "open-image " + image + " 1"},
         {"tutorial-close"}},
        {"puzzle-played",
         {"click tutorial-close", "drop 0 0 4", "drop 1 1 4"},
         {"zoom", "preview", "edge", "menu", "exit"}},
        {"menu", {"click menu"}, {"theme", "settings", "pause", "ghost"}},
        {"colours", {"click theme"}, {"theme-0", "theme-1"}},
        {"end-card", {"key escape", "key escape", "solve", "wait 4.5", "click ad-close"}, {"next", "home"}},
    });
}

}  // namespace
}  // namespace pf::test
