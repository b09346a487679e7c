// The gallery and the difficulty dialog played through the script driver, with the game's real
// scenes and the built-in catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "board/level_data.h"
#include "catalogue/catalogue_holder_support.h"
#include "catalogue/gallery_data.h"
#include "platform/ui/text.h"
#include "play/main_controller.h"
#include "puzzle_session.h"
#include "state/const.h"
#include "state/difficulty.h"
#include "state/pack_wrapper.h"
#include "state/personal_bests.h"

namespace pf::test {
namespace {

// A session whose gallery shows the built-in catalogue (or the document at address), once the
// catalogue holder has read it.
class GallerySession {
public:
    // The session member is already built when this body runs, so its engine can be stepped here
    // until the catalogue is in. An empty address means the built-in catalogue. A failed read is
    // an EXPECT, so the test body still runs and reports its own failures too.
    explicit GallerySession(const std::string& address = "") {
        // This setting is static and outlives the session, so it is cleared here and again in the
        // destructor. Otherwise one test could leave a pack name for the next one in the same
        // process.
        Prefs::GalleryPackToEnable.clear();
        if (!address.empty()) {
            EXPECT_TRUE(LoadCatalogue(session.engine, address))
                << "the catalogue " << address << " was not read";
        } else {
            // The instance is tested before IsLoaded because the holder may not exist yet during
            // the first steps.
            EXPECT_TRUE(StepUntilReal(session.engine, [] {
                return GalleryData::instance && GalleryData::instance->IsLoaded();
            })) << "the built-in catalogue was not read";
        }
    }
    ~GallerySession() { Prefs::GalleryPackToEnable.clear(); }
    ScriptRun Run(const std::string& script) { return session.Run(script); }

    PuzzleSession session;
};

// A catalogue document in a folder of its own, beside its pack folders.
std::string WriteDocument(const std::filesystem::path& dir, const std::vector<Pack>& packs) {
    // The folder must exist already, since a stream does not create one. The temporary stream
    // closes at the end of the statement, so the document is complete on disk before its address
    // is returned.
    std::ofstream(dir / "catalogue.json") << CatalogueDocument("file://" + dir.string(), packs);
    return "file://" + (dir / "catalogue.json").string();
}

// Follows one photo from the script's open command into the puzzle and back. The preferences and
// the tray are dumped while the puzzle is up, and the gallery only after the exit and a short
// wait.
TEST(GalleryScript, OpenPlaysThePhotoAndHomeComesBackOnThePack) {
    GallerySession s;
    ScriptRun run = s.Run(
        "open Abstract elephants_s.jpg 1 rotation\n"
        "dump pref current_category\ndump pref current_photo\ndump pref current_diff\n"
        "dump pref rotation_enabled\ndump tray\n"
        "click tutorial-close\nclick exit\nwait 0.5\ndump gallery\n");
    // Stops here on a script error, because the at(0) calls below would throw on missing output
    // and hide the message.
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Lines("pref "), (std::vector<std::string>{
                                      "pref current_category Abstract", "pref current_photo elephants_s.jpg",
                                      "pref current_diff 1", "pref rotation_enabled 1"}));
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    // Difficulty 1 is Puzzle35, so with nothing placed yet all 35 tiles are in the tray.
    EXPECT_EQ(tray.tiles.size(), 35u);
    EXPECT_EQ(run.Lines("packs").at(0), "packs \"My Photos\" Nature [Abstract] Animated Patterns");
    ASSERT_FALSE(run.Lines("grid ").empty());
    // rfind with position 0 is a prefix test. The item count that follows is left open, so adding
    // photos to the pack does not break the test.
    EXPECT_EQ(run.Lines("grid ").at(0).rfind("grid Abstract items ", 0), 0u);
}

TEST(GalleryScript, TheDialogShowsTheStoredProgress) {
    GallerySession s;
    // Stored values go by pack name, underscore and icon name, while the script commands take the
    // pack and the icon name as two words.
    const std::string photo = "Nature_ladybird_s.jpg";
    Prefs::SetStatus(photo, Difficulty::Puzzle35, Const::STATUS_COMPLETE);
    Prefs::SetStatus(photo, Difficulty::Puzzle70, Const::STATUS_INPROGRESS);
    LevelData half;
    half.progressDone = 0.5f;
    Prefs::SetProgress(photo, Difficulty::Puzzle70, half.ToJson());
    // The dialog opens on this stored difficulty, which is why the first dump shows difficulty 1
    // before any is selected.
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle35);
    ScriptRun run = s.Run(
        "tap-photo Nature ladybird_s.jpg\ndump dialog\nselect-difficulty 2\ndump dialog\n"
        "select-difficulty 4\nclick rotation\ndump dialog\nclick dialog-close\ndump dialog\ndump gallery\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The full-size picture arrives on the HTTP client's thread, so whether it is still loading
    // depends on the machine: only the stored progress is compared.
    std::vector<std::string> shown = run.Lines("dialog");
    // Cuts from " loading " to the end of the line. Lines without that word, such as "dialog
    // (none)", stay whole.
    for (std::string& line : shown)
        if (const auto at = line.find(" loading "); at != std::string::npos) line.erase(at);
    // The five progress numbers stand for difficulties 0 to 4: -1 where nothing is stored, 1 for
    // the completed one, 0.5 for the one half done. The label and the bar follow the selected
    // slot: 1 gives "Play again", 0.5 gives "Continue", and -1 gives "Start" with no bar.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "dialog difficulty 1 label Play again progress -1 1 0.5 -1 -1 bar 1 rotation off",
                         "dialog difficulty 2 label Continue progress -1 1 0.5 -1 -1 bar 0.5 rotation off",
                         "dialog difficulty 4 label Start progress -1 1 0.5 -1 -1 bar none rotation on",
                         "dialog (none)"}));
    // The space after the number in the prefix keeps "cell 10" from matching "cell 1". Being
    // completed at one difficulty is enough for done 1, though another is still in progress.
    EXPECT_EQ(run.Lines("cell 1 ").at(0), "cell 1 Nature_ladybird_s.jpg shows icon done 1");
    EXPECT_EQ(run.Lines("cell 10 ").at(0), "cell 10 Nature_storm_s.jpg shows hidden done 0");
}

