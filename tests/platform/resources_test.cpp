#include "platform/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace pf {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _base = pattern;
        fs::create_directories(_base / "res" / "masks");
        Write("res/tile_rects_0.json", "[1,2]");
        Write("res/notes.txt", "plain");
        Write("res/both.json", "json");
        Write("res/both.txt", "txt");
        Write("res/masks/set_1.json", "{}");
        Write("outside.json", "secret");
    }
    void TearDown() override { fs::remove_all(_base); }
    void Write(const char* path, const char* text) { std::ofstream(_base / path) << text; }

    fs::path _base;
};

TEST_F(ResourcesTest, FindsByNameJsonFirst) {
    Resources resources(_base / "res");
    struct Case {
        const char* name;
        const char* text;
    };
    for (Case c : {Case{"tile_rects_0", "[1,2]"}, Case{"notes", "plain"}, Case{"both", "json"},
                   Case{"masks/set_1", "{}"}}) {
        auto text = resources.LoadText(c.name);
        ASSERT_TRUE(text.ok()) << c.name << ": " << text.error();
        EXPECT_EQ(text.value(), c.text) << c.name;
    }
}

TEST_F(ResourcesTest, UnknownAndUnsafeNamesAreErrors) {
    Resources resources(_base / "res");
    for (const char* name :
         {"missing", "../outside", "/etc/passwd", "", "masks/../../outside", "tile_rects_0.json"}) {
        auto text = resources.LoadText(name);
        EXPECT_FALSE(text.ok()) << name << " gave " << text.value();
        EXPECT_FALSE(text.error().empty());
    }
}

}  // namespace
}  // namespace pf
