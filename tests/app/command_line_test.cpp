/*
 * Hands "--size" values to CommandLine::Parse in an argv built like a real one and checks both
 * outcomes. A good value sets the width and height; a bad one returns a message and leaves the
 * default width alone. Each row of the table runs as a test of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace pf {
namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. Width and height are read only when ok is true.
struct SizeCase {
    const char* name;
    const char* value;
    bool ok;
    int width, height;
};

class CommandLineSize : public ::testing::TestWithParam<SizeCase> {};

INSTANTIATE_TEST_SUITE_P(Values, CommandLineSize,
                         ::testing::Values(SizeCase{"four_by_three", "1024x768", true, 1024, 768},
                                           SizeCase{"portrait", "960x1080", true, 960, 1080},
                                           SizeCase{"ultrawide", "2560x1080", true, 2560, 1080},
                                           SizeCase{"no_x", "1024", false, 0, 0},
                                           SizeCase{"junk_height", "1024xabc", false, 0, 0},
                                           SizeCase{"too_small", "100x100", false, 0, 0},
                                           SizeCase{"negative", "-5x700", false, 0, 0},
                                           SizeCase{"empty", "", false, 0, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(CommandLineSize, SetsTheWindowSizeOrSaysWhatIsWrong) {
    const SizeCase& c = GetParam();
    std::vector<std::string> words{"pieceful", "--size", c.value};
    std::vector<char*> argv;
    // The pointers lead into the strings held by words, so words must not change or go away before
    // Parse is done.
    for (auto& w : words) argv.push_back(w.data());
    CommandLine line;
    auto problem = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), line);
    EXPECT_EQ(!problem.has_value(), c.ok) << problem.value_or("");
    if (c.ok) {
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(line.height, c.height);
    } else {
        EXPECT_NE(problem->find("--size needs WIDTHxHEIGHT"), std::string::npos) << *problem;
        // The "1024xabc" row matters here: its width is readable, yet 1024 must not be stored once
        // the height turns out to be junk.
        EXPECT_EQ(line.width, 1280) << "the default stays";
    }
}

}  // namespace
}  // namespace pf
