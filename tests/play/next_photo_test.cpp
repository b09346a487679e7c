/*
 * Checks which photo is offered after the current one in a pack. Each case marks some photos
 * complete at two difficulties, then asks for the next at 12 tiles. The search goes forward in
 * grid order, wraps at the end and prefers unfinished photos.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pref_store.h"
#include "play/next_photo.h"
#include "state/const.h"
#include "state/game_context.h"
#include "state/pack.h"
#include "state/prefs.h"

namespace pf {
namespace {

struct NextCase {
    // Becomes the test's name through the lambda at the end, so it must be unique and hold only
    // letters and digits.
    const char* name;
    const char* current;
    std::vector<const char*> completedAt12;  // icon names finished at 12 tiles
    std::vector<const char*> completedAt35;
    const char* expected;  // nullptr: none
};

class NextPhotoAfter : public ::testing::TestWithParam<NextCase> {};

// Pack "P" holds a, b, c, d in grid order.
TEST_P(NextPhotoAfter, TheFirstUnfinishedOneAfterItAtTheSameDifficulty) {
    const NextCase& c = GetParam();
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    // Each case starts from a fresh in-memory store, so photos finished in one case cannot affect
    // another.
    GameContext context(*store, nullptr);
    Pack pack;
    pack.Name = "P";
    for (const char* icon : {"a_s.jpg", "b_s.jpg", "c_s.jpg", "d_s.jpg"}) {
        Photo photo;
        photo.IconName = icon;
        photo.PackName = "P";
        pack.Photos.push_back(photo);
    }
    // Statuses are keyed by pack and icon together, such as "P_b_s.jpg".
    for (const char* icon : c.completedAt12)
        Prefs::SetStatus(std::string("P_") + icon, Difficulty::Puzzle12, Const::STATUS_COMPLETE);
    for (const char* icon : c.completedAt35)
        Prefs::SetStatus(std::string("P_") + icon, Difficulty::Puzzle35, Const::STATUS_COMPLETE);
    const Photo* next = NextPhoto::After(pack, c.current, Difficulty::Puzzle12);
    // Null is checked apart, since it cannot be compared as a name.
    if (!c.expected)
        EXPECT_EQ(next, nullptr);
    else
        EXPECT_EQ(next ? next->IconName : "(none)", c.expected);
}

// In WrapsPastTheFinished the search from c passes d and a, both finished, and stops at b. When
// all the others are finished, b simply gets its neighbour c.
INSTANTIATE_TEST_SUITE_P(
    Packs, NextPhotoAfter,
    ::testing::Values(
        NextCase{"NothingFinished", "a_s.jpg", {}, {}, "b_s.jpg"},
        NextCase{"SkipsTheFinished", "a_s.jpg", {"b_s.jpg", "c_s.jpg"}, {}, "d_s.jpg"},
        NextCase{"OtherDifficultiesDoNotCount", "a_s.jpg", {}, {"b_s.jpg"}, "b_s.jpg"},
        NextCase{"WrapsRoundFromTheLast", "d_s.jpg", {}, {}, "a_s.jpg"},
        NextCase{"WrapsPastTheFinished", "c_s.jpg", {"d_s.jpg", "a_s.jpg"}, {}, "b_s.jpg"},
        NextCase{
            "AllOthersFinishedTakesTheOneAfter", "b_s.jpg", {"a_s.jpg", "c_s.jpg", "d_s.jpg"}, {}, "c_s.jpg"},
        NextCase{"NotInThePack", "z_s.jpg", {}, {}, nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

// Wrapping round here would lead back to the current photo, so the answer has to be null.
TEST(NextPhoto, APackOfOneHasNoNext) {
    Pack pack;
    pack.Name = "P";
    Photo only;
    only.IconName = "a_s.jpg";
    pack.Photos.push_back(only);
    EXPECT_EQ(NextPhoto::After(pack, "a_s.jpg", Difficulty::Puzzle12), nullptr);
}

}  // namespace
}  // namespace pf
