/*
 * Checks that moving to a new application version rewrites the stored version and nothing else the
 * tests look at. Values go in through the static Prefs calls or straight into the store,
 * ResetPrefsForNewVersion runs, and the same values are read back.
 */
#include "services/reset_prefs_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/pref_store.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {
namespace {

class ResetPrefs : public ::testing::Test {
protected:
    // Declared before context, which is built on *store: members are created in this order and
    // destroyed in reverse.
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    GameContext context{*store, nullptr};
};

TEST_F(ResetPrefs, AnUpdateRewritesTheVersionAndLeavesEverythingElse) {
    Prefs::SetApplicationVersion("0.0.9");
    Prefs::SetApplicationOpenCount(7);
    Prefs::SetTotalCompletedPuzzles(3);
    Prefs::SetProgress("Nature_aqua_s.jpg", Difficulty::Puzzle35, "{\"pieces\":[]}");
    Prefs::SetStatus("Nature_aqua_s.jpg", Difficulty::Puzzle35, "in.progress");
    // Written directly to the store, so a key set without Prefs is covered too.
    store->SetInt("gdpr_accepted", 1);

    ResetPrefsController::ResetPrefsForNewVersion("0.1.0");

    EXPECT_EQ(Prefs::ApplicationVersion().value_or(""), "0.1.0");
    EXPECT_EQ(Prefs::ApplicationOpenCount(), 7);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), 3);
    EXPECT_EQ(Prefs::GetProgress("Nature_aqua_s.jpg", Difficulty::Puzzle35), "{\"pieces\":[]}");
    EXPECT_EQ(Prefs::GetStatus("Nature_aqua_s.jpg", Difficulty::Puzzle35), "in.progress");
    EXPECT_EQ(store->GetInt("gdpr_accepted"), 1);
}

TEST_F(ResetPrefs, AFirstRunRecordsTheVersionAndTheSameVersionChangesNothing) {
    // A fresh store has no version at all, which is different from an empty one.
    EXPECT_FALSE(Prefs::ApplicationVersion().has_value());
    ResetPrefsController::ResetPrefsForNewVersion("0.1.0");
    EXPECT_EQ(Prefs::ApplicationVersion().value_or(""), "0.1.0");
    // The second call finds its own version already stored and must leave it as it is.
    ResetPrefsController::ResetPrefsForNewVersion("0.1.0");
    EXPECT_EQ(Prefs::ApplicationVersion().value_or(""), "0.1.0");
}

}  // namespace
}  // namespace pf
