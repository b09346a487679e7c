/*
 * Checks how a photo's addresses and full name are put together from the catalogue's base address,
 * the pack's folder and the file names.
 */
#include "state/photo.h"

#include <gtest/gtest.h>

#include "state/pack.h"
#include "state/pack_wrapper.h"

namespace pf {
namespace {

struct JoinCase {
    const char* name;
    const char* base;
    const char* folder;
    const char* file;
    const char* joined;
};

// Each JoinCase becomes a test of its own, named by its first field, so those names must be unique
// and hold only letters, digits or underscores.
class PhotoJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PhotoJoin, JoinsTheAddressParts) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(Photo::JoinUrl(c.base, c.folder, c.file), c.joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoJoin,
    ::testing::Values(JoinCase{"Plain", "http://h/b", "Cats_7", "c1s.jpg", "http://h/b/Cats_7/c1s.jpg"},
                      JoinCase{"BaseEndsWithSlash", "http://h/b/", "Cats_7", "c1s.jpg",
                               "http://h/b/Cats_7/c1s.jpg"},
                      JoinCase{"EmptyFolderSkipped", "http://h", "", "c1s.jpg", "http://h/c1s.jpg"},
                      JoinCase{"RootedPartDropsWhatCameBefore", "http://h/b", "/x", "c1s.jpg", "/x/c1s.jpg"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PhotoFields, TheWorkedExample) {
    PackWrapper wrapper{"http://pictures.example/v4", {}};
    Pack pack{"Cats", 7, {}};
    Photo photo;
    photo.IconName = "c1s.jpg";
    photo.ImageName = "c1.jpg";
    // Filled in beforehand to show that the address is rebuilt even when one is already there. The
    // folder is the pack's name and order, so "Cats" with 7 gives Cats_7.
    photo.IconUrl = "http://stale/address";
    photo.InitializeMissingFields(wrapper, pack);
    EXPECT_EQ(photo.IconUrl, "http://pictures.example/v4/Cats_7/c1s.jpg");
    EXPECT_EQ(photo.ImageUrl, "http://pictures.example/v4/Cats_7/c1.jpg");
    EXPECT_EQ(photo.PackName, "Cats");
    EXPECT_EQ(photo.PhotoFullName(), "Cats_c1s.jpg");
}

TEST(PhotoFields, ANegativeOrderKeepsItsMinusInTheServerFolder) {
    Pack pack{"Cats", -2, {}};
    EXPECT_EQ(pack.ServerFolder(), "Cats_-2");
}

}  // namespace
}  // namespace pf
