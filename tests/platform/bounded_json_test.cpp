/*
 * Checks the limits BoundedJson puts on its input: how deeply a document may nest, what it reports
 * for text that is not JSON, and which numbers it turns into a float. The builders make documents
 * of a chosen depth or width, and the depth cases put each one through both the plain and the
 * ordered parser, which must agree.
 */
#include "platform/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

// Nested(2, '[', ']') gives [[]]. The innermost pair stays empty, so depth counts the pairs
// exactly.
std::string Nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

// NestedObjects(2) gives {"a":{"a":1}}. The innermost key needs a value to be valid JSON, and a
// number adds no level.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"a":)";
    text += "1";
    return text + std::string(static_cast<std::size_t>(depth), '}');
}

// One array of n empty arrays.
std::string Wide(int n) {
    std::string text = "[";
    // The comma goes before each element but the first. However large n is, the depth stays at
    // two, so closed arrays must not count towards the bound.
    for (int i = 0; i < n; ++i) text += i ? ",[]" : "[]";
    return text + "]";
}

struct DepthCase {
    const char* name;
    std::string text;
    bool ok;
};

class BoundedJsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BoundedJsonDepth, RefusesDocumentsNestedBeyondTheBound) {
    const DepthCase& c = GetParam();
    auto plain = BoundedJson::Parse(c.text);
    auto ordered = BoundedJson::ParseOrdered(c.text);
    EXPECT_EQ(plain.ok(), c.ok) << plain.error();
    EXPECT_EQ(ordered.ok(), c.ok) << ordered.error();
    if (!c.ok) {
        // The exact text matters for the unclosed case: it must be refused for its depth, not as
        // invalid JSON.
        EXPECT_EQ(plain.error(), "nests objects and arrays deeper than 64 levels");
        EXPECT_EQ(ordered.error(), plain.error());
    }
}

// The unknown key case has one object, one array and MaxDepth - 1 objects, which is one level too
// many.
INSTANTIATE_TEST_SUITE_P(
    Documents, BoundedJsonDepth,
    ::testing::Values(DepthCase{"ArraysAtTheBound", Nested(BoundedJson::MaxDepth, '[', ']'), true},
                      DepthCase{"ArraysOneDeeper", Nested(BoundedJson::MaxDepth + 1, '[', ']'), false},
                      DepthCase{"ObjectsAtTheBound", NestedObjects(BoundedJson::MaxDepth), true},
                      DepthCase{"ObjectsOneDeeper", NestedObjects(BoundedJson::MaxDepth + 1), false},
                      DepthCase{"DeepInsideAnUnknownKey",
                                R"({"u":"http://h","x":[)" + NestedObjects(BoundedJson::MaxDepth - 1) + "]}",
                                false},
                      // 1.2 MB of nesting: refused at its 65th level, long before the end.
                      DepthCase{"TwoHundredThousandObjects", NestedObjects(200'000), false},
                      DepthCase{"UnclosedDepthIsRefusedToo", std::string(100'000, '['), false},
                      DepthCase{"BracketsInTextDoNotCount", "[\"" + Nested(100, '[', ']') + "\"]", true},
                      DepthCase{"WideIsFine", Wide(10'000), true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BoundedJson, SaysWhenTheTextIsNotJson) {
    for (const char* text : {"", "{", "[1,]", "nul"}) {
        auto parsed = BoundedJson::Parse(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error(), "is not valid JSON");
    }
    EXPECT_EQ(BoundedJson::Parse(R"({"a":[1,2]})").value()["a"][1], 2);
}

struct FloatCase {
    const char* json;
    // Empty when Float must give no value.
    std::optional<float> value;
};

TEST(BoundedJson, FloatIsNoneForNumbersNoFloatHolds) {
    for (const FloatCase& c :
         {FloatCase{"1e39", std::nullopt}, FloatCase{"-1e39", std::nullopt}, FloatCase{"1e400", std::nullopt},
          FloatCase{"3.4e38", 3.4e38f}, FloatCase{"-3.4e38", -3.4e38f}, FloatCase{"7", 7.0f},
          FloatCase{"-0.25", -0.25f}, FloatCase{"18446744073709551615", 18446744073709551615.0f},
          FloatCase{"\"1\"", std::nullopt}, FloatCase{"true", std::nullopt},
          FloatCase{"null", std::nullopt}}) {
        auto parsed = BoundedJson::Parse(c.json);
        // 1e400 is beyond a double too, so a refusal by Parse also counts as no value. Moving on
        // keeps such text from the ordered_json::parse below, which throws on errors.
        if (!parsed) {
            EXPECT_FALSE(c.value) << c.json << ": " << parsed.error();
            continue;
        }
        EXPECT_EQ(BoundedJson::Float(parsed.value()), c.value) << c.json;
        EXPECT_EQ(BoundedJson::Float(nlohmann::ordered_json::parse(c.json)), c.value) << c.json;
    }
}

}  // namespace
}  // namespace pf
