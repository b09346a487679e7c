/*
 * Exercises the resource lookup against real files in a temporary folder. One group loads texts by
 * bare name and checks which names are refused. The other lays out an executable with marked
 * resource folders around it and checks which folder the search settles on, or that it reports an
 * error. The last test runs the search from the test binary itself, so it needs the real resources
 * to be in place.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree, rebuilt by SetUp, with a res folder as the resource root and one
// file outside it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _base = _folder.Path();
        fs::create_directories(_base / "res" / "masks");
        Write("res/tile_rects_0.json", "[1,2]");
        Write("res/notes.txt", "plain");
        // The two files differ in content, so the loaded text shows which extension was tried
        // first.
        Write("res/both.json", "json");
        Write("res/both.txt", "txt");
        Write("res/masks/set_1.json", "{}");
        // Sits beside res, so "../outside" leads to a file that exists: the load has to fail
        // because of the name, not because nothing is there.
        Write("outside.json", "secret");
    }
    void Write(const char* path, const char* text) { std::ofstream(_base / path) << text; }

    test::TempFolder _folder{"pieceful_resources"};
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
    // "/etc/passwd" is listed because joining an absolute path to an fs::path drops the base.
    // "masks/../../outside" starts inside the root and then climbs out to outside.json. The last
    // name already carries its extension, while callers pass names without one.
    for (const char* name :
         {"missing", "../outside", "/etc/passwd", "", "masks/../../outside", "tile_rects_0.json"}) {
        auto text = resources.LoadText(name);
        // The streamed value() is evaluated only when the expectation fails, that is, when there
        // is a value to print.
        EXPECT_FALSE(text.ok()) << name << " gave " << text.value();
        EXPECT_FALSE(text.error().empty());
    }
}

// Folders laid out as an installed game, a build tree, both, or neither; the executable is
// always <base>/<layout>/bin/pieceful.
struct LocateCase {
    const char* name;
    bool installed;           // <layout>/share/pieceful holds the marker
    bool buildTree;           // <layout>/resources holds the marker
    const char* overrideDir;  // relative to the base; nullptr for none
    const char* found;        // relative to the layout, or to the base for an override; nullptr for an error
};

class ResourcesLocate : public ::testing::TestWithParam<LocateCase> {
protected:
    void SetUp() override { _base = _folder.Path(); }
    // Makes dir count as a resource folder by putting the marker file in it.
    void Mark(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "board_layout.json") << "{}";
    }

    test::TempFolder _folder{"pieceful_locate"};
    fs::path _base;
};

TEST_P(ResourcesLocate, LooksBesideTheExecutable) {
    const LocateCase& c = GetParam();
    const fs::path layout = _base / "prefix";
    fs::create_directories(layout / "bin");
    if (c.installed) Mark(layout / "share" / "pieceful");
    if (c.buildTree) Mark(layout / "resources");
    // Both folders exist in every case, so only the override decides whether they matter:
    // "elsewhere" has the marker, "empty" has none, and "missing" is never created.
    Mark(_base / "elsewhere");
    fs::create_directories(_base / "empty");
    // Held in a local so that the pointer from c_str() stays valid during the call to Locate.
    const std::string overrideDir = c.overrideDir ? (_base / c.overrideDir).string() : std::string();

    auto found =
        Resources::Locate(c.overrideDir ? overrideDir.c_str() : nullptr, layout / "bin" / "pieceful");
    if (!c.found) {
        ASSERT_FALSE(found.ok()) << "found " << found.value();
        // The message says what to do about it.
        EXPECT_NE(found.error().find(Resources::OverrideVariable), std::string::npos) << found.error();
        return;
    }
    ASSERT_TRUE(found.ok()) << found.error();
    // For "Installed" this gives <base>/prefix/share/pieceful. The comparison is with the
    // normalised path, so a result still containing "bin/.." would not match.
    const fs::path expected = (c.overrideDir ? _base : layout) / c.found;
    EXPECT_EQ(found.value(), expected.lexically_normal());
}

// Both failing override cases also have a valid installed folder, so they show that a bad override
// is reported rather than passed over for the next candidate.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ResourcesLocate,
    ::testing::Values(LocateCase{"Installed", true, false, nullptr, "share/pieceful"},
                      LocateCase{"BuildTree", false, true, nullptr, "resources"},
                      LocateCase{"InstalledWinsOverBuildTree", true, true, nullptr, "share/pieceful"},
                      LocateCase{"Nothing", false, false, nullptr, nullptr},
                      LocateCase{"OverrideWins", true, true, "elsewhere", "elsewhere"},
                      LocateCase{"EmptyOverrideIsAnError", true, true, "empty", nullptr},
                      LocateCase{"MissingOverrideIsAnError", true, false, "missing", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ResourcesLocateHere, EmptyOverrideTextMeansNone) {
    // An exported but empty variable must not stop the search beside the executable.
    auto found = Resources::Locate("", "/nonexistent/bin/pieceful");
    ASSERT_FALSE(found.ok());
    // The error names the folder derived from the executable's path, which shows that the search
    // beside it took place.
    EXPECT_NE(found.error().find("/nonexistent/share/pieceful"), std::string::npos) << found.error();
}

TEST(ResourcesLocateHere, TheTestBinaryFindsTheBuildTree) {
    // Test binaries live in the build tree's bin/, like the game.
    auto found = Resources::Locate();
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_TRUE(fs::exists(found.value() / "ui" / "ui.json")) << found.value();
}

}  // namespace
}  // namespace pf
