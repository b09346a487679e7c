/*
 * Drives the difficulty dialog through the Home scene as a player would: saved records are written
 * to Prefs, the scene is shown, a photo's cell is tapped, a difficulty is picked, and the label,
 * bars, pictures or started puzzle are checked. DialogScene wraps those steps, and its Show has to
 * come before Open, which the other helpers rely on for a dialog to act on. Prefs, the analytics
 * sink and the toast are shared with the code under test, so tests read results from there as well
 * as from the dialog. The picture server can hold or break a file, which is how slow and failed
 * loads are staged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "gallery_fixture.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/toast.h"
#include "state/const.h"
#include "state/difficulty.h"

namespace pf::test {
namespace {

constexpr const char* Photo0 = "P_p0_s.png";

// A saved record as Prefs stores it, with the share done set and the other fields left at their
// defaults.
std::string Progress(float done) {
    LevelData level;
    level.progressDone = done;
    return level.ToJson();
}

// The Home scene over one pack "P"; the puzzle scene is a stand-in that only says it loaded.
class DialogScene : public GalleryScene {
public:
    explicit DialogScene(std::vector<PhotoEntry> photos = Photos(3), bool cached = false)
        : GalleryScene(cached ? Pictures::WithCache : Pictures::FromServer) {
        // Counted before the move below, which leaves the vector without its photos.
        int count = static_cast<int>(photos.size());
        SetCatalogue({{"P", 1, std::move(photos)}});
        if (cached) CachePictures("P", count);
    }
    void Show() {
        ShowHome();
        engine.Tree().RegisterScene(static_cast<int>(Scenes::Main), "Main",
                                    [](SceneTree& t) { t.CreateObject("StandInPuzzle"); });
    }
    // Taps photo n's cell once it can be tapped, and waits for the dialog to be up.
    DifficultyDialog* Open(int n) {
        // Looked up again on each frame, and still null if the cell never appears. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value, so callers
        // get null instead.
        GalleryPhoto* cell = nullptr;
        EXPECT_TRUE(FramesUntil([&] {
            cell = CellOf(n);
            return cell && cell->Showing() != GalleryPhoto::Shows::Default;
        }));
        if (!cell) return nullptr;
        cell->button->onClick.Invoke();
        EXPECT_TRUE(FramesUntil([&] { return Dialog()->isShowing; }));
        return Dialog();
    }
    // Waits until the controller reports no dialog at all, so that a following Open does not
    // mistake the old showing for a new one.
    void Close() {
        Dialog()->Close();
        EXPECT_TRUE(FramesUntil([&] { return !DialogController::instance->IsDialogShowing(); }));
    }
    // Relies on the group's children standing in the order of the Difficulty values, so 2 presses
    // the button for 70 tiles.
    void Select(int d) {
        Dialog()->groupTr->Child(d)->GetComponent<Button>()->onClick.Invoke();
        Frames(1);
    }
    std::string Label() { return Dialog()->buttonText->GetText(); }
    int VisibleBars() {
        int n = 0;
        for (auto& bar : Dialog()->progressTrs) n += bar->ActiveSelf() ? 1 : 0;
        return n;
    }
    bool InPuzzle() { return engine.Tree().ActiveScene() == static_cast<int>(Scenes::Main); }
};

// The count is not read when the bar is negative, so those rows leave it empty.
struct ShownCase {
    const char* name;
    int difficulty;
    const char* label;
    float bar;          // negative: no bar
    const char* count;  // the number on the bar
};

class DialogProgress : public ::testing::TestWithParam<ShownCase> {};

// Completed at 35 tiles, half done at 70: each difficulty shows its own label and bar only.
TEST_P(DialogProgress, ShowsTheSelectedDifficultysProgress) {
    const ShownCase& c = GetParam();
    DialogScene scene;
    Prefs::SetStatus(Photo0, Difficulty::Puzzle35, Const::STATUS_COMPLETE);
    Prefs::SetStatus(Photo0, Difficulty::Puzzle70, Const::STATUS_INPROGRESS);
    Prefs::SetProgress(Photo0, Difficulty::Puzzle70, Progress(0.5f));
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    ASSERT_NE(dialog, nullptr);
    // One entry per difficulty, from 12 to 280 tiles: -1 where nothing was started, 1 for the
    // completed 35 although no progress record was saved for it, and 0.5 from the record for 70.
    EXPECT_EQ(dialog->Progress(), (DifficultyDialog::PerDifficulty<float>{-1, 1, 0.5f, -1, -1}));
    scene.Select(c.difficulty);
    EXPECT_EQ(scene.Label(), c.label);
    if (c.bar < 0) {
        EXPECT_LT(dialog->VisibleBarFraction(), 0);
        EXPECT_EQ(scene.VisibleBars(), 0);
    } else {
        EXPECT_NEAR(dialog->VisibleBarFraction(), c.bar, 1e-4);
        EXPECT_EQ(scene.VisibleBars(), 1);
        GameObject* bar = dialog->progressTrs[static_cast<std::size_t>(c.difficulty)].Get();
        EXPECT_TRUE(bar->ActiveSelf());
        GameObject* count = bar->FindChild(DifficultyDialog::ProgressCountName);
        ASSERT_NE(count, nullptr) << "the bar carries its number";
        EXPECT_EQ(count->GetComponentInChildren<Text>(true)->GetText(), c.count);
    }
}

// The numbers follow from the records saved in the test: half of 70 tiles reads 35 of 70, and a
// completed 35 reads 35 of 35.
INSTANTIATE_TEST_SUITE_P(Difficulties, DialogProgress,
                         ::testing::Values(ShownCase{"Twelve", 0, "Start", -1, ""},
                                           ShownCase{"ThirtyFive", 1, "Play again", 1, "35 of 35"},
                                           ShownCase{"Seventy", 2, "Continue", 0.5f, "35 of 70"},
                                           ShownCase{"HundredForty", 3, "Start", -1, ""},
                                           ShownCase{"TwoHundredEighty", 4, "Start", -1, ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DifficultyDialog, APhotoNeverPlayedShowsStartEverywhere) {
    DialogScene scene;
    scene.Show();
    scene.Open(1);
    for (int d = 0; d < 5; ++d) {
        scene.Select(d);
        EXPECT_EQ(scene.Label(), "Start") << d;
        EXPECT_EQ(scene.VisibleBars(), 0) << d;
    }
}

// The bar's width has to be worked out from a fixed full width. Were it scaled from its current
// width, a bar of 200 would be 100 at the first opening and 50 at the second.
TEST(DifficultyDialog, OpeningTwiceShowsTheSameBar) {
    DialogScene scene;
    Prefs::SetStatus(Photo0, Difficulty::Puzzle70, Const::STATUS_INPROGRESS);
    Prefs::SetProgress(Photo0, Difficulty::Puzzle70, Progress(0.5f));
    // Makes 70 the chosen difficulty from the start, so its bar, index 2, can be measured without
    // a Select.
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle70);
    scene.Show();
    auto width = [&] {
        return scene.Dialog()
            ->progressTrs[2]
            ->FindChild("ProgressMask")
            ->GetComponent<RectTransform>()
            ->Size()
            .x;
    };
    scene.Open(0);
    float first = width();
    scene.Close();
    scene.Open(0);
    EXPECT_FLOAT_EQ(width(), first);
    EXPECT_NEAR(scene.Dialog()->VisibleBarFraction(), 0.5f, 1e-4);
}

TEST(DifficultyDialog, AnUnreadableRecordInProgressShowsContinueFromAnEmptyBar) {
    DialogScene scene;
    Prefs::SetStatus(Photo0, Difficulty::Puzzle140, Const::STATUS_INPROGRESS);
    Prefs::SetProgress(Photo0, Difficulty::Puzzle140, "{broken");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle140);
    scene.Show();
    scene.Open(0);
    EXPECT_EQ(scene.Label(), "Continue");
    // Zero here differs from the negative value that stands for no bar: the status alone decides
    // that a bar is shown, and the broken record merely leaves it empty.
    EXPECT_NEAR(scene.Dialog()->VisibleBarFraction(), 0, 1e-4);
    bool warned = std::any_of(scene.problems.begin(), scene.problems.end(), [](const std::string& p) {
        return p.find("No readable saved progress") != std::string::npos;
    });
    EXPECT_TRUE(warned);
}

struct HiddenCase {
    const char* name;
    bool completed;
};

class DialogHiddenPhoto : public ::testing::TestWithParam<HiddenCase> {};

// A hidden photo shows the placeholder and no overlay until it is completed somewhere.
TEST_P(DialogHiddenPhoto, PreviewAndOverlayFollowCompletion) {
    DialogScene scene(std::vector<PhotoEntry>{PhotoEntry{true}}, true);
    // Completed at 280 tiles alone, while the loop below goes through all five difficulties, so
    // one completion has to reveal the photo for the others too.
    if (GetParam().completed) Prefs::SetStatus(Photo0, Difficulty::Puzzle280, Const::STATUS_COMPLETE);
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    ASSERT_NE(dialog, nullptr);
    for (int d = 0; d < 5; ++d) {
        scene.Select(d);
        if (GetParam().completed) {
            // Stops the test here if there is no sprite, since the next line reads its texture.
            ASSERT_TRUE(dialog->imagePreview->GetSprite());
            EXPECT_EQ(dialog->imagePreview->GetSprite()->texture, Prefs::CurrentIcon.picture);
            EXPECT_TRUE(dialog->defaultFrontImage->Owner()->ActiveSelf());
            // The overlay changes with the selected difficulty, one front image for each.
            EXPECT_EQ(dialog->defaultFrontImage->GetSprite(),
                      dialog->frontImages[static_cast<std::size_t>(d)]);
        } else {
            EXPECT_EQ(dialog->imagePreview->GetSprite(), dialog->hiddenTexture);
            EXPECT_FALSE(dialog->defaultFrontImage->Owner()->ActiveSelf()) << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hidden, DialogHiddenPhoto,
                         ::testing::Values(HiddenCase{"NotCompleted", false}, HiddenCase{"Completed", true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DifficultyDialog, RotationOnIsReportedAndOffIsNot) {
    DialogScene scene;
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    Toggle* toggle = dialog->rotationToggle.Get();
    // Throws away the events that opening the dialog may have sent, so the list at the end holds
    // those of the toggle alone.
    AnalyticsSink::Take();
    toggle->SetIsOn(true, Notify::Yes);
    // Gives the knob time to finish sliding. It rests at handlePosition when off and at the
    // mirrored x when on, so an x of -20 becomes 20.
    scene.Frames(50);
    EXPECT_TRUE(Prefs::IsRotationEnabled());
    EXPECT_EQ(dialog->rotationText->GetText(), "On");
    EXPECT_NEAR(dialog->uiHandle->AnchoredPosition().x, -dialog->handlePosition.x, 0.01f);
    toggle->SetIsOn(false, Notify::Yes);
    scene.Frames(50);
    EXPECT_FALSE(Prefs::IsRotationEnabled());
    EXPECT_EQ(dialog->rotationText->GetText(), "Off");
    EXPECT_NEAR(dialog->uiHandle->AnchoredPosition().x, dialog->handlePosition.x, 0.01f);
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : AnalyticsSink::Take()) names.push_back(e.name);
    // Comparing the whole list also proves that switching off added no event.
    EXPECT_EQ(names, std::vector<std::string>{"rotation_on"});
}

TEST(DifficultyDialog, TheRotationKnobLooksPlainlyDifferentOnAndOff) {
    DialogScene scene;
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    Toggle* toggle = dialog->rotationToggle.Get();
    // Sets off explicitly, so the comparison does not depend on the setting the dialog opened
    // with.
    toggle->SetIsOn(false, Notify::Yes);
    scene.Frames(50);
    const Color offKnob = dialog->knob->color, offPiece = dialog->piece->color;
    toggle->SetIsOn(true, Notify::Yes);
    scene.Frames(50);
    const Color onKnob = dialog->knob->color, onPiece = dialog->piece->color;
    // The largest difference on any single channel, not the sum: red going from 1 to 0.5 and green
    // from 1 to 0.9 give 0.5, and several faint shifts do not add up to a pass.
    auto apart = [](Color a, Color b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    };
    // The picture on the knob covers most of it: it has to change, not only the ring around it.
    EXPECT_GT(apart(offPiece, onPiece), 0.4f);
    EXPECT_GT(apart(offKnob, onKnob), 0.2f);
}

TEST(DifficultyDialog, StartWithThePictureInMemoryOpensThePuzzleAtOnce) {
    DialogScene scene;
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    // The load has to be over before the press, or start would wait for the picture instead of
    // opening the puzzle directly.
    ASSERT_TRUE(scene.FramesUntil([&] { return !dialog->IsLoading(); }));
    scene.Select(3);
    dialog->OnButtonClick();
    EXPECT_EQ(Prefs::CurrentDifficulty(), Difficulty::Puzzle140);
    EXPECT_FALSE(dialog->IsWaitingToStart()) << "nothing to wait for";
    scene.Frames(60);  // the fade out and in
    EXPECT_TRUE(scene.InPuzzle());
    ASSERT_TRUE(Prefs::CurrentImage.picture);
    // The server gives photos different widths, so the width tells which photo was loaded.
    EXPECT_EQ(Prefs::CurrentImage.picture->Width(), PictureServer::IconWidth(0));
}

// The picture arrives while start waits: the puzzle opens at the first check after it, and
// further presses change nothing.
TEST(DifficultyDialog, StartWaitsForAPictureStillOnItsWay) {
    DialogScene scene;
    scene.server.Hold("P_1/p0.png");
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    ASSERT_TRUE(dialog->IsLoading());
    AnalyticsSink::Take();
    dialog->OnButtonClick();
    dialog->OnButtonClick();
    scene.Frames(30);
    dialog->OnButtonClick();
    EXPECT_TRUE(dialog->IsWaitingToStart());
    // Much longer than the one second, 60 frames, between checks that the limit below allows for,
    // so a start that gave up waiting would show here.
    scene.Frames(200);
    EXPECT_FALSE(scene.InPuzzle()) << "start waits as long as the picture does";
    scene.server.LetGo("P_1/p0.png");
    ASSERT_TRUE(scene.FramesUntil([&] { return !dialog->IsLoading(); }));
    // Frames are counted from the moment the load is seen to be over, so the time the picture
    // itself took does not count against the limit of 90.
    long long arrived = scene.engine.GetTime().FrameCount();
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.InPuzzle(); }));
    long long frames = scene.engine.GetTime().FrameCount() - arrived;
    EXPECT_LE(frames, 60 + 30) << "at most a second's wait plus the fade";
    int started = 0;
    for (const AnalyticsEvent& e : AnalyticsSink::Take()) started += e.name == "puzzle_started" ? 1 : 0;
    // Three presses, two of them in a row and one 30 frames later, have to report a single start.
    EXPECT_EQ(started, 1);
}

// Bytes that arrive but do not decode: a toast, the dialog stays, and nothing about the puzzle
// is stored, press after press.
TEST(DifficultyDialog, StartWithAPictureThatDoesNotDecodeStaysWithAToast) {
    DialogScene scene;
    scene.server.Break("P_1/p0.png");
    scene.Show();
    DifficultyDialog* dialog = scene.Open(0);
    // Loading also ends when the bytes fail to decode, so this does not mean there is a picture.
    ASSERT_TRUE(scene.FramesUntil([&] { return !dialog->IsLoading(); }));
    for (int press = 1; press <= 2; ++press) {
        dialog->OnButtonClick();
        // Longer than the 90 frames allowed for a waiting start above, so a puzzle that was going
        // to open would have done so.
        scene.Frames(120);
        EXPECT_FALSE(scene.InPuzzle()) << "press " << press;
        EXPECT_EQ(dialog->RefusedStarts(), press);
        EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Difficulty));
    }
    const Toast* toast = Toast::instance.Get();
    ASSERT_TRUE(toast);
    // One message for each of the two presses, so a repeated refusal is shown again and not
    // swallowed.
    EXPECT_EQ(toast->Shown(), (std::vector<std::string>{DifficultyDialog::PictureFailedMessage,
                                                        DifficultyDialog::PictureFailedMessage}));
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(Prefs::GetStatus("P_p0_s.png", static_cast<Difficulty>(d)), Const::STATUS_NOTSTARTED);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), 0);
}

TEST(DifficultyDialog, ALateLoadForAnEarlierPhotoDoesNotReplaceTheCurrentPicture) {
    DialogScene scene;
    scene.server.Hold("P_1/p0.png");
    scene.Show();
    scene.Open(0);
    scene.Close();
    DifficultyDialog* dialog = scene.Open(2);
    ASSERT_TRUE(scene.FramesUntil([&] { return !dialog->IsLoading(); }));
    // Makes sure the first photo was really asked for; otherwise no late answer would exist and
    // the test would pass without trying anything.
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.server.Requests("P_1/p0.png") > 0; }));
    scene.server.LetGo("P_1/p0.png");
    // Measured in real time because the answer comes from a server, and frames alone could run
    // past before it arrives. The short sleep leaves it room, for at most about 350 rounds.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) {
        scene.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(Prefs::CurrentImage.picture);
    // The width of photo 2 shows that the late picture of photo 0 did not take its place.
    EXPECT_EQ(Prefs::CurrentImage.picture->Width(), PictureServer::IconWidth(2));
}

}  // namespace
}  // namespace pf::test
