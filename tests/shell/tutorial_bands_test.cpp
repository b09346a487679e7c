/*
 * Steps a headless engine once at each screen size and checks how far TutorialView moves two hint
 * rectangles sideways and which label it logs. The expected shift and label depend on the ratio of
 * height to width, not on the pixel count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "shell/tutorial_view.h"

namespace pf {
namespace {

// One screen held in landscape and what the tutorial hints do on it: the shift of their local x
// and the tutorial's log label.
struct Band {
    const char* name;
    int width, height;
    float hints;
    const char* label;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Band& b, std::ostream* os) {
    *os << b.name;
}

class TutorialBands : public ::testing::TestWithParam<Band> {
protected:
    static EngineOptions Options() { return EngineOptions::HeadlessFixedStep(); }
    RectTransform* Rect(const char* name, Vec3 position, Vec2 size) {
        auto* rt = RectTransform::Create(engine.Tree(), name);
        rt->SetSize(size);
        rt->Owner()->SetLocalPosition(position);
        return rt;
    }

    Engine engine{Options()};
};

TEST_P(TutorialBands, TheHintsFollowTheAspectRatio) {
    const Band& b = GetParam();
    // The size and the log sink are in place before the view exists, so its first step already
    // sees both.
    engine.SetScreenSize(b.width, b.height);
    std::vector<std::string> lines;
    engine.GetLog().AddSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });

    RectTransform* hints = Rect("Hints", {1300, 700, 0}, {500, 170});
    RectTransform* hints2 = Rect("Hints2", {400, 500, 0}, {500, 170});
    GameObject* host = engine.Tree().CreateObject("Screen");
    host->AddComponent<TutorialView>()->SetHints(hints, hints2);
    engine.Step();

    // Sideways only.
    EXPECT_FLOAT_EQ(hints->Owner()->LocalPosition().y, 700);
    // Both hints take the same shift: at -80 they move from 1300 to 1220 and from 400 to 320.
    EXPECT_FLOAT_EQ(hints->Owner()->LocalPosition().x, 1300 + b.hints);
    EXPECT_FLOAT_EQ(hints2->Owner()->LocalPosition().x, 400 + b.hints);
    EXPECT_EQ(lines, std::vector<std::string>{b.label});
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialBands,
                         ::testing::Values(Band{"Phone19by9", 2280, 1080, -80, "2280x1080"},
                                           Band{"Phone18by9", 2160, 1080, 0, "2160x1080"},
                                           Band{"Phone16by9", 1920, 1080, 0, "1920x1080"},
                                           Band{"Tablet16by10", 2560, 1600, 80, "2560x1600"},
                                           // Each band starts at its bound.
                                           Band{"AtPoint49", 1000, 490, 0, "2160x1080"},
                                           Band{"AtPoint53", 1000, 530, 0, "1920x1080"},
                                           Band{"AtPoint58", 1000, 580, 80, "2560x1600"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
