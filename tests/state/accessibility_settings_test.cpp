// The comfort settings as stored: what the settings dialog writes reads back, anything else reads
// as the default with a warning, and the other settings are not disturbed by it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "state/accessibility_settings.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {
namespace {

// AccessibilitySettings takes no store as an argument, so the context has to be alive for Read and
// Store to reach this one. The member order matters: context is built from *store and must come
// after it.
class AccessibilityStore : public ::testing::Test {
protected:
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    Log log;
    GameContext context{*store, nullptr};
    // Warnings are expected in these tests and are read with TakeProblems, so they need not
    // clutter stderr.
    void SetUp() override { log.SetEchoToStderr(false); }
};

TEST_F(AccessibilityStore, NothingStoredReadsAsTheDefaultsWithoutAWarning) {
    EXPECT_EQ(AccessibilitySettings::Read(&log), AccessibilitySettings{});
    EXPECT_TRUE(log.TakeProblems().empty());
}

TEST_F(AccessibilityStore, WhatIsStoredReadsBack) {
    // One switch stays off between two that are on, so values read back under a neighbour's key
    // would show.
    AccessibilitySettings s{.uiScale = 150, .highContrast = true, .largeTray = false, .reduceMotion = true};
    s.Store();
    EXPECT_EQ(AccessibilitySettings::Read(&log), s);
    EXPECT_EQ(
        s.Describe(),
        "setting ui-size 150\nsetting high-contrast on\nsetting large-tray off\nsetting reduce-motion on\n");
    EXPECT_TRUE(log.TakeProblems().empty());
}

// The step works on a plain number, so no fixture or store is needed. An unlisted 130 goes to 100,
// not up to 150.
TEST(AccessibilitySizes, TheSizeStepsThroughTheFourAndWrapsRound) {
    EXPECT_EQ(AccessibilitySettings::NextUiScale(100), 125);
    EXPECT_EQ(AccessibilitySettings::NextUiScale(125), 150);
    EXPECT_EQ(AccessibilitySettings::NextUiScale(150), 200);
    EXPECT_EQ(AccessibilitySettings::NextUiScale(200), 100);
    EXPECT_EQ(AccessibilitySettings::NextUiScale(130), 100) << "an unknown size starts again";
}

// The write is a function because the cases differ in the stored type as well as in the value.
struct Malformed {
    const char* name;
    const char* key;
    std::function<void(PrefStore&, const char*)> write;
};

// AccessibilityStore already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MalformedSetting : public AccessibilityStore, public ::testing::WithParamInterface<Malformed> {};

// Some cases hold the right type with a value outside the allowed ones; others hold a plausible
// value in the wrong type, such as the text "150", which must not be converted.
INSTANTIATE_TEST_SUITE_P(
    Values, MalformedSetting,
    ::testing::Values(
        Malformed{"size_between_steps", "ui_scale", [](PrefStore& s, const char* k) { s.SetInt(k, 130); }},
        Malformed{"size_zero", "ui_scale", [](PrefStore& s, const char* k) { s.SetInt(k, 0); }},
        Malformed{"size_negative", "ui_scale", [](PrefStore& s, const char* k) { s.SetInt(k, -200); }},
        Malformed{"size_as_text", "ui_scale", [](PrefStore& s, const char* k) { s.SetString(k, "150"); }},
        Malformed{"size_as_float", "ui_scale", [](PrefStore& s, const char* k) { s.SetFloat(k, 1.5f); }},
        Malformed{"contrast_two", "high_contrast", [](PrefStore& s, const char* k) { s.SetInt(k, 2); }},
        Malformed{"contrast_as_text", "high_contrast",
                  [](PrefStore& s, const char* k) { s.SetString(k, "on"); }},
        Malformed{"tray_minus_one", "large_tray", [](PrefStore& s, const char* k) { s.SetInt(k, -1); }},
        Malformed{"motion_as_float", "reduce_motion",
                  [](PrefStore& s, const char* k) { s.SetFloat(k, 1.0f); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(MalformedSetting, ReadsAsTheDefaultWithAWarningAndLeavesTheOthers) {
    // Every other setting away from its default, so a bad value cannot spill over.
    AccessibilitySettings others{
        .uiScale = 200, .highContrast = true, .largeTray = true, .reduceMotion = true};
    // The good values go in first and the bad one then replaces a single key; the other way round
    // Store() would overwrite it.
    others.Store();
    GetParam().write(*store, GetParam().key);
    const AccessibilitySettings read = AccessibilitySettings::Read(&log);
    AccessibilitySettings expected = others;
    const std::string key = GetParam().key;
    // Only the damaged setting falls back: for a stored size of 130 the result is 100 with all
    // three switches still on.
    if (key == "ui_scale") expected.uiScale = 100;
    if (key == "high_contrast") expected.highContrast = false;
    if (key == "large_tray") expected.largeTray = false;
    if (key == "reduce_motion") expected.reduceMotion = false;
    EXPECT_EQ(read, expected);
    const auto problems = log.TakeProblems();
    // One bad value gives one warning, and its text must contain the key so that the setting can
    // be found.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].level, LogLevel::Warning);
    EXPECT_NE(problems[0].text.find(key), std::string::npos) << problems[0].text;
    EXPECT_TRUE(store->HasKey(key)) << "the stored value is left as it is";
}

}  // namespace
}  // namespace pf
