/*
 * Runs the name check and its explanation over one table of names. On each row, Is must agree with
 * the plain flag and Fault must hold a value exactly when that flag is false, so the two cannot
 * drift apart.
 */
#include "platform/plain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

struct NameCase {
    const char* name;
    // A std::string and not a C string, so that a NUL inside a name survives: the Nul case keeps
    // all three characters, where a const char* would end after the first and look plain.
    std::string value;
    bool plain;
};

class PlainNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainNames, OnlyNamesThatStayOneEntryOfTheirFolderPass) {
    const NameCase& c = GetParam();
    EXPECT_EQ(PlainName::Is(c.value), c.plain);
    // A refusal says why, for the log line that names the bad entry.
    const auto fault = PlainName::Fault(c.value);
    EXPECT_EQ(fault.has_value(), !c.plain);
    if (fault) {
        EXPECT_FALSE(fault->empty());
    }
}

using namespace std::string_literals;

// The length limit is pinned from both sides: 255 characters pass and 256 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainNames,
    ::testing::Values(NameCase{"Plain", "c1s.jpg", true}, NameCase{"Spaces", "Blue Sky", true},
                      NameCase{"Hash", "a#b.jpg", true}, NameCase{"Question", "a?.jpg", true},
                      NameCase{"Percent", "100%25.jpg", true}, NameCase{"Unicode", "猫 Kätzchen.jpg", true},
                      NameCase{"InnerDot", "a.b.c", true}, NameCase{"Empty", "", false},
                      NameCase{"Dot", ".", false}, NameCase{"DotDot", "..", false},
                      NameCase{"ThreeDots", "...", false}, NameCase{"InnerDotDot", "a..b", false},
                      NameCase{"LeadingDot", ".c1s.jpg.tmp-1-0", false}, NameCase{"Slash", "a/b", false},
                      NameCase{"Absolute", "/etc", false}, NameCase{"ParentPath", "../prefs.db", false},
                      NameCase{"Backslash", "a\\b", false}, NameCase{"Nul", "a\0b"s, false},
                      NameCase{"Newline", "a\nb", false}, NameCase{"TooLong", std::string(256, 'a'), false},
                      NameCase{"Longest", std::string(255, 'a'), true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
