// The gallery and the difficulty dialog played through the script driver, with the game's real
// scenes and the built-in catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "app/app_gallery_host.h"
#include "board/level_data.h"
#include "catalogue/gallery_host.h"
#include "puzzle_session.h"
#include "state/const.h"
#include "state/difficulty.h"
#include "state/pack_wrapper.h"

namespace pf::test {
namespace {

// A session whose gallery shows the built-in catalogue (or the given packs).
class GallerySession {
public:
    GallerySession() {
        // This is static and outlives a test, so it is cleared both here and in the destructor;
        // otherwise one test's pack could decide where the next gallery opens.
        Prefs::GalleryPackToEnable.clear();
        host = std::make_shared<AppGalleryHost>(session.engine);
        EXPECT_TRUE(host->LoadBuiltInCatalogue().ok());
        // The host is installed for the whole process, so the destructor takes it out before the
        // engine it was built on goes away.
        GalleryHost::Install(host);
    }
    ~GallerySession() {
        GalleryHost::Install(nullptr);
        Prefs::GalleryPackToEnable.clear();
    }
    ScriptRun Run(const std::string& script) { return session.Run(script); }

    // Declared before host, which is built on this session's engine; members are destroyed in
    // reverse order, so the session outlasts this reference to the host.
    PuzzleSession session;
    std::shared_ptr<AppGalleryHost> host;
};

TEST(GalleryScript, OpenPlaysThePhotoAndHomeComesBackOnThePack) {
    GallerySession s;
    ScriptRun run = s.Run(
        "open Abstract elephants_s.jpg 1 rotation\n"
        "dump pref current_category\ndump pref current_photo\ndump pref current_diff\n"
        "dump pref rotation_enabled\ndump tray\n"
        "click tutorial-close\nclick exit\nwait 0.5\ndump gallery\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Lines("pref "), (std::vector<std::string>{
                                      "pref current_category Abstract", "pref current_photo elephants_s.jpg",
                                      "pref current_diff 1", "pref rotation_enabled 1"}));
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    // Difficulty 1 is the 35-piece puzzle, and with none placed yet all 35 tiles are in the tray.
    EXPECT_EQ(tray.tiles.size(), 35u);
    // The brackets mark the selected pack: leaving the puzzle returns to Abstract, not to the
    // first pack.
    EXPECT_EQ(run.Lines("packs").at(0), "packs Nature [Abstract] Animated Patterns");
    ASSERT_FALSE(run.Lines("grid ").empty());
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(run.Lines("grid ").at(0).rfind("grid Abstract items ", 0), 0u);
}

TEST(GalleryScript, TheDialogShowsTheStoredProgress) {
    GallerySession s;
    // Progress is stored under the pack's name and the photo's icon name joined by an underscore,
    // while the script below gives the two separately.
    const std::string photo = "Nature_ladybird_s.jpg";
    Prefs::SetStatus(photo, Difficulty::Puzzle35, Const::STATUS_COMPLETE);
    Prefs::SetStatus(photo, Difficulty::Puzzle70, Const::STATUS_INPROGRESS);
    LevelData half;
    // Half done at 70 pieces: this shows up as the 0.5 in the third progress place and as the bar
    // once difficulty 2 is selected.
    half.progressDone = 0.5f;
    Prefs::SetProgress(photo, Difficulty::Puzzle70, half.ToJson());
    // The dialog opens on the stored difficulty, so the first dump shows 1 before anything has
    // been selected.
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle35);
    ScriptRun run = s.Run(
        "tap-photo Nature ladybird_s.jpg\ndump dialog\nselect-difficulty 2\ndump dialog\n"
        "select-difficulty 4\nclick rotation\ndump dialog\nclick dialog-close\ndump dialog\ndump gallery\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // One line for each dump. The five progress numbers stand for difficulties 0 to 4, with -1
    // where nothing is stored, and do not change with the selection. The label and the bar follow
    // the selected one: complete gives "Play again", in progress "Continue" and nothing stored
    // "Start" with no bar. The last dump shows the dialog closed.
    EXPECT_EQ(run.Lines("dialog"),
              (std::vector<std::string>{
                  "dialog difficulty 1 label Play again progress -1 1 0.5 -1 -1 bar 1 rotation off loading 0",
                  "dialog difficulty 2 label Continue progress -1 1 0.5 -1 -1 bar 0.5 rotation off loading 0",
                  "dialog difficulty 4 label Start progress -1 1 0.5 -1 -1 bar none rotation on loading 0",
                  "dialog (none)"}));
    EXPECT_EQ(run.Lines("cell 1 ").at(0), "cell 1 Nature_ladybird_s.jpg shows icon done 1");
    EXPECT_EQ(run.Lines("cell 10 ").at(0), "cell 10 Nature_storm_s.jpg shows hidden done 0");
}

// A script that must fail, and a piece of the message it must print. The text is matched anywhere
// in the error output, so the rest of the wording may change.
struct ErrorCase {
    const char* name;
    std::string script;
    std::string error;
};

class GalleryScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each case gets a fresh session, so no row depends on what another one left behind. Status 2 is
// expected for mistakes in a line's words and for commands given on the wrong screen alike.
TEST_P(GalleryScriptErrors, SayWhatIsWrong) {
    GallerySession s;
    ScriptRun run = s.Run(GetParam().script);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
}

// Most rows fail on their first line. NotOnHome needs three: its first open succeeds and leaves
// Home, which makes the second one the error. The two unknown packs differ in that a name with a
// space is repeated in quotes.
INSTANTIATE_TEST_SUITE_P(
    Lines, GalleryScriptErrors,
    ::testing::Values(
        ErrorCase{"UnknownPack", "open Nope aqua_s.jpg 1\n", "no pack called Nope"},
        ErrorCase{"UnknownPhoto", "open Nature nope.jpg 1\n", "no photo called nope.jpg in Nature"},
        ErrorCase{"BadDifficulty", "open Nature aqua_s.jpg 7\n", "DIFFICULTY"},
        ErrorCase{"BadFourthWord", "open Nature aqua_s.jpg 1 spin\n", "may only be 'rotation'"},
        ErrorCase{"OpenQuote", "open \"Nature aqua_s.jpg 1\n", "is never closed"},
        ErrorCase{"QuotedUnknownPack", "open \"Nature 50\" aqua_s.jpg 1\n", "no pack called \"Nature 50\""},
        ErrorCase{"NotOnHome", "open Nature aqua_s.jpg 0\nclick tutorial-close\nopen Nature aqua_s.jpg 0\n",
                  "Home is not shown"},
        ErrorCase{"NoDialog", "select-difficulty 1\n", "the difficulty dialog is not shown"}),
    [](const auto& c) { return std::string(c.param.name); });

// A pack of 60 photos: dragging the grid moves the live cells on, never more of them than the
// visible rows plus one.
TEST(GalleryScript, ScrollingTheGridMovesTheLiveCells) {
    GallerySession s;
    auto dir = std::filesystem::temp_directory_path() / ("pieceful_many_" + std::to_string(::getpid()));
    // The folder is called after the pack's Name and Order, joined by an underscore.
    std::filesystem::create_directories(dir / "Many_1");
    PackWrapper packs;
    packs.BaseUrl = "file://" + dir.string();
    Pack many;
    many.Name = "Many";
    many.Order = 1;
    for (int n = 0; n < 60; ++n) {
        Photo photo;
        photo.IconName = "p" + std::to_string(n) + "_s.jpg";
        photo.ImageName = "p" + std::to_string(n) + ".jpg";
        // All 60 icons are copies of one picture, since only their names matter here. Overwriting
        // keeps files left by an earlier process with the same id from making the copy throw.
        std::filesystem::copy_file(ResourceDir + "/catalogue/Nature_50/aqua_s.jpg",
                                   dir / "Many_1" / photo.IconName,
                                   std::filesystem::copy_options::overwrite_existing);
        many.Photos.push_back(photo);
    }
    packs.Packs.push_back(many);
    // Replaces the built-in catalogue before the script steps its first frame, so Many is the only
    // pack.
    s.host->SetPacks(packs);
    ScriptRun run = s.Run(
        "wait 0.2\ndump gallery\nscroll-gallery 600\ndump gallery\nscroll-gallery -2000\ndump gallery\n"
        "tap-photo Many p57_s.jpg\ndump gallery\ndump pref current_photo\n");
    // Removed before the assertions, so a failing run does not leave the directory behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    auto grids = run.Lines("grid ");
    ASSERT_EQ(grids.size(), 4u) << run.out;
    // Reads the number after the last space, so it depends on the first live cell's index staying
    // at the end of the grid line.
    auto first = [](const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); };
    auto live = [](const std::string& line) {
        auto at = line.find(" live ");
        // Skips the six characters of " live "; stoi then stops at the first character that is not
        // a digit.
        return std::stoi(line.substr(at + 6));
    };
    EXPECT_EQ(first(grids[0]), 0);
    EXPECT_GT(first(grids[1]), 0) << "a drag up shows later photos";
    // The drag back of 2000 is much longer than the 600 before it, so a 0 also shows that the grid
    // stops at its top.
    EXPECT_EQ(first(grids[2]), 0) << "and back to the top";
    // The script does not scroll down again itself: tap-photo brings p57 into view, near the end
    // of the 60.
    EXPECT_GT(first(grids[3]), first(grids[1])) << "the last rows were scrolled into view";
    for (const std::string& g : grids) EXPECT_LT(live(g), 60) << g;
    // As many cells are live at the top as near the end, so scrolling reuses cells and does not
    // pile up new ones.
    EXPECT_EQ(live(grids[0]), live(grids[3])) << "the same cells, recycled";
    EXPECT_EQ(run.Lines("pref ").at(0), "pref current_photo p57_s.jpg");
}

}  // namespace
}  // namespace pf::test
