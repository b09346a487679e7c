// The demo catalogue built into the build tree: its document and every picture it names.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

const std::string CatalogueDir = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue";

nlohmann::json ReadDocument() {
    std::ifstream in(CatalogueDir + "/puzzle/icons/v4");
    // Exceptions are switched off, so a missing or broken file gives a discarded value. Tests must
    // check is_discarded before they use the result.
    return nlohmann::json::parse(in, nullptr, false);
}

// Pictures lie in a folder named after the pack and its order, so a pack Cats with order 7 is in
// Cats_7. Changing an order therefore means renaming the folder.
std::string PackFolder(const nlohmann::json& pack) {
    return CatalogueDir + "/" + pack.at("n").get<std::string>() + "_" +
           std::to_string(pack.at("o").get<int>());
}

struct Size {
    int width, height;
};

// Frame size from the first start-of-frame marker of a baseline or progressive JPEG.
std::optional<Size> JpegSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // char may be signed, and then 0xFF would read as -1 and spoil both the comparisons and the
    // shifts.
    auto byte = [&b](size_t i) { return static_cast<unsigned char>(b[i]); };
    // A JPEG begins with the bytes FF D8.
    if (b.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    size_t i = 2;
    // The furthest byte read below is i + 8, so this bound keeps a cut-off file from being read
    // past its end.
    while (i + 9 < b.size()) {
        if (byte(i) != 0xFF) return std::nullopt;
        const unsigned marker = byte(i + 1);
        // The length is stored high byte first.
        const size_t length = (byte(i + 2) << 8) | byte(i + 3);
        // In a frame header the height comes before the width: bytes 5 and 6, then 7 and 8,
        // counted from the marker.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            return Size{(byte(i + 7) << 8) | byte(i + 8), (byte(i + 5) << 8) | byte(i + 6)};
        // The length counts its own two bytes but not the two of the marker. A segment at 2 with
        // length 16 leads to 2 + 2 + 16 = 20.
        i += 2 + length;
    }
    return std::nullopt;
}

TEST(DemoCatalogue, HasThePacksTheGalleryExpects) {
    const nlohmann::json doc = ReadDocument();
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc.at("u").get<std::string>(), "../..") << "the document points at its own folder";
    const auto& packs = doc.at("p");
    EXPECT_GE(packs.size(), 4u);
    std::set<int> orders;
    std::set<std::string> names;
    int photos = 0, hidden = 0;
    for (const auto& pack : packs) {
        orders.insert(pack.at("o").get<int>());
        names.insert(pack.at("n").get<std::string>());
        for (const auto& photo : pack.at("p")) {
            ++photos;
            // A photo without the key counts as visible.
            hidden += photo.value("h", false);
        }
    }
    // A set drops duplicates, so it is as large as the pack list only if no value repeats.
    EXPECT_EQ(orders.size(), packs.size()) << "pack orders must differ";
    EXPECT_EQ(names.size(), packs.size());
    EXPECT_TRUE(names.count("Animated"));
    EXPECT_GE(photos, 30);
    EXPECT_GE(hidden, 2);
    // The division is whole: with 30 photos the bound is 7, so at most 6 may be hidden.
    EXPECT_LT(hidden, photos / 4) << "most photos should be visible";
}

TEST(DemoCatalogue, FileNamesAreDistinctWithinEachPack) {
    const nlohmann::json doc = ReadDocument();
    ASSERT_FALSE(doc.is_discarded());
    for (const auto& pack : doc.at("p")) {
        std::set<std::string> files;
        size_t count = 0;
        for (const auto& photo : pack.at("p")) {
            const std::string ic = photo.at("ic"), im = photo.at("im");
            // Icon and image share the pack's folder, so one name for both would mean one file for
            // two pictures.
            EXPECT_NE(ic, im);
            files.insert(ic);
            files.insert(im);
            count += 2;
        }
        EXPECT_EQ(files.size(), count) << "pack " << pack.at("n");
    }
}

TEST(DemoCatalogue, CreditsNameEveryPicture) {
    const nlohmann::json doc = ReadDocument();
    ASSERT_FALSE(doc.is_discarded());
    std::ifstream in(CatalogueDir + "/CREDITS.md");
    const std::string credits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& pack : doc.at("p"))
        for (const auto& photo : pack.at("p")) {
            // The row must match to the space, with pack and image in neighbouring columns, as in
            // | Cats | c1.jpg |. If the credits file is missing, the text is empty and every row
            // is reported.
            const std::string row =
                "| " + pack.at("n").get<std::string>() + " | " + photo.at("im").get<std::string>() + " |";
            EXPECT_NE(credits.find(row), std::string::npos) << row;
        }
}

// key is the photo's JSON key that holds the file name, so one test body can check images and
// icons.
struct PictureKind {
    const char* key;
    int width;
    int height;
};

class DemoPictures : public ::testing::TestWithParam<PictureKind> {};

TEST_P(DemoPictures, EveryNamedFileIsAJpegOfItsStatedSize) {
    const PictureKind kind = GetParam();
    const nlohmann::json doc = ReadDocument();
    ASSERT_FALSE(doc.is_discarded());
    // Counting the files keeps a document with few or no photos from passing unnoticed.
    int checked = 0;
    for (const auto& pack : doc.at("p"))
        for (const auto& photo : pack.at("p")) {
            const std::string path = PackFolder(pack) + "/" + photo.at(kind.key).get<std::string>();
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            const std::optional<Size> size = JpegSize(path);
            // This has to stop the test, because size is dereferenced next.
            ASSERT_TRUE(size.has_value()) << path << " is not a JPEG";
            EXPECT_EQ(size->width, kind.width) << path;
            EXPECT_EQ(size->height, kind.height) << path;
            ++checked;
        }
    EXPECT_GE(checked, 30);
}

// An icon is a fifth of its image in both directions: 2000 / 5 = 400 and 1440 / 5 = 288.
INSTANTIATE_TEST_SUITE_P(Kinds, DemoPictures,
                         ::testing::Values(PictureKind{"im", 2000, 1440}, PictureKind{"ic", 400, 288}),
                         [](const ::testing::TestParamInfo<PictureKind>& c) {
                             return std::string(c.param.key) == "im" ? "Image" : "Icon";
                         });

}  // namespace
