// The start-up as a player gets it: the game binary, a fresh or kept data directory, the bundled
// catalogue through file:// or a real web server on 127.0.0.1, and the driver's start commands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/local_web_server.h"
#include "support/temp_folder.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;

const std::string ResourceDir = PIECEFUL_RESOURCE_DIR;

// What one run of the game left behind; status stays -1 unless the run ended with an exit code.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class StartupScript : public ::testing::Test {
protected:
    // Each test gets its own folder. The data directory is made once here and lasts from one Play
    // to the next, so a test can launch again as the same player.
    StartupScript() {
        dir = _folder.Path();
        fs::create_directories(dir / "data");
        std::ofstream(dir / "settings.toml") << "";  // the built-in settings, whatever the machine has
    }

    // A file that cannot be opened gives an empty string.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Runs the game as a separate process and waits for it to end. Script, out and err are
    // overwritten by each call, while the data directory keeps what the game stored. The options
    // go into the shell command unquoted, so one string can hold a flag and its value.
    Outcome Play(const std::string& script, const std::string& options = "") {
        // The temporary stream closes at the end of this statement, so the script is written out
        // before the game starts.
        std::ofstream(dir / "script.txt") << script;
        const std::string command = "'" + std::string(PIECEFUL_TEST_BIN_DIR) +
                                    "/pieceful' --headless --data-dir '" + (dir / "data").string() +
                                    "' --settings '" + (dir / "settings.toml").string() + "' " + options +
                                    " --script '" + (dir / "script.txt").string() + "' > '" +
                                    (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        Outcome r;
        const int raw = std::system(command.c_str());
        // system returns a packed wait status: the exit code has to be extracted, and exists only
        // if the process ended normally.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir / "out");
        r.err = Slurp(dir / "err");
        return r;
    }
    // Keeps the lines in output order. The prefixes passed in end with a space, so "photo " does
    // not match a longer word such as "photos".
    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // Matches anywhere in the text, so callers add a newline where the end matters: a count of 1
    // followed by a newline is not found in a count of 10.
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    test::TempFolder _folder{"pieceful_start"};
    fs::path dir;
};

