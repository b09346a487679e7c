/*
 * Checks how a photo's addresses and its storage name come from the catalogue's base address, its
 * pack and its file names. The table covers plain joining of parts. The other tests fill in a
 * photo from a wrapper and a pack, where the address parts are encoded and the storage name is
 * not.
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
    // An address that is already set is replaced too, despite the method's name.
    photo.IconUrl = "http://stale/address";
    photo.InitializeMissingFields(wrapper, pack);
    // The folder is the pack's name, an underscore and its order: "Cats" and 7 give "Cats_7".
    EXPECT_EQ(photo.IconUrl, "http://pictures.example/v4/Cats_7/c1s.jpg");
    EXPECT_EQ(photo.ImageUrl, "http://pictures.example/v4/Cats_7/c1.jpg");
    EXPECT_EQ(photo.PackName, "Cats");
    EXPECT_EQ(photo.PhotoFullName(), "Cats_c1s.jpg");
}

TEST(PhotoFields, NamesThatAreNotAddressTextAreEncodedPartByPart) {
    PackWrapper wrapper{"http://pictures.example/v4/", {}};
    Pack pack{"Nature 50", 3, {}};
    Photo photo;
    photo.IconName = "h#1_s.jpg";
    // Left as they are, "#" would start a fragment and "?" a query, and either would cut the file
    // name short. The "%" becomes "%25", so it is not taken for the start of an escape.
    photo.ImageName = "100% sure?.jpg";
    photo.InitializeMissingFields(wrapper, pack);
    EXPECT_EQ(photo.IconUrl, "http://pictures.example/v4/Nature%2050_3/h%231_s.jpg");
    EXPECT_EQ(photo.ImageUrl, "http://pictures.example/v4/Nature%2050_3/100%25%20sure%3F.jpg");
    EXPECT_EQ(photo.PhotoFullName(), "Nature 50_h#1_s.jpg") << "the stored keys keep the plain names";
}

// The underscore is the separator and the minus belongs to the number, so both appear.
TEST(PhotoFields, ANegativeOrderKeepsItsMinusInTheServerFolder) {
    Pack pack{"Cats", -2, {}};
    EXPECT_EQ(pack.ServerFolder(), "Cats_-2");
}

}  // namespace
}  // namespace pf
