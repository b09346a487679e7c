/*
 * Checks how a query string becomes game options. WebOptions::Parse takes the text with or without
 * its leading question mark and returns one value holding both the options and the warnings, so a
 * caller learns of rejected entries by reading warnings next to the fields.
 */
#include "app/web_options.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

TEST(WebOptionsTest, ReadsEveryOptionWithEscapes) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed type could not hold.
    // In the script path the plus becomes a space.
    const WebOptions o = WebOptions::Parse(
        "?size=390x844&seed=18446744073709551615&catalogue=http%3A%2F%2F127.0.0.1%3A9%2Fv4&script=/t/a+b.txt"
        "&test-status=1&present=surface");
    EXPECT_EQ(o.width, 390);
    EXPECT_EQ(o.height, 844);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.catalogue, "http://127.0.0.1:9/v4");
    EXPECT_EQ(o.script, "/t/a b.txt");
    EXPECT_TRUE(o.testStatus);
    EXPECT_EQ(o.present, "surface");
    EXPECT_TRUE(o.warnings.empty());
    EXPECT_EQ(WebOptions::Parse("present=gpu").present, "gpu");
}

TEST(WebOptionsTest, NoQueryKeepsThePageDefaults) {
    // Empty pieces between ampersands are skipped without a warning, and a width and height of 0
    // mean that no size was given.
    for (const char* query : {"", "?", "&&"}) {
        const WebOptions o = WebOptions::Parse(query);
        EXPECT_EQ(o.width, 0) << query;
        EXPECT_EQ(o.height, 0) << query;
        EXPECT_FALSE(o.seed.has_value()) << query;
        EXPECT_FALSE(o.testStatus) << query;
        EXPECT_EQ(o.present, "auto") << query;
        EXPECT_TRUE(o.warnings.empty()) << query;
    }
}

// A bad value warns and keeps the default; the options after it still count.
TEST(WebOptionsTest, BadValuesWarnAndKeepTheirDefaults) {
    struct Case {
        const char* query;
        const char* warning;
    };
    // Each query pairs one bad entry with seed=1, before or after it. The warning quotes the
    // value, and a broken escape such as %zz stays as written.
    const Case cases[] = {
        {"size=390&seed=1", "size \"390\""},
        {"size=100x844&seed=1", "size \"100x844\""},
        {"size=390x99999&seed=1", "size \"390x99999\""},
        {"size=-390x844&seed=1", "size \"-390x844\""},
        {"seed=1&size=x", "size \"x\""},
        {"seed=1&colour=red", "unknown option \"colour\""},
        {"seed=1&size=39%zzx844", "size \"39%zzx844\""},
        {"seed=1&present=GPU", "present \"GPU\""},
        {"present=&seed=1", "present \"\""},
    };
    for (const Case& c : cases) {
        const WebOptions o = WebOptions::Parse(c.query);
        ASSERT_EQ(o.warnings.size(), 1u) << c.query;
        EXPECT_NE(o.warnings[0].find(c.warning), std::string::npos) << o.warnings[0];
        EXPECT_EQ(o.width, 0) << c.query;
        EXPECT_EQ(o.present, "auto") << c.query;
        ASSERT_TRUE(o.seed.has_value()) << c.query;
        EXPECT_EQ(*o.seed, 1u);
    }
    // The value starts with digits, so this fails if a leading number is accepted without checking
    // the rest.
    const WebOptions seed = WebOptions::Parse("seed=12a");
    EXPECT_FALSE(seed.seed.has_value());
    ASSERT_EQ(seed.warnings.size(), 1u);
    EXPECT_NE(seed.warnings[0].find("seed \"12a\""), std::string::npos);
}

}  // namespace
}  // namespace pf
