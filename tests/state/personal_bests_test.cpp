/*
 * Fixes the keys, the stored text and the update rules of best times. The fixture makes an
 * in-memory store current through a context, so the static calls find it without being handed it.
 * Tests record completions, then read back through the same interface or straight from the store,
 * which checks the written text as well as the parsed value. The last test uses a store file
 * instead, to show that a best outlives the store object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "state/game_context.h"
#include "state/personal_bests.h"
#include "state/prefs.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using Mode = PersonalBests::Mode;
// The first flag is rotation and the second is hints, as the key suffixes below confirm.
constexpr Mode Plain{false, false};
constexpr Mode Rotation{true, false};
constexpr Mode Hints{false, true};

class PersonalBestsTest : public ::testing::Test {
protected:
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    Log log;
    // Declared after the store it refers to, so it is built later and destroyed earlier. The null
    // means that no engine is attached.
    GameContext context{*store, nullptr};
    // Records one run of a fixed photo. Warnings go to the fixture's log, where a test can count
    // them.
    PersonalBests::Outcome Complete(Difficulty d, Mode mode, int seconds, const char* date) {
        return PersonalBests::Record("Cats_c1s.jpg", d, mode, seconds, date, &log);
    }
};

// A key is "best_", the photo's full name, the difficulty number and then a suffix for each flag
// that is set, rotation before hints. A plain run has no suffix.
TEST_F(PersonalBestsTest, KeysAreThePuzzleKeyWithTheWayOfPlaying) {
    EXPECT_EQ(PersonalBests::Key("Cats_c1s.jpg", Difficulty::Puzzle70, Plain), "best_Cats_c1s.jpg_2");
    EXPECT_EQ(PersonalBests::Key("Cats_c1s.jpg", Difficulty::Puzzle12, Rotation),
              "best_Cats_c1s.jpg_0_rotation");
    EXPECT_EQ(PersonalBests::Key("Cats_c1s.jpg", Difficulty::Puzzle280, Hints), "best_Cats_c1s.jpg_4_hints");
    EXPECT_EQ(PersonalBests::Key("Cats_c1s.jpg", Difficulty::Puzzle35, {true, true}),
              "best_Cats_c1s.jpg_1_rotation_hints");
}

// Four runs under one key: 300, 400, 300 and 299 seconds. Each raises the count, but only the
// first and the last become the best, so the end state is 299 with a count of 4.
TEST_F(PersonalBestsTest, AFasterTimeReplacesTheBestAndASlowerOneOnlyCounts) {
    auto first = Complete(Difficulty::Puzzle35, Plain, 300, "2027-01-01");
    EXPECT_TRUE(first.isNew);
    // A first run has an empty previous value, not 0, because 0 seconds is a time that can be
    // stored.
    EXPECT_FALSE(first.previous);
    EXPECT_EQ(first.best, (PersonalBests::Best{300, 1, "2027-01-01"}));

    auto slower = Complete(Difficulty::Puzzle35, Plain, 400, "2027-01-02");
    EXPECT_FALSE(slower.isNew);
    // The previous value is the best before this run, even when the run does not beat it.
    EXPECT_EQ(slower.previous, 300);
    EXPECT_EQ(slower.best, (PersonalBests::Best{300, 2, "2027-01-01"})) << "the day of the best stays";

    auto tie = Complete(Difficulty::Puzzle35, Plain, 300, "2027-01-03");
    EXPECT_FALSE(tie.isNew) << "a tie keeps the older day";
    EXPECT_EQ(tie.best.date, "2027-01-01");

    auto faster = Complete(Difficulty::Puzzle35, Plain, 299, "2027-01-04");
    EXPECT_TRUE(faster.isNew);
    EXPECT_EQ(faster.previous, 300);
    EXPECT_EQ(PersonalBests::Get("Cats_c1s.jpg", Difficulty::Puzzle35, Plain),
              (PersonalBests::Best{299, 4, "2027-01-04"}));
    // The stored text is seconds, count and date with one space between them.
    EXPECT_EQ(store->GetString("best_Cats_c1s.jpg_1"), "299 4 2027-01-04");
}

TEST_F(PersonalBestsTest, RotationAndHintsAndDifficultiesAreKeptApart) {
    Complete(Difficulty::Puzzle35, Plain, 300, "2027-01-01");
    // 100 seconds would beat the plain 300, but it goes under its own key, so it counts as a first
    // run there.
    auto hinted = Complete(Difficulty::Puzzle35, Hints, 100, "2027-01-02");
    EXPECT_TRUE(hinted.isNew) << "a hinted time is no rival to a clean one";
    EXPECT_EQ(hinted.best.count, 1);
    Complete(Difficulty::Puzzle35, Rotation, 500, "2027-01-03");
    Complete(Difficulty::Puzzle140, Plain, 900, "2027-01-04");
    EXPECT_EQ(PersonalBests::Get("Cats_c1s.jpg", Difficulty::Puzzle35, Plain)->seconds, 300);
    EXPECT_EQ(PersonalBests::Get("Cats_c1s.jpg", Difficulty::Puzzle35, Rotation)->seconds, 500);
    EXPECT_FALSE(PersonalBests::Get("Cats_c1s.jpg", Difficulty::Puzzle70, Plain));
    EXPECT_FALSE(PersonalBests::Get("Cats_c2s.jpg", Difficulty::Puzzle35, Plain)) << "another photo";

    // Only combinations with a record are listed, so there are four entries. The three for
    // Puzzle35 come first, as plain, hints and rotation, and Puzzle140 follows.
    auto all = PersonalBests::AllOf("Cats_c1s.jpg");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].mode, Plain);
    EXPECT_EQ(all[1].mode, Hints);
    EXPECT_EQ(all[2].mode, Rotation);
    EXPECT_EQ(all[3].difficulty, Difficulty::Puzzle140);
    // Difficulty decides here, not speed: the 900 seconds on Puzzle140 win over the 300 on
    // Puzzle35.
    auto shown = PersonalBests::AtHighestDifficulty("Cats_c1s.jpg");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->difficulty, Difficulty::Puzzle140);
    EXPECT_EQ(shown->best.seconds, 900);
    EXPECT_FALSE(PersonalBests::AtHighestDifficulty("Cats_c2s.jpg"));
}

// One text to parse. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct TextCase {
    const char* name;
    const char* text;
    bool ok;
};
class PersonalBestsText : public ::testing::TestWithParam<TextCase> {};

// An accepted text must also be written back unchanged. A reader that took a looser form, such as
// "+5" for 5, would fail here even if the number were right.
TEST_P(PersonalBestsText, ReadsOnlyWhatItWrites) {
    const TextCase& c = GetParam();
    auto best = PersonalBests::Best::FromText(c.text);
    EXPECT_EQ(best.has_value(), c.ok) << c.text;
    if (best) {
        EXPECT_EQ(best->ToText(), c.text);
    }
}

// The count must be at least 1, while the time may be 0. 99999999999 is above 2147483647, the
// largest 32-bit int, and has to be refused rather than wrapped. 2028 is a leap year, so its
// February 29 is a real day, while February 30 never is.
INSTANTIATE_TEST_SUITE_P(
    Values, PersonalBestsText,
    ::testing::Values(
        TextCase{"plain", "185 3 2027-01-02", true}, TextCase{"zero_seconds", "0 1 2027-01-02", true},
        TextCase{"leap_day", "60 1 2028-02-29", true}, TextCase{"empty", "", false},
        TextCase{"two_words", "185 3", false}, TextCase{"four_words", "185 3 2027-01-02 x", false},
        TextCase{"trailing_space", "185 3 2027-01-02 ", false},
        TextCase{"double_space", "185  3 2027-01-02", false},
        TextCase{"negative_time", "-5 3 2027-01-02", false}, TextCase{"plus_sign", "+5 3 2027-01-02", false},
        TextCase{"no_completion", "185 0 2027-01-02", false},
        TextCase{"fraction", "18.5 3 2027-01-02", false},
        TextCase{"beyond_int", "99999999999 3 2027-01-02", false},
        TextCase{"no_such_day", "185 3 2027-02-30", false}, TextCase{"month_13", "185 3 2027-13-01", false},
        TextCase{"short_date", "185 3 2027-1-02", false}, TextCase{"words", "fast often today", false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PersonalBestsTest, AMalformedValueReadsAsNoBestWithAWarningAndIsReplaced) {
    store->SetString("best_Cats_c1s.jpg_1", "garbage");
    EXPECT_FALSE(PersonalBests::Get("Cats_c1s.jpg", Difficulty::Puzzle35, Plain, &log));
    // Taking the problems also clears them, so the later check sees only the warning from the
    // second bad value.
    auto problems = log.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].level, LogLevel::Warning);
    EXPECT_NE(problems[0].text.find("best_Cats_c1s.jpg_1"), std::string::npos) << problems[0].text;

    store->SetInt("best_Cats_c1s.jpg_1", 12);  // a value of another kind
    // Recording over an unreadable value starts afresh: the run is new and its count is 1.
    auto outcome = Complete(Difficulty::Puzzle35, Plain, 200, "2027-01-05");
    EXPECT_TRUE(outcome.isNew);
    EXPECT_EQ(outcome.best, (PersonalBests::Best{200, 1, "2027-01-05"}));
    EXPECT_EQ(log.TakeProblems().size(), 1u);
    EXPECT_EQ(store->GetString("best_Cats_c1s.jpg_1"), "200 1 2027-01-05");
}

// The date depends on the clock, so the test checks only its form, by placing it in an otherwise
// valid text.
TEST_F(PersonalBestsTest, TodayIsADateTheStoreReadsBack) {
    const std::string today = PersonalBests::Today();
    EXPECT_TRUE(PersonalBests::Best::FromText("1 1 " + today)) << today;
}

TEST(PersonalBestsFile, ABestSurvivesReopeningTheStoreFile) {
    std::string pattern = (fs::path(::testing::TempDir()) / "bests-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so the path below must be built
    // after this call to name the real folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = (fs::path(pattern) / "prefs.db").string();
    Log log;
    {
        // The block ends the context and then the store before the file is opened again, so the
        // second store has to get its values from the file.
        auto store = PrefStore::Open(path, log);
        GameContext context(*store, nullptr);
        PersonalBests::Record("Nature_aqua.jpg", Difficulty::Puzzle70, Rotation, 75, "2027-01-02", &log);
        PersonalBests::Record("Nature_aqua.jpg", Difficulty::Puzzle70, Rotation, 90, "2027-01-03", &log);
    }
    auto store = PrefStore::Open(path, log);
    {
        GameContext context(*store, nullptr);
        // 75 stays the best with its own day, and the slower 90 only raised the count to 2.
        EXPECT_EQ(PersonalBests::Get("Nature_aqua.jpg", Difficulty::Puzzle70, Rotation),
                  (PersonalBests::Best{75, 2, "2027-01-02"}));
    }
    // The context is already gone, so nothing refers to the store any more. It is released before
    // its folder is deleted.
    store.reset();
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace pf
