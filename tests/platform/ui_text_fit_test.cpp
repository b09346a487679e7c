// Labels drawn with a stand-in face, as on a machine without fonts-comfortaa: the wider face
// shrinks until the label fits the box that was made for Comfortaa, and the log says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace pf {
namespace {

const std::string kComfortaaBold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The face the UI is drawn for is missing; DejaVu Sans stands in.
FontCache::Faces StandIn() {
    return {{"/nonexistent/Comfortaa-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
            {"/nonexistent/Comfortaa-Bold.ttf", kDejaVuBold}};
}
FontCache::Faces Designed() {
    return {{"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"}, {kComfortaaBold}};
}

struct Label {
    const char* text;
    Vec2 box;      // the label's rectangle where the game places it
    bool shrinks;  // false: the stand-in fits as it is
    bool oneLine;  // else it wraps to more
};
// Home's My Works tab; the privacy buttons of the consent panel and the settings dialog (room for
// two lines); a short label; a text that wraps to lines and has the room.
const Label kLabels[] = {{"My Works", {210, 80}, true, true},
                         {"Privacy policy", {320, 86}, true, true},
                         {"Privacy policy", {340, 110}, true, true},
                         {"Play", {320, 86}, false, true},
                         {"one two three four five six", {300, 200}, false, false}};
constexpr int kSize = 40;

class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& face : {kComfortaaBold, kDejaVuBold})
            ASSERT_TRUE(std::filesystem::exists(face))
                << face << " is missing (fonts-comfortaa, fonts-dejavu-core: ./scripts/setup installs them)";
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
    }
    FontCache& Fonts() { return UiSystem::Find(engine.Tree())->Fonts(); }
    Text* Place(const Label& label) {
        auto* rt = RectTransform::Create(engine.Tree(), label.text, canvas->Owner());
        rt->SetSizeDelta(label.box);
        auto* text = rt->Owner()->AddComponent<Text>();
        text->SetText(label.text);
        text->SetFontSize(kSize);
        text->SetStyle(FontStyle::Bold);
        return text;
    }
    Engine engine{[] {
        auto o = test::FixedStepOptions();
        o.width = 1920;
        o.height = 1080;
        return o;
    }()};
    RectTransform* canvas = nullptr;
};

TEST_F(TextFit, AStandInFaceShrinksALabelThatWouldNotFitInsideItsBox) {
    Fonts().UseFaces(StandIn());
    for (const Label& label : kLabels) {
        SCOPED_TRACE(std::string(label.text) + " in " + std::to_string(label.box.x));
        Text* text = Place(label);
        engine.Step();
        ASSERT_TRUE(Fonts().StandIn(FontStyle::Bold));
        const float width = label.box.x * Text::StandInWidthShare + 0.5f;
        // A label on one line inside the share of the width.
        auto fits = [&](int size) {
            return Fonts().Measure(FontStyle::Bold, size, label.text).x <= width &&
                   Fonts().LineHeight(FontStyle::Bold, size) <= label.box.y + 0.5f;
        };
        // The fault this mends, where it shrinks: at its own size the stand-in does not fit.
        if (label.shrinks) {
            EXPECT_FALSE(fits(kSize));
        }
        EXPECT_EQ(text->Lines().size() == 1, label.oneLine);
        const int drawn = text->DrawnFontSize();
        EXPECT_EQ(drawn < kSize, label.shrinks);
        EXPECT_GE(drawn, kSize / 2);
        if (label.shrinks) {
            EXPECT_TRUE(fits(drawn));
            EXPECT_FALSE(fits(drawn + 1)) << "the largest size that fits";
        }
        ASSERT_NE(text->CachedTexture(), nullptr);
    }
}

TEST_F(TextFit, TheDesignedFaceKeepsItsSizeAndLines) {
    Fonts().UseFaces(Designed());
    for (const Label& label : kLabels) {
        SCOPED_TRACE(label.text);
        Text* text = Place(label);
        engine.Step();
        EXPECT_FALSE(Fonts().StandIn(FontStyle::Bold));
        EXPECT_EQ(text->DrawnFontSize(), kSize);
        EXPECT_EQ(text->Lines().size() == 1, label.oneLine);
    }
    test::RunFrames(engine, 2);
    EXPECT_TRUE(engine.GetLog().TakeProblems().empty());
}

TEST_F(TextFit, TheStandInIsWarnedAboutOnceForEveryLabel) {
    Fonts().UseFaces(StandIn());
    for (const Label& label : kLabels) Place(label);
    test::RunFrames(engine, 3);
    Place(kLabels[0])->SetStyle(FontStyle::Regular);
    test::RunFrames(engine, 2);
    const auto problems = engine.GetLog().TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].level, LogLevel::Warning);
    EXPECT_NE(problems[0].text.find("fonts-comfortaa"), std::string::npos) << problems[0].text;
}

}  // namespace
}  // namespace pf