TEST(GalleryScript, TheDialogShowsTheBestUnderEachDifficultyInTheSwitchedMode) {
    GallerySession s;
    const std::string photo = "Nature_ladybird_s.jpg";
    // Starts with rotation off, so the first dump shows the unrotated bests and the click on
    // rotation switches to the others.
    Prefs::SetIsRotationEnabled(false);
    PersonalBests::Record(photo, Difficulty::Puzzle12, {}, 65, "2027-01-01");
    // The first flag is rotation and the second is hints. This record therefore shows as "5:00
    // (hints)" before the click, and the next one, 3700 seconds or 1:01:40, after it.
    PersonalBests::Record(photo, Difficulty::Puzzle70, {false, true}, 300, "2027-01-01");
    PersonalBests::Record(photo, Difficulty::Puzzle70, {true, false}, 3700, "2027-01-01");
    // A best of another photo, at a difficulty where this one has none. If records were mixed up
    // between photos, a "dialog best 1" line would appear.
    PersonalBests::Record("Nature_other_s.jpg", Difficulty::Puzzle35, {}, 10, "2027-01-01");
    ScriptRun run = s.Run("tap-photo Nature ladybird_s.jpg\ndump dialog\nclick rotation\ndump dialog\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The first two lines come from the first dump and the third from the second. Difficulty 0 has
    // no rotated record, so it has no line once rotation is on.
    EXPECT_EQ(run.Lines("dialog best "),
              (std::vector<std::string>{"dialog best 0 1:05", "dialog best 2 5:00 (hints)",
                                        "dialog best 2 1:01:40"}));
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The error is a fragment to be found in the error output, not the whole message.
struct ErrorCase {
    const char* name;
    std::string script;
    std::string error;
};

class GalleryScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each case gets a fresh session, so a script that stops halfway cannot affect the next. Exit
// status 2 is how the driver reports a bad script line.
TEST_P(GalleryScriptErrors, SayWhatIsWrong) {
    GallerySession s;
    ScriptRun run = s.Run(GetParam().script);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
}

// Most cases fail on their first line. NotOnHome needs three: its first open succeeds and leaves
// Home, so the same command is refused the second time. Difficulty 7 is outside the range 0 to 4.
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
// A pack "Three" of local files: p0, p1, p2, each full picture a copy of a demo photo, but p1's
// full-size picture holds bytes that do not decode (its icon is fine).
class ThreePhotos {
public:
    // The process id in the folder name keeps test processes running side by side apart.
    // Overwriting lets a folder left by an interrupted run be used again.
    ThreePhotos()
        : dir(std::filesystem::temp_directory_path() / ("pieceful_three_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir / "Three_1");
        Pack three;
        three.Name = "Three";
        three.Order = 1;
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        for (int n = 0; n < 3; ++n) {
            Photo photo;
            photo.IconName = "p" + std::to_string(n) + "_s.jpg";
            photo.ImageName = "p" + std::to_string(n) + ".jpg";
            std::filesystem::copy_file(ResourceDir + "/catalogue/Nature_50/aqua_s.jpg",
                                       dir / "Three_1" / photo.IconName, overwrite);
            std::filesystem::copy_file(ResourceDir + "/catalogue/Nature_50/aqua.jpg",
                                       dir / "Three_1" / photo.ImageName, overwrite);
            three.Photos.push_back(photo);
        }
        // This must come after the loop, which would otherwise copy a good picture over it. The
        // icon is left alone, so the gallery still shows the photo and only loading the full
        // picture fails.
        std::ofstream(dir / "Three_1" / "p1.jpg", std::ios::trunc) << "not a picture";
        address = WriteDocument(dir, {three});
    }
    // Declare this object before the session that reads it. Locals are destroyed in reverse order,
    // so the session is then gone before its files are.
    ~ThreePhotos() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string address;
};

// No status, progress or play time under any difficulty.
bool NothingStored(const std::string& fullName) {
    // Covers all five difficulties. The bare key holds the play time, and the prefixed ones the
    // status and the progress. HasKey also catches a stored zero, which reading the value with a
    // default would miss.
    for (int d = 0; d < 5; ++d) {
        const std::string key = Prefs::GetPrefKey(fullName, static_cast<Difficulty>(d));
        for (const std::string& k : {key, "status_" + key, "progress_" + key})
            if (Prefs::Store().HasKey(k)) return false;
    }
    return true;
}

TEST(GalleryScript, StartWithAFullPictureThatDoesNotDecodeStaysOnHomeWithAToast) {
    ThreePhotos pack;
    GallerySession s(pack.address);
    // The toasts are dumped before and after the first start, and start is clicked again to show
    // that the dialog still answers and the scene still does not change.
    ScriptRun run = s.Run(
        "tap-photo Three p1_s.jpg\nselect-difficulty 0\ndump toasts\nclick start\ndump scene\ndump toasts\n"
        "dump dialogs\nclick start\ndump scene\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Lines("scene"), (std::vector<std::string>{"scene Home", "scene Home"}));
    // One line over both dumps: there was no toast before start and exactly one after it.
    EXPECT_EQ(run.Lines("toast"), (std::vector<std::string>{"toast Failure to download the image"}));
    EXPECT_EQ(run.Lines("dialog "), (std::vector<std::string>{"dialog Difficulty"}));
    EXPECT_TRUE(NothingStored("Three_p1_s.jpg"));
}

// "Next" on the end card: the next photo of the pack at the same difficulty, past one already
// finished there; the card said how many pieces and how long.
TEST(GalleryScript, NextOpensTheNextUnfinishedPhotoOfThePackAtTheSameDifficulty) {
    GallerySession s;
    // Ladybird comes between aqua and yellow_flower, so finishing it at this difficulty makes Next
    // pass over it.
    Prefs::SetStatus("Nature_ladybird_s.jpg", Difficulty::Puzzle12, Const::STATUS_COMPLETE);
    // The wait before solve lets play time build up, and the one after it lets the end card
    // appear. The script stops there so that the live controller can be examined before Next
    // replaces it.
    ScriptRun first = s.Run("open Nature aqua_s.jpg 0\nclick tutorial-close\nwait 2.5\nsolve\nwait 1.5\n");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    MainController* finished = MainController::instance.Get();
    ASSERT_TRUE(finished && finished->endSummary);
    // Only the start of the text is compared, since the seconds depend on the run.
    EXPECT_EQ(finished->endSummary->GetText().rfind("12 pieces in 0:", 0), 0u)
        << finished->endSummary->GetText();
    // The default of 0 makes a missing play time fail as well.
    EXPECT_GE(Prefs::Store().GetInt(Prefs::GetPrefKey("Nature_aqua_s.jpg", Difficulty::Puzzle12), 0), 3);
    ScriptRun run = s.Run(
        "click next\ndump scene\ndump pref current_photo\ndump pref current_diff\ndump status\ndump tray\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Lines("scene").at(0), "scene Main");
    EXPECT_EQ(run.Lines("pref "),
              (std::vector<std::string>{"pref current_photo yellow_flower_s.jpg", "pref current_diff 0"}));
    EXPECT_EQ(run.Lines("status").at(0), "status not.started");
    EXPECT_EQ(ParseTray(run.Lines("tray").at(0)).tiles.size(), 12u);
    // The instance is fetched again because the pointer taken before Next belongs to the finished
    // game.
    EXPECT_NE(MainController::instance.Get(), nullptr);
    EXPECT_FALSE(MainController::instance->isGameComplete);
}

TEST(GalleryScript, NextWithAPictureThatDoesNotDecodeStaysOnTheEndCardWithAToast) {
    ThreePhotos pack;
    GallerySession s(pack.address);
    // As in the start test, toasts are dumped before and after the click, so the single toast
    // expected below must come from Next. Clicking home at the end shows that the card still works
    // after the failure.
    ScriptRun run = s.Run(
        "open Three p0_s.jpg 0\nclick tutorial-close\nsolve\nwait 1.5\ndump toasts\nclick next\ndump scene\n"
        "dump toasts\ndump pref current_photo\ndump status\nclick home\ndump scene\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.Lines("scene"), (std::vector<std::string>{"scene Main", "scene Home"}));
    EXPECT_EQ(run.Lines("toast"), (std::vector<std::string>{"toast Failure to download the image"}));
    EXPECT_EQ(run.Lines("pref ").at(0), "pref current_photo p0_s.jpg");
    EXPECT_EQ(run.Lines("status").at(0), "status completed");
    EXPECT_TRUE(NothingStored("Three_p1_s.jpg"));
}

TEST(GalleryScript, ScrollingTheGridMovesTheLiveCells) {
    auto dir = std::filesystem::temp_directory_path() / ("pieceful_many_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Many_1");
    Pack many;
    many.Name = "Many";
    many.Order = 1;
    // Only the icons are copied. The full pictures are named but not made, which is enough because
    // the script taps a photo and never starts it.
    for (int n = 0; n < 60; ++n) {
        Photo photo;
        photo.IconName = "p" + std::to_string(n) + "_s.jpg";
        photo.ImageName = "p" + std::to_string(n) + ".jpg";
        std::filesystem::copy_file(ResourceDir + "/catalogue/Nature_50/aqua_s.jpg",
                                   dir / "Many_1" / photo.IconName,
                                   std::filesystem::copy_options::overwrite_existing);
        many.Photos.push_back(photo);
    }
    GallerySession s(WriteDocument(dir, {many}));
    // Four gallery dumps give four grid lines: at rest, after a drag of 600, after a drag back far
    // past the top, and after tapping a photo near the end, which has to be scrolled into view
    // first.
    ScriptRun run = s.Run(
        "wait 0.2\ndump gallery\nscroll-gallery 600\ndump gallery\nscroll-gallery -2000\ndump gallery\n"
        "tap-photo Many p57_s.jpg\ndump gallery\ndump pref current_photo\n");
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    auto grids = run.Lines("grid ");
    ASSERT_EQ(grids.size(), 4u) << run.out;
    // Reads the number after the line's last space, the index of the first live photo.
    auto first = [](const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); };
    // Skips the six characters of " live ". stoi then stops at the first character that is not a
    // digit, so the rest of the line does no harm.
    auto live = [](const std::string& line) {
        auto at = line.find(" live ");
        return std::stoi(line.substr(at + 6));
    };
    EXPECT_EQ(first(grids[0]), 0);
    EXPECT_GT(first(grids[1]), 0) << "a drag up shows later photos";
    EXPECT_EQ(first(grids[2]), 0) << "and back to the top";
    EXPECT_GT(first(grids[3]), first(grids[1])) << "the last rows were scrolled into view";
    // Fewer live cells than photos shows that the grid does not build a cell for each of the 60.
    for (const std::string& g : grids) EXPECT_LT(live(g), 60) << g;
    EXPECT_EQ(live(grids[0]), live(grids[3])) << "the same cells, recycled";
    EXPECT_EQ(run.Lines("pref ").at(0), "pref current_photo p57_s.jpg");
}

}  // namespace
}  // namespace pf::test
