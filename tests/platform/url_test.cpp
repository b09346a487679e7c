/*
 * Checks the static text functions of Url against exact expected strings. Except for one plain
 * test, every check is a table: a row gives the input and the result, a single TEST_P body makes
 * the call and compares, and the row's name ends the test's name. Rows share no state, so a new
 * case is just a new row, whose name must be unique in its suite and hold only letters, digits or
 * underscores.
 */
#include "platform/url.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

// The redaction suite further down uses this row too, with a whole message in url instead of a
// single address.
struct QueryCase {
    const char* name;
    const char* url;
    const char* expected;
};

class UrlAddQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(UrlAddQuery, AddsTheParameterWithTheRightSeparator) {
    EXPECT_EQ(Url::AddQuery(GetParam().url, "day=7"), GetParam().expected);
}

// A bare trailing '?' already separates, so "v4?" gives "v4?day=7" and not "v4?&day=7". An earlier
// day=3 is kept beside the new one, not replaced. The parameter goes in before '#', as everything
// after that belongs to the fragment.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlAddQuery,
    ::testing::Values(QueryCase{"NoQuery", "http://h/puzzle/icons/v4", "http://h/puzzle/icons/v4?day=7"},
                      QueryCase{"WithQuery", "http://h/v4?day=3", "http://h/v4?day=3&day=7"},
                      QueryCase{"EmptyQuery", "http://h/v4?", "http://h/v4?day=7"},
                      QueryCase{"Fragment", "http://h/v4#top", "http://h/v4?day=7#top"},
                      QueryCase{"File", "file:///r/puzzle/icons/v4", "file:///r/puzzle/icons/v4?day=7"}),
    [](const auto& c) { return std::string(c.param.name); });

struct ResolveCase {
    const char* name;
    const char* base;
    const char* reference;
    const char* expected;
};

class UrlResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(UrlResolve, ResolvesAgainstTheBase) {
    EXPECT_EQ(Url::Resolve(GetParam().base, GetParam().reference), GetParam().expected);
}

// UpTwo traced: the base loses its query and its last segment v4, leaving /puzzle/icons/, and the
// two steps up then take away icons and puzzle. Steps beyond the root are dropped without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlResolve,
    ::testing::Values(ResolveCase{"Absolute", "http://a/b/c", "https://x/y", "https://x/y"},
                      ResolveCase{"Sibling", "http://a/b/c?q=1", "d", "http://a/b/d"},
                      ResolveCase{"UpTwo", "http://a:8/puzzle/icons/v4?day=1", "../..", "http://a:8/"},
                      ResolveCase{"UpPastTheRoot", "http://a/b", "../../../x", "http://a/x"},
                      ResolveCase{"Rooted", "http://a/b/c", "/x/./y", "http://a/x/y"},
                      ResolveCase{"NetworkPath", "https://a/b", "//other/x", "https://other/x"},
                      ResolveCase{"FileBase", "file:///r/c/puzzle/icons/v4", "../../", "file:///r/c/"}),
    [](const auto& c) { return std::string(c.param.name); });

// The scheme comes back in lower case, the port stays even when it is the scheme's default, and a
// part that is absent gives an empty string.
TEST(Url, PartsOfAnAddress) {
    EXPECT_EQ(Url::Scheme("HTTPS://Host:1/x"), "https");
    EXPECT_EQ(Url::Authority("http://127.0.0.1:80/x?y"), "127.0.0.1:80");
    EXPECT_EQ(Url::Authority("file:///etc/x"), "");
    EXPECT_EQ(Url::Scheme("../x"), "");
}

class UrlRedactIn : public ::testing::TestWithParam<QueryCase> {};

TEST_P(UrlRedactIn, HidesUserInfoAndQueryValuesOfEveryAddress) {
    EXPECT_EQ(Url::RedactIn(GetParam().url), GetParam().expected);
}

// User and password become a single ***, while parameter names stay readable. Punctuation that
// ends a value in running text, such as ':' or a quote, survives.
INSTANTIATE_TEST_SUITE_P(
    Texts, UrlRedactIn,
    ::testing::Values(
        QueryCase{"Plain", "GET http://h/a/b failed", "GET http://h/a/b failed"},
        QueryCase{"UserAndPassword", "from https://me:s3cret@h:8/x", "from https://***@h:8/x"},
        QueryCase{"UserOnly", "ftp://me@h", "ftp://***@h"},
        QueryCase{"QueryValues", "http://h/v4?token=abc&day=4", "http://h/v4?token=***&day=***"},
        QueryCase{"NameWithoutValue", "http://h/?flag&k=v#top", "http://h/?flag&k=***#top"},
        QueryCase{"EndOfSentence", "GET http://u:p@h/x?k=v: HTTP status 404",
                  "GET http://***@h/x?k=***: HTTP status 404"},
        QueryCase{"Quoted", "the address \"https://u:p@h/?k=v\" is bad",
                  "the address \"https://***@h/?k=***\" is bad"},
        QueryCase{"Two", "http://a:b@h1/ then http://h2/?t=1", "http://***@h1/ then http://h2/?t=***"},
        QueryCase{"NoAddress", "a :// b and x://", "a :// b and x://"}),
    [](const auto& c) { return std::string(c.param.name); });

struct SegmentCase {
    const char* name;
    const char* segment;
    const char* expected;
};

class UrlEncodeSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(UrlEncodeSegment, EncodesAllButUnreservedCharacters) {
    EXPECT_EQ(Url::EncodeSegment(GetParam().segment), GetParam().expected);
}

// The input is a raw name, so a '%' in it is encoded again: "%2e" becomes "%252e", and decoding
// once gives back the same text, never a dot. UTF-8 is encoded byte by byte.
INSTANTIATE_TEST_SUITE_P(Names, UrlEncodeSegment,
                         ::testing::Values(SegmentCase{"Plain", "aqua_s.jpg", "aqua_s.jpg"},
                                           SegmentCase{"Space", "Nature 50", "Nature%2050"},
                                           SegmentCase{"Hash", "h#1_s.jpg", "h%231_s.jpg"},
                                           SegmentCase{"Question", "why?.png", "why%3F.png"},
                                           SegmentCase{"Percent", "100%.png", "100%25.png"},
                                           SegmentCase{"EncodedDots", "%2e%2e%2f", "%252e%252e%252f"},
                                           SegmentCase{"Utf8", "caf\xc3\xa9", "caf%C3%A9"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
