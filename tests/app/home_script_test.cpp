// Home, My Works and the settings and rating dialogs through the script driver, over the real
// scenes with a small catalogue and pictures on a local server.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver_test_support.h"
#include "app/game_scenes.h"
#include "board/board_events.h"
#include "board/level_data.h"
#include "catalogue/catalogue_holder_support.h"
#include "catalogue/gallery_data.h"
#include "catalogue/picture_server.h"
#include "home/completed_puzzle.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/scene_tree.h"
#include "platform/texture.h"
#include "shell/c_utils.h"
#include "shell/shell_board_events.h"
#include "state/difficulty_extension.h"
#include "state/pack.h"
#include "state/pack_wrapper.h"
#include "state/personal_bests.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

// The full-size picture gets a name of its own, "fern_full" beside "fern", so a test can hold or
// break one of the two downloads without touching the other.
Photo MakePhoto(const std::string& icon, bool hidden = false) {
    Photo p;
    p.IconName = icon;
    p.ImageName = icon + "_full";
    p.IsHidden = hidden;
    return p;
}

// Lets a held answer go once the game has run for a while: a slow download, in game time.
class LetGoAfter : public Component {
public:
    LetGoAfter(test::PictureServer& server, std::string path, double gameSeconds)
        : _server(server), _path(std::move(path)), _at(gameSeconds) {}
    void Update() override {
        // Runs every frame and keeps calling LetGo after the time is reached; the component
        // doesn't remove itself.
        if (GetEngine().GetTime().GameTime() >= _at) _server.LetGo(_path);
    }

private:
    test::PictureServer& _server;
    std::string _path;
    // A point on the game clock, not a delay. Callers add the wait to the current game time.
    double _at;
};

// A small catalogue on a local server whose icons (all but the hidden photo "secret"'s) are in
// the picture cache, as an earlier run left them; full-size pictures come from the server.
class HomeScript : public ::testing::Test, protected test::TempFolder, protected test::DriverFixture {
protected:
    // Bases are built in the order they are declared, so TempFolder has made the folder by the
    // time DriverFixture asks for its path. WithDataDir is static because it runs before this
    // object's own members exist.
    HomeScript() : TempFolder("pieceful_home"), DriverFixture(WithDataDir(Path())) {
        // The names and Orders make up the folder names on the server and in the saved keys'
        // photos: Nature with Order 50 is served under Nature_50, while statuses use Nature_aqua.
        // One photo in each pack is hidden.
        Pack nature{"Nature", 50, {MakePhoto("aqua"), MakePhoto("fern"), MakePhoto("secret", true)}};
        Pack abstract{"Abstract", 40, {MakePhoto("waves"), MakePhoto("mist", true)}};
        server.ServeAnyName();
        // The lower Order first: the lists sort by Order.
        server.SetDocument(test::CatalogueDocument(server.BaseUrl(), {abstract, nature}));
        // This selection is static and would carry a tab chosen in one test over to the next, so
        // it is cleared before and after each test.
        Prefs::SelectedTopPanelButton.clear();
        GameScenes::Register(engine.Tree(), PIECEFUL_RESOURCE_DIR);
        // The catalogue is loaded before any scene, so Home finds it ready and the tests needn't
        // wait for the Splash scene.
        holder = Handle<GalleryData>(test::LoadCatalogue(engine, server.CatalogueUrl()));
        EXPECT_TRUE(holder) << "the catalogue was not read";
        auto icon = PictureCodec::EncodePng(Picture(8, 6)).value();
        for (const Pack* pack : {&nature, &abstract})
            for (const Photo& photo : pack->Photos) {
                // Left out of the cache on purpose: if the game wanted this icon it would have to
                // ask the server, and the server counts its requests.
                if (photo.IconName == "secret") continue;
                EXPECT_TRUE(test::Cache(holder->Pictures(), pack->Name, photo.IconName, icon));
            }
    }
    ~HomeScript() override { Prefs::SelectedTopPanelButton.clear(); }
    static EngineOptions WithDataDir(const std::filesystem::path& dir) {
        EngineOptions options = Options(false);
        options.dataDir = dir.string();
        return options;
    }
    test::DriverRun Home(const std::string& script) {
        // Loads Home anew each time, so preferences set before this call are in place when the
        // scene starts. Script goes on in the scene that is already there.
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        return Script(script);
    }
    // Goes on from wherever the last script left the game.
    test::DriverRun Script(const std::string& script) { return test::DriverFixture::Run(script); }
    static void Status(const std::string& photo, Difficulty d, const char* status) {
        Prefs::SetStatus(photo, d, status);
    }
    // Removes the cached file so that the next use has to go to the server. A failed ASSERT leaves
    // just this helper, not the test that called it.
    void Uncache(const std::string& pack, const std::string& file) {
        auto path = holder->Pictures().GetLocalPath(pack, file);
        ASSERT_TRUE(path.ok());
        std::filesystem::remove(path.value());
    }

