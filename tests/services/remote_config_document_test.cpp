/*
 * Reads small JSON texts with RemoteConfigDocument and compares each result as one string. Summary
 * turns both outcomes, values or an error, into text, so one table can hold good and unreadable
 * documents alike.
 */
#include "services/remote_config_document.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

struct DocumentCase {
    const char* name;
    std::string text;
    std::string values;  // "key=value;" in key order, or "unreadable: ERROR"
    std::size_t warnings = 0;
};

// The address passed to Read only has to turn up again in the error messages. Nothing is fetched.
std::string Summary(const std::string& text) {
    auto doc = RemoteConfigDocument::Read(text, "https://c/x.json");
    if (!doc) return "unreadable: " + doc.error();
    std::string out;
    for (const auto& [key, value] : doc.value().values) out += key + "=" + value + ";";
    return out;
}

class RemoteConfigRead : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(RemoteConfigRead, KeepsTextAndPlainValuesAndRefusesTheRest) {
    const DocumentCase& c = GetParam();
    EXPECT_EQ(Summary(c.text), c.values);
    // An unreadable document has no warnings to count, so the check is left out for it.
    if (auto doc = RemoteConfigDocument::Read(c.text, "https://c/x.json")) {
        EXPECT_EQ(doc.value().warnings.size(), c.warnings);
    }
}

// A value that is an array, an object or null is dropped with one warning each, so
// "OtherValuesSkipped" expects 3 and keeps only f. "TooDeep" puts 100 arrays inside an object, 101
// levels against a limit of 64, and its brackets all match, so depth is the only reason to refuse
// it.
INSTANTIATE_TEST_SUITE_P(
    Documents, RemoteConfigRead,
    ::testing::Values(
        DocumentCase{"Text", R"({"puzzle_images_url_v4":"https://p/v4","rewarded_delay":"45"})",
                     "puzzle_images_url_v4=https://p/v4;rewarded_delay=45;"},
        DocumentCase{"NumbersAndBooleansAsTheirText", R"({"a":120,"b":1.5,"c":true,"d":-3})",
                     "a=120;b=1.5;c=true;d=-3;"},
        DocumentCase{"OtherValuesSkipped", R"({"a":[1],"b":{"c":"d"},"e":null,"f":"g"})", "f=g;", 3},
        DocumentCase{"Empty", "{}", ""},
        DocumentCase{"NotAnObject", R"(["a"])",
                     "unreadable: the remote configuration at https://c/x.json is not a JSON object"},
        DocumentCase{"Broken", R"({"a":)",
                     "unreadable: the remote configuration at https://c/x.json is not valid JSON"},
        DocumentCase{
            "TooDeep", R"({"a":)" + std::string(100, '[') + std::string(100, ']') + "}",
            "unreadable: the remote configuration at https://c/x.json nests objects and arrays deeper "
            "than 64 levels"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
