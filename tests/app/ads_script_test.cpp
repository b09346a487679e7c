// Adverts seen through the script driver of the real game binary: the side banner on the puzzle
// screen, the interstitial after a completion, clicks and the close button.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pf::test {
namespace {

const std::string Photo = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Patterns_20/bokeh_lights.jpg";

// One finished run of the game: its exit code, its standard output split into lines and its error
// text. A status of -1 means no exit code was obtained.
struct Process {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The lines from the n-th "ad showing" answer's dump (0-based), in order.
    std::vector<std::string> Dump(int n) const {
        // An "ad showing" line closes a dump, so the counter goes up only after that line has been
        // kept. From "ad A", "ad showing none", "ad B", "ad showing interstitial", Dump(1) gives
        // the last two. An n past the last dump gives an empty list.
        std::vector<std::string> dump;
        int seen = 0;
        for (const auto& line : lines) {
            if (line.rfind("ad ", 0) != 0) continue;
            if (seen == n) dump.push_back(line);
            if (line.rfind("ad showing ", 0) == 0) ++seen;
        }
        return dump;
    }
};

class AdsScript : public ::testing::Test {
protected:
    AdsScript() {
        dir = _folder.Path();
        std::filesystem::create_directories(dir / "data");
    }

    // Runs the game through the shell and waits for it to end, then reads back both output files.
    // The data directory lives as long as the fixture, so a second Run in the same test would
    // start from the preferences the first one stored.
    Process Run(const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the game starts.
        std::ofstream(dir / "script.txt") << script;
        const std::string bin = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";
        // Single quotes let the paths contain spaces; a path must not contain a single quote
        // itself.
        const std::string command = "'" + bin + "' --headless --data-dir '" + (dir / "data").string() +
                                    "' --script '" + (dir / "script.txt").string() + "' > '" +
                                    (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        Process p;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be unpacked. A
        // shell ended by a signal leaves -1, which matches none of the expected statuses.
        p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream out(dir / "out");
        for (std::string line; std::getline(out, line);) p.lines.push_back(line);
        std::ifstream err(dir / "err");
        p.err.assign(std::istreambuf_iterator<char>(err), {});
        return p;
    }

    test::TempFolder _folder{"pieceful_ads"};
    std::filesystem::path dir;
};

TEST_F(AdsScript, TheBannerShowsDuringPlayAndAnInterstitialFollowsTheFirstCompletion) {
    // The four "dump ads" commands become Dump(0) to Dump(3), each holding only what was added
    // since the one before. The 3.1 s wait gives the interstitial's close button time to appear.
    Process p = Run("open-image " + Photo +
                    " 0\n"
                    "click tutorial-close\n"
                    "dump ads\n"
                    "wait 2\n"
                    "dump ads\n"
                    "solve\n"
                    "wait 1.5\n"
                    "dump ads\n"
                    "wait 3.1\n"
                    "click ad-close\n"
                    "dump ads\n"
                    "dump queue\n"
                    "click ad-close\n");
    // The script ends in an error on purpose. The first ad-close click closes the interstitial, so
    // the second finds none and the driver stops with status 2, which proves that the first one
    // worked.
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_NE(p.err.find("no interstitial is shown"), std::string::npos) << p.err;

    auto opened = p.Dump(0);
    EXPECT_NE(std::find(opened.begin(), opened.end(), "ad ShowBannerRight"), opened.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(), "ad callback onBannerShown"), opened.end());
    EXPECT_EQ(opened.back(), "ad showing banner-right");

    // Tried 1.5 s after the opening, refused: no puzzle completed yet.
    EXPECT_EQ(p.Dump(1), (std::vector<std::string>{"ad ShowInterstitial", "ad CanShowInterstitial",
                                                   "ad showing banner-right"}));

    // 1 s after the completion: the first one needs no pause (nothing stored yet).
    auto completed = p.Dump(2);
    EXPECT_NE(std::find(completed.begin(), completed.end(), "ad callback onInterstitialShown"),
              completed.end());
    EXPECT_EQ(completed.back(), "ad showing interstitial");