// The scene is dumped before and after start: a script begins on Home already, and start ends
// there again.
TEST_F(StartupScript, StartReachesHomeWithTheBundledCatalogue) {
    Outcome r = Play("dump scene\nstart\ndump scene\ndump remote\ndump catalogue\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out, "scene "), (std::vector<std::string>{"scene Home", "scene Home"}));
    const auto remote = Lines(r.out, "remote ");
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_TRUE(
        Has(remote[0], "remote initialized 1 url file://" + ResourceDir + "/catalogue/puzzle/icons/v4?day="))
        << remote[0];
    EXPECT_TRUE(Has(remote[0], " interstitial 60 rewarded 60")) << remote[0];
    const auto packs = Lines(r.out, "pack ");
    ASSERT_GE(packs.size(), 5u) << r.out;
    EXPECT_EQ(packs[0], "pack My Photos order 2147483647 photos 0") << "the player's own come first";
    EXPECT_EQ(packs[1].rfind("pack Nature order 50 photos ", 0), 0u) << packs[1];
    const auto photos = Lines(r.out, "photo ");
    ASSERT_FALSE(photos.empty());
    EXPECT_TRUE(Has(photos[0], " icon file://" + ResourceDir + "/catalogue/Nature_50/")) << photos[0];
}

// The server lives in the test process and the game in a child, so it must stay in scope until
// Play returns.
TEST_F(StartupScript, TheSameFolderServedOverHttpWorksUnchanged) {
    LocalWebServer server(ResourceDir + "/catalogue");
    Outcome r = Play("net on\nstart\ndump catalogue\nwait 5\ndump cache\nquit\n",
                     "--catalogue-url " + server.Url("/puzzle/icons/v4"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto photos = Lines(r.out, "photo ");
    ASSERT_FALSE(photos.empty()) << r.out;
    EXPECT_TRUE(Has(photos[0], " icon " + server.Url("/Nature_50/"))) << photos[0];
    EXPECT_FALSE(Lines(r.out, "cached ").empty()) << "the icons are pre-loaded into the cache: " << r.out;
    EXPECT_EQ(server.Requests("/puzzle/icons/v4"), 1) << "one download of the document";
}

TEST_F(StartupScript, FirstLaunchCountsOnceAndSendsTheFirstRunEventsLaterLaunchesDoNot) {
    Outcome first = Play("start\ndump pref application_open_count\ndump events\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(Has(first.out, "pref application_open_count 1\n")) << first.out;
    EXPECT_TRUE(Has(first.out, "event on_scene_loaded_Splash")) << first.out;
    // The same script over the same data directory: only what the first run stored can make the
    // results differ.
    Outcome second = Play("start\ndump pref application_open_count\ndump events\nquit\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(Has(second.out, "pref application_open_count 2\n")) << second.out;
    EXPECT_FALSE(Has(second.out, "event on_scene_loaded_Splash")) << second.out;
}

TEST_F(StartupScript, EveryLaunchCountsWhateverItsEntry) {
    // Two launches straight into a picture of the player's own, which never show the splash.
    for (int i = 0; i < 2; ++i) {
        // Play always passes a script, so these launches are put together by hand, with --frames
        // to limit the run in place of a quit command.
        const std::string command =
            "'" + std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful' --headless --data-dir '" +
            (dir / "data").string() + "' --settings '" + (dir / "settings.toml").string() + "' --image '" +
            ResourceDir + "/catalogue/Nature_50/aqua.jpg' --frames 5 > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // And a script run that starts on Home: the third launch.
    Outcome r = Play("dump pref application_open_count\ndump pref application_version\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "pref application_open_count 3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "pref application_version ")) << r.out;
    // An absent key is dumped as (missing), which the check above would also accept.
    EXPECT_FALSE(Has(r.out, "pref application_version (missing)")) << r.out;
}

TEST_F(StartupScript, TheConsentPanelIsShownUntilAcceptedAndNeverAgain) {
    Outcome first = Play("start\nclick consent-accept\ndump pref gdpr_accepted\ndump events\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(Has(first.out, "pref gdpr_accepted 1\n")) << first.out;
    EXPECT_TRUE(Has(first.out, "event gdpr_accepted")) << first.out;
    // The privacy link is only there while the panel is shown.
    Outcome second = Play("start\nclick consent-accept\nclick consent-privacy\n");
    EXPECT_EQ(second.status, 2) << second.out;
    EXPECT_TRUE(Has(second.err, "error 3:")) << second.err;
    EXPECT_FALSE(Has(second.out, "event gdpr_accepted"));
}

// No quit is needed, since the failing start ends the script with status 2; zero requests show
// that nothing got as far as the server.
TEST_F(StartupScript, WithTheNetworkOffAWebCatalogueNeverArrivesAndStartNamesTheProblem) {
    LocalWebServer server(ResourceDir + "/catalogue");
    Outcome r = Play("net off\nstart\n", "--catalogue-url " + server.Url("/puzzle/icons/v4"));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "error 2: Home was not shown")) << r.err;
    EXPECT_TRUE(Has(r.err, "Can't get json content from server")) << r.err;
    EXPECT_EQ(server.Requests("/puzzle/icons/v4"), 0);
}

TEST_F(StartupScript, ALocalCatalogueStartsWithTheNetworkOff) {
    Outcome r = Play("net off\nstart\ndump scene\ndump toasts\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "scene Home\n"));
    EXPECT_FALSE(Has(r.out, "toast No internet connection")) << "nothing on the disk needs the network";
}

TEST_F(StartupScript, AnImageStillOpensDirectlyWithoutTheCatalogue) {
    Outcome r =
        Play("open-image " + ResourceDir + "/catalogue/Patterns_20/bokeh_lights.jpg 0\ndump scene\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "scene Main\n")) << r.out;
}

}  // namespace
}  // namespace pf::test