    test::PictureServer server;
    Handle<GalleryData> holder;
};

TEST_F(HomeScript, ColdStartShowsTheGalleryTabWithItsTitle) {
    auto r = Home("dump home\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "home tab gallery title Pieceful\n");
}

TEST_F(HomeScript, MyWorksIsChosenAgainAfterAPuzzle) {
    auto r = Home("click tab-myworks\ndump home\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "home tab myworks title Pieceful\nmyworks list unfinished\n");
    // Back from a puzzle, Home is a fresh scene that reopens the tab kept for the run.
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
    // The chosen tab is kept in a static, not in the scene, which is why it survives the change to
    // Main and back.
    auto back = Home("dump home\n");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "home tab myworks title Pieceful\nmyworks list unfinished\n");
}

TEST_F(HomeScript, TheTabAlreadyChosenDoesNothingButTheFirstClickCounts) {
    auto r = Home(
        "dump sounds\nclick tab-gallery\ndump events\ndump sounds\nclick tab-gallery\ndump events\ndump "
        "sounds\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // This check has to come first. The two below compare the first and the last place of a text,
    // and they would also agree if it were missing altogether.
    EXPECT_NE(r.out.find("event top_panel_button_Gallery\nsound button_default"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("top_panel_button_Gallery"), r.out.rfind("top_panel_button_Gallery")) << r.out;
    EXPECT_EQ(r.out.find("sound button_default"), r.out.rfind("sound button_default")) << r.out;
}

// One row of the table: the stored total and the two rating flags go in, and prompt says whether
// the dialog is expected.
struct PromptCase {
    const char* name;
    int total;
    bool rated;
    bool declined;
    bool prompt;
};

class RatingPrompt : public HomeScript, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RatingPrompt, ComesOneSecondAfterHomeOnEvenTotalsUntilRated) {
    const PromptCase& c = GetParam();
    // The three values are stored before Home loads, since the scene decides about the prompt
    // after it starts.
    Prefs::SetTotalCompletedPuzzles(c.total);
    CUtils::SetIsGameRated(c.rated);
    CUtils::SetIsGameRateDeclined(c.declined);
    auto r = Home("wait 0.9\ndump dialogs\nwait 0.4\ndump dialogs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The dumps come at 0.9 and 1.3 seconds, on both sides of the one-second delay. An early
    // dialog would be printed twice and a late one not at all, so one copy proves the timing.
    EXPECT_EQ(r.out, c.prompt ? "dialog RateGame\nstars none text default button none\n" : "");
}

// The lambda turns each row's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Totals, RatingPrompt,
                         ::testing::Values(PromptCase{"One", 1, false, false, false},
                                           PromptCase{"Two", 2, false, false, true},
                                           PromptCase{"Three", 3, false, false, false},
                                           PromptCase{"Four", 4, false, false, true},
                                           PromptCase{"Declined", 4, false, true, false},
                                           PromptCase{"Rated", 4, true, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(HomeScript, UnfinishedListShowsEachPhotoOnceAtItsHighestDifficulty) {
    // Aqua is in progress at 35 and 140, so one cell at 140 is expected. Fern's completed 12
    // doesn't count as unfinished, which leaves 70.
    Status("Nature_aqua", Difficulty::Puzzle35, "in.progress");
    Status("Nature_aqua", Difficulty::Puzzle140, "in.progress");
    Status("Nature_fern", Difficulty::Puzzle12, "completed");
    Status("Nature_fern", Difficulty::Puzzle70, "in.progress");
    Status("Nature_secret", Difficulty::Puzzle35, "in.progress");  // hidden, never completed
    Status("Abstract_mist", Difficulty::Puzzle12, "completed");    // hidden, completed elsewhere
    Status("Abstract_mist", Difficulty::Puzzle280, "in.progress");
    auto r = Home("click tab-myworks\ndump myworks\nclick completed\nclick unfinished\ndump myworks\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Nature, with Order 50, comes before Abstract, with 40, although the catalogue lists Abstract
    // first, so the order shown is the game's own sorting. Secret shows as hidden, while mist
    // shows its icon because it was completed at another size. No boards are stored, hence 0
    // placed.
    const std::string list =
        "unfinished Nature_aqua difficulty 140 shows icon placed 0/140\n"
        "unfinished Nature_fern difficulty 70 shows icon placed 0/70\n"
        "unfinished Nature_secret difficulty 35 shows hidden placed 0/35\n"
        "unfinished Abstract_mist difficulty 280 shows icon placed 0/280\n";
    EXPECT_EQ(r.out, list + list) << "the second showing rebuilt it with one cell per entry";
    EXPECT_EQ(server.Requests("Nature_50/secret"), 0) << "no icon download for a hidden photo";
}

// Stored boards of loose tiles: the first `placed` tiles, each in its home cell.
void StoreBoard(const std::string& photo, Difficulty d, int placed) {
    // On a 4 × 3 grid tile 5 lands at x = 5 % 4 = 1 and y = 2 - 5 / 4 = 1, its home cell. placed
    // must not exceed the number of cells, or y falls below zero.
    const auto grid = DifficultyExtension::GetGrid(d);
    LevelData level;
    for (int i = 0; i < placed; ++i)
        level.tiles.push_back(
            {i, static_cast<float>(i % grid->col), static_cast<float>((grid->row - 1) - i / grid->col)});
    // Both values are needed: the status puts the photo in the unfinished list, and the progress
    // holds the tiles that the card counts.
    Prefs::SetStatus(photo, d, "in.progress");
    Prefs::SetProgress(photo, d, level.ToJson());
}

// A tap resumes the highest size in progress unless nothing lies on its board while a smaller
// one has tiles; each card says how far it got; the latest played comes first.
TEST_F(HomeScript, TheUnfinishedListResumesWhereTilesLieShowsProgressAndPutsTheLatestFirst) {
    StoreBoard("Nature_aqua", Difficulty::Puzzle12, 6);
    StoreBoard("Nature_aqua", Difficulty::Puzzle280, 0);  // started, nothing placed
    StoreBoard("Nature_fern", Difficulty::Puzzle35, 3);
    StoreBoard("Nature_fern", Difficulty::Puzzle70, 10);
    StoreBoard("Abstract_waves", Difficulty::Puzzle140, 0);
    auto r = Home("click tab-myworks\ndump myworks\nresume Nature aqua\ndump pref current_diff\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Aqua falls back from the empty 280 board to the 12 with six tiles. Fern has tiles at both
    // sizes, so the larger one wins. Waves has a single board and keeps it, even with nothing
    // placed.
    EXPECT_EQ(r.Lines("unfinished "),
              (std::vector<std::string>{"unfinished Nature_aqua difficulty 12 shows icon placed 6/12",
                                        "unfinished Nature_fern difficulty 70 shows icon placed 10/70",
                                        "unfinished Abstract_waves difficulty 140 shows icon placed 0/140"}));
    // The preference stores the difficulty's number, not its piece count: 0 stands for the board
    // of 12.
    EXPECT_EQ(r.Lines("pref ").at(0), "pref current_diff 0");

    // Opened last, the fern goes to the top; the aqua, opened before it, follows.
    auto second = Script(
        "click tutorial-close\nclick exit\nclick tab-myworks\nresume Nature fern\nclick exit\n"
        "click tab-myworks\ndump myworks\n");
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> cells = second.Lines("unfinished ");
    // The size is asserted before the cells are read by index, since a shorter list would be read
    // past its end.
    ASSERT_EQ(cells.size(), 3u) << second.out;
    EXPECT_EQ(cells[0].rfind("unfinished Nature_fern difficulty 70 ", 0), 0u) << second.out;
    EXPECT_EQ(cells[1].rfind("unfinished Nature_aqua difficulty 12 ", 0), 0u) << second.out;
    EXPECT_EQ(cells[2].rfind("unfinished Abstract_waves ", 0), 0u) << second.out;
}

TEST_F(HomeScript, EmptyListsShowTheirDescription) {
    Status("Nature_aqua", Difficulty::Puzzle35, "not.started");
    auto r = Home("click tab-myworks\ndump myworks\nclick completed\ndump myworks\ndump home\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A stored status of not.started puts the photo in neither list. The last line shows that the
    // completed list really was the one chosen for the second dump.
    EXPECT_EQ(r.out,
              "myworks (empty)\nmyworks (empty)\nhome tab myworks title Pieceful\nmyworks list completed\n");
}

TEST_F(HomeScript, CompletedListHoldsEveryPhotoCompletedAnywhereOnce) {
    Status("Nature_aqua", Difficulty::Puzzle12, "completed");
    Status("Nature_aqua", Difficulty::Puzzle70, "completed");
    Status("Nature_fern", Difficulty::Puzzle35, "in.progress");
    Status("Abstract_mist", Difficulty::Puzzle140, "completed");
    auto r = Home("click tab-myworks\nclick completed\ndump myworks\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Aqua, completed at two sizes, takes one cell. Mist is hidden in the catalogue but appears
    // because it was completed; fern is still in progress and stays out.
    EXPECT_EQ(r.out, "completed Nature_aqua shows icon\ncompleted Abstract_mist shows icon\n");
}

TEST_F(HomeScript, ACompletedCellShowsItsBestAtTheHighestDifficultyThatHasOne) {
    Status("Nature_aqua", Difficulty::Puzzle12, "completed");
    Status("Nature_aqua", Difficulty::Puzzle70, "completed");
    Status("Abstract_mist", Difficulty::Puzzle140, "completed");
    Status("Nature_fern", Difficulty::Puzzle35, "completed");
    // aqua: a faster best at 12 does not hide the one at 70; rotation off comes before on.
    PersonalBests::Record("Nature_aqua", Difficulty::Puzzle12, {}, 30, "2027-01-01");
    // The slower time with rotation is recorded first, so neither the order of recording nor a
    // missing rival can explain why the later one without rotation is shown.
    PersonalBests::Record("Nature_aqua", Difficulty::Puzzle70, {true, false}, 400, "2027-01-01");
    PersonalBests::Record("Nature_aqua", Difficulty::Puzzle70, {}, 245, "2027-01-01");
    PersonalBests::Record("Abstract_mist", Difficulty::Puzzle140, {false, true}, 3725, "2027-01-01");
    // fern: completed before bests were kept, and a damaged value reads as none.
    Prefs::Store().SetString("best_Nature_fern_1", "soon");
    auto r = Home("click tab-myworks\nclick completed\ndump myworks\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // 245 seconds are 4 minutes and 5 seconds, and 3725 are 1 hour, 2 minutes and 5 seconds;
    // minutes get a leading zero once there are hours. Fern's stored text isn't a time, so its
    // cell has no best but stays in the list.
    EXPECT_EQ(r.out,
              "completed Nature_aqua shows icon best 70 \u00b7 4:05\n"
              "completed Nature_fern shows icon\n"
              "completed Abstract_mist shows icon best 140 \u00b7 1:02:05 (hints)\n");
}

TEST_F(HomeScript, ResumeWaitsForAFullSizePictureOnItsWay) {
    Status("Nature_fern", Difficulty::Puzzle35, "in.progress");
    Status("Nature_fern", Difficulty::Puzzle140, "in.progress");
    // Taken before anything runs: both the release of the download and the final check count from
    // this moment.
    const double before = engine.GetTime().GameTime();
    server.Hold("Nature_50/fern_full");  // 2.5 s of download
    GameObject* slow = engine.Tree().CreateObject("SlowDownload");
    // Home loads a scene, which would destroy an ordinary object along with its component, and the
    // held picture would then never be let go.
    engine.Tree().DontDestroyOnLoad(slow);
    slow->AddComponent<LetGoAfter>(server, "Nature_50/fern_full", before + 2.5);
    auto r = Home("click tab-myworks\nresume Nature fern\ndump pref current_diff\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Main));
    // The picture can't arrive before 2.5 seconds have passed, so reaching the puzzle any sooner
    // would mean it had opened without waiting.
    EXPECT_GE(engine.GetTime().GameTime() - before, 2.5) << "the scene waited for the picture";
    EXPECT_NE(Prefs::CurrentImage.picture, nullptr);
    EXPECT_EQ(Prefs::CurrentPhotoName(), "fern");
    EXPECT_EQ(Prefs::CurrentDifficulty(), Difficulty::Puzzle140) << r.out;
}

TEST_F(HomeScript, ResumeWithoutAnIconStaysAndSaysSo) {
    Status("Nature_fern", Difficulty::Puzzle35, "in.progress");
    // Both sources of the icon are taken away, the cached file here and the server's answer in the
    // next line. With either one left the puzzle could open.
    Uncache("Nature", "fern");
    server.Break("Nature_50/fern");
    auto r = Home("click tab-myworks\nresume Nature fern\n");
    // Status 2 is the driver's answer to a command that failed, and the reason is in the error
    // text.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("did not open"), std::string::npos) << r.err;
    EXPECT_EQ(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Home));
    EXPECT_EQ(Prefs::CurrentPhotoName(), "fern") << "the tap stored the selection";
}

TEST_F(HomeScript, TheFilledStarsFollowTheLastStarPicked) {
    // An even total that is neither rated nor declined brings up the dialog, and the 1.5 seconds
    // of waiting go past its delay.
    Prefs::SetTotalCompletedPuzzles(2);
    auto r = Home(
        "wait 1.5\nclick star-4\ndump dialogs\nclick star-2\ndump dialogs\nclick star-5\nclick star-1\n"
        "dump dialogs\nclick star-3\ndump dialogs\nclick rate-feedback\ndump opened\ndump pref rate_game\n"
        "dump events\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Four dumps for five picks: star 5 is followed by star 1 before the third dump, so the row
    // has to shrink from five to one. Four stars lead to the store button; one to three lead to
    // feedback.
    EXPECT_EQ(r.Lines("stars "),
              (std::vector<std::string>{
                  "stars 1 2 3 4 text five button store", "stars 1 2 text three button feedback",
                  "stars 1 text three button feedback", "stars 1 2 3 text three button feedback"}))
        << r.out;
    EXPECT_NE(r.out.find("opened mailto:support@pieceful.example.org\npref rate_game 1\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("event three_Stars"), std::string::npos) << r.out;
}

TEST_F(HomeScript, TheStoreButtonOfTheRatingDialogRates) {
    Prefs::SetTotalCompletedPuzzles(2);
    auto r = Home("wait 1.5\nclick star-5\nclick rate-store\ndump opened\ndump pref rate_game\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Here the rating is stored by the store button; the test above reaches the same preference
    // through feedback.
    EXPECT_EQ(r.out, "opened https://pieceful.example.org/store/com.pieceful.jigsaw\npref rate_game 1\n");
}

TEST_F(HomeScript, SettingsLinksAreRecordedWithTheirAddresses) {
    auto r = Home(
        "click settings\nclick privacy\ndump opened\ndump pref rate_game\nclick rate\ndump opened\n"
        "dump pref rate_game\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The second dump shows the store link alone, so dumping also clears what was recorded.
    // Opening the privacy page leaves rate_game unset; the rate button sets it.
    EXPECT_EQ(r.out,
              "opened https://pieceful.example.org/privacy\npref rate_game (missing)\n"
              "opened https://pieceful.example.org/store/com.pieceful.jigsaw\npref rate_game 1\n");
}

TEST_F(HomeScript, OpeningTheSettingsWritesNothingAndTheSwitchesStoreChanges) {
    // One switch starts with a stored value and the other with none, so the test can tell a value
    // that was read from one written on opening.
    Prefs::Store().SetInt("music_enabled", 0);
    auto r = Home(
        "click settings\ndump pref sound_enabled\ndump pref music_enabled\nclick sound\nclick music\n"
        "dump pref sound_enabled\ndump pref music_enabled\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A missing value counts as on, so the first click on sound stores 0, while music goes from
    // its stored 0 to 1.
    EXPECT_EQ(
        r.out,
        "pref sound_enabled (missing)\npref music_enabled 0\npref sound_enabled 0\npref music_enabled 1\n");
}

// The settings' switches as the driver's audio line shows them: music stops and starts again,
// effects are muted, not skipped.
TEST_F(HomeScript, TheAudioLineFollowsTheMusicAndSoundSwitches) {
    auto r = Home(
        "wait 1\ndump audio\nclick settings\nclick music\nclick sound\ndump audio\nclick music\nwait 1\n"
        "dump audio\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The track is either of the two and the effects' volume the player's own: both read out.
    std::istringstream lines(r.out);
    std::string out, line, track;
    while (std::getline(lines, line)) {
        // The prefix is 21 characters long, so the search from 21 finds the space after the
        // number. The number becomes V and the rest of the line, with the muted flag, is kept.
        if (line.starts_with("audio effects volume ")) {
            const auto end = line.find(' ', 21);
            line = "audio effects volume V" + (end == std::string::npos ? std::string() : line.substr(end));
        } else if (track.empty() && line.starts_with("audio music ")) {
            // Takes the word after the 12 characters of the prefix, from the first music line
            // alone. The expected text uses it three times, so changing tracks between dumps would
            // fail the test.
            track = line.substr(12, line.find(' ', 12) - 12);
        }
        out += line + "\n";
    }
    EXPECT_TRUE(track == "main_music_1" || track == "main_music_2") << r.out;
    // Three dumps of three lines each. Music goes from playing to stopped and back, while effects
    // stay muted in the third because their switch was clicked once. The music's volume reads 0.1
    // even when stopped.
    EXPECT_EQ(out,
              "audio output recording\n"
              "audio music " +
                  track +
                  " playing volume 0.1 muted off at none\n"
                  "audio effects volume V muted off\n"
                  "audio output recording\n"
                  "audio music " +
                  track +
                  " stopped volume 0.1 muted off at none\n"
                  "audio effects volume V muted on\n"
                  "audio output recording\n"
                  "audio music " +
                  track +
                  " playing volume 0.1 muted off at none\n"
                  "audio effects volume V muted on\n");
}

TEST_F(HomeScript, QuitAsksFirstAndNoStays) {
    auto r = Home("click quit\ndump dialogs\nclick no\ndump dialogs\ndump home\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump after "no" prints nothing, so the dialog appears once, and the last line shows that
    // the game is still on Home.
    EXPECT_EQ(r.out, "dialog YesNo\nhome tab gallery title Pieceful\n");
}

TEST_F(HomeScript, TheInGameMenuOpensTheSettings) {
    // Uses Script, not Home: the puzzle opens straight from a picture file, and the settings are
    // reached through its own menu. The empty second dump shows that the dialog closed.
    auto r = Script(
        "open-image " + std::string(PIECEFUL_RESOURCE_DIR) +
        "/catalogue/Nature_50/aqua.jpg 0\nclick tutorial-close\nclick menu\nclick settings\ndump dialogs\n"
        "click dialog-close\ndump dialogs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "dialog Settings\n");
}

TEST_F(HomeScript, AFinishedPictureOpensTheDifficultyDialogForIt) {
    Status("Abstract_waves", Difficulty::Puzzle35, "completed");
    auto r = Home("click tab-myworks\nclick completed\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto cells = engine.Tree().FindObjectsOfType<CompletedPuzzle>();
    // Reading front() needs at least one cell, and exactly one means that the click below can't
    // hit another picture.
    ASSERT_EQ(cells.size(), 1u);
    cells.front()->Click()->Invoke();
    // The click was invoked outside a script, so a second one continues in the same scene and
    // gives the dialog half a second to open.
    auto shown = Script("wait 0.5\ndump dialogs\n");
    EXPECT_EQ(shown.out, "dialog Difficulty\n");
    // The pack name may be absent; value_or turns that into an empty text, which fails the
    // comparison instead of throwing.
    EXPECT_EQ(Prefs::CurrentPackName().value_or(""), "Abstract");
    EXPECT_EQ(Prefs::CurrentPhotoName(), "waves");
    EXPECT_NE(Prefs::CurrentIcon.picture, nullptr) << "the icon is handed over as a gallery tap does";
}

}  // namespace
}  // namespace pf
