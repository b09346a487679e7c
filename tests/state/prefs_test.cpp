/*
 * Covers the static preference calls: their defaults, the keys and values they store, and the
 * lookups they make in the pack catalogue. The fixture makes an in-memory store current through a
 * context, and tests often write through the calls and then read the raw keys from the store. The
 * catalogue is reached through a callable set on the context, so a test can change or remove it
 * while running. The last test needs no store and checks the difficulty tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/pref_store.h"
#include "platform/texture.h"
#include "state/const.h"
#include "state/difficulty_extension.h"
#include "state/enum_extensions.h"
#include "state/game_context.h"
#include "state/pack_wrapper.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"
#include "state/stored_flags.h"

namespace pf {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    // Must come after the store: it refers to it and has to be destroyed first.
    GameContext context{*store, nullptr};
};

struct PackRow {
    std::string name;
    int order;
    std::vector<std::string> photos;
};

// Builds a catalogue in row order, with just the icon name set on each photo. Lookups return
// pointers into the catalogue, so a test must keep the result alive while it compares them.
PackWrapper MakePacks(const std::vector<PackRow>& rows) {
    PackWrapper list;
    for (const PackRow& row : rows) {
        Pack pack;
        pack.Name = row.name;
        pack.Order = row.order;
        for (const std::string& icon : row.photos) {
            Photo photo;
            photo.IconName = icon;
            pack.Photos.push_back(photo);
        }
        list.Packs.push_back(pack);
    }
    return list;
}

std::vector<std::string> Names(const std::vector<const Pack*>& packs) {
    std::vector<std::string> names;
    for (const Pack* pack : packs) names.push_back(pack->Name);
    return names;
}

// Nothing has been written, so each read shows its fallback. The version is an empty optional,
// while counts and times read 0. The current difficulty falls back to Puzzle12, the one numbered
// 0.
TEST_F(PrefsTest, AnUnplayedPuzzleReadsItsDefaults) {
    EXPECT_EQ(Prefs::GetStatus("Cats_c1s.jpg", Difficulty::Puzzle70), Const::STATUS_NOTSTARTED);
    EXPECT_EQ(Prefs::GetProgress("Cats_c1s.jpg", Difficulty::Puzzle70), "");
    EXPECT_EQ(Prefs::GameTime(), 0);
    EXPECT_EQ(Prefs::CurrentDifficulty(), Difficulty::Puzzle12);
    EXPECT_EQ(Prefs::CurrentPhotoName(), "");
    EXPECT_FALSE(Prefs::CurrentPackName());  // no catalogue, nothing stored
    EXPECT_FALSE(Prefs::ApplicationVersion());
    EXPECT_EQ(Prefs::ApplicationOpenCount(), 0);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), 0);
    EXPECT_FALSE(Prefs::IsRotationEnabled());
    EXPECT_FALSE(StoredFlags::IsGdprAccepted());
    EXPECT_FALSE(StoredFlags::IsTutorialClosed());
    EXPECT_FALSE(StoredFlags::IsGameRated());
    EXPECT_FALSE(StoredFlags::IsGameRateDeclined());
    EXPECT_EQ(StoredFlags::GetActionTime("show_ads"), 0.0);
}

TEST_F(PrefsTest, PerPuzzleValuesLiveUnderThePuzzleKeyAndItsPrefixes) {
    Prefs::SetCurrentPackName("Cats");
    Prefs::SetCurrentPhotoName("c1s.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle70);
    EXPECT_EQ(Prefs::CurrentFullPhotoName(), "Cats_c1s.jpg");
    // This call and the next two take no puzzle. They write under the current selection, so pack,
    // photo and difficulty must be set before them.
    Prefs::SetGameTime(42);
    Prefs::SetCurrentStatus("in.progress");
    Prefs::SetCurrentProgress("{}");
    // "Cats", "c1s.jpg" and number 2 make the key "Cats_c1s.jpg_2". The time sits under the bare
    // key, while status and progress add a prefix to it.
    EXPECT_EQ(store->GetInt("Cats_c1s.jpg_2"), 42);
    EXPECT_EQ(store->GetString("status_Cats_c1s.jpg_2"), "in.progress");
    EXPECT_EQ(store->GetString("progress_Cats_c1s.jpg_2"), "{}");
    EXPECT_EQ(store->GetInt("current_diff"), 2);
    EXPECT_EQ(store->GetString("current_category"), "Cats");
    EXPECT_EQ(store->GetString("current_photo"), "c1s.jpg");
}

TEST_F(PrefsTest, PuzzleKeySuffixIsTheDifficultyNumber) {
    struct Case {
        Difficulty d;
        const char* key;
    };
    for (auto c : {Case{Difficulty::Puzzle12, "A_b_0"}, Case{Difficulty::Puzzle35, "A_b_1"},
                   Case{Difficulty::Puzzle140, "A_b_3"}, Case{Difficulty::Puzzle280, "A_b_4"}})
        EXPECT_EQ(Prefs::GetPrefKey("A_b", c.d), c.key);
}

// Only a stored 1 reads as true; 0, 2 and -1 all read as false. The default counts only when the
// key is absent, so a stored 2 is false even where the default is true.
TEST_F(PrefsTest, StoredBooleansAreTrueOnlyForOne) {
    struct Case {
        const char* key;
        std::optional<int> stored;
        bool defaultValue;
        bool reads;
    };
    for (auto c : {Case{"rotation_enabled", 1, false, true}, Case{"rotation_enabled", 2, false, false},
                   Case{"rotation_enabled", std::nullopt, false, false},
                   Case{"sound_enabled", 2, true, false}, Case{"sound_enabled", 0, true, false},
                   Case{"sound_enabled", std::nullopt, true, true}, Case{"sound_enabled", -1, true, false}}) {
        // Each case needs its own store, since a value left by an earlier case would hide the
        // default of an absent key. The new context is current until its block ends.
        auto fresh = PrefStore::InMemory();
        {
            GameContext freshContext(*fresh, nullptr);
            if (c.stored) fresh->SetInt(c.key, *c.stored);
            EXPECT_EQ(PreferenceExtensions::GetBool(c.key, c.defaultValue), c.reads) << c.key;
        }
    }
    // The fixture's context is current again here, so these writes land in its store.
    Prefs::SetIsRotationEnabled(true);
    EXPECT_EQ(store->GetInt("rotation_enabled"), 1);
    PreferenceExtensions::SetBool("x", false);
    // The fallback of 7 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt("x", 7), 0);
    store->SetInt("rotation_enabled", 2);
    EXPECT_FALSE(Prefs::IsRotationEnabled());
}

TEST_F(PrefsTest, FlagsWriteOne) {
    StoredFlags::SetGdprAccepted();
    StoredFlags::CloseTutorial();
    StoredFlags::SetIsGameRated(true);
    EXPECT_EQ(store->GetInt("gdpr_accepted"), 1);
    EXPECT_EQ(store->GetInt("tutorial_closed"), 1);
    EXPECT_EQ(store->GetInt("rate_game"), 1);
    StoredFlags::SetIsGameRateDeclined(false);
    EXPECT_EQ(store->GetInt("rate_game_declined", 9), 0);
}

// A puzzle in progress does not count as completed. Puzzle280 is the last difficulty, so a search
// that stopped early would miss it.
TEST_F(PrefsTest, CompletedOnAnyDifficultyFindsTheLastOne) {
    EXPECT_FALSE(Prefs::IsPhotoCompletedOnAnyDifficulty("Cats_c1s.jpg"));
    Prefs::SetStatus("Cats_c1s.jpg", Difficulty::Puzzle35, Const::STATUS_INPROGRESS);
    EXPECT_FALSE(Prefs::IsPhotoCompletedOnAnyDifficulty("Cats_c1s.jpg"));
    Prefs::SetStatus("Cats_c1s.jpg", Difficulty::Puzzle280, Const::STATUS_COMPLETE);
    EXPECT_TRUE(Prefs::IsPhotoCompletedOnAnyDifficulty("Cats_c1s.jpg"));
    EXPECT_FALSE(Prefs::IsPhotoCompletedOnAnyDifficulty("Cats_c2s.jpg"));
}

TEST_F(PrefsTest, PacksSortByDescendingRankKeepingDocumentOrderOfTies) {
    EXPECT_TRUE(Prefs::GetPacks().empty());
    EXPECT_FALSE(Prefs::AnyPacks());
    const PackWrapper* loaded = nullptr;
    // The callable holds the variable by reference, so later assignments to it switch the
    // catalogue without setting the callable again. No callable, a null catalogue and an empty one
    // all mean that there are no packs.
    context.packList = ([&] { return loaded; });
    EXPECT_FALSE(Prefs::AnyPacks());
    const PackWrapper empty;
    loaded = &empty;
    EXPECT_FALSE(Prefs::AnyPacks());
    const PackWrapper list =
        MakePacks({{"B", 1, {"b1"}}, {"A", 5, {"a1", "a2"}}, {"C", 1, {}}, {"D", 5, {}}});
    loaded = &list;
    EXPECT_TRUE(Prefs::AnyPacks());
    // A and D have order 5, B and C have 1. Equal orders keep their place in the document, and
    // packs without photos are listed too.
    EXPECT_EQ(Names(Prefs::GetPacks()), (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_EQ(Prefs::GetPacks().front(), &list.Packs[1]);  // the records themselves, not copies
    // No stored pack: the first pack of the document, not of the display order.
    EXPECT_EQ(Prefs::CurrentPackName(), "B");
    // No photo is stored, so the name ends after the underscore.
    EXPECT_EQ(Prefs::CurrentFullPhotoName(), "B_");
}

TEST_F(PrefsTest, CurrentPhotoIsLookedUpExactly) {
    // Two packs share the name "Cats", which shows that the search does not go on to the second
    // when the photo is not in the first.
    const PackWrapper list =
        MakePacks({{"Cats", 1, {"c1.jpg", "c2.jpg"}}, {"Dogs", 3, {"d1.jpg"}}, {"Cats", 0, {"c3.jpg"}}});
    context.packList = ([&] { return &list; });
    struct Case {
        const char* pack;
        const char* photo;
        const Photo* found;
    };
    for (auto c :
         {Case{"Cats", "c2.jpg", &list.Packs[0].Photos[1]}, Case{"Dogs", "d1.jpg", &list.Packs[1].Photos[0]},
          Case{"Cats", "c3.jpg", nullptr},  // only the first pack of the name is searched
          Case{"cats", "c1.jpg", nullptr}, Case{"Cats", "C1.jpg", nullptr},
          Case{"Birds", "c1.jpg", nullptr}}) {
        Prefs::SetCurrentPackName(c.pack);
        Prefs::SetCurrentPhotoName(c.photo);
        // Compares addresses, so the result must be the catalogue's own photo. Pack and photo
        // names must match in case as well.
        EXPECT_EQ(Prefs::GetCurrentPhoto(), c.found) << c.pack << "/" << c.photo;
    }
    // The selection is still stored, but without a catalogue there is nothing to find it in.
    context.packList = nullptr;
    EXPECT_EQ(Prefs::GetCurrentPhoto(), nullptr);
}

TEST_F(PrefsTest, ActionTimeIsTheLocalSecondsToTheSecond) {
    StoredFlags::SetActionTime("show_ads");
    const double stored = StoredFlags::GetActionTime("show_ads");
    EXPECT_TRUE(store->HasKey("show_ads_time"));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stored time is the Unix time plus the local offset from UTC; one hour ahead adds 3600.
    const double expected = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    // The clock is read again after the write, so up to two seconds of difference are allowed.
    EXPECT_NEAR(stored, expected, 2);
    // A day has 86400 seconds, so the tolerance of 0.0001 days is about 8.6 seconds.
    EXPECT_NEAR(StoredFlags::GetCurrentTimeInDays(), expected / 86400, 0.0001);
}

// The first field says whether the slot owns its picture. Only an owning slot lets go of it; the
// borrowed one is left as it was. The test's own pointer keeps the picture alive throughout.
TEST_F(PrefsTest, DestroyingAnOwnedSlotReleasesItsPicture) {
    auto picture = std::make_shared<Texture>(Picture(2, 2));
    Prefs::PictureSlot owned{true, picture};
    Prefs::PictureSlot borrowed{false, picture};
    Prefs::DestroyCurrentImage(borrowed);
    EXPECT_EQ(borrowed.picture, picture);
    Prefs::DestroyCurrentImage(owned);
    EXPECT_FALSE(owned.picture);
}

// The index is not the enum's number: Puzzle12 is number 0 but has index 4, and the others have
// their number minus one. Rows times columns give the piece count in the name, such as 7 by 10 for
// Puzzle70.
TEST(Difficulty, IndexGridAndName) {
    struct Case {
        Difficulty d;
        int index, row, col;
        const char* name;
    };
    for (auto c :
         {Case{Difficulty::Puzzle12, 4, 3, 4, "Puzzle12"}, Case{Difficulty::Puzzle35, 0, 5, 7, "Puzzle35"},
          Case{Difficulty::Puzzle70, 1, 7, 10, "Puzzle70"},
          Case{Difficulty::Puzzle140, 2, 10, 14, "Puzzle140"},
          Case{Difficulty::Puzzle280, 3, 14, 20, "Puzzle280"}}) {
        EXPECT_EQ(DifficultyExtension::GetDifficultyIndex(c.d), c.index);
        auto grid = DifficultyExtension::GetGrid(c.d);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->row, c.row);
        EXPECT_EQ(grid->col, c.col);
        EXPECT_EQ(DifficultyExtension::GetName(c.d), c.name);
    }
    // Values outside the enum get index 4, the same as Puzzle12, so the index alone cannot reveal
    // them. The grid can: it is empty for 5, one past the last number.
    EXPECT_EQ(DifficultyExtension::GetDifficultyIndex(static_cast<Difficulty>(9)), 4);
    EXPECT_EQ(DifficultyExtension::GetDifficultyIndex(static_cast<Difficulty>(-1)), 4);
    EXPECT_FALSE(DifficultyExtension::GetGrid(static_cast<Difficulty>(5)));
    // The values come in the order of their numbers, not of their indexes.
    EXPECT_EQ(EnumExtensions::GetValues<Difficulty>(),
              (std::vector<Difficulty>{Difficulty::Puzzle12, Difficulty::Puzzle35, Difficulty::Puzzle70,
                                       Difficulty::Puzzle140, Difficulty::Puzzle280}));
    EXPECT_EQ(Const::ImageSize, (Const::IntSize{2000, 1440}));
}

}  // namespace
}  // namespace pf
