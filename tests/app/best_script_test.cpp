// Personal bests through the script driver, with the game's real scenes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/text.h"
#include "play/main_controller.h"
#include "puzzle_session.h"
#include "state/clock_text.h"
#include "state/personal_bests.h"

namespace pf::test {
namespace {

// Used in the first puzzle of a session only; the replay scripts below go on without it.
const std::string Close = "click tutorial-close\n";

// Reads the live controller, so it tells of the latest run and must be called before the next one.
// Without a card it returns a marker text, which shows up in the failed comparison instead of a
// crash.
std::string EndCardBest() {
    MainController* c = MainController::instance.Get();
    const Text* best = c ? c->endBest.Get() : nullptr;
    return best ? best->GetText() : "(no end card)";
}

TEST(BestScript, ASolvedPuzzleSetsABestThatASlowerReplayKeeps) {
    PuzzleSession s;
    ScriptRun first = s.Run("seed 1\nopen-image " + DemoPhoto + " 0\n" + Close +
                            "solve\nwait 1\ndump best Local bokeh_lights.jpg\n");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.Lines("best ").size(), 1u) << first.out;
    // The stored name joins pack and photo with an underscore, while the script command takes them
    // as two words.
    const auto best = PersonalBests::Get("Local_bokeh_lights.jpg", Difficulty::Puzzle12, {});
    ASSERT_TRUE(best);
    EXPECT_GT(best->seconds, 0);
    EXPECT_EQ(best->date, PersonalBests::Today());
    // The fields are difficulty, best seconds, completions and rotation, so a first solve in 45
    // seconds reads "best 0 45 1 rotation off".
    EXPECT_EQ(first.Lines("best ").at(0), "best 0 " + std::to_string(best->seconds) + " 1 rotation off");
    EXPECT_EQ(EndCardBest(), "New best! " + ClockText::Format(best->seconds));

    // The same picture again, dawdling first: counted, the best kept, and the card shows it.
    ScriptRun second = s.Run("open-image " + DemoPhoto +
                             " 0\nwait 30\nsolve\nwait 1\n"
                             "dump best Local bokeh_lights.jpg\n");
    ASSERT_EQ(second.status, 0) << second.err;
    // The 30 seconds of waiting make this solve slower, so the count goes up to 2 while the
    // seconds stay those of the first run.
    EXPECT_EQ(second.Lines("best "),
              (std::vector<std::string>{"best 0 " + std::to_string(best->seconds) + " 2 rotation off"}));
    EXPECT_EQ(EndCardBest(), "Best " + ClockText::Format(best->seconds));

    // Rotation mode keeps a best of its own, listed after the plain one.
    ScriptRun turned = s.Run("open-image " + DemoPhoto +
                             " 0 rotation\nsolve\nwait 1\n"
                             "dump best Local bokeh_lights.jpg\ndump best Local other.jpg\n");
    ASSERT_EQ(turned.status, 0) << turned.err;
    // Both lines belong to the solved picture: the dump of other.jpg, which was never played, adds
    // none. The plain line still counts 2, and the rotation line starts its own count at 1.
    ASSERT_EQ(turned.Lines("best ").size(), 2u) << turned.out;
    EXPECT_EQ(turned.Lines("best ").at(0), "best 0 " + std::to_string(best->seconds) + " 2 rotation off");
    EXPECT_TRUE(turned.Lines("best ").at(1).starts_with("best 0 ")) << turned.out;
    EXPECT_TRUE(turned.Lines("best ").at(1).ends_with(" 1 rotation on")) << turned.out;
    // Only the start is compared, because the time of this run is not known beforehand.
    EXPECT_EQ(EndCardBest().rfind("New best! ", 0), 0u) << EndCardBest();
}

TEST(BestScript, AMalformedBestIsAWarningAndTheNextCompletionSetsIt) {
    PuzzleSession s;
    // The second word is not a number, so the record cannot be read as a best. It is stored before
    // the run so that the first dump already meets it.
    s.store->SetString("best_Local_bokeh_lights.jpg_0", "12 x 2027-01-01");
    ScriptRun run = s.Run("dump best Local bokeh_lights.jpg\ndump log\nopen-image " + DemoPhoto + " 0\n" +
                          Close + "solve\nwait 1\ndump best Local bokeh_lights.jpg\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto warnings = run.Lines("log warning");
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.find("best_Local_bokeh_lights.jpg_0") != w.npos;
    })) << run.out;
    ASSERT_EQ(run.Lines("best ").size(), 1u) << "nothing listed before, one after: " << run.out;
    // The count starts at 1, so nothing of the malformed record is carried over.
    EXPECT_TRUE(run.Lines("best ").at(0).ends_with(" 1 rotation off")) << run.out;
    EXPECT_EQ(EndCardBest().rfind("New best! ", 0), 0u);
}

TEST(BestScript, DumpBestWantsAPackAndAPhoto) {
    PuzzleSession s;
    // The photo is left out, so the command is refused with its usage text and the script ends
    // with status 2.
    ScriptRun run = s.Run("dump best Local\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("dump best PACK PHOTO"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pf::test