    auto closed = p.Dump(3);
    EXPECT_NE(std::find(closed.begin(), closed.end(), "ad callback onInterstitialClosed"), closed.end());
    // The banner stays beside the end view until the player moves on.
    EXPECT_EQ(closed.back(), "ad showing banner-right");
    // Only the presence of a queue line is checked, not what it says.
    EXPECT_TRUE(std::any_of(p.lines.begin(), p.lines.end(),
                            [](const std::string& l) { return l.rfind("queue ", 0) == 0; }));
}

TEST_F(AdsScript, TheCloseButtonIsAnErrorBeforeItAppears) {
    // The interstitial comes up about 1 s after the completion, so at 1.5 s it has been on screen
    // for roughly half a second. That is too early for the close button, and the click must fail
    // instead of waiting for it.
    Process p =
        Run("open-image " + Photo + " 0\nclick tutorial-close\nsolve\nwait 1.5\ndump ads\nclick ad-close\n");
    EXPECT_EQ(p.status, 2);
    EXPECT_TRUE(p.Has("ad showing interstitial"));
    EXPECT_NE(p.err.find("error 6: the interstitial's close button has not appeared yet"), std::string::npos)
        << p.err;
}

TEST_F(AdsScript, TheBannerCannotBeClickedThroughTheTutorialOverlay) {
    // Leaves out the "click tutorial-close" of the other scripts, so the overlay is still up when
    // the banner is clicked.
    Process p = Run("open-image " + Photo + " 0\nclick ad\n");
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find("error 2: the advert's Play button is covered"), std::string::npos) << p.err;
}

// A click on the banner beside a puzzle in play asks first: "no" plays on, "yes" leaves for the
// gallery tab, even when the player came from My Works.
TEST_F(AdsScript, ClickingTheBannerIsReportedAndAsksBeforeLeavingThePuzzleForTheGallery) {
    Process p =
        Run("click tab-myworks\nopen-image " + Photo +
            " 0\nclick tutorial-close\ndump ads\nclick ad\ndump dialogs\ndump scene\nclick no\n"
            "dump dialogs\ndump ads\nclick ad\nclick yes\ndump scene\ndump home\ndump ads\ndump events\n");
    ASSERT_EQ(p.status, 0) << p.err;
    auto clicked = p.Dump(1);
    EXPECT_NE(std::find(clicked.begin(), clicked.end(), "ad callback onBannerClicked"), clicked.end());
    EXPECT_EQ(clicked.back(), "ad showing banner-right") << "still beside the puzzle while it asks";
    EXPECT_TRUE(p.Has("dialog YesNo"));
    EXPECT_TRUE(p.Has("scene Main"));
    EXPECT_TRUE(p.Has("scene Home"));
    EXPECT_EQ(p.Dump(2).back(), "ad showing none");
    bool galleryTab = false;
    for (const auto& line : p.lines) galleryTab = galleryTab || line.rfind("home tab gallery", 0) == 0;
    EXPECT_TRUE(galleryTab) << "not back on My Works";
    EXPECT_TRUE(p.Has("event on_banner_clicked ecpm=0"));
}

// Asked by the pointer, answered by keys: the first key finds the choice that stays in the puzzle.
TEST_F(AdsScript, TheQuestionBeforeLeavingForAnAdvertOpensOnStaying) {
    Process p = Run("open-image " + Photo +
                    " 0\nclick tutorial-close\nclick ad\nkey tab\ndump focus\nkey enter\ndump dialogs\n"
                    "dump scene\n");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Has("focus Dialog no"));
    EXPECT_FALSE(p.Has("dialog YesNo"));
    EXPECT_TRUE(p.Has("scene Main"));
}

// From the catalogue, the banner advertises another pack than the one played, and its click
// opens that pack in the gallery.
TEST_F(AdsScript, TheBannerAdvertisesAnotherPackAndItsClickOpensIt) {
    Process p =
        Run("start\nopen Nature aqua_s.jpg 0\nclick tutorial-close\nclick ad\nclick yes\n"
            "dump gallery\n");
    ASSERT_EQ(p.status, 0) << p.err;
    std::string packs;
    for (const auto& line : p.lines)
        if (line.rfind("packs ", 0) == 0) packs = line;
    EXPECT_NE(packs, "") << p.err;
    EXPECT_EQ(packs.find("[Nature]"), std::string::npos) << packs;
    EXPECT_NE(packs.find('['), std::string::npos) << packs;
}

}  // namespace
}  // namespace pf::test
